// Circles and circle arcs, traced octant by octant with the integer midpoint
// scheme; every point goes through SetPixel, so covered points are skipped.
#include "Tamsk/ui/bitmap.h"
#include "Tamsk/ui/sine_table.h"

#include <cstdlib>
#include <vector>

namespace {

// The first octant from (r, 0) towards the diagonal: the sum of the odd
// numbers 1, 3, 5, ... is y squared; x steps down when it reaches 2x - 1.
std::vector<TPoint> FirstOctant(int r)
{
    std::vector<TPoint> points;
    int px = r, py = 0;
    std::int64_t sum = 0;
    while (py <= px) {
        points.push_back({px, py});
        ++py;
        sum += 2 * py - 1;
        if (sum >= 2 * px - 1) {
            sum -= 2 * px - 1;
            --px;
        }
    }
    return points;
}

// The eight octants in turn, clockwise on screen from angle 0.
template <class TPlot>
void TraceCircle(int r, TPlot &&plot)
{
    std::vector<TPoint> o = FirstOctant(r);
    int n = int(o.size());
    for (int i = 0; i < n; ++i) plot(o[i].x, o[i].y);
    for (int i = n - 1; i >= 0; --i) plot(o[i].y, o[i].x);
    for (int i = 0; i < n; ++i) plot(-o[i].y, o[i].x);
    for (int i = n - 1; i >= 0; --i) plot(-o[i].x, o[i].y);
    for (int i = 0; i < n; ++i) plot(-o[i].x, -o[i].y);
    for (int i = n - 1; i >= 0; --i) plot(-o[i].y, -o[i].x);
    for (int i = 0; i < n; ++i) plot(o[i].y, -o[i].x);
    for (int i = n - 1; i >= 0; --i) plot(o[i].x, -o[i].y);
}

} // namespace

void Cbitmap::DrawEllipse(int cx, int cy, bool mirror, int radius, std::uint16_t colour,
                          int start, int end, int fill)
{
    if (radius < 0)
        return;
    if (std::abs(end - start) > 4094 && fill == -1) {
        TraceCircle(radius, [&](int dx, int dy) { SetPixel(cx + dx, cy + dy, colour); });
        return;
    }
    int reduced = start % 4096;
    if (reduced < 0)
        reduced += 4096;
    end += reduced - start;
    start = reduced;
    if (mirror) {
        int s = 4096 - end;
        end = 4096 - start;
        start = s;
    }
    if (start == end) {
        SetPixel(cx + ScaleByCosine(radius, std::uint32_t(start)),
                 cy + ScaleBySine(radius, std::uint32_t(start)), colour);
        return;
    }
    std::int64_t sx = SineEntry(std::uint32_t(start) + 1024), sy = SineEntry(std::uint32_t(start));
    std::int64_t ex = SineEntry(std::uint32_t(end) + 1024), ey = SineEntry(std::uint32_t(end));
    int sweep = end - start;
    bool both = (sweep >= 0 && sweep <= 2047) || sweep <= -2048;
    TraceCircle(radius, [&](int dx, int dy) {
        // Inside of the start ray: turned clockwise from it; of the end ray: before it.
        bool afterStart = sx * dy - sy * dx >= 0;
        bool beforeEnd = dx * ey - dy * ex >= 0;
        if (both ? (afterStart && beforeEnd) : (afterStart || beforeEnd))
            SetPixel(cx + dx, cy + dy, colour);
    });
}
