/*
 * Clips a segment to an inclusive rectangle by moving its ends along the line, first to the left
 * and right edges, then to the top and bottom. ClipSegmentToRect changes the caller's ends in
 * place, and they may already have moved when it returns 0.
 */
#include "Tamsk/ui/drawing/clip_segment.h"

namespace {

bool Inside(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, std::int64_t x,
            std::int64_t y)
{
    return x >= l && x <= r && y >= t && y <= b;
}

// MoveSegmentEnd, also when the segment has no extent on the edge's axis.
void MoveTo(std::int64_t &along, std::int64_t &other, std::int64_t edge, std::int64_t dAlong,
            std::int64_t dOther)
{
    if (dAlong != 0)
        MoveSegmentEnd(along, other, edge, dAlong, dOther);
    else
        along = edge;
}

} // namespace

int ClipSegmentToRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      std::int64_t &x1, std::int64_t &y1, std::int64_t &x2, std::int64_t &y2)
{
    if (x1 == x2 && y1 == y2)
        return Inside(left, top, right, bottom, x1, y1);
    if (x2 < left || x1 > right)
        return 0;
    // Taken before an end moves, so the later cuts follow the slope of the whole segment: (0,
    // 0)-(10, 5) cut at left = 4 gets y1 = 4 * 5 / 10 = 2.
    std::int64_t dx = x2 - x1, dy = y2 - y1;
    if (x1 < left)
        MoveTo(x1, y1, left, dx, dy);
    if (x2 > right)
        MoveTo(x2, y2, right, dx, dy);
    if ((y1 < top && y2 < top) || (y1 > bottom && y2 > bottom))
        return 0;
    if (y1 < top)
        MoveTo(y1, x1, top, dy, dx);
    if (y2 < top)
        MoveTo(y2, x2, top, dy, dx);
    if (y1 > bottom)
        MoveTo(y1, x1, bottom, dy, dx);
    if (y2 > bottom)
        MoveTo(y2, x2, bottom, dy, dx);
    return Inside(left, top, right, bottom, x1, y1) && Inside(left, top, right, bottom, x2, y2);
}
