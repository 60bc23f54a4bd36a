// The vector of the circular functions' pseudo-rotations, read off in binary
// fixed point. The tangent workers rotate (1, y0) by c_k steps
// (x, y) -> (x - floor(y / 10^k), y + floor(x / 10^k)) on 30-decimal
// integers and round X and Y to 15 digits; this takes those 15 digits from
// the exact product instead, when they are certain.
#pragma once

#include "Tamsk/numbers/functions/trig_decimal15.h"

namespace TrigCore {

using TFixedAngle = unsigned __int128;  // a value times 10^RadianScale

// X and Y of the rotations counts[1..7] of (1, y0), y0 the start the
// workers take for the split's residual rest (below 1E-7 at the radian
// scale), rounded half up to 15 digits as LimbsToDecimal rounds the
// digit-by-digit worker's vector; false, writing nothing, when a count is
// above 9, a component is below 1E-5 or either lies too near a rounding
// boundary for its digits to be certain.
bool VectorDigitsBinary(TFixedAngle rest, const int counts[8], TDecimal15 *x, TDecimal15 *y);

// The vector at a folded angle (1E-8 <= angle <= pi/4 at the radian scale)
// as the tangent workers build it: split into arc tangents of 10^-k, then
// read off by VectorDigitsBinary or, when that declines, rotated step by
// step (VectorDigitsStepwise, the digit-by-digit worker's very steps).
void VectorDigits(TFixedAngle angle, TDecimal15 *x, TDecimal15 *y);
void VectorDigitsStepwise(TFixedAngle angle, TDecimal15 *x, TDecimal15 *y);
// VectorDigits without the fallback: false where it would be taken.
bool VectorDigitsFast(TFixedAngle angle, TDecimal15 *x, TDecimal15 *y);

} // namespace TrigCore
