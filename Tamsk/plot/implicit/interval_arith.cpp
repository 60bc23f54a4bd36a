/*
 * Computes intervals meant to enclose the true results: lower ends are rounded down and upper ends
 * up, and the flags of the operands are merged into what is appended to out. The number of entries
 * appended carries meaning: none where the operation has no value, normally one, and two when a
 * divisor has 0 strictly inside it. Callers therefore have to look at the count before reading an
 * entry.
 */
#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_ops.h"

#include <algorithm>
#include <cmath>

void IntervalAdd(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    const TIntervalEntry f = MergedFlags(a, b);
    // Adding infinities of opposite sign would give NaN as a bound, so the result widens to the
    // whole line.
    if ((a.hi == INFINITY && b.lo == -INFINITY) || (a.lo == -INFINITY && b.hi == INFINITY)) {
        out.Append(f, -INFINITY, INFINITY);
        return;
    }
    out.Append(f, AddDown(a.lo, b.lo), AddUp(a.hi, b.hi));
}

void IntervalSub(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    const TIntervalEntry f = MergedFlags(a, b);
    if ((a.hi == INFINITY && b.hi == INFINITY) || (a.lo == -INFINITY && b.lo == -INFINITY)) {
        out.Append(f, -INFINITY, INFINITY);
        return;
    }
    // The ends are taken crosswise: [1, 2] - [3, 5] runs from 1 - 5 = -4 to 2 - 3 = -1.
    out.Append(f, SubDown(a.lo, b.hi), SubUp(a.hi, b.lo));
}

// Negation swaps the ends and is exact, so no directed rounding is needed.
void IntervalNeg(const TIntervalEntry &a, TIntervalResults &out) { out.Append(a, -a.hi, -a.lo); }

void IntervalAbs(const TIntervalEntry &a, TIntervalResults &out)
{
    if (a.lo >= 0)
        out.Append(a, a.lo, a.hi);
    else if (a.hi <= 0)
        out.Append(a, -a.hi, -a.lo);
    else
        out.Append(a, 0.0, std::max(-a.lo, a.hi));
}

void IntervalMul(const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out)
{
    const TIntervalEntry f = MergedFlags(x, y);
    const double a = x.lo, b = x.hi, c = y.lo, d = y.hi;
    // Settled first because an exact zero times an infinite end would otherwise give NaN.
    if ((a == 0 && b == 0) || (c == 0 && d == 0)) {
        out.Append(f, 0.0, 0.0);
        return;
    }
    double lo, hi;
    // The signs of the operands decide which ends give the extremes, so most cases need only two
    // products. For [2, 3] * [-5, 4] they are 3 * -5 = -15 and 3 * 4 = 12.
    if (a >= 0) {
        if (c >= 0) {
            lo = MulDown(a, c), hi = MulUp(b, d);
        } else if (d <= 0) {
            lo = MulDown(b, c), hi = MulUp(a, d);
        } else {
            lo = MulDown(b, c), hi = MulUp(b, d);
        }
    } else if (b <= 0) {
        if (c >= 0) {
            lo = MulDown(a, d), hi = MulUp(b, c);
        } else if (d <= 0) {
            lo = MulDown(b, d), hi = MulUp(a, c);
        } else {
            lo = MulDown(a, d), hi = MulUp(a, c);
        }
    } else {
        if (c >= 0) {
            lo = MulDown(a, d), hi = MulUp(b, d);
        } else if (d <= 0) {
            lo = MulDown(b, c), hi = MulUp(a, c);
        } else {
            // With 0 inside both operands, two products compete for each end. For [-2, 3] * [-4,
            // 5] the low end is min(-10, -12) = -12 and the high end max(8, 15) = 15.
            lo = std::min(MulDown(a, d), MulDown(b, c));
            hi = std::max(MulUp(a, c), MulUp(b, d));
        }
    }
    out.Append(f, lo, hi);
}

