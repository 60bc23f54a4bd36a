/*
 * Evaluates the discontinuous operations: floor, ceiling, integer part, sign, modulus and GCD.
 * Where an operand interval covers a single jump, the result is split into pieces tagged with the
 * two sides of the branch bit; where it covers more, one uncertain hull is appended. The modulus
 * is built from the division, floor, multiplication and subtraction of intervals, and the GCD
 * works on operands first reduced to non-negative integers.
 */
#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// f must be non-decreasing with integral values, so its values at the two ends bound the result
// and their difference counts the steps between. For floor, [1.2, 1.8] gives 1 alone, [1.8, 2.3]
// gives the pieces 1 and 2, and [0.5, 3.2] gives the hull [0, 3]. The thresholds 0.5 and 1.5 sit
// halfway between the whole differences 0, 1 and 2.
void StepFunction(const TIntervalEntry &a, TIntervalResults &out, int branchBit, double (*f)(double))
{
    const double fa = f(a.lo), fb = f(a.hi);
    const double jump = SubUp(fb, fa);
    if (jump < 0.5) {
        out.Append(a, fa, fb);
    } else if (jump < 1.5) {
        out.AppendBranch(a, fa, fa, UncertainValue, branchBit, false);
        out.AppendBranch(a, fb, fb, UncertainValue, branchBit, true);
    } else {
        out.Append(a, fa, fb, UncertainJumps);
    }
}

} // namespace

void IntervalFloor(const TIntervalEntry &a, TIntervalResults &out, int branchBit)
{
    StepFunction(a, out, branchBit, FloorDouble);
}

void IntervalCeil(const TIntervalEntry &a, TIntervalResults &out, int branchBit)
{
    StepFunction(a, out, branchBit, CeilDouble);
}

void IntervalIntPart(const TIntervalEntry &a, TIntervalResults &out, int branchBit)
{
    StepFunction(a, out, branchBit, TruncDouble);
}

void IntervalSign(const TIntervalEntry &a, TIntervalResults &out, int branchBit)
{
    if (a.hi < 0) {
        out.Append(a, -1.0, -1.0);
    } else if (a.lo > 0) {
        out.Append(a, 1.0, 1.0);
    } else if (a.lo == 0 && a.hi == 0) {
        out.Append(a, 0.0, 0.0);
    } else if (a.lo == 0) {
        out.AppendBranch(a, 0.0, 0.0, UncertainValue, branchBit, false);
        out.AppendBranch(a, 1.0, 1.0, UncertainValue, branchBit, true);
    } else {
        // Three values may occur but a branch bit has two sides, so -1 gets one side while 0 and 1
        // share the other.
        out.AppendBranch(a, 0.0, 0.0, UncertainValue, branchBit, false);
        out.AppendBranch(a, -1.0, -1.0, UncertainValue, branchBit, true);
        if (a.hi > 0)
            out.AppendBranch(a, 1.0, 1.0, UncertainValue, branchBit, false);
    }
}

void IntervalMod(const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out, int branchBit)
{
    if (y.lo <= 0 && y.hi >= 0) {
        // A modulus of exactly 0 has no result at all.
        if (y.lo == 0 && y.hi == 0)
            return;
        TIntervalEntry f = MergedFlags(x, y);
        f.branchMask = static_cast<std::uint8_t>(f.branchMask | BranchBitMask(branchBit));
        // A result lies between 0 and the modulus, and [y.lo, y.hi] contains 0 here, so it
        // encloses the results whatever x is.
        out.Append(f, y.lo, y.hi, UncertainValue);
        return;
    }
    TIntervalResults quotient;
    // y excludes 0 from here on, so the division needs no branch; the caller's bit goes to the
    // floor below.
    IntervalDiv(x, y, quotient, NoBranchBit);
    for (int i = 0; i < quotient.count; i++) {
        TIntervalResults floors;
        // The modulus is x - y * floor(x / y), worked out per floor piece. For x = [5, 7] and y =
        // 3 the floors are 1 and 2, with rests [2, 4] and [-1, 1], which the clipping below cuts
        // to [2, 3] and [0, 1].
        IntervalFloor(quotient.entries[i], floors, branchBit);
        for (int j = 0; j < floors.count; j++) {
            TIntervalResults product, rest;
            // The floor's pieces carry the operands' flags already.
            TIntervalEntry yPlain = y;
            yPlain.uncertain = 0, yPlain.branchMask = 0, yPlain.branchSide = 0;
            IntervalMul(floors.entries[j], yPlain, product);
            if (product.count == 0)
                continue;
            TIntervalEntry xPlain = x;
            xPlain.uncertain = 0, xPlain.branchMask = 0, xPlain.branchSide = 0;
            IntervalSub(xPlain, product.entries[0], rest);
            if (rest.count == 0)
                continue;
            const TIntervalEntry &r = rest.entries[0];
            double lo, hi;
            // The result takes the sign of the modulus: 7 mod -3 is 7 - (-3)(-3) = -2. Clipping to
            // that range removes the excess that comes from treating x and the product as
            // independent.
            if (y.lo > 0)
                lo = std::max(r.lo, 0.0), hi = std::min(r.hi, y.hi);
            else
                lo = std::max(r.lo, y.lo), hi = std::min(r.hi, 0.0);
            // An empty range means this floor value cannot occur with these operands.
            if (lo <= hi)
                out.Append(r, lo, hi);
        }
    }
}

