// Filled polygons by crossing lists, and the ellipse arcs and pies that are
// drawn as polygons.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/sine_table.h"
#include "Tamsk/ui/drawing/span_walk.h"

#include <algorithm>
#include <vector>

namespace {

using TWide = __int128;

// One side of the polygon, kept in the order of the points: the parity rule needs to know which
// end is the side's own first point.
struct TEdge {
    std::int64_t xa, ya, xb, yb;   // from point i to point i + 1
    TWide slope;                   // dx / dy with 32 fractional bits
    bool firstFlagged;             // point i is flagged
};

// Fills row by row: the sides that touch a row are gathered, their crossings are sorted, and
// FillRow turns them into spans. A crossing is stored as 2 * x plus a parity bit, where 1 switches
// between outside and inside and 0 only touches.
struct TPolygonFill {
    std::vector<TEdge> edges;
    std::vector<std::int64_t> crossings;
    std::uint16_t colour;
    int alpha;

    std::int64_t CrossingX(const TEdge &e, std::int64_t row) const
    {
        // Measuring from the nearer end keeps the error of the truncated slope small and makes
        // both end points exact. From (0,0) to (10,4) the slope is 2.5: row 1 gives 2, and row 3,
        // measured from the far end, gives 7, since the shift rounds down.
        std::int64_t da = row > e.ya ? row - e.ya : e.ya - row;
        std::int64_t db = row > e.yb ? row - e.yb : e.yb - row;
        std::int64_t xk = da <= db ? e.xa : e.xb, yk = da <= db ? e.ya : e.yb;
        return xk + static_cast<std::int64_t>((e.slope * (row - yk)) >> 32);
    }

    void Span(std::uint16_t *p, std::int64_t a, std::int64_t b, int x0, int x1) const
    {
        if (a < x0)
            a = x0;
        if (b > x1)
            b = x1;
        for (std::int64_t i = a; i <= b; ++i)
            p[i] = alpha >= 248 ? colour : AlphaBlendRGB555(p[i], colour, alpha);
    }

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        // Starting at y0 forces the list of active sides to be built on the first row, so a span
        // needs nothing from an earlier one.
        std::int64_t nextEvent = y0;
        std::vector<const TEdge *> active;
        for (int row = y0; row <= y1; ++row) {
            // The list is rebuilt only on rows where a side may begin or end. A side covering rows
            // 3 to 7 is added at row 3 and asks for the next rebuild at row 8 at the latest.
            if (row >= nextEvent) {
                active.clear();
                nextEvent = INT64_MAX;
                for (const TEdge &e : edges) {
                    std::int64_t top = std::min(e.ya, e.yb), bottom = std::max(e.ya, e.yb);
                    if (e.ya == e.yb) {
                        if (top > row)
                            nextEvent = std::min(nextEvent, top);
                        else if (top == row)
                            nextEvent = std::min(nextEvent, top + 1);
                        // A level side has no single crossing, so it is left out of the list and
                        // drawn separately after the row's fill.
                        continue;
                    }
                    if (top > row)
                        nextEvent = std::min(nextEvent, top);
                    else if (bottom >= row) {
                        // Both end rows count, so two sloping sides that share a point both report
                        // it on that row; the parity bits settle what it means.
                        active.push_back(&e);
                        nextEvent = std::min(nextEvent, bottom + 1);
                    }
                }
            }
            std::uint16_t *p = root->Row(row);
            crossings.clear();
            for (const TEdge *e : active) {
                // Where the outline passes through a point, the incoming side gives 1 and the
                // outgoing one 0, together one switch. At a peak the point is flagged, both give
                // 1, and they cancel to a mere touch.
                int f = (row == e->ya && !e->firstFlagged) ? 0 : 1;
                crossings.push_back(2 * CrossingX(*e, row) + f);
            }
            std::sort(crossings.begin(), crossings.end());
            FillRow(p, x0, x1);
            // A horizontal edge is part of the boundary: its row is drawn too.
            for (const TEdge &e : edges)
                if (e.ya == e.yb && e.ya == row)
                    Span(p, std::min(e.xa, e.xb), std::max(e.xa, e.xb), x0, x1);
        }
    }

    // Merges equal x values (parity by XOR) and draws the spans of one row.
    void FillRow(std::uint16_t *p, int x0, int x1)
    {
        // Merging in place works because a group is read completely before its single result is
        // written at or before its position. Two entries of 9 (x 4, parity 1) become one 8, a
        // touch at x 4.
        std::size_t n = 0;
        for (std::size_t i = 0; i < crossings.size();) {
            std::int64_t x = crossings[i] >> 1;
            std::int64_t parity = 0;
            for (; i < crossings.size() && (crossings[i] >> 1) == x; ++i)
                parity ^= crossings[i] & 1;
            crossings[n++] = 2 * x + parity;
        }
        crossings.resize(n);
        for (std::size_t i = 0; i < n;) {
            std::int64_t x = crossings[i] >> 1;
            if (!(crossings[i] & 1)) {
                Span(p, x, x, x0, x1);
                ++i;
                continue;
            }
            if (i + 1 == n)
                break;   // a last crossing without a partner is not drawn
            // Touches met inside a span do not end it. With entries 3, 8 and 13, the span opens at
            // x 1, passes the touch at 4 and closes at 6.
            std::int64_t parity = 0;
            std::size_t j = i + 1;
            for (; j < n; ++j) {
                parity ^= crossings[j] & 1;
                if (parity)
                    break;
            }
            if (j < n) {
                Span(p, x, crossings[j] >> 1, x0, x1);
                i = j + 1;
            } else {
                // Without a closing switch only the opening pixel is drawn, and the scan goes on
                // with the next entry so that later touches still appear.
                Span(p, x, x, x0, x1);
                ++i;
            }
        }
    }
};

} // namespace

