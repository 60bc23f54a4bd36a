/*
 * Wraps the C library's rounding control and math functions for the interval operations. The
 * Nearest functions switch the mode to nearest and leave it there, so a caller that needs directed
 * rounding afterwards must set it again.
 */
#include "Tamsk/plot/implicit/interval_rounding.h"

#include <cfenv>
#include <cmath>

namespace {

// Indexed by TRoundingMode, so the order must match that enum.
constexpr int kFenvModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

} // namespace

TRoundingMode GetRoundingMode()
{
    switch (std::fegetround()) {
    case FE_DOWNWARD:
        return RoundDown;
    case FE_UPWARD:
        return RoundUp;
    case FE_TOWARDZERO:
        return RoundTowardZero;
    default:
        return RoundNearest;
    }
}

// The mask keeps the index inside the four-entry table.
void SetRoundingMode(TRoundingMode mode) { std::fesetround(kFenvModes[mode & 3]); }

double NextDoubleDown(double x) { return std::isinf(x) && x < 0 ? x : std::nextafter(x, -INFINITY); }
double NextDoubleUp(double x) { return std::isinf(x) && x > 0 ? x : std::nextafter(x, INFINITY); }

double NearestExp(double x)
{
    SetRoundNearest();
    return std::exp(x);
}

double NearestLn(double x)
{
    SetRoundNearest();
    return std::log(x);
}

double NearestAtan(double x)
{
    SetRoundNearest();
    return std::atan(x);
}

double NearestSin(double x)
{
    SetRoundNearest();
    return std::sin(x);
}

double NearestPow(double x, double y)
{
    SetRoundNearest();
    if (x == 1.0)
        return 1.0;
    return std::pow(x, y);
}

double PowerOfTwo(int n)
{
    // Outside this range the answer is known without calling ldexp.
    if (n < -1075)
        return 0.0;
    if (n > 1075)
        return INFINITY;
    return std::ldexp(1.0, n);
}

double FloorDouble(double x) { return std::floor(x); }
double CeilDouble(double x) { return std::ceil(x); }
double TruncDouble(double x) { return std::trunc(x); }
bool IsIntegerDouble(double x) { return std::isfinite(x) && std::floor(x) == x; }

bool IsOddIntegerDouble(double x)
{
    // Every double of magnitude 2^53 or more is even.
    if (!IsIntegerDouble(x) || std::fabs(x) >= 9007199254740992.0)
        return false;
    // For 7 half is 3 and 2 * 3 + 1 gives 7 back, so it is odd; for -3 floor gives -2 and -4 + 1 =
    // -3 works too.
    const double half = std::floor(x / 2.0);   // exact: x integral, halving exact
    return x == 2.0 * half + 1.0;
}
