/*
 * Draws a store through a scaling map straight into the target's visible spans. DrawStretchedOnion
 * maps the store's edges into the window and hands a job to StretchSpan, which decides for each
 * pixel: inside the mapped edges SampleInside looks the planes up through the inverse map, outside
 * them the composer supplies the colour from the substituted planes.
 */
#include "Tamsk/plot/implicit/onion_stretch.h"

#include "Tamsk/plot/implicit/onion_compose.h"

#include <algorithm>

namespace {

struct TOnionStretchJob {
    const ABCOnion *onion;
    const TStretchMap *map;
    TOnionComposer outside;
    std::int64_t left, top, right, bottom;   // the mapped store, window pixels, exclusive ends
    int originX, originY;
    bool shrinking;
};

// A plane bit with the position clamped into the plane.
bool ClampedBit(const std::uint32_t *plane, TPlaneShape shape, std::int64_t x, std::int64_t y)
{
    if (!plane)
        return false;
    x = std::clamp<std::int64_t>(x, 0, shape.Width() - 1);
    y = std::clamp<std::int64_t>(y, 0, shape.Height() - 1);
    return (plane[shape.WordOf(int(x), int(y))] >> (x & 31)) & 1u;
}

std::uint16_t SampleInside(const TOnionStretchJob &job, int wx, int wy)
{
    const ABCOnion &o = *job.onion;
    const std::int64_t px0 = job.map->InverseX(wx), py0 = job.map->InverseY(wy);
    std::int64_t px1 = px0, py1 = py0;
    if (job.shrinking) {
        // The footprint ends just before the next pixel's source. At half size, if InverseX gives
        // 20 for wx and 22 for wx + 1, columns 20 and 21 are covered; max keeps at least one
        // column when rounding makes the two equal.
        px1 = std::max(px0, job.map->InverseX(wx + 1) - 1);
        py1 = std::max(py0, job.map->InverseY(wy + 1) - 1);
    }
    const int first = o.FirstActive(), count = o.PlaneCount(), layerEnd = o.LayerEnd();
    std::uint32_t index = 0;
    for (int i = first; i < count; ++i) {
        const std::uint32_t *plane = o.PlaneAt(i);
        if (!plane)
            continue;
        bool bit = false;
        if (i >= OnionOverlayCount && i < layerEnd) {
            const TPlaneShape shape = o.LayerShape();
            // The search stops at the first set bit, since one is enough to show the relation.
            for (std::int64_t y = py0; y <= py1 && !bit; ++y)
                for (std::int64_t x = px0; x <= px1 && !bit; ++x)
                    bit = ClampedBit(plane, shape, x + o.layerOriginX, y + o.layerOriginY);
        } else {
            // Overlay and decoration planes take one sample even when shrinking, so their thin
            // lines can drop out.
            bit = ClampedBit(plane, o.OverlayShape(), px0 + o.overlayOriginX, py0 + o.overlayOriginY);
        }
        // Bits are numbered from the first active plane, and a null plane still keeps its place,
        // so the index matches what ColourOfIndex expects.
        if (bit)
            index |= 1u << (i - first);
    }
    return o.ColourOfIndex(index);
}

void StretchSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    const TOnionStretchJob &job = *static_cast<const TOnionStretchJob *>(data);
    if (!root->pixels)
        return;
    for (int y = y0; y <= y1; ++y) {
        std::uint16_t *row = root->Row(y);
        // Spans come in root bitmap coordinates with inclusive ends; subtracting the target's
        // screen origin gives the window pixels that the map works in.
        const int wy = y - job.originY;
        const bool rowInside = wy >= job.top && wy < job.bottom;
        for (int x = x0; x <= x1; ++x) {
            const int wx = x - job.originX;
            if (rowInside && wx >= job.left && wx < job.right)
                row[x] = SampleInside(job, wx, wy);
            else
                job.outside.ComposeRow(wx, wx, wy, &row[x]);
        }
    }
}

} // namespace

void DrawStretchedOnion(const ABCOnion *onion, const TStretchMap &map, std::uint32_t *const *substitutes)
{
    Cbitmap *target = onion ? onion->Target() : nullptr;
    if (!target || target->width <= 0 || target->height <= 0)
        return;
    // The planes of the outside bands: the store's, relation planes replaced.
    std::uint32_t *planes[OnionMaxPlanes] = {};
    for (int i = 0; i < OnionMaxPlanes; ++i)
        planes[i] = onion->PlaneAt(i);
    // Without a substitute the entry becomes null, not the store's own plane, so the relation is
    // empty in the bands.
    for (int k = 0; k < onion->RelationCount(); ++k)
        planes[OnionOverlayCount + k] = substitutes ? substitutes[k] : nullptr;
    // The job points at the local planes array and at map, so both must outlive the span walk. The
    // edges start at 0 and are filled in before it.
    TOnionStretchJob job{onion, &map, {onion, planes, true}, 0, 0, 0, 0, 0, 0, map.slope < StretchOne};
    // The store's left edge lies overlayOriginX pixels left of the window, hence the negative
    // position; the right and bottom edges are exclusive.
    job.left = map.MapX(-onion->overlayOriginX);
    job.top = map.MapY(-onion->overlayOriginY);
    job.right = map.MapX(32 * onion->overlayCols - onion->overlayOriginX);
    job.bottom = map.MapY(32 * onion->overlayRows - onion->overlayOriginY);
    target->ScreenOrigin(job.originX, job.originY);
    target->ForEachVisibleSpan(0, 0, target->width - 1, target->height - 1, &job, StretchSpan);
}