void Cbitmap::DrawPolygon(const TPoint *points, int count, std::uint16_t colour, int alpha)
{
    if (alpha < 9 || count <= 0 || !points)
        return;
    // For a single point both ends are the same element, which yields a line of one pixel.
    if (count <= 2) {
        const TPoint &a = points[0], &b = points[count - 1];
        DrawLine3D(a.x, a.y, 0, b.x, b.y, 0, colour, colour, alpha, nullptr);
        return;
    }
    int ox = 0, oy = 0;
    ScreenOrigin(ox, oy);
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        minX = std::min<std::int64_t>(minX, points[i].x);
        maxX = std::max<std::int64_t>(maxX, points[i].x);
        minY = std::min<std::int64_t>(minY, points[i].y);
        maxY = std::max<std::int64_t>(maxY, points[i].y);
    }
    // These limits can only widen the box, so no visible part of the shape is lost.
    minX = std::min<std::int64_t>(minX, width);
    minY = std::min<std::int64_t>(minY, height);
    maxX = std::max<std::int64_t>(maxX, 0);
    maxY = std::max<std::int64_t>(maxY, 0);

    TPolygonFill fill;
    fill.colour = colour;
    fill.alpha = alpha;
    fill.edges.reserve(count);
    fill.crossings.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The indices wrap round: the first point's predecessor is the last point, and the last
        // side closes the outline.
        const TPoint &prev = points[(i + count - 1) % count];
        const TPoint &a = points[i], &b = points[(i + 1) % count];
        std::int64_t dyIn = std::int64_t(a.y) - prev.y, dyOut = std::int64_t(b.y) - a.y;
        std::int64_t dxOut = std::int64_t(b.x) - a.x;
        // Besides peaks and dips, this flags a vertical side that follows a level one. The level
        // side gives no crossing, so the vertical one must count as a switch by itself; otherwise
        // the top row of a rectangle drawn clockwise would lack its closing edge.
        bool flagged = (dyIn > 0 && dyOut < 0) || (dyIn < 0 && dyOut > 0) ||
                       (dxOut == 0 && (dyIn == 0 || dyOut == 0));
        TEdge e{std::int64_t(a.x) + ox, std::int64_t(a.y) + oy, std::int64_t(b.x) + ox,
                std::int64_t(b.y) + oy, 0, flagged};
        // A level side keeps slope 0 and avoids a division by zero. The difference of two ints
        // shifted by 32 can exceed 64 bits, hence the wide type.
        if (dyOut != 0)
            e.slope = (TWide(dxOut) << 32) / dyOut;
        fill.edges.push_back(e);
    }
    // Only the walked box is limited, so that it fits an int; the sides keep their full 64-bit
    // coordinates and the shape is not distorted.
    auto clampInt = [](std::int64_t v) {
        return int(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    WalkSpans(this, clampInt(minX), clampInt(minY), clampInt(maxX), clampInt(maxY), fill);
}

void Cbitmap::DrawArc(int cx, int cy, int rx, int ry, std::uint16_t fill, int start, int end,
                      int alpha, std::uint16_t outline)
{
    if (alpha < 9)
        return;
    // Sets the number of points for a full turn from the larger radius, capped at 256. Radius 100
    // gives 99 and a step of 41 out of 4096 units; radius 1 rounds down to 0 and draws nothing.
    int m = int(std::min<std::int64_t>(std::int64_t(std::max(rx, ry)) * 254 / 256, 256));
    if (m <= 0)
        return;
    int step = 4096 / m;
    std::int64_t first = start, sweep = std::int64_t(end) - start;
    // A sweep of whole turns is one full turn; anything else keeps its rest.
    if (sweep >= 4096 || sweep <= -4096)
        sweep = sweep % 4096 == 0 ? (sweep > 0 ? 4096 : -4096) : sweep % 4096;
    // A backward sweep becomes the same arc walked forwards: start 1000 and end 400 turn into
    // first 400 and sweep 600.
    if (sweep < 0) {
        first += sweep;
        sweep = -sweep;
    }
    // Within four units of nothing or of a full turn the centre is left out, so an almost complete
    // ellipse shows no radii.
    bool pie = sweep >= 5 && sweep <= 4091;
    std::vector<TPoint> points;
    points.reserve(2 * m + 3);
    if (pie)
        points.push_back({cx, cy});
    // A point beyond the 32-bit plane is cut back into it; the whole shape
    // then lies far outside every bitmap, so nothing visible changes.
    auto at = [&](std::int64_t angle) {
        // Wrapping a negative angle to 32 bits keeps its place in the turn, because 4096 divides
        // 2^32: -1 becomes a value that is 4095 modulo 4096.
        auto a = static_cast<std::uint32_t>(angle);
        return TPoint{ClampToInt(std::int64_t(cx) + ScaleByCosine(rx, a)),
                      ClampToInt(std::int64_t(cy) + ScaleBySine(ry, a))};
    };
    std::int64_t last = first + sweep;
    // The loop stops short of the end angle, which is then added exactly, so the arc ends
    // correctly even if the step does not divide the sweep.
    for (std::int64_t a = first; a < last; a += step)
        points.push_back(at(a));
    points.push_back(at(last));
    if (fill != kNoColour)
        DrawPolygon(points.data(), int(points.size()), fill, alpha);
    if (outline == kNoColour)
        return;
    // Drawn after the fill so that the outline stays on top. In a pie the first point is the
    // centre, so this loop already draws the starting radius and only the closing one is left for
    // the last call.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, outline);
    if (pie)
        DrawLine(cx, cy, points.back().x, points.back().y, outline);
}
