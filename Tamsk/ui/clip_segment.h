// Clipping of a segment to a rectangle, shared by the Geometry app's drawing
// and the sub-pixel lines of the UI framework.
#pragma once

#include <cstdint>

// Clips the segment (x1, y1)-(x2, y2), x1 <= x2, to the inclusive rectangle
// in place. Non-zero when what remains lies inside the rectangle.
int ClipSegmentToRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      std::int64_t &x1, std::int64_t &y1, std::int64_t &x2, std::int64_t &y2);