void IntervalDiv(const TIntervalEntry &x, const TIntervalEntry &y, TIntervalResults &out, int branchBit)
{
    const TIntervalEntry f = MergedFlags(x, y);
    const double a = x.lo, b = x.hi, c = y.lo, d = y.hi;
    // Dividing by exactly 0 has no value anywhere, so nothing is appended.
    if (c == 0 && d == 0)
        return;
    const bool zeroNumerator = a == 0 && b == 0;
    if (c > 0 || d < 0) {
        if (zeroNumerator) {
            out.Append(f, 0.0, 0.0);
        } else if (c > 0) {
            if (a >= 0)
                out.Append(f, DivDown(a, d), DivUp(b, c));
            else if (b <= 0)
                out.Append(f, DivDown(a, c), DivUp(b, d));
            else
                out.Append(f, DivDown(a, c), DivUp(b, c));
        } else {
            // A negative divisor reverses the order: [2, 6] / [-2, -1] runs from 6 / -1 = -6 to 2
            // / -2 = -1.
            if (a >= 0)
                out.Append(f, DivDown(b, d), DivUp(a, c));
            else if (b <= 0)
                out.Append(f, DivDown(b, c), DivUp(a, d));
            else
                out.Append(f, DivDown(b, d), DivUp(a, d));
        }
        return;
    }
    // The divisor contains 0.
    if (zeroNumerator) {
        out.Append(f, 0.0, 0.0, UncertainValue);
        return;
    }
    if (a < 0 && b > 0) {
        // Numerator and divisor both reach 0 here, so the quotient can be any number.
        out.Append(f, -INFINITY, INFINITY, UncertainValue);
        return;
    }
    const bool nonNegative = a >= 0;
    // The divisor only touches 0 at its low end, so one side is unbounded: [1, 2] / [0, 4] gives
    // [0.25, infinity].
    if (c == 0) {
        if (nonNegative)
            out.Append(f, DivDown(a, d), INFINITY, UncertainValue);
        else
            out.Append(f, -INFINITY, DivUp(b, d), UncertainValue);
        return;
    }
    if (d == 0) {
        if (nonNegative)
            out.Append(f, -INFINITY, DivUp(a, c), UncertainValue);
        else
            out.Append(f, DivDown(b, c), INFINITY, UncertainValue);
        return;
    }
    // The quotient falls into two pieces with a gap: [1, 2] / [-4, 2] gives [-infinity, -0.25] and
    // [0.5, infinity]. Both carry branchBit, with false for the lower piece and true for the
    // upper.
    if (nonNegative) {
        out.AppendBranch(f, -INFINITY, DivUp(a, c), UncertainValue, branchBit, false);
        out.AppendBranch(f, DivDown(a, d), INFINITY, UncertainValue, branchBit, true);
    } else {
        out.AppendBranch(f, -INFINITY, DivUp(b, d), UncertainValue, branchBit, false);
        out.AppendBranch(f, DivDown(b, c), INFINITY, UncertainValue, branchBit, true);
    }
}

// Tighter than IntervalMul of a with itself, which treats the factors as independent: for [-2, 3]
// that gives [-6, 9], this gives [0, 9].
void IntervalSqr(const TIntervalEntry &a, TIntervalResults &out)
{
    if (a.hi <= 0)
        out.Append(a, MulDown(a.hi, a.hi), MulUp(a.lo, a.lo));
    else if (a.lo >= 0)
        out.Append(a, MulDown(a.lo, a.lo), MulUp(a.hi, a.hi));
    else {
        const double m = std::max(-a.lo, a.hi);
        out.Append(a, 0.0, MulUp(m, m));
    }
}

void IntervalSqrt(const TIntervalEntry &a, TIntervalResults &out)
{
    if (a.hi < 0)
        return;
    std::uint8_t extra = 0;
    double lo = 0.0;
    // A negative low end means that part of the operand has no root, so the result starts at 0 and
    // is marked uncertain: [-4, 9] gives [0, 3].
    if (a.lo <= 0) {
        if (a.lo < 0)
            extra = UncertainValue;
    } else {
        SetRoundNearest();
        lo = std::sqrt(a.lo);
        // The root is rounded to nearest and may lie above the true one. If its square, rounded
        // up, exceeds a.lo, one step down makes it a valid lower bound. The root of 4 stays 2,
        // while that of 2 steps down.
        if (MulUp(lo, lo) > a.lo)
            lo = NextDoubleDown(lo);
    }
    SetRoundNearest();
    double hi = std::sqrt(a.hi);
    if (MulDown(hi, hi) < a.hi)
        hi = NextDoubleUp(hi);
    out.Append(a, lo, hi, extra);
}

void IntervalMin(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    // The ends are picked, not computed, so nothing is rounded: the minimum of [1, 5] and [2, 3]
    // is [1, 3].
    out.Append(MergedFlags(a, b), std::min(a.lo, b.lo), std::min(a.hi, b.hi));
}

void IntervalMax(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    out.Append(MergedFlags(a, b), std::max(a.lo, b.lo), std::max(a.hi, b.hi));
}
