// Clipping of a segment to a rectangle, shared by the Geometry app's drawing
// and the sub-pixel lines of the UI framework.
#pragma once

#include <cstdint>

// Moves one end of a segment to an edge: its coordinate on the edge's axis
// becomes `edge`, the other follows by the deltas (dAlong non-zero). The
// edge lies between the ends, so the quotient fits; the product may not,
// unless both factors do in 32 bits (every segment on a screen).
inline void MoveSegmentEnd(std::int64_t &along, std::int64_t &other, std::int64_t edge, std::int64_t dAlong,
                           std::int64_t dOther)
{
    const std::int64_t distance = edge - along;
    auto small = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (small(distance) && small(dOther))
        other += distance * dOther / dAlong;
    else
        other += static_cast<std::int64_t>(static_cast<__int128>(distance) * dOther / dAlong);
    along = edge;
}

// Clips the segment (x1, y1)-(x2, y2), x1 <= x2, to the inclusive rectangle
// in place. Non-zero when what remains lies inside the rectangle.
int ClipSegmentToRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      std::int64_t &x1, std::int64_t &y1, std::int64_t &x2, std::int64_t &y2);
