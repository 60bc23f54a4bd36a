// The gamma function and its logarithm on decimal reals, with the two
// polynomial evaluators that every rational approximation of the library
// uses. All work is 15-digit and unrounded; poles and overflows give the
// internal plus infinity (9.99999999999999E49999, kind 2).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// out := coef[0]; out := out x + coef[i] for i = 1..n (n + 1 coefficients,
// highest power first).
TErrorCode PolyEvalReal(const TBcdReal *x, const TBcdReal *coef, int n, TBcdReal *out);
// The same for a degree-n polynomial whose leading 1 is not stored (n
// coefficients).
TErrorCode PolyEvalMonicReal(const TBcdReal *x, const TBcdReal *coef, int n, TBcdReal *out);

// Gamma(x). Meant for x > 0; a non-positive integer is a pole (plus
// infinity) and x below -1776.47 gives 0.
TErrorCode GammaReal(const TBcdReal *x, TBcdReal *out);
// Gamma(x) by Stirling's formula, for x > 13.
TErrorCode GammaStirling(const TBcdReal *x, TBcdReal *out);
// z Gamma(t) for |t| <= 1/32 through the series of 1/Gamma(1 + t).
TErrorCode GammaSmall(const TBcdReal *t, const TBcdReal *z, TBcdReal *out);

// ln |Gamma(x)|. Meant for x > 0; poles give plus infinity and x below
// -1776.47 is refused (ErrInvalidInput, undefined).
TErrorCode LnGammaReal(const TBcdReal *x, TBcdReal *out);
// ln Gamma(x) by the asymptotic series, for x >= 13.
TErrorCode LnGammaStirling(const TBcdReal *x, TBcdReal *out);
