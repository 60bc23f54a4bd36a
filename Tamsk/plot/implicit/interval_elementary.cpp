#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_ops.h"

#include <algorithm>
#include <cmath>

namespace {

// [lower, upper] of ln over the entry's positive part; false when b <= 0.
bool LnBounds(const TIntervalEntry &a, double *lo, double *hi, std::uint8_t *extra)
{
    if (!(a.hi > 0))
        return false;
    *extra = 0;
    if (a.lo <= 0) {
        *lo = -INFINITY;
        *extra = UncertainValue;
    } else {
        *lo = WidenDown(NearestLn(a.lo));
    }
    *hi = a.hi == INFINITY ? INFINITY : WidenUp(NearestLn(a.hi));
    return true;
}

} // namespace

void IntervalLn(const TIntervalEntry &a, TIntervalResults &out)
{
    double lo, hi;
    std::uint8_t extra;
    if (LnBounds(a, &lo, &hi, &extra))
        out.Append(a, lo, hi, extra);
}

// The decimal logarithm is ln x times an outward enclosure of 1/ln 10: the
// library's own log10 is not accurate enough for a one-double widening.
void IntervalLog10(const TIntervalEntry &a, TIntervalResults &out)
{
    double lo, hi;
    std::uint8_t extra;
    if (!LnBounds(a, &lo, &hi, &extra))
        return;
    const double l = MulDown(lo, lo >= 0 ? NI_1_dLn10_lower : NI_1_dLn10_upper);
    const double h = MulUp(hi, hi >= 0 ? NI_1_dLn10_upper : NI_1_dLn10_lower);
    out.Append(a, l, h, extra);
}

void IntervalExp(const TIntervalEntry &a, TIntervalResults &out)
{
    const double lo = std::max(0.0, WidenDown(NearestExp(a.lo)));
    const double hi = WidenUp(NearestExp(a.hi));
    out.Append(a, lo, hi);
}

void IntervalAtan(const TIntervalEntry &a, TIntervalResults &out)
{
    out.Append(a, WidenDown(NearestAtan(a.lo)), WidenUp(NearestAtan(a.hi)));
}

namespace {

// Sine of [a, b] where the caller has checked that both ends are finite and
// the width is below 2 pi.
void SineOfFinite(const TIntervalEntry &flags, double a, double b, TIntervalResults &out)
{
    // k = floor(a / 2 pi), rounding the quotient down.
    const double k = FloorDouble(DivDown(a, a > 0 ? NI_2_Pi_upper : NI_2_Pi_lower));
    double ra = a, rb = b;
    if (k != 0) {
        const double p1 = MulDown(k, NI_2_Pi_lower), p2 = MulDown(k, NI_2_Pi_upper);
        const double q1 = MulUp(k, NI_2_Pi_lower), q2 = MulUp(k, NI_2_Pi_upper);
        const double kLow = std::min(p1, p2), kHigh = std::max(q1, q2);
        ra = SubDown(a, kHigh);
        rb = SubUp(b, kLow);
    }
    // Above 2^53 the multiple is inexact and the reduced end can miss the
    // first period: nothing better than [-1, 1] can be said then.
    if (!(ra >= 0 && ra < N_2_Pi) || SubDown(rb, ra) >= NI_2_Pi_lower) {
        out.Append(flags, -1.0, 1.0);
        return;
    }
    // The turning points in order: maxima at pi/2 and 5 pi/2, minima at
    // 3 pi/2 and 7 pi/2.
    const bool hasMax1 = ra <= N_p5_Pi && N_p5_Pi <= rb;
    const bool hasMin1 = ra <= N_1p5_Pi && N_1p5_Pi <= rb;
    const bool hasMax2 = ra <= N_2p5_Pi && N_2p5_Pi <= rb;
    const bool hasMin2 = ra <= N_3p5_Pi && N_3p5_Pi <= rb;
    const bool hasMax = hasMax1 || hasMax2;
    const bool hasMin = hasMin1 || hasMin2;
    if (hasMax && hasMin) {
        out.Append(flags, -1.0, 1.0);
        return;
    }
    const double sa = NearestSin(ra), sb = NearestSin(rb);
    if (hasMax) {
        out.Append(flags, std::max(-1.0, WidenDown(std::min(sa, sb))), 1.0);
        return;
    }
    if (hasMin) {
        out.Append(flags, -1.0, std::min(1.0, WidenUp(std::max(sa, sb))));
        return;
    }
    // One monotone piece: rising before pi/2, between 3 pi/2 and 5 pi/2 and
    // after 7 pi/2; falling elsewhere.
    const bool rising = rb < N_p5_Pi || (ra > N_1p5_Pi && rb < N_2p5_Pi) || ra > N_3p5_Pi;
    if (rising)
        out.Append(flags, std::max(-1.0, WidenDown(sa)), std::min(1.0, WidenUp(sb)));
    else
        out.Append(flags, std::max(-1.0, WidenDown(sb)), std::min(1.0, WidenUp(sa)));
}

} // namespace

void IntervalSin(const TIntervalEntry &a, TIntervalResults &out)
{
    if (a.lo == -INFINITY || a.hi == INFINITY || SubDown(a.hi, a.lo) >= NI_2_Pi_lower || std::isnan(a.lo) ||
        std::isnan(a.hi)) {
        out.Append(a, -1.0, 1.0);
        return;
    }
    SineOfFinite(a, a.lo, a.hi, out);
}

void IntervalCos(const TIntervalEntry &a, TIntervalResults &out)
{
    if (a.lo == -INFINITY || a.hi == INFINITY || SubDown(a.hi, a.lo) >= NI_2_Pi_lower || std::isnan(a.lo) ||
        std::isnan(a.hi)) {
        out.Append(a, -1.0, 1.0);
        return;
    }
    const double lo = AddDown(a.lo, NI_p5_Pi_lower), hi = AddUp(a.hi, NI_p5_Pi_upper);
    if (std::isinf(lo) || std::isinf(hi)) {
        out.Append(a, -1.0, 1.0);
        return;
    }
    SineOfFinite(a, lo, hi, out);
}

void IntervalLogBase(const TIntervalEntry &base, const TIntervalEntry &x, TIntervalResults &out)
{
    if (!(base.hi > 0) || !(x.hi > 0))
        return;
    TIntervalResults lnBase, lnX;
    IntervalLn(base, lnBase);
    IntervalLn(x, lnX);
    if (lnBase.count == 0 || lnX.count == 0)
        return;
    IntervalDiv(lnX.entries[0], lnBase.entries[0], out, NoBranchBit);
}
