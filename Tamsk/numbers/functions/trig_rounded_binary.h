// The sine or cosine of a folded angle rounded to 12 digits straight from a
// double estimate, for SIN and COS, which round the binary worker's 15-digit
// 1 / sqrt(1 + t^2) to 12 digits: taken only where every 15-digit value the
// worker's chain can give rounds to the same 12 digits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/functions/trig_vector_binary.h"

namespace TrigCore {

// For a folded angle 1E-8 <= angle <= pi/4 at the radian scale: sin angle
// (sine) or cos angle as a positive real whose RoundReal12 (with the code
// ErrInexact) equals that of the worker's 15-digit result, itself rounded to
// 12 digits; false, writing nothing, when the estimate cannot settle them.
bool SineCosineRounded12(TFixedAngle angle, bool sine, TBcdReal *out);

} // namespace TrigCore
