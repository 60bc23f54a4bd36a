/*
 * Turns packed decimal reals and 64-bit integers into lower and upper doubles, and finds
 * midpoints. A real becomes an integer in DigitsOf and is then scaled by PowerOfTen, each end with
 * helpers that round its own way.
 */
#include "Tamsk/plot/implicit/interval_convert.h"

#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_constants.h"

#include <algorithm>
#include <cmath>

namespace {

// The 15 packed digits as an integer below 10^15, nibble pairs combined by
// 10, then 100, then 10,000.
std::uint64_t DigitsOf(std::uint64_t mantissa)
{
    std::uint64_t v = mantissa & 0x0FFFFFFFFFFFFFFFull;
    // Each byte now holds two digits as a number: 0x42 gives 2 + 4 x 10 = 42. The next steps do
    // the same for 16-bit and 32-bit groups, which are wide enough for 9,999 and 99,999,999.
    v = (v & 0x0F0F0F0F0F0F0F0Full) + ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) * 10;
    v = (v & 0x00FF00FF00FF00FFull) + ((v >> 8) & 0x00FF00FF00FF00FFull) * 100;
    v = (v & 0x0000FFFF0000FFFFull) + ((v >> 16) & 0x0000FFFF0000FFFFull) * 10000;
    return (v & 0xFFFFFFFFull) + (v >> 32) * 100000000ull;
}

// 10^n in the current rounding mode: squaring for even n, one more factor
// of 10 for odd n.
double PowerOfTen(int n, bool up)
{
    // All factors are positive, so products of lower bounds stay lower bounds and likewise for
    // upper ones. On overflow the lower power stops at the largest double and the upper one
    // becomes infinity.
    if (n == 0)
        return 1.0;
    if (n % 2 == 0) {
        const double half = PowerOfTen(n / 2, up);
        return up ? MulUp(half, half) : MulDown(half, half);
    }
    const double rest = PowerOfTen(n - 1, up);
    return up ? MulUp(10.0, rest) : MulDown(10.0, rest);
}

void FiniteRealToInterval(const TBcdReal *x, double *lo, double *hi)
{
    // Exact, because a number below 10^15 is also below 2^53.
    const double m = static_cast<double>(DigitsOf(x->mantissa));
    // Beyond 10^400 either way the powers saturate; the exponent is clamped
    // there so that the squaring stays short.
    const std::int64_t e = std::clamp<std::int64_t>(static_cast<std::int64_t>(x->exponent) - 14, -800, 800);
    const int n = static_cast<int>(e < 0 ? -e : e);
    if (e >= 0) {
        *lo = MulDown(m, PowerOfTen(n, false));
        *hi = MulUp(m, PowerOfTen(n, true));
    } else {
        // Divided in steps of at most 10^300, so that a small value does
        // not meet an overflowed power of ten.
        *lo = *hi = m;
        // For n = 450 the ends are divided by 10^300, then by 10^150. The lower end takes the
        // upper power and the upper end the lower power, so each step errs outward.
        for (int left = n; left > 0; left -= 300) {
            const int step = left < 300 ? left : 300;
            *lo = DivDown(*lo, PowerOfTen(step, true));
            *hi = DivUp(*hi, PowerOfTen(step, false));
        }
    }
    if (x->kind < 0) {
        const double t = *lo;
        *lo = -*hi;
        *hi = -t;
    }
}

} // namespace

std::uint64_t RealDigitsInteger(const TBcdReal *x) { return DigitsOf(x->mantissa); }

bool RealToInterval(const TBcdReal *x, double *lo, double *hi)
{
    if (!IsFiniteReal(x)) {
        *lo = x->kind == KindPlusInfinity ? INFINITY : -INFINITY;
        *hi = x->kind == KindMinusInfinity ? -INFINITY : INFINITY;
        return false;
    }
    TRoundingSaver saver;
    FiniteRealToInterval(x, lo, hi);
    return true;
}

void Int64ToInterval(std::int64_t value, double *lo, double *hi)
{
    TRoundingSaver saver;
    SetRoundNearest();
    // Negating in unsigned arithmetic also works for the smallest value, whose magnitude 2^63 does
    // not fit a signed 64-bit integer.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    constexpr std::uint64_t limit = 1ull << 53;
    double l, h;
    if (magnitude <= limit) {
        l = h = static_cast<double>(magnitude);
    } else {
        int shift = 0;
        bool dropped = false;
        // Shifts until the number fits a double exactly, noting any lost 1 bit. For 2^53 + 1 one
        // shift leaves 2^52 with a bit dropped, so the ends become 2^53 and 2^53 + 2.
        while (magnitude >= limit) {
            dropped = dropped || (magnitude & 1) != 0;
            magnitude >>= 1;
            shift++;
        }
        l = std::ldexp(static_cast<double>(magnitude), shift);
        h = std::ldexp(static_cast<double>(magnitude + (dropped ? 1 : 0)), shift);
    }
    if (value < 0) {
        *lo = -h;
        *hi = -l;
    } else {
        *lo = l;
        *hi = h;
    }
}

double MidpointDouble(double a, double b)
{
    TRoundingSaver saver;
    SetRoundNearest();
    if (a == -INFINITY && b == INFINITY)
        return 0.0;
    a = std::clamp(a, N_NegMax, N_Max);
    b = std::clamp(b, N_NegMax, N_Max);
    const double sum = a + b;
    if (std::isfinite(sum))
        return sum / 2;
    // Reached only when the sum overflows. Halving first in other cases could lose the last bit of
    // very small ends.
    return a / 2 + b / 2;
}

void IntervalMidpointAndRadius(double a, double b, double divisor, double *midpoint, double *radius)
{
    TRoundingSaver saver;
    const double m = MidpointDouble(a, b);
    // The midpoint is itself rounded and may lie nearer to one end, so both distances are taken
    // and the larger one kept.
    const double r = std::max(SubUp(m, a), SubUp(b, m));
    *midpoint = m;
    *radius = DivUp(r, divisor);
}
