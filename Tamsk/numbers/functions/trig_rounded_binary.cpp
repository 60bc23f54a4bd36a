// The 12 digits of SIN and COS read off a double estimate.
//
// How far the worker's 15-digit result C lies from the true value. On a
// folded angle r (1E-8 <= r <= pi/4) the worker gives T = tan r (or cot r)
// as the quotient of its rotated vector's components, then
// C = 1 / sqrt(1 + T^2), which is cos r (or sin r). With relative errors:
//   the vector's direction is within 1E-28 rad of r (trig_vector_binary.cpp),
//     so Y / X = T (1 + n), |n| < 1E-19 for r >= 1E-8;
//   X and Y rounded half up to 15 digits: factors (1 + a), (1 + b),
//     |a|, |b| <= 5E-15;
//   the quotient truncated (Div15): (1 + c), -1E-14 < c <= 0;
//   the square truncated (Mul15): (1 + d), -1E-14 < d <= 0;
//   so t^2 = T^2 (1 + u) with -5.01E-14 < u < 2.01E-14;
//   + 1 (AddOne15): (1 + g), -1E-14 < g <= 5E-15 (below 1 the square is
//     rounded half up to 14 places, above it the sum loses a digit on a
//     carry or, past 10^15, the one);
//   the root truncated (Sqrt15): (1 + h), -1E-14 < h <= 0;
//   the reciprocal truncated (Div15): (1 + k), -1E-14 < k <= 0.
// C / true = (1 + k) / ((1 + h) sqrt(1 + g) sqrt(1 + u q)) with
// q = T^2 / (1 + T^2), which is sin^2 r from the tangent and cos^2 r from
// the cotangent: C / true - 1 lies between -(1.25E-14 + 1.005E-14 q) and
// 1.5E-14 + 2.505E-14 q (the products of the bounds differ from their sums
// by below 1E-27).
//
// The estimate: r brought over to a double (its two halves times the
// rounded factors 2^64 x 1E-30 and 2^11 x 1E-30, then summed) within 5E-16
// relative; the Taylor polynomials to r^15 and r^16, whose first left-out
// terms lie below 7E-17 of sin r and 3E-18 of cos r, add under 5E-16 of
// rounding; and neither function's relative error grows with the
// argument's (r cot r and r tan r stay at or below 1): the estimate lies
// within 1.2E-15 of the true value. So C lies within the chain's bounds
// widened by 2E-15 of it, relative, with q taken from above (r^2 for
// sin^2 r, 1 - r^2 + r^4 / 3 for cos^2 r), plus a unit (of the 15th digit)
// for the double arithmetic that scales it, and the rounding decision is
// taken with a thousandth of a unit of the 12th digit to spare for its own.
// When every mantissa in that window lies in one decade (and above its
// 1.00000000000, below its 9.99999999999 raised) and rounds half up
// (RoundReal12 with ErrInexact) to the same 12 digits, those are the digits;
// otherwise the caller runs the chain: about one angle in thirty, mostly
// where the value's mantissa is large (the window is relative, the midpoints
// are not).
#include "Tamsk/numbers/functions/trig_rounded_binary.h"

#include "Tamsk/numbers/functions/trig_decimal15.h"

#include <cmath>
#include <cstdint>

namespace TrigCore {
namespace {

// The window, relative: a + b q below the estimate and c + d q above.
constexpr double kBelow = 1.45E-14, kBelowPerQ = 1.005E-14;
constexpr double kAbove = 1.7E-14, kAbovePerQ = 2.505E-14;
constexpr double kSlack = 1.0;          // units of the 15th digit
constexpr double kDecisionSlack = 1E-3; // units of the 12th digit

// 10^(14 - e) for the decades e = -1 .. -8, exact in a double.
constexpr double kDecadeScales[8] = {1E15, 1E16, 1E17, 1E18, 1E19, 1E20, 1E21, 1E22};

// The Taylor coefficients of sin (r^3 .. r^15) and cos (r^2 .. r^16).
constexpr double kSin[7] = {-1.0 / 6,           1.0 / 120,           -1.0 / 5040,           1.0 / 362880,
                            -1.0 / 39916800,    1.0 / 6227020800.0,  -1.0 / 1307674368000.0};
constexpr double kCos[8] = {-1.0 / 2,           1.0 / 24,            -1.0 / 720,            1.0 / 40320,
                            -1.0 / 3628800,     1.0 / 479001600,     -1.0 / 87178291200.0,  1.0 / 20922789888000.0};

// The polynomials in z = r^2 by pairs (Estrin's scheme): the list's items
// wait on this chain one after the other, so its depth is what counts.
double SinEstimate(double r)
{
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    const double p = (kSin[0] + z * kSin[1]) + z2 * (kSin[2] + z * kSin[3]) +
                     z4 * ((kSin[4] + z * kSin[5]) + z2 * kSin[6]);
    return r + r * z * p;
}

double CosEstimate(double r)
{
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    const double q = (kCos[0] + z * kCos[1]) + z2 * (kCos[2] + z * kCos[3]) +
                     z4 * ((kCos[4] + z * kCos[5]) + z2 * (kCos[6] + z * kCos[7]));
    return 1.0 + z * q;
}

} // namespace

bool SineCosineRounded12(TFixedAngle angle, bool sine, TBcdReal *out)
{
    // Both halves convert exactly (the low one without its last 11 bits,
    // below 2^-62 of an angle of at least 1E-8).
    const auto hi = static_cast<std::int64_t>(angle >> 64);
    const auto lo = static_cast<std::int64_t>(static_cast<std::uint64_t>(angle) >> 11);
    const double radians = static_cast<double>(hi) * (0x1p64 * 1E-30) + static_cast<double>(lo) * (0x1p11 * 1E-30);
    const double value = sine ? SinEstimate(radians) : CosEstimate(radians);
    // From above: q is cos^2 r for the sine (from the cotangent), sin^2 r
    // for the cosine.
    const double z = radians * radians;
    const double q = sine ? 1 - z + z * z * (1.0 / 3) : z;
    // The window's ends as factors of the value, worked out while the
    // value is: the list's items wait on the value's chain one after the
    // other, so every step off it counts.
    const double low = 1E-3 * (1 - kBelow - kBelowPerQ * q), high = 1E-3 * (1 + kAbove + kAbovePerQ * q);
    // The decade of the value: 1E-1 and above nearly always.
    int decade = 0;
    while (value * kDecadeScales[decade] < 1E14) {
        if (++decade == 8)
            return false;
    }
    // With m the value's 15 digits, C / 1000 + 1/2 lies between
    // m low + 1/2 and m high + 1/2, a unit of C (a thousandth here) and the
    // decision's own slack aside; its floor is the 12-digit mantissa.
    constexpr double kUnits = kSlack * 1E-3 + kDecisionSlack;
    const double scale = kDecadeScales[decade];
    const auto kept = static_cast<std::int64_t>(value * (scale * low) + (0.5 - kUnits));
    if (static_cast<std::int64_t>(value * (scale * high) + (0.5 + kUnits)) != kept || kept <= 100000000000ll ||
        kept >= 1000000000000ll)
        return false;
    Decimal15ToReal(TDecimal15{static_cast<std::uint64_t>(kept) * 1000, -1 - decade}, out);
    return true;
}

} // namespace TrigCore
