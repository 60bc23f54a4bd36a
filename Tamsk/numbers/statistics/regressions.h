// Two-variable regressions over (x, y) pairs read through StatDataFn (first
// is x, second y): fitting the calculator's eleven models, predicting y from
// x and inverting a model to predict x. Model types below are the numbers
// every caller stores; coefficients of types 0-5 are a slope m and an
// intercept b, the others arrays in the order each fit writes them.
#pragma once

#include "Tamsk/numbers/solvers/real_function.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/statistics/stat_data.h"

enum TRegressionModel : int {
    ModelLinear = 0,       // y = m x + b
    ModelLogarithmic = 1,  // y = b + m ln x
    ModelExponential = 2,  // y = b e^(m x)
    ModelPower = 3,        // y = b x^m
    ModelExponent = 4,     // y = b m^x
    ModelInverse = 5,      // y = b + m / x
    ModelLogistic = 6,     // y = L / (1 + a e^(-k x)), coefficients (a, k, L)
    ModelQuadratic = 7,    // polynomials of degree type - 5, c0 first
    ModelCubic = 8,
    ModelQuartic = 9,
    ModelTrigonometric = 10,  // y = a sin(b x + c) + d, coefficients (a, b, c, d)
};

// Types 0-5 as a straight line on transformed data. Every output is
// optional and starts undefined; slope, intercept, r, r2 and the covariances
// (of the transformed data) are rounded to 12 digits.
TErrorCode RegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, int type, TBcdReal *slope,
                         TBcdReal *intercept, TBcdReal *r, TBcdReal *r2, TBcdReal *sCov, TBcdReal *pCov);
// Least-squares polynomial of degree *degree (2..4) into coef[0..degree],
// c0 the constant term. work holds (degree + 1) x (degree + 2) reals. A
// singular system lowers *degree and tries again (ErrNoSolution below 2).
TErrorCode PolyRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *coef,
                             int *degree, TBcdReal *work, TBcdReal *r2);
// out[0..2] := a, k, L of y = L / (1 + a e^(-k x)); at least 4 points.
TErrorCode LogisticRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, TBcdReal *out);
// out[0..3] := a, b, c, d of y = a sin(b x + c) + d with the sine in
// angleMode; sorts the data by x through swap. At least 4 points.
TErrorCode SineRegressionFit(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                             TBcdReal *out, TAngleMode angleMode);

// Predicted y for types 0-5 and the x that gives y.
TErrorCode PredictY(int type, const TBcdReal *m, const TBcdReal *b, const TBcdReal *x, TBcdReal *out);
TErrorCode PredictX(int type, const TBcdReal *m, const TBcdReal *b, TBcdReal *out, const TBcdReal *y);
// n coefficients, highest power first; rounded.
TErrorCode PolyValueReal(int n, const TBcdReal *coef, const TBcdReal *x, TBcdReal *out);
// n coefficients, constant first (as PolyRegressionFit writes them); rounded.
TErrorCode PolyValueAscReal(int n, const TBcdReal *coef, const TBcdReal *x, TBcdReal *out);
// An x where the polynomial (highest power first) takes the value y. The
// search ends with ErrUserAbort once progress (may be null) returns true;
// progress sees the step count, its userData is the search's own.
TErrorCode PredictXBySolve(int n, const TBcdReal *coef, const TBcdReal *y, TBcdReal *out,
                           TSearchProgress progress = nullptr);
// coef as LogisticRegressionFit writes it: (a, k, L).
TErrorCode LogisticValueReal(const TBcdReal *coef, const TBcdReal *x, TBcdReal *out);
TErrorCode LogisticPredictX(const TBcdReal *coef, const TBcdReal *y, TBcdReal *out);
// coef as SineRegressionFit writes it: (a, b, c, d).
TErrorCode SineModelValueReal(const TBcdReal *coef, const TBcdReal *x, TBcdReal *out, TAngleMode angleMode);
TErrorCode SinePredictX(const TBcdReal *coef, const TBcdReal *y, TBcdReal *out, TAngleMode angleMode);

// RoundReal12 with the same incoming code on n consecutive values.
void RoundRealArray(TErrorCode code, TBcdReal *values, int n);
