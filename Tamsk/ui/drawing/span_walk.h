// Glue between the drawing primitives and the span walker: a primitive keeps
// its state in a small functor and is called once per visible rectangle (root
// coordinates, inclusive) with the root whose pixels it writes. Primitives
// work out their rectangles in 64 bits, so that no corner overflows. Those
// whose pixels do not depend on how the area is cut (fills) walk bands. Both
// go through the memo of visible pieces, which gives the walker's very pieces
// in its very order.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/span_memo.h"

#include <algorithm>
#include <cstdint>

template <class TOp>
void ApplyToSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    if (root->pixels)
        (*static_cast<TOp *>(data))(x0, y0, x1, y1, root);
}

// A coordinate beyond the 32-bit range lies outside every bitmap: the walker
// clips the rectangle to the node anyway.
constexpr int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

template <class TOp>
void WalkRemembered(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                    std::int64_t y1, TWalkKind kind, TOp &op)
{
    if (x0 > x1 || y0 > y1)
        return;
    CRememberedWalk walk(node, ClampToInt(x0), ClampToInt(y0), ClampToInt(x1), ClampToInt(y1),
                         kind);
    if (const TPiece *piece = walk.Pieces()) {
        Cbitmap *root = walk.Root();
        for (const TPiece *end = piece + walk.Count(); piece != end; ++piece)
            if (root->pixels)
                op(piece->x0, piece->y0, piece->x1, piece->y1, root);
        return;
    }
    walk.Walk(&op, &ApplyToSpan<TOp>);
}

template <class TOp>
void WalkSpans(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               TOp &op)
{
    WalkRemembered(node, x0, y0, x1, y1, TWalkKind::kSpans, op);
}

template <class TOp>
void WalkBands(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               TOp &op)
{
    WalkRemembered(node, x0, y0, x1, y1, TWalkKind::kBands, op);
}
