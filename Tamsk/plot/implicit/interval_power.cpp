/*
 * Computes interval powers, and index-th roots as powers with the reciprocal exponent. The base is
 * normally cut at 0 by SplitPower: the part below 0 is computed as a power of its magnitude and
 * then given a sign, the rest directly, and the pieces are merged into one hull. For a positive
 * base x^y is monotone in each variable, so the bounds come from chosen corners of the operands.
 * Operands outside the domain append nothing.
 */
#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Upper bound for a power of two that comes out as 0, since the true value is still positive.
constexpr double kSmallestPositive = std::numeric_limits<double>::denorm_min();

// x^n for n >= 0 by square and multiply, every step rounded one way.
double IntegerPowerDown(double x, int n)
{
    // For n = 5 (binary 101) the result takes x, the base goes on to x^2 and x^4, and the result
    // ends at x^5. x must be non-negative, or rounded-down factors would not keep the product
    // below the true one.
    double result = 1.0, base = x;
    while (n > 0) {
        if (n & 1)
            result = MulDown(result, base);
        n >>= 1;
        if (n > 0)
            base = MulDown(base, base);
    }
    return result;
}

double IntegerPowerUp(double x, int n)
{
    double result = 1.0, base = x;
    while (n > 0) {
        if (n & 1)
            result = MulUp(result, base);
        n >>= 1;
        if (n > 0)
            base = MulUp(base, base);
    }
    return result;
}

bool IsIntegerPoint(const TIntervalEntry &e) { return e.lo == e.hi && IsIntegerDouble(e.lo); }

// x^y over a base [a, b] with a >= 0; appends at most one entry.
void NonNegativePower(const TIntervalEntry &f, double a, double b, const TIntervalEntry &e, TIntervalResults &out)
{
    const double c = e.lo, d = e.hi;
    if (IsIntegerPoint(e)) {
        if (a == 2.0 && b == 2.0) {
            // The clamp comes before the cast because converting a double outside the int range is
            // undefined; at 2000 either way the power is already infinity or 0.
            const double r = PowerOfTwo(c > 2000 ? 2000 : c < -2000 ? -2000 : static_cast<int>(c));
            if (r == INFINITY)
                out.Append(f, N_Max, INFINITY);
            else if (r == 0)
                out.Append(f, 0.0, kSmallestPositive);
            else
                out.Append(f, r, r);
            return;
        }
        if (a > 0 && c >= -63 && c <= 63) {
            const int n = static_cast<int>(c);
            if (n >= 0) {
                out.Append(f, IntegerPowerDown(a, n), IntegerPowerUp(b, n));
            } else {
                // A negative exponent swaps the ends: [2, 3]^-2 runs from 1/9 rounded down to 1/4
                // rounded up.
                const double lo = DivDown(1.0, IntegerPowerUp(b, -n));
                const double hi = DivUp(1.0, IntegerPowerDown(a, -n));
                out.Append(f, lo, hi);
            }
            return;
        }
    }
    if (a > 0) {
        double lo, hi;
        if (a >= 1) {
            // From 1 upwards x^y grows with y, so c gives the low bound and d the high one, and
            // the sign of that exponent picks the end of the base: [2, 4]^[-1, 2] gives 4^-1 =
            // 0.25 and 4^2 = 16.
            lo = NearestPow(c < 0 ? b : a, c);
            hi = NearestPow(d < 0 ? a : b, d);
        } else if (b <= 1) {
            // Up to 1 the power falls as y grows, so c and d change places.
            lo = NearestPow(d < 0 ? b : a, d);
            hi = NearestPow(c < 0 ? a : b, c);
        } else if (c > 0) {
            lo = NearestPow(a, d), hi = NearestPow(b, d);
        } else if (d < 0) {
            lo = NearestPow(b, c), hi = NearestPow(a, c);
        } else {
            // The base spans 1 and the exponent spans or touches 0, so two corners compete at each
            // end: [0.5, 2]^[-1, 2] gives min(0.25, 0.5) and max(4, 2).
            lo = std::min(NearestPow(a, d), NearestPow(b, c));
            hi = std::max(NearestPow(b, d), NearestPow(a, c));
        }
        out.Append(f, std::max(0.0, WidenDown(lo)), WidenUp(hi));
        return;
    }
    // The base starts at exactly 0.
    double lo, hi;
    std::uint8_t extra = 0;
    if (d > 0)
        lo = 0.0;
    else if (b > 0)
        lo = std::max(0.0, WidenDown(NearestPow(b, b >= 1 ? c : d)));
    else if (d == 0)
        lo = 1.0;
    else
        return;
    if (c < 0) {
        // A negative exponent grows without limit as the base nears 0 and has no value at 0
        // itself, hence the uncertain flag.
        hi = INFINITY;
        extra = UncertainValue;
    } else if (b > 0) {
        hi = WidenUp(NearestPow(b, b >= 1 ? d : c));
    } else {
        hi = c > 0 ? 0.0 : 1.0;
    }
    if (lo <= hi)
        out.Append(f, lo, hi, extra);
}

