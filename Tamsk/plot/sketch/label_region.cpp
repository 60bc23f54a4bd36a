#include "Tamsk/plot/sketch/label_region.h"

#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>

namespace {

struct TRegionWalk {
    Cbitmap *window;
    int originX, originY;
    TViewList *views;
};

void AddSpanView(int x0, int y0, int x1, int y1, void *data, Cbitmap *)
{
    TRegionWalk &walk = *static_cast<TRegionWalk *>(data);
    // Room for 4 at first, doubling whenever the count reaches a power of
    // two of at least 4.
    const std::size_t n = walk.views->size();
    if (n >= 4 && (n & (n - 1)) == 0)
        walk.views->reserve(2 * n);
    walk.views->push_back(std::make_unique<Cbitmap>(walk.window, x0 - walk.originX, y0 - walk.originY, x1 - x0 + 1,
                                                    y1 - y0 + 1));
}

} // namespace

TViewList LabelFreeRegion(Cbitmap *window, const TLabelBox boxes[LabelBoxCount], bool xLabels, bool yLabels)
{
    TViewList views;
    if (!window || window->width <= 0 || window->height <= 0)
        return views;
    // Temporary views over the label boxes cut them out of the walk.
    TViewList covers;
    for (int i = 0; i < LabelBoxCount; ++i) {
        const TLabelBox &b = boxes[i];
        const bool asked = i < 3 ? xLabels : yLabels;
        if (!asked || b.width <= 0 || b.height <= 0)
            continue;
        const int x0 = std::max<int>(b.x, 0), y0 = std::max<int>(b.y, 0);
        const int x1 = std::min(b.x + b.width, window->width), y1 = std::min(b.y + b.height, window->height);
        if (x0 < x1 && y0 < y1)
            covers.push_back(std::make_unique<Cbitmap>(window, x0, y0, x1 - x0, y1 - y0));
    }
    TRegionWalk walk{window, 0, 0, &views};
    window->ScreenOrigin(walk.originX, walk.originY);
    views.reserve(4);
    // The walk first, the new views after it: they would cut themselves out.
    struct TCollect {
        std::vector<TPixelBounds> rects;
    } collect;
    window->ForEachVisibleSpan(0, 0, window->width - 1, window->height - 1, &collect,
                               [](int x0, int y0, int x1, int y1, void *data, Cbitmap *) {
                                   static_cast<TCollect *>(data)->rects.push_back({x0, y0, x1, y1});
                               });
    covers.clear();
    for (const TPixelBounds &r : collect.rects)
        AddSpanView(r.x0, r.y0, r.x1, r.y1, &walk, nullptr);
    return views;
}
