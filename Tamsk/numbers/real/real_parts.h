// Integer and fractional parts, floor and ceiling, rounding to places or
// significant digits (ROUND, TRUNCATE), the remainder MOD and floored
// division of decimal reals. Results are exact at 15 digits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

TErrorCode IntPartReal(const TBcdReal *x, TBcdReal *out);
TErrorCode FracPartReal(const TBcdReal *x, TBcdReal *out);
TErrorCode FloorReal(const TBcdReal *x, TBcdReal *out);
TErrorCode CeilReal(const TBcdReal *x, TBcdReal *out);
// n decimal places, or n significant digits when sigFlag; true when non-zero
// digits were dropped. ROUND rounds half away from zero.
bool RoundRealTo(const TBcdReal *x, int n, TBcdReal *out, bool sigFlag);
bool TruncRealTo(const TBcdReal *x, int n, TBcdReal *out, bool sigFlag);
// Remainder with the sign of y (MOD); x MOD 0 is x.
TErrorCode ModReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
TErrorCode ModRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
// Floored integer division of finite values: x = q * y + r, r with y's sign.
TErrorCode DivModReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *quotient, TBcdReal *remainder);