// x^y over a base [a, b] with b <= 0.
void NegativeBasePower(const TIntervalEntry &f, double a, double b, const TIntervalEntry &e, bool negative,
                       bool positive, TIntervalResults &out)
{
    if (!negative && !positive)
        return;
    TIntervalResults magnitude;
    // Negating swaps the ends, so the magnitude of the base runs over [-b, -a].
    NonNegativePower(f, -b, -a, e, magnitude);
    if (magnitude.count == 0)
        return;
    const TIntervalEntry &m = magnitude.entries[0];
    if (IsIntegerPoint(e)) {
        // Parity decides the sign for an integer exponent: [-3, -2]^3 has the magnitude [8, 27]
        // and becomes [-27, -8].
        if (IsOddIntegerDouble(e.lo))
            out.Append(m, -m.hi, -m.lo);
        else
            out.Append(m, m.lo, m.hi);
        return;
    }
    if (negative && !positive) {
        out.Append(m, -m.hi, -m.lo);
    } else if (positive && !negative) {
        out.Append(m, m.lo, m.hi);
    } else {
        // Either sign is possible here, so both mirror images are kept and neither is certain.
        out.Append(m, m.lo, m.hi, UncertainValue);
        out.Append(m, -m.hi, -m.lo, UncertainValue);
    }
}

// Merges every entry from first on into one: the hull with ORed flags.
void MergeFrom(TIntervalResults &out, int first)
{
    if (out.count - first <= 1)
        return;
    // Entries before first belong to earlier results in the same list and stay untouched.
    TIntervalEntry merged = out.entries[first];
    for (int i = first + 1; i < out.count; i++) {
        const TIntervalEntry &e = out.entries[i];
        merged.lo = std::min(merged.lo, e.lo);
        merged.hi = std::max(merged.hi, e.hi);
        merged.uncertain |= e.uncertain;
        merged.branchMask |= e.branchMask;
        merged.branchSide |= e.branchSide;
    }
    out.entries[first] = merged;
    out.count = first + 1;
}

void SplitPower(const TIntervalEntry &f, const TIntervalEntry &base, const TIntervalEntry &e, bool negative,
                bool positive, TIntervalResults &out)
{
    if (base.hi < 0) {
        NegativeBasePower(f, base.lo, base.hi, e, negative, positive, out);
    } else if (base.lo >= 0) {
        NonNegativePower(f, base.lo, base.hi, e, out);
    } else {
        // Both halves include 0: [-2, 3]^2 yields about [0, 4] and [0, 9], merged into [0, 9].
        const int first = out.count;
        NegativeBasePower(f, base.lo, 0.0, e, negative, positive, out);
        NonNegativePower(f, 0.0, base.hi, e, out);
        MergeFrom(out, first);
    }
}

} // namespace

void IntervalPower(const TIntervalEntry &base, const TIntervalEntry &exponent, TIntervalResults &out,
                   TPowerKind kind)
{
    const bool negative = kind == PowerGeneral || kind == PowerOddOdd;
    const bool positive = kind == PowerGeneral || kind == PowerEvenOdd;
    SplitPower(MergedFlags(base, exponent), base, exponent, negative, positive, out);
}

namespace {

// The root for an index interval on one side of 0 (not [0, 0]).
void RootOfSignedIndex(const TIntervalEntry &f, const TIntervalEntry &n, const TIntervalEntry &x,
                       TIntervalResults &out)
{
    // 1/n rounded outward; a zero bound gives the infinite end.
    TIntervalEntry e = f;
    // The reciprocal swaps the ends, [2, 4] becoming [0.25, 0.5]. An index like 3 gives an
    // interval of nonzero width, so NegativeBasePower then takes the sign from the two flags and
    // not from parity.
    e.lo = n.hi == 0 ? -INFINITY : DivDown(1.0, n.hi);
    e.hi = n.lo == 0 ? INFINITY : DivUp(1.0, n.lo);
    bool negative, positive;
    if (n.lo == n.hi && IsIntegerDouble(n.lo)) {
        negative = IsOddIntegerDouble(n.lo);
        positive = false;
        if (!negative) {
            // An even index has no real root of a negative base.
            const int first = out.count;
            if (x.hi >= 0)
                NonNegativePower(f, std::max(x.lo, 0.0), x.hi, e, out);
            // Part of x lies outside the domain: index 2 over [-1, 4] gives about [0, 2], marked
            // uncertain.
            if (x.lo < 0 && out.count > first)
                out.entries[first].uncertain |= UncertainValue;
            return;
        }
    } else if (n.lo == n.hi) {
        negative = false, positive = true;
    } else {
        negative = true, positive = true;
    }
    SplitPower(f, x, e, negative, positive, out);
}

} // namespace

void IntervalNthRoot(const TIntervalEntry &n, const TIntervalEntry &x, TIntervalResults &out)
{
    const TIntervalEntry f = MergedFlags(n, x);
    if (n.lo == 0 && n.hi == 0) {
        // x^(+-infinity): 0 inside (-1, 1), 1 at 1, nothing beyond.
        const std::uint8_t extra = (x.lo <= -1 || x.hi >= 1) ? UncertainValue : 0;
        if (x.lo <= 1 && x.hi >= 1)
            out.Append(f, 1.0, 1.0, extra);
        if (x.lo < 1 && x.hi > -1)
            out.Append(f, 0.0, 0.0, extra);
        return;
    }
    if (n.lo < 0 && n.hi > 0) {
        const int first = out.count;
        // 1/n is unbounded around 0, so the index is cut there: [-2, 4] is handled as the
        // exponents [-infinity, -0.5] and [0.25, infinity].
        RootOfSignedIndex(f, {n.lo, 0.0, n.uncertain, n.branchSide, n.branchMask}, x, out);
        for (int i = first; i < out.count; i++)
            out.entries[i].uncertain |= UncertainValue;
        RootOfSignedIndex(f, {0.0, n.hi, n.uncertain, n.branchSide, n.branchMask}, x, out);
        return;
    }
    RootOfSignedIndex(f, n, x, out);
}
