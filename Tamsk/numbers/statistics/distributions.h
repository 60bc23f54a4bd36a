// Densities, cumulative and inverse cumulative functions of the normal,
// Student t, chi-square, Fisher F, binomial and Poisson distributions, and
// the tail decisions of the Z- and T-tests. Each writes its result through
// the last parameter(s) and returns a status; results are 15-digit unless
// marked rounded, and the built-ins round them. A parameter outside its
// domain gives ErrInvalidInput with an undefined result, except where noted.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

// Normal family. The density refuses sigma <= 0 and an infinite mean without
// writing out; the inverse refuses p outside [0, 1] without writing out.
TErrorCode NormalPdfReal(const TBcdReal *x, const TBcdReal *mean, const TBcdReal *sigma, TBcdReal *out);
// P(X > x) for the variance v, rounded.
TErrorCode NormalUpperTailReal(const TBcdReal *mean, const TBcdReal *v, const TBcdReal *x, TBcdReal *out);
// The x with P(X <= x) = p for the variance v, rounded.
TErrorCode NormalIcdfReal(const TBcdReal *mean, const TBcdReal *v, const TBcdReal *p, TBcdReal *out);

// Student t with n degrees of freedom (n need not be integral).
TErrorCode StudentPdfReal(const TBcdReal *n, const TBcdReal *t, TBcdReal *out);
TErrorCode StudentCdfReal(const TBcdReal *n, const TBcdReal *t, TBcdReal *out);  // rounded
TErrorCode StudentIcdfReal(const TBcdReal *n, const TBcdReal *p, TBcdReal *out);

// Gamma density b^a x^(a-1) e^(-bx) / Gamma(a); at x = 0 with a < 1 the
// result is the shown plus infinity with ErrInfiniteResult.
TErrorCode GammaPdfReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
// Chi-square with n degrees of freedom (integral n >= 1 for the cumulative
// functions).
TErrorCode ChiSquarePdfReal(const TBcdReal *n, const TBcdReal *x, TBcdReal *out);
TErrorCode ChiSquareCdfReal(const TBcdReal *n, const TBcdReal *x, TBcdReal *out);
TErrorCode ChiSquareIcdfReal(const TBcdReal *n, const TBcdReal *p, TBcdReal *out);

// Fisher F with integral d1, d2 >= 1.
TErrorCode FisherPdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *x, TBcdReal *out);  // rounded
TErrorCode FisherCdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *x, TBcdReal *out);  // rounded
TErrorCode FisherIcdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *p, TBcdReal *out);

// Binomial with n trials of probability p; integral n >= k, 0 <= p <= 1.
TErrorCode BinomialPdfReal(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k, TBcdReal *out);  // rounded
TErrorCode BinomialCoefReal(const TBcdReal *n, const TBcdReal *k, TBcdReal *out);  // rounded
TErrorCode BinomialCdfReal(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k, TBcdReal *out);  // rounded

// Poisson with mean lambda > 0, k >= 0.
TErrorCode PoissonPdfReal(const TBcdReal *lambda, const TBcdReal *k, TBcdReal *out);
TErrorCode PoissonCdfReal(const TBcdReal *lambda, const TBcdReal *k, TBcdReal *out);

// Tails of the Z- and T-tests. alternative: 0 lower (less than), 1 upper
// (greater than), 2 two-sided. flag is 1 when alpha <= p-value (the null
// hypothesis stands), else 0.
enum TTestAlternative : int { AlternativeLess = 0, AlternativeGreater = 1, AlternativeNotEqual = 2 };
TErrorCode ZTestDecision(const TBcdReal *z, const TBcdReal *alpha, int alternative, TBcdReal *pValue,
                         TBcdReal *critical, int *flag);
TErrorCode TTestDecision(const TBcdReal *n, const TBcdReal *t, const TBcdReal *alpha, int alternative,
                         TBcdReal *pValue, TBcdReal *critical, int *flag);

// 1 when p <= 0 or p >= 1, else 0.
int ProbabilityOutOfRange(const TBcdReal *p);
