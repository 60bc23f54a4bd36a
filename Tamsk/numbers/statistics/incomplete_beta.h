// The regularised incomplete beta function I_x(a, b), its power series and
// two continued fractions, and its inverse. The Student t, Fisher F and
// binomial families of distributions.h rest on these. I_x is rounded to 12
// digits; the helpers return 15-digit values.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// a, b > 0 and 0 <= x <= 1, else ErrInvalidInput and undefined.
TErrorCode IncBetaReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
// Power series, for b x <= 1 and x <= 0.95.
TErrorCode IncBetaSeriesReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
// The two continued fractions; ErrInexact when 201 passes did not converge.
TErrorCode IncBetaCfReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
TErrorCode IncBetaCf2Real(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
// The x with I_x(a, b) = y: 0 for y <= 0, 1 for y >= 1.
TErrorCode IncBetaInvReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *y, TBcdReal *out);
