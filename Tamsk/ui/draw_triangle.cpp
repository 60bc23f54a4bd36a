// Gouraud-shaded triangles with an optional depth buffer.
#include "Tamsk/ui/bitmap.h"
#include "Tamsk/ui/colour.h"
#include "Tamsk/ui/span_walk.h"

#include <algorithm>
#include <utility>

namespace {

struct TVertex {
    int x, y, z;
    std::uint16_t colour;
};

// One triangle edge from a down to b. At interpolates position, depth and colour for a row, so the
// row must lie between the two ends.
struct TEdgeWalk {
    const TVertex *a, *b;
    int reciprocal;   // 0x10000 / dy, 0 for a flat edge

    void At(int row, int &x, int &z, std::uint16_t &c) const
    {
        int t = row - a->y, steps = b->y - a->y;
        x = InterpolateInt(a->x, b->x, t, steps, reciprocal);
        z = InterpolateInt(a->z, b->z, t, steps, reciprocal);
        c = InterpolateRGB555(a->colour, b->colour, t, steps, reciprocal);
    }
};

// Scan-line filler for WalkSpans. The vertices are in root coordinates and must be sorted by y
// before the first call.
struct TTriangleFill {
    TVertex v[3];
    int ox, oy;              // the window's screen origin
    int windowWidth;
    std::uint8_t *depth;
    int alpha;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        auto rec = [](int dy) { return dy ? 0x10000 / dy : 0; };
        TEdgeWalk e01{&v[0], &v[1], rec(v[1].y - v[0].y)};
        TEdgeWalk e02{&v[0], &v[2], rec(v[2].y - v[0].y)};
        TEdgeWalk e12{&v[1], &v[2], rec(v[2].y - v[1].y)};
        int top = std::max(y0, v[0].y), bottom = std::min(y1, v[2].y);
        for (int row = top; row <= bottom; ++row) {
            // The long edge e02 spans all rows, and the other side changes from e01 to e12 at the
            // middle vertex. Row v[1].y belongs to e12, so a flat e01 is never walked.
            const TEdgeWalk &first = row < v[1].y ? e01 : e12;
            int xa, za, xb, zb;
            std::uint16_t ca, cb;
            first.At(row, xa, za, ca);
            e02.At(row, xb, zb, cb);
            // The middle vertex may lie on either side of e02, so the ends are put in order with
            // their depths and colours.
            if (xa > xb) {
                std::swap(xa, xb);
                std::swap(za, zb);
                std::swap(ca, cb);
            }
            int steps = xb - xa, r = steps ? 0x10000 / steps : 0;
            std::uint16_t *p = root->Row(row);
            for (int col = std::max(xa, x0); col <= std::min(xb, x1); ++col) {
                // Counted from the unclipped end xa, so that clipping to the span does not shift
                // the shading.
                int t = col - xa;
                std::uint16_t c = InterpolateRGB555(ca, cb, t, steps, r);
                if (depth) {
                    int z = InterpolateInt(za, zb, t, steps, r);
                    // The depth buffer is laid out for the window, not the root, hence the
                    // subtraction of its origin. Smaller z wins and an equal z keeps the earlier
                    // pixel. Entries are bytes, so z should stay within 0 to 255.
                    std::uint8_t &stored = depth[(row - oy) * windowWidth + (col - ox)];
                    if (z >= stored)
                        continue;
                    stored = static_cast<std::uint8_t>(z);
                }
                p[col] = alpha > 240 ? c : AlphaBlendRGB555(p[col], c, alpha);
            }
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
    // 0xFFFF stands for the first vertex's colour, so one colour is enough for a flat fill.
    if (colour1 == 0xFFFF)
        colour1 = colour0;
    if (colour2 == 0xFFFF)
        colour2 = colour0;
    TTriangleFill fill;
    ScreenOrigin(fill.ox, fill.oy);
    fill.v[0] = {x0 + fill.ox, y0 + fill.oy, z0, colour0};
    fill.v[1] = {x1 + fill.ox, y1 + fill.oy, z1, colour1};
    fill.v[2] = {x2 + fill.ox, y2 + fill.oy, z2, colour2};
    // Colour and depth travel with their vertex.
    std::sort(fill.v, fill.v + 3, [](const TVertex &a, const TVertex &b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    fill.windowWidth = width;
    fill.depth = depth;
    fill.alpha = alpha;
    // The bounding box uses the unshifted arguments, because WalkSpans takes window coordinates.
    WalkSpans(this, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
              std::max({y0, y1, y2}), fill);
}
