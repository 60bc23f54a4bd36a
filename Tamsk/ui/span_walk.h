// Glue between the drawing primitives and the span walker: a primitive keeps
// its state in a small functor and is called once per visible rectangle (root
// coordinates, inclusive) with the root whose pixels it writes.
#pragma once

#include "Tamsk/ui/bitmap.h"

template <class TOp>
void ApplyToSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    if (root->pixels)
        (*static_cast<TOp *>(data))(x0, y0, x1, y1, root);
}

template <class TOp>
void WalkSpans(Cbitmap *node, int x0, int y0, int x1, int y1, TOp &op)
{
    node->ForEachVisibleSpan(x0, y0, x1, y1, &op, &ApplyToSpan<TOp>);
}
