// The regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P,
// the inverse of P, and the error function and its complement made from
// P and Q of 1/2. Results are 15-digit values; the chi-square and Poisson
// families of distributions.h rest on these.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// P(a, x) by its power series (Q's continued fraction for x > 1, x > a).
TErrorCode IncGammaReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out);
// Q(a, x) by Legendre's continued fraction (P's series for x < 1 or x < a).
TErrorCode IncGammaCReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out);
// The x with P(a, x) = p; p of 0 or 1 gives ErrInvalidInput and undefined.
TErrorCode IncGammaInvReal(const TBcdReal *a, const TBcdReal *p, TBcdReal *out);
// erf(x): P(1/2, x^2) with the sign of x (a zero x gives 0); ±1 at the
// infinities.
TErrorCode ErfReal(const TBcdReal *x, TBcdReal *out);
// erfc(x): Q(1/2, x^2) for x >= 0, kept to its digits far in the tail, and
// 1 + P(1/2, x^2) for x < 0; 0 at plus infinity, 2 at minus infinity.
TErrorCode ErfcReal(const TBcdReal *x, TBcdReal *out);
