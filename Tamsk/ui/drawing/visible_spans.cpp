// The visible-span walker behind every clipped primitive. Spans: a rectangle
// is split around each node that covers it, in list order (left of it, right
// of it, then above and below it), and carried up through the ancestors,
// where the later siblings cover it. Lines clip against each span, so their
// pixels depend on that cut, which therefore never changes.
//
// The nodes that can cover some part of the rectangle are first gathered,
// level by level, into a small array, clipped to what reaches that level.
// Nodes that miss a level's rectangle miss every piece of it, and a cover
// clipped to that rectangle cuts each piece just as the whole node does, so
// the spans and their order are those of the plain walk over the lists, which
// remains for trees with more covers than the array holds.
//
// Bands: the same pixels for primitives that draw each pixel on its own
// (fills), cut into rows as long as the covers allow by a sweep down the rows.
#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>
#include <cstdint>

namespace {

// Inclusive corners, in the coordinates of one level of the walk.
struct TRect {
    int x0, y0, x1, y1;
};

// One node on the way up with the covers that lie over its pieces.
struct TLevel {
    Cbitmap *node;
    int firstCover, endCover;
};

constexpr int kMaxCovers = 128;
constexpr int kMaxLevels = 24;

struct TPreparedWalk {
    TRect covers[kMaxCovers];
    TRect rootCovers[kMaxCovers];   // for bands: the covers in root coordinates
    TLevel levels[kMaxLevels];
    int levelCount = 0;
    bool reachesRoot = false;   // false: the area lies outside some ancestor
    TRect topArea;              // what reaches the top level, in its coordinates
    TSpanFn callback = nullptr;
    void *data = nullptr;
};

// The part of a node's area inside `area`; false when it is empty or the node
// is hidden.
bool CoverOf(const Cbitmap *c, const TRect &area, TRect &out)
{
    if (c->IsHidden() || c->x > area.x1 || c->y > area.y1)
        return false;
    const std::int64_t x0 = std::max<std::int64_t>(c->x, area.x0);
    const std::int64_t y0 = std::max<std::int64_t>(c->y, area.y0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(c->x) + c->width - 1, area.x1);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(c->y) + c->height - 1, area.y1);
    if (x0 > x1 || y0 > y1)
        return false;
    out = {int(x0), int(y0), int(x1), int(y1)};
    return true;
}

// A piece moved from a node into its parent and clipped to the parent.
bool IntoParent(const Cbitmap *node, TRect &r)
{
    const Cbitmap *up = node->parent;
    std::int64_t x0 = std::int64_t(r.x0) + node->x, x1 = std::int64_t(r.x1) + node->x;
    std::int64_t y0 = std::int64_t(r.y0) + node->y, y1 = std::int64_t(r.y1) + node->y;
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, std::int64_t(up->width) - 1);
    y1 = std::min<std::int64_t>(y1, std::int64_t(up->height) - 1);
    if (x0 > x1 || y0 > y1)
        return false;
    r = {int(x0), int(y0), int(x1), int(y1)};
    return true;
}

// Appends the cover of c when it has one; false when the array is full.
bool AddCover(const Cbitmap *c, const TRect &area, TPreparedWalk &walk, int &count)
{
    TRect cover;
    if (!CoverOf(c, area, cover))
        return true;
    if (count == kMaxCovers)
        return false;
    walk.covers[count++] = cover;
    return true;
}

// Gathers the covers of every level; false when they do not fit.
bool Prepare(Cbitmap *node, TRect area, Cbitmap *covering, TPreparedWalk &walk)
{
    int count = 0;
    for (;;) {
        if (walk.levelCount == kMaxLevels)
            return false;
        TLevel &level = walk.levels[walk.levelCount++];
        level.node = node;
        level.firstCover = count;
        for (Cbitmap *c = covering; c; c = c->nextSibling)
            if (!AddCover(c, area, walk, count))
                return false;
        level.endCover = count;
        if (!node->parent) {
            walk.reachesRoot = true;
            walk.topArea = area;
            return true;
        }
        if (!IntoParent(node, area))
            return true;
        covering = node->nextSibling;
        node = node->parent;
    }
}

