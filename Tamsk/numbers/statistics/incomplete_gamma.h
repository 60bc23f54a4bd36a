// The regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P,
// and the inverse of P. Results are 15-digit values; the chi-square and
// Poisson families of distributions.h rest on these.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// P(a, x) by its power series (Q's continued fraction for x > 1, x > a).
TErrorCode IncGammaReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out);
// Q(a, x) by Legendre's continued fraction (P's series for x < 1 or x < a).
TErrorCode IncGammaCReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out);
// The x with P(a, x) = p; p of 0 or 1 gives ErrInvalidInput and undefined.
TErrorCode IncGammaInvReal(const TBcdReal *a, const TBcdReal *p, TBcdReal *out);
