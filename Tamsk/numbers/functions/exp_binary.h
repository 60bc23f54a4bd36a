// The fixed-point core of the exponential, shared by ExpReal, the power
// routine and the hyperbolic functions. A worker takes w (0 <= w < 1E6, a
// TBcdWide with 26 fractional digits) and gives e^w to 15 digits and, when
// asked, e^w - 1. Two workers give identical records: the digit-by-digit one
// on BCD (the reference) and the binary one, which settles the digits in
// binary fixed point whenever they are certain and otherwise asks the first.
#pragma once

#include "Tamsk/numbers/functions/bcd_wide.h"
#include "Tamsk/numbers/functions/real_functions.h"

namespace ExpCoreWide {

inline constexpr int Scale = 26;  // six integer digits hold |x| up to 999999

// e^w and e^w - 1 into the given records, either of which may be null;
// false, writing nothing, when e^w leaves the internal range.
using TExpWorker = bool (*)(TBcdWide w, TBcdReal *expOut, TBcdReal *expm1Out);
bool ExpWideDigitwise(TBcdWide w, TBcdReal *expOut, TBcdReal *expm1Out);
bool ExpWideBinary(TBcdWide w, TBcdReal *expOut, TBcdReal *expm1Out);

// e^(+-w) and e^(+-w) - 1 as ExpCore gives them for |x| = w, on a worker.
TErrorCode ExpFromWideWith(TExpWorker worker, TBcdWide w, bool negative, TBcdReal *expOut, TBcdReal *expm1Out);

} // namespace ExpCoreWide

// ExpReal on the digit-by-digit worker: the reference ExpReal is checked
// against.
TErrorCode ExpRealDigitwise(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out);