// Calls piece(rect) for each part of r outside the cover c, which meets r:
// left of it, right of it, then above and below it in the columns they share.
template <class TPiece>
void CutAround(const TRect &r, const TRect &c, TPiece &&piece)
{
    if (r.x0 < c.x0)
        piece(TRect{r.x0, r.y0, c.x0 - 1, r.y1});
    if (r.x1 > c.x1)
        piece(TRect{c.x1 + 1, r.y0, r.x1, r.y1});
    const int mx0 = std::max(r.x0, c.x0), mx1 = std::min(r.x1, c.x1);
    if (r.y0 < c.y0)
        piece(TRect{mx0, r.y0, mx1, c.y0 - 1});
    if (r.y1 > c.y1)
        piece(TRect{mx0, c.y1 + 1, mx1, r.y1});
}

// Whether two rectangles share a pixel, with a single branch for the caller.
bool Meets(const TRect &a, const TRect &b)
{
    return (a.x0 <= b.x1) & (a.x1 >= b.x0) & (a.y0 <= b.y1) & (a.y1 >= b.y0);
}

void WalkPrepared(const TPreparedWalk &walk, int levelIndex, int coverIndex, TRect r)
{
    for (;;) {
        const TLevel &level = walk.levels[levelIndex];
        while (coverIndex < level.endCover && !Meets(walk.covers[coverIndex], r))
            ++coverIndex;
        if (coverIndex < level.endCover) {
            const int rest = coverIndex + 1;
            CutAround(r, walk.covers[coverIndex],
                      [&](const TRect &piece) { WalkPrepared(walk, levelIndex, rest, piece); });
            return;
        }
        if (levelIndex + 1 == walk.levelCount) {
            if (walk.reachesRoot)
                walk.callback(r.x0, r.y0, r.x1, r.y1, walk.data, level.node);
            return;
        }
        if (!IntoParent(level.node, r))
            return;
        ++levelIndex;
        coverIndex = walk.levels[levelIndex].firstCover;
    }
}

// The same walk straight over the lists, for trees with too many covers.
void WalkLists(Cbitmap *node, TRect r, Cbitmap *covering, TSpanFn callback, void *data)
{
    for (;;) {
        for (Cbitmap *c = covering; c; c = c->nextSibling) {
            TRect cover;
            if (!CoverOf(c, r, cover))
                continue;
            Cbitmap *rest = c->nextSibling;
            CutAround(r, cover,
                      [&](const TRect &piece) { WalkLists(node, piece, rest, callback, data); });
            return;
        }
        if (!node->parent) {
            callback(r.x0, r.y0, r.x1, r.y1, data, node);
            return;
        }
        if (!IntoParent(node, r))
            return;
        covering = node->nextSibling;
        node = node->parent;
    }
}

