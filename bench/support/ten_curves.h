// The ten curves the plotting benchmarks draw, as expressions of X, and the
// same curves on doubles for the floor they are compared with.
#pragma once

#include <cmath>

inline const char16_t *const kTenCurves[10] = {u"SIN(X)", u"X^2-4",  u"COS(2*X)", u"X/3",      u"TAN(X)",
                                               u"1/X",    u"X^3/20", u"e^(X/5)",  u"ABS(X)-3", u"SIN(X)*X"};

// Curve k of kTenCurves at x.
inline double TenCurvesOnDoubles(int k, double x)
{
    switch (k) {
    case 0: return std::sin(x);
    case 1: return x * x - 4;
    case 2: return std::cos(2 * x);
    case 3: return x / 3;
    case 4: return std::tan(x);
    case 5: return 1 / x;
    case 6: return x * x * x / 20;
    case 7: return std::exp(x / 5);
    case 8: return std::fabs(x) - 3;
    default: return std::sin(x) * x;
    }
}
