// The pixel-edge tables of the subdivision. Positions count quarter
// pixels; the step w is the axis width over 4 m (m pixel steps between
// the range's ends), an interval. Sums of a base bound and a product bound
// are rounded down, the upper bound too: two neighbouring boxes share the
// same edge entry, so together they still cover the line.
#include "Tamsk/plot/implicit/interval_convert.h"
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/plot/implicit/quarry.h"
#include "Tamsk/plot/drawing/plot_axis.h"

#include <algorithm>
#include <new>

namespace {

TIntervalEntry Product(double point, double stepLo, double stepHi)
{
    TIntervalResults out;
    IntervalMul(PointEntry(point), {stepLo, stepHi, 0, 0, 0}, out);
    if (out.count == 0)
        return {0.0, 0.0, 0, 0, 0};
    return out.entries[0];
}

} // namespace

void TQuarryAxis::Free()
{
    delete[] entries;
    entries = nullptr;
    n = 0;
    depth = 0;
}

bool TQuarryAxis::Build(const TPlotAxis &axis, int first, int last)
{
    const int count = std::clamp(last - first, 0, 0xFFFF);
    if (!entries || n != count) {
        delete[] entries;
        entries = new (std::nothrow) double[2 * (std::size_t(count) + 1)];
        if (!entries) {
            n = 0;
            return false;
        }
        n = std::uint16_t(count);
    }
    TRoundingSaver saver;
    double minLo, minHi, maxLo, maxHi;
    RealToInterval(&axis.range.min, &minLo, &minHi);
    RealToInterval(&axis.range.max, &maxLo, &maxHi);
    SetRoundDown();
    const double widthLo = maxLo - minLo;
    const double widthHi = maxHi - minHi;
    const bool reversed = axis.Reversed(), doubled = axis.Doubled();
    const int axisPixels = axis.PixelCount();
    const int m = std::max(axisPixels - axis.AdjustBit(), 1);
    const double divisor = reversed ? -4.0 * m : 4.0 * m;
    TIntervalResults q;
    IntervalDiv({std::min(widthLo, widthHi), std::max(widthLo, widthHi), 0, 0, 0}, PointEntry(divisor), q, NoBranchBit);
    stepLo = q.count ? q.entries[0].lo : 0.0;
    stepHi = q.count ? q.entries[0].hi : 0.0;
    // The base is the end of the range that pixel positions count from.
    baseLo = reversed ? maxLo : minLo;
    baseHi = reversed ? maxHi : minHi;
    const int offset = axis.pixelOffset;
    positionStep = doubled ? 8 : 4;
    firstPosition = doubled ? 8 * (first - offset) - 2 * (axisPixels + 1) - 2
                            : 4 * (first - offset - axis.AdjustBit()) - 2;
    // Entry 0 from the base.
    const TIntervalEntry p0 = Product(firstPosition, stepLo, stepHi);
    SetRoundDown();
    entries[0] = baseLo + p0.lo;
    entries[1] = baseHi + p0.hi;
    // Entry n from the other end of the range, 4 m quarter pixels on.
    const double otherLo = reversed ? minLo : maxLo, otherHi = reversed ? minHi : maxHi;
    const int spanPositions = doubled ? 4 * m : 4 * m;
    const TIntervalEntry pn = Product(double(firstPosition) + double(positionStep) * n - spanPositions, stepLo, stepHi);
    SetRoundDown();
    entries[2 * n] = otherLo + pn.lo;
    entries[2 * n + 1] = otherHi + pn.hi;
    for (int i = 32; i < n; i += 32)
        ComputeEntry(i);
    depth = 5;
    return true;
}

void TQuarryAxis::ComputeEntry(int i)
{
    TRoundingSaver saver;
    const TIntervalEntry p = Product(double(positionStep) * i, stepLo, stepHi);
    SetRoundDown();
    entries[2 * i] = entries[0] + p.lo;
    entries[2 * i + 1] = entries[1] + p.hi;
}

void TQuarryAxis::Refine(int wanted)
{
    if (!entries)
        return;
    TRoundingSaver saver;
    while (depth > wanted && depth > 0) {
        --depth;
        const int s = 1 << depth;
        for (int i = s; i < n; i += 2 * s) {
            if (i + s > n) {
                ComputeEntry(i);
                continue;
            }
            SetRoundDown();
            entries[2 * i] = 0.5 * (entries[2 * (i - s)] + entries[2 * (i + s)]);
            entries[2 * i + 1] = 0.5 * (entries[2 * (i - s) + 1] + entries[2 * (i + s) + 1]);
        }
    }
}

void TQuarryAxis::Span(int a, int b, double *lo, double *hi) const
{
    *lo = std::min(Lo(a), Lo(b));
    *hi = std::max(Hi(a), Hi(b));
}

bool TQuarryBox::FromAxes(const TPlotAxes &axes, int originX, int originY, int width, int height)
{
    const bool okX = x.Build(axes.x, -originX, width - originX);
    const bool okY = y.Build(axes.y, -originY, height - originY);
    return okX && okY;
}