namespace {

double ModDouble(double x, double y) { return std::fmod(x, y); }   // exact

} // namespace

double ExactGcd(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return INFINITY;
    // Euclid's algorithm, in the narrowest integer type that holds both values. For 12 and 18 the
    // pair goes (18, 12), (12, 6), (6, 0) and yields 6; with one value 0 the other is returned.
    if (x < N_2_32 && y < N_2_32) {
        std::uint32_t p = static_cast<std::uint32_t>(x), q = static_cast<std::uint32_t>(y);
        while (q != 0) {
            const std::uint32_t r = p % q;
            p = q, q = r;
        }
        return static_cast<double>(p);
    }
    if (x < N_2_64 && y < N_2_64) {
        std::uint64_t p = static_cast<std::uint64_t>(x), q = static_cast<std::uint64_t>(y);
        while (q != 0) {
            const std::uint64_t r = p % q;
            p = q, q = r;
        }
        SetRoundNearest();
        return static_cast<double>(p);   // a divisor of a value below 2^64 fitting 53 bits
    }
    // Values too large for 64 bits use the floating-point remainder instead.
    while (y != 0) {
        const double r = ModDouble(x, y);
        x = y, y = r;
    }
    return x;
}

namespace {

// Non-negative integer bounds of an operand: |x| truncated toward 0.
TIntervalEntry IntegerMagnitude(const TIntervalEntry &x)
{
    TIntervalResults magnitude;
    IntervalAbs(x, magnitude);
    TIntervalEntry m = magnitude.entries[0];
    // Truncation keeps the order of the bounds: [-3.7, 2.2] becomes [0, 3.7] and then [0, 3].
    m.lo = TruncDouble(m.lo);
    m.hi = TruncDouble(m.hi);
    return m;
}

// The bounds are integers by now, so a width of at most 1 leaves no integer between them and the
// corners are the whole set of cases.
bool IsNarrow(const TIntervalEntry &e) { return std::isfinite(e.hi) && e.hi - e.lo <= 1.0; }

void CornerGcds(const TIntervalEntry &f, const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out,
                int branchBit)
{
    double values[4];
    int n = 0;
    const double xs[2] = {x.lo, x.hi}, ys[2] = {y.lo, y.hi};
    for (double p : xs)
        for (double q : ys) {
            const double g = ExactGcd(p, q);
            // Equal GCDs are stored once, so a split is made only between different values.
            if (std::find(values, values + n, g) == values + n)
                values[n++] = g;
        }
    for (int i = 1; i < n; i++)   // at most four values
        for (int j = i; j > 0 && values[j - 1] > values[j]; j--)
            std::swap(values[j - 1], values[j]);
    if (n == 1) {
        out.Append(f, values[0], values[0]);
        return;
    }
    // Splits at the widest gap, the first one on a tie. For [14, 15] and [20, 21] the GCDs are 2,
    // 3, 5, 7, so the pieces are [2, 3] and [5, 7].
    int gap = 0;
    for (int i = 1; i + 1 < n; i++)
        if (values[i + 1] - values[i] > values[gap + 1] - values[gap])
            gap = i;
    out.AppendBranch(f, values[0], values[gap], UncertainValue, branchBit, false);
    out.AppendBranch(f, values[gap + 1], values[n - 1], UncertainValue, branchBit, true);
}

} // namespace

void IntervalGcd(const TIntervalEntry &xIn, const TIntervalEntry &yIn, TIntervalResults &out, int branchBit)
{
    const TIntervalEntry f = MergedFlags(xIn, yIn);
    const TIntervalEntry x = IntegerMagnitude(xIn), y = IntegerMagnitude(yIn);
    if (x.lo == 0 && x.hi == 0) {
        // The GCD of 0 and a number is that number.
        out.Append(f, y.lo, y.hi);
        return;
    }
    if (y.lo == 0 && y.hi == 0) {
        out.Append(f, x.lo, x.hi);
        return;
    }
    if (x.lo == 0 || y.lo == 0) {
        // z may be 0 and then the GCD is w itself; otherwise it is at least 1 and at most z.hi.
        // With z = [0, 2] and w = [5, 9] these ranges are disjoint and become the pieces [1, 2]
        // and [5, 9].
        const TIntervalEntry &z = x.lo == 0 ? x : y;
        const TIntervalEntry &w = x.lo == 0 ? y : x;
        if (z.hi < w.lo) {
            out.AppendBranch(f, 1.0, z.hi, UncertainValue, branchBit, false);
            out.AppendBranch(f, w.lo, w.hi, UncertainValue, branchBit, true);
        } else {
            // 0 is a possible result only when both operands may be 0.
            out.Append(f, w.lo == 0 ? 0.0 : 1.0, std::max(z.hi, w.hi));
        }
        return;
    }
    if (IsNarrow(x) && IsNarrow(y)) {
        CornerGcds(f, x, y, out, branchBit);
        return;
    }
    // Wider operands: every GCD of positive integers divides both, so it
    // lies between 1 and the smaller upper bound.
    out.Append(f, 1.0, std::min(x.hi, y.hi));
}
