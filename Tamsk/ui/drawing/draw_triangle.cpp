// Gouraud-shaded triangles with an optional depth buffer. Vertices are held in
// 64 bits once the window origin is added, and each visible row interpolates
// its span ends, colours and depths in 128 bits, so that any int coordinates
// draw what the triangle covers; the work is bounded by the visible spans.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/span_walk.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

using TWide = __int128;

// The value at step t (0..steps) from a to b. The firmware scales the weighted
// ends by the 16.16 reciprocal of steps, which falls short of the exact
// quotient by |sum| x (0x10000 - reciprocal x steps) / (steps x 0x10000) units.
// On a 320 x 240 screen that stays under two units and gives the triangles
// their familiar edges, so it is kept there; where it could reach two units
// (tall triangles, far vertices; past 0x10000 steps the reciprocal is 0) the
// exact quotient, truncated towards zero, is taken instead.
std::int64_t Interpolate(std::int64_t a, std::int64_t b, std::int64_t t, std::int64_t steps)
{
    if (t == 0 || a == b)
        return a;
    if (t == steps)
        return b;
    TWide sum = TWide(steps - t) * a + TWide(t) * b;
    if (steps <= 0x10000) {
        TWide reciprocal = 0x10000 / steps;
        TWide shortfall = 0x10000 - reciprocal * steps;
        TWide magnitude = sum < 0 ? -sum : sum;
        if (magnitude * shortfall < 2 * TWide(steps) * 0x10000)
            return static_cast<std::int64_t>(reciprocal * sum / 0x10000);
    }
    return static_cast<std::int64_t>(sum / steps);
}

std::uint16_t InterpolateColour(std::uint16_t a, std::uint16_t b, std::int64_t t,
                                std::int64_t steps)
{
    if (t == 0 || a == b)
        return a;
    if (t == steps)
        return b;
    std::uint16_t out = 0;
    for (int shift : {0, 5, 10}) {
        int ca = (a >> shift) & 31, cb = (b >> shift) & 31;
        std::int64_t v = ca == cb ? ca : Interpolate(ca, cb, t, steps);
        out = static_cast<std::uint16_t>(out | (v << shift));
    }
    return out;
}

struct TVertex {
    std::int64_t x, y, z;
    std::uint16_t colour;
};

// A point on an edge or across a row: position, depth and colour.
struct TSample {
    std::int64_t x, z;
    std::uint16_t colour;
};

TSample EdgeAt(const TVertex &a, const TVertex &b, std::int64_t row)
{
    std::int64_t t = row - a.y, steps = b.y - a.y;
    return {Interpolate(a.x, b.x, t, steps), Interpolate(a.z, b.z, t, steps),
            InterpolateColour(a.colour, b.colour, t, steps)};
}

struct TTriangleFill {
    TVertex v[3];            // root coordinates, sorted by y, ties by x
    int ox, oy;              // the window's screen origin
    int windowWidth;
    std::uint8_t *depth;
    int alpha;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        std::int64_t top = std::max<std::int64_t>(y0, v[0].y);
        std::int64_t bottom = std::min<std::int64_t>(y1, v[2].y);
        for (std::int64_t row = top; row <= bottom; ++row) {
            TSample a, b;
            if (v[0].y == v[2].y) {   // flat: from the leftmost vertex to the rightmost
                a = {v[0].x, v[0].z, v[0].colour};
                b = {v[2].x, v[2].z, v[2].colour};
            } else {
                bool upper = row < v[1].y;
                a = EdgeAt(upper ? v[0] : v[1], upper ? v[1] : v[2], row);
                b = EdgeAt(v[0], v[2], row);
            }
            if (a.x > b.x)
                std::swap(a, b);
            FillRow(int(row), a, b, x0, x1, root);
        }
    }

    void FillRow(int row, const TSample &a, const TSample &b, int x0, int x1, Cbitmap *root) const
    {
        std::int64_t steps = b.x - a.x;
        std::int64_t first = std::max<std::int64_t>(a.x, x0);
        std::int64_t last = std::min<std::int64_t>(b.x, x1);
        std::uint16_t *p = root->Row(row);
        for (std::int64_t col = first; col <= last; ++col) {
            std::int64_t t = col - a.x;
            std::uint16_t c = InterpolateColour(a.colour, b.colour, t, steps);
            if (depth) {
                std::int64_t z = Interpolate(a.z, b.z, t, steps);
                std::uint8_t &stored = depth[std::int64_t(row - oy) * windowWidth + (col - ox)];
                if (z >= stored)
                    continue;
                stored = static_cast<std::uint8_t>(z);
            }
            p[col] = alpha > 240 ? c : AlphaBlendRGB555(p[col], c, alpha);
        }
    }
};

} // namespace

void Cbitmap::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, std::uint16_t colour0,
                           std::uint16_t colour1, std::uint16_t colour2, int alpha,
                           std::uint8_t *depth, int z0, int z1, int z2)
{
    if (alpha < 8)
        return;
    if (colour1 == 0xFFFF)
        colour1 = colour0;
    if (colour2 == 0xFFFF)
        colour2 = colour0;
    TTriangleFill fill;
    ScreenOrigin(fill.ox, fill.oy);
    std::int64_t ox = fill.ox, oy = fill.oy;
    fill.v[0] = {x0 + ox, y0 + oy, z0, colour0};
    fill.v[1] = {x1 + ox, y1 + oy, z1, colour1};
    fill.v[2] = {x2 + ox, y2 + oy, z2, colour2};
    std::sort(fill.v, fill.v + 3, [](const TVertex &a, const TVertex &b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    fill.windowWidth = width;
    fill.depth = depth;
    fill.alpha = alpha;
    WalkSpans(this, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
              std::max({y0, y1, y2}), fill);
}