// Bands: in root coordinates the visible area is the top level's rectangle
// less every cover, whatever level it came from. A sweep down the rows keeps
// the covers that span the current rows in column order and hands out the
// gaps between them, each for as many rows as nothing starts or ends.
void SweepBands(TPreparedWalk &walk)
{
    const TLevel &top = walk.levels[walk.levelCount - 1];
    const TRect clip = walk.topArea;
    // Covers into root coordinates, clipped to the top rectangle.
    int count = 0;
    std::int64_t ox = 0, oy = 0;
    for (int k = walk.levelCount - 1; k >= 0; --k) {
        if (k < walk.levelCount - 1) {
            ox += walk.levels[k].node->x;
            oy += walk.levels[k].node->y;
        }
        for (int i = walk.levels[k].firstCover; i < walk.levels[k].endCover; ++i) {
            const TRect &c = walk.covers[i];
            const std::int64_t x0 = std::max<std::int64_t>(c.x0 + ox, clip.x0);
            const std::int64_t y0 = std::max<std::int64_t>(c.y0 + oy, clip.y0);
            const std::int64_t x1 = std::min<std::int64_t>(c.x1 + ox, clip.x1);
            const std::int64_t y1 = std::min<std::int64_t>(c.y1 + oy, clip.y1);
            if (x0 <= x1 && y0 <= y1)
                walk.rootCovers[count++] = {int(x0), int(y0), int(x1), int(y1)};
        }
    }
    // Covers by their first row; `active` by their first column.
    int byRow[kMaxCovers], active[kMaxCovers];
    for (int i = 0; i < count; ++i) {
        int j = i;
        for (; j > 0 && walk.rootCovers[byRow[j - 1]].y0 > walk.rootCovers[i].y0; --j)
            byRow[j] = byRow[j - 1];
        byRow[j] = i;
    }
    int entering = 0, activeCount = 0;
    for (int y = clip.y0; y <= clip.y1;) {
        int kept = 0;
        for (int a = 0; a < activeCount; ++a) {
            active[kept] = active[a];
            kept += walk.rootCovers[active[a]].y1 >= y;
        }
        activeCount = kept;
        for (; entering < count && walk.rootCovers[byRow[entering]].y0 == y; ++entering) {
            const int added = byRow[entering];
            int j = activeCount++;
            for (; j > 0 && walk.rootCovers[active[j - 1]].x0 > walk.rootCovers[added].x0; --j)
                active[j] = active[j - 1];
            active[j] = added;
        }
        int last = clip.y1;
        if (entering < count)
            last = std::min(last, walk.rootCovers[byRow[entering]].y0 - 1);
        for (int a = 0; a < activeCount; ++a)
            last = std::min(last, walk.rootCovers[active[a]].y1);
        int x = clip.x0;
        for (int a = 0; a < activeCount && x <= clip.x1; ++a) {
            const TRect &c = walk.rootCovers[active[a]];
            if (c.x0 > x)
                walk.callback(x, y, c.x0 - 1, last, walk.data, top.node);
            x = std::max(x, c.x1 + 1);
        }
        if (x <= clip.x1)
            walk.callback(x, y, clip.x1, last, walk.data, top.node);
        y = last + 1;
    }
}

// Clips the area to the node; then gathers the covers. False when nothing
// is left to walk.
bool Start(Cbitmap *node, int x0, int y0, int x1, int y1, Cbitmap *covering, TRect &area,
           TPreparedWalk &walk, bool &prepared)
{
    area = {std::max(x0, 0), std::max(y0, 0), std::min(x1, node->width - 1),
            std::min(y1, node->height - 1)};
    if (area.x0 > area.x1 || area.y0 > area.y1)
        return false;
    prepared = Prepare(node, area, covering, walk);
    return true;
}

} // namespace

void Cbitmap::ForEachVisibleSpan(int x0, int y0, int x1, int y1, void *data, TSpanFn callback)
{
    ForEachVisibleSpanUnder(x0, y0, x1, y1, data, callback, firstChild);
}

void Cbitmap::ForEachVisibleSpanUnder(int x0, int y0, int x1, int y1, void *data,
                                      TSpanFn callback, Cbitmap *covering)
{
    TPreparedWalk walk;
    walk.callback = callback;
    walk.data = data;
    TRect area;
    bool prepared = false;
    if (!Start(this, x0, y0, x1, y1, covering, area, walk, prepared))
        return;
    if (prepared)
        WalkPrepared(walk, 0, walk.levels[0].firstCover, area);
    else
        WalkLists(this, area, covering, callback, data);
}

void Cbitmap::ForEachVisibleBand(int x0, int y0, int x1, int y1, void *data, TSpanFn callback)
{
    TPreparedWalk walk;
    walk.callback = callback;
    walk.data = data;
    TRect area;
    bool prepared = false;
    if (!Start(this, x0, y0, x1, y1, firstChild, area, walk, prepared))
        return;
    if (!prepared)
        WalkLists(this, area, firstChild, callback, data);   // any cut will do
    else if (walk.reachesRoot)
        SweepBands(walk);
}
