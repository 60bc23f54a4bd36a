/*
 * Turns points into packed pixel codes and measures how far apart two of them are, with marker
 * values in place of a distance when an end is off screen or undefined.
 */
#include "Tamsk/plot/drawing/plot_codes.h"

TCodePair PointToCodes(const TPlotAxes &area, const TPlotPoint &p)
{
    return MakeCodePair(area.x.ValueToPixelTruncated(p.x), area.y.ValueToPixelTruncated(p.y));
}

std::uint32_t CodeDistance(TCodePair a, TCodePair b)
{
    const std::uint16_t ax = CodeX(a), bx = CodeX(b), ay = CodeY(a), by = CodeY(b);
    if (IsValidCode(ax) && IsValidCode(bx) && IsValidCode(ay) && IsValidCode(by)) {
        const std::int64_t dx = std::int64_t{ax} - bx, dy = std::int64_t{ay} - by;
        const std::uint64_t d = static_cast<std::uint64_t>(dx * dx + dy * dy);
        // At most 2 x 65535^2: above the marker values only for far-apart
        // ends, which the loops treat alike.
        return d >= CodeDistanceEdge ? CodeDistanceEdge - 1 : static_cast<std::uint32_t>(d);
    }
    // Differing x codes with an invalid one mean the ends do not share the same off-screen side.
    if (ax != bx && (!IsValidCode(ax) || !IsValidCode(bx)))
        return CodeDistanceEdge;
    // Here x is equal or valid at both ends. Two valid y codes therefore mean that both ends share
    // one invalid x code.
    if ((IsValidCode(ay) && IsValidCode(by)) || ay == by)
        return CodeDistanceNone;
    return CodeDistanceEdge;
}
