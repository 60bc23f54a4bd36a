// Comparisons of decimal reals. None changes its operands; an undefined
// operand makes every ordering false. Date values (kind 3) order as positive
// numbers but never equal a plain value.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

bool LessReal(const TBcdReal *x, const TBcdReal *y);
bool LessEqualReal(const TBcdReal *x, const TBcdReal *y);
inline bool GreaterReal(const TBcdReal *x, const TBcdReal *y) { return LessReal(y, x); }
bool EqualReal(const TBcdReal *x, const TBcdReal *y);
bool NotEqualReal(const TBcdReal *x, const TBcdReal *y);
// Magnitudes as stored (the kind is not consulted).
bool AbsLessReal(const TBcdReal *x, const TBcdReal *y);
bool AbsLessEqualReal(const TBcdReal *x, const TBcdReal *y);
inline bool AbsGreaterReal(const TBcdReal *x, const TBcdReal *y) { return AbsLessReal(y, x); }
inline bool AbsGreaterEqualReal(const TBcdReal *x, const TBcdReal *y) { return AbsLessEqualReal(y, x); }
bool MagnitudeDiffersReal(const TBcdReal *x, const TBcdReal *y);
bool SameSignReal(const TBcdReal *x, const TBcdReal *y);
bool IsIntegerReal(const TBcdReal *x);
// (-1)^x for the power routines: -1 for an odd integer, 1 otherwise, 0 for
// a non-finite x.
int ParitySignReal(const TBcdReal *x);
// On a tie both give y; an undefined y gives x.
TErrorCode MinReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode MaxReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
// x becomes zero when |x| < |ref| x 10^-6 (ref non-zero).
void ZeroIfNegligibleReal(TBcdReal *x, const TBcdReal *ref);
