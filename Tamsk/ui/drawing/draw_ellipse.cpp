// Circles and circle arcs of the integer midpoint scheme; every point goes
// through SetPixel, so covered points are skipped. Only the points that can
// fall inside the bitmap are worked out, so a radius of any size costs no
// more than the bitmap's own size.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/sine_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The smallest s with s * s >= v, for 0 <= v < 2^62.
std::int64_t CeilSqrt(std::int64_t v)
{
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (s > 0 && (s - 1) * (s - 1) >= v)
        --s;
    while (s * s < v)
        ++s;
    return s;
}

// The first octant from (r, 0) towards the diagonal. The scheme adds the odd
// numbers 1, 3, 5, ... (summing to y squared) and steps x down when the sum
// reaches 2x - 1; the x it keeps for row y is the smallest whole x with
// x * x + y * y >= r * r, which is what is computed here, row by row.
struct TOctant {
    std::int64_t r2;
    std::int64_t last;   // the last row, where the octant meets the diagonal

    explicit TOctant(std::int64_t r) : r2(r * r)
    {
        std::int64_t lo = 0, hi = r;
        while (lo < hi) {
            std::int64_t mid = (lo + hi + 1) / 2;
            if (mid <= X(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        last = lo;
    }
    std::int64_t X(std::int64_t k) const { return CeilSqrt(r2 - k * k); }
};

// The eight octants as reflections of (x, y) = (X(k), k): which of x, y goes
// on the horizontal axis and the signs of the two offsets.
struct TReflection {
    bool swap;
    int sx, sy;
};
constexpr TReflection kReflections[8] = {
    {false, 1, 1},  {true, 1, 1},  {true, -1, 1},  {false, -1, 1},
    {false, -1, -1}, {true, -1, -1}, {true, 1, -1}, {false, 1, -1},
};

// Calls plot(dx, dy) for the points of the circle that lie inside the
// bitmap (w x h) when centred at cx, cy.
template <class TPlot>
void TraceCircle(std::int64_t cx, std::int64_t cy, int radius, int w, int h, TPlot &&plot)
{
    TOctant octant(radius);
    for (const TReflection &f : kReflections) {
        // k runs along the axis the reflection puts it on: keep the rows or
        // columns that cross the bitmap.
        std::int64_t centre = f.swap ? cx : cy, extent = f.swap ? w : h;
        int sign = f.swap ? f.sx : f.sy;
        std::int64_t lo = sign > 0 ? -centre : centre - (extent - 1);
        std::int64_t hi = sign > 0 ? extent - 1 - centre : centre;
        lo = std::max<std::int64_t>(lo, 0);
        hi = std::min(hi, octant.last);
        for (std::int64_t k = lo; k <= hi; ++k) {
            std::int64_t x = octant.X(k);
            std::int64_t dx = f.sx * (f.swap ? k : x), dy = f.sy * (f.swap ? x : k);
            if (cx + dx >= 0 && cx + dx < w && cy + dy >= 0 && cy + dy < h)
                plot(dx, dy);
        }
    }
}

} // namespace

void Cbitmap::DrawEllipse(int cx, int cy, bool mirror, int radius, std::uint16_t colour,
                          int start, int end, int fill)
{
    if (radius < 0)
        return;
    auto put = [&](std::int64_t dx, std::int64_t dy) {
        std::int64_t px = cx + dx, py = cy + dy;
        if (px >= 0 && px < width && py >= 0 && py < height)
            SetPixel(int(px), int(py), colour);
    };
    std::int64_t first = start, last = end;
    if (std::llabs(last - first) > 4094 && fill == -1) {
        TraceCircle(cx, cy, radius, width, height, put);
        return;
    }
    std::int64_t reduced = first % 4096;
    if (reduced < 0)
        reduced += 4096;
    last += reduced - first;
    first = reduced;
    if (mirror) {
        std::int64_t s = 4096 - last;
        last = 4096 - first;
        first = s;
    }
    if (first == last) {
        put(ScaleByCosine(radius, std::uint32_t(first)), ScaleBySine(radius, std::uint32_t(first)));
        return;
    }
    std::int64_t sx = SineEntry(std::uint32_t(first) + 1024), sy = SineEntry(std::uint32_t(first));
    std::int64_t ex = SineEntry(std::uint32_t(last) + 1024), ey = SineEntry(std::uint32_t(last));
    std::int64_t sweep = last - first;
    bool both = (sweep >= 0 && sweep <= 2047) || sweep <= -2048;
    TraceCircle(cx, cy, radius, width, height, [&](std::int64_t dx, std::int64_t dy) {
        // Inside of the start ray: turned clockwise from it; of the end ray: before it.
        bool afterStart = sx * dy - sy * dx >= 0;
        bool beforeEnd = dx * ey - dy * ex >= 0;
        if (both ? (afterStart && beforeEnd) : (afterStart || beforeEnd))
            put(dx, dy);
    });
}
