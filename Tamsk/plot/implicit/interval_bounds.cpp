/*
 * Switches the rounding mode toward the wanted side, then does one floating-point operation. The
 * mode stays switched on return, so callers such as RealToInterval hold a TRoundingSaver.
 */
#include "Tamsk/plot/implicit/interval_bounds.h"

#include <cmath>

double AddDown(double x, double y)
{
    SetRoundDown();
    return x + y;
}

double AddUp(double x, double y)
{
    SetRoundUp();
    return x + y;
}

double SubDown(double x, double y)
{
    SetRoundDown();
    return x - y;
}

double SubUp(double x, double y)
{
    SetRoundUp();
    return x - y;
}

double MulDown(double x, double y)
{
    if (x == 0.0 || y == 0.0)
        return 0.0;
    SetRoundDown();
    return x * y;
}

double MulUp(double x, double y)
{
    if (x == 0.0 || y == 0.0)
        return 0.0;
    SetRoundUp();
    return x * y;
}

double DivDown(double x, double y)
{
    if (x == 0.0)
        return 0.0;
    if (std::isinf(y)) {
        if (!std::isinf(x))
            return 0.0;
        // Two unbounded magnitudes can have any quotient of that sign, so equal signs bound it
        // below by 0 and opposite signs leave it without a lower bound.
        return (x > 0) == (y > 0) ? 0.0 : -INFINITY;
    }
    SetRoundDown();
    return x / y;
}

double DivUp(double x, double y)
{
    if (x == 0.0)
        return 0.0;
    if (std::isinf(y)) {
        if (!std::isinf(x))
            return 0.0;
        return (x > 0) == (y > 0) ? INFINITY : 0.0;
    }
    SetRoundUp();
    return x / y;
}
