/*
 * Keeps the stack of one-bit planes laid over a target bitmap: overlay planes first, then one
 * plane per relation, then decoration planes. Overlays are addressed by a fixed position, while a
 * packed slot word maps positions to array indices so that the active ones sit together at the
 * upper end of their range; TOverlaySlots unpacks that word, takes changes and packs it again in
 * Close. Drawing methods change plane bits in plane coordinates and commit the matching target
 * rectangle, and changes of the active set are followed by RebuildColourTable.
 */
#include "Tamsk/plot/implicit/onion.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

void *DefaultAllocate(std::size_t bytes) { return std::malloc(bytes); }

TOnionAllocator g_allocate = DefaultAllocate;

// m_slots holds one index of four bits per overlay position in bits 0 to 19, the first active
// index in bits 20 to 24 and the end of the relation planes from bit 25.
constexpr int kSlotFirstActiveShift = 20;
constexpr int kSlotLayerEndShift = 25;

// Row masks of a 31-pixel disc (radius 15) centred on bit 16, row 0 the top.
struct TDisc {
    std::uint32_t rows[31];
    TDisc()
    {
        // The limit of 240 instead of 225 rounds off the outline: the top and bottom rows get the
        // 7 columns from -3 to 3 rather than a single pixel. Bit 0 stays clear in each row.
        for (int dy = -15; dy <= 15; ++dy) {
            std::uint32_t m = 0;
            for (int dx = -15; dx <= 15; ++dx)
                if (dx * dx + dy * dy <= 15 * 15 + 15)
                    m |= 1u << (16 + dx);
            rows[dy + 15] = m;
        }
    }
};

const TDisc &Disc()
{
    static const TDisc disc;
    return disc;
}

} // namespace

// Planes are released with std::free, so a replacement allocator must return memory that std::free
// accepts. Null brings back malloc.
void SetOnionAllocator(TOnionAllocator allocator) { g_allocate = allocator ? allocator : DefaultAllocate; }

// --- Slot editor ---

TOverlaySlots::TOverlaySlots(ABCOnion *onion) : onion(onion)
{
    // Copies the planes into position order, so edits need not care where a plane is stored.
    for (int p = 0; p < OnionOverlayCount; ++p) {
        const int index = onion->OverlayIndex(p);
        planes[p] = onion->m_planes[index];
        if (index >= onion->FirstActive())
            active |= 1u << p;
    }
}

void TOverlaySlots::Close()
{
    if (m_closed)
        return;
    // A second call does nothing, so edits made after closing are not stored.
    m_closed = true;
    int next = OnionOverlayCount - 1;
    std::uint32_t slots = 0;
    std::uint32_t *stored[OnionOverlayCount] = {};
    bool placed[OnionOverlayCount] = {};
    // Active overlays take the highest indices from the top down, in order of position. With 0 and
    // 3 active, 3 gets index 4, 0 gets index 3 and the first active index is 3; positions 4, 2 and
    // 1 then fill indices 2, 1 and 0. A position marked active but without a plane counts as
    // inactive.
    for (int p = OnionOverlayCount - 1; p >= 0; --p)
        if ((active & (1u << p)) && planes[p]) {
            slots |= std::uint32_t(next) << (4 * p);
            stored[next--] = planes[p];
            placed[p] = true;
        }
    const int firstActive = next + 1;
    for (int p = OnionOverlayCount - 1; p >= 0; --p)
        if (!placed[p]) {
            slots |= std::uint32_t(next) << (4 * p);
            stored[next--] = planes[p];
        }
    for (int i = 0; i < OnionOverlayCount; ++i)
        onion->m_planes[i] = stored[i];
    // The mask clears the positions and the first active index but keeps the layer end above them.
    onion->m_slots = (onion->m_slots & ~0x1FFFFFFu) | slots | (std::uint32_t(firstActive) << kSlotFirstActiveShift);
}

// --- Construction ---

ABCOnion::ABCOnion(Cbitmap *target, bool margin) : m_target(target)
{
    // A missing or empty target is treated as one pixel, so the planes never have size 0.
    const int w = target ? std::max(target->width, 1) : 1;
    const int h = target ? std::max(target->height, 1) : 1;
    const int m1 = margin ? 31 : 0, m2 = margin ? 95 : 0;
    // Sizes round up to whole 32-pixel cells. With a margin and w = 100 the overlay is 5 cells
    // (160 pixels) wide and the layer 7 cells (224 pixels).
    overlayCols = std::uint8_t((w + 31 + m1) / 32);
    overlayRows = std::uint8_t((h + 31 + m1) / 32);
    layerCols = std::uint8_t((w + 31 + m2) / 32);
    layerRows = std::uint8_t((h + 31 + m2) / 32);
    if (margin) {
        layerOriginX = std::uint8_t((32 * layerCols - w) / 2);
        layerOriginY = std::uint8_t((32 * layerRows - h) / 2);
        // The overlay origin equals the layer origin modulo 32, so a target column falls on the
        // same bit of a word in both kinds of plane. The extra 32 is added when it brings the
        // origin nearer the centre. For w = 100 the layer origin is 62 and the overlay origin 30.
        int ox = layerOriginX % 32;
        if (2 * ox + 32 < 32 * overlayCols - w)
            ox += 32;
        overlayOriginX = std::uint8_t(ox);
        overlayOriginY = std::uint8_t((32 * overlayRows - h) / 2);
    }
    // Position p at index p: no two positions share a plane, none active.
    m_slots = 0x43210u | (5u << kSlotFirstActiveShift) | (5u << kSlotLayerEndShift);
    // The low five bits hold the number of planes.
    m_format = 5u | FormatCommitAtOnce;
    // Just this plane exists at first; the other overlays stay null until they are requested.
    m_planes[0] = AllocPlane(OverlayShape(), 0);
}

ABCOnion::~ABCOnion()
{
    // The planes and the colour table are owned here; the target bitmap is not freed.
    for (std::uint32_t *&plane : m_planes) {
        std::free(plane);
        plane = nullptr;
    }
    std::free(m_colours);
}

std::uint32_t *ABCOnion::AllocPlane(TPlaneShape shape, std::uint8_t fill)
{
    const std::size_t bytes = shape.Words() * sizeof(std::uint32_t);
    auto *plane = static_cast<std::uint32_t *>(g_allocate(bytes));
    // On failure null is returned and stored as the plane, which is why the drawing methods test
    // for it.
    if (plane)
        std::memset(plane, fill, bytes);
    return plane;
}

void ABCOnion::SetSlotField(int shift, int width, std::uint32_t value)
{
    const std::uint32_t mask = ((1u << width) - 1) << shift;
    m_slots = (m_slots & ~mask) | ((value << shift) & mask);
}

void ABCOnion::SetFormatField(int shift, int width, std::uint32_t value)
{
    const std::uint32_t mask = ((1u << width) - 1) << shift;
    m_format = (m_format & ~mask) | ((value << shift) & mask);
}

TPlaneShape ABCOnion::ShapeOf(int index) const
{
    // Relation planes have the larger layer shape; the overlays and the decoration planes behind
    // the relations have the overlay shape.
    return index >= OnionOverlayCount && index < LayerEnd() ? LayerShape() : OverlayShape();
}

void ABCOnion::RefineLayers(int relations)
{
    relations = std::clamp(relations, 0, OnionMaxRelations);
    const std::uint32_t style = GetStyle();
    if ((style & OnionStyleLabels) && !OverlayPlane(OverlayLabels)) {
        TOverlaySlots slots(this);
        slots.planes[OverlayLabels] = AllocPlane(OverlayShape(), 0);
        slots.active |= 1u << OverlayLabels;
    }
    // Old relation and decoration planes are dropped whatever the new count is, so their contents
    // do not survive this call.
    for (int i = OnionOverlayCount; i < OnionMaxPlanes; ++i) {
        std::free(m_planes[i]);
        m_planes[i] = nullptr;
    }
    // A relation plane starts with its bits all set, and ClearRelationRect takes areas away.
    for (int k = 0; k < relations; ++k)
        m_planes[OnionOverlayCount + k] = AllocPlane(LayerShape(), 0xFF);
    const int layerEnd = OnionOverlayCount + relations;
    SetSlotField(kSlotLayerEndShift, 5, std::uint32_t(layerEnd));
    const int kinds = ((style & OnionStyleAxes) ? 1 : 0) + ((style & OnionStyleGrid) ? 1 : 0) + ((style & OnionStyleDots) ? 1 : 0);
    // Two planes serve both two and three kinds of decoration. With 3 relations, axes and grid,
    // the layer end is 8, the decorations take indices 8 and 9, and the plane count is 10.
    const int decorations = kinds >= 2 ? 2 : kinds;
    for (int d = 0; d < decorations; ++d)
        m_planes[layerEnd + d] = AllocPlane(OverlayShape(), 0);
    SetFormatField(0, 5, std::uint32_t(layerEnd + decorations));
    RebuildColourTable();
}

// --- Overlay planes ---

std::uint32_t *ABCOnion::OverlayPlane(int position) const
{
    return position >= 0 && position < OnionOverlayCount ? m_planes[OverlayIndex(position)] : nullptr;
}

bool ABCOnion::IsOverlayActive(int position) const { return OverlayIndex(position) >= FirstActive(); }

bool ABCOnion::AllocateOverlay(int position, std::uint8_t fill, bool active)
{
    // An existing plane is refused rather than replaced, so its pixels are kept.
    if (position < 0 || position >= OnionOverlayCount || OverlayPlane(position))
        return false;
    {
        // The inner block ends the editor's lifetime before the colour table is rebuilt.
        TOverlaySlots slots(this);
        slots.planes[position] = AllocPlane(OverlayShape(), fill);
        if (active)
            slots.active |= 1u << position;
    }
    RebuildColourTable();
    return OverlayPlane(position) != nullptr;
}

void ABCOnion::SetActive(std::uint32_t mask, bool on)
{
    {
        TOverlaySlots slots(this);
        // Bits for positions without a plane have no effect, since Close leaves those inactive.
        slots.active = on ? (slots.active | mask) : (slots.active & ~mask);
    }
    RebuildColourTable();
}

void ABCOnion::SetOverlayPlane(int position, bool on)
{
    if (position < 0 || position >= OnionOverlayCount)
        return;
    const bool has = OverlayPlane(position) != nullptr;
    // Nothing changes, so the colour table need not be rebuilt.
    if (on == (has && IsOverlayActive(position)))
        return;
    {
        TOverlaySlots slots(this);
        if (on) {
            if (!slots.planes[position])
                slots.planes[position] = AllocPlane(OverlayShape(), 0);
            slots.active |= 1u << position;
        } else {
            // Switching off keeps the plane and its pixels, and switching on again reuses them.
            slots.active &= ~(1u << position);
        }
    }
    RebuildColourTable();
}

// --- Cursor ---

TOnionRect ABCOnion::CursorRect() const
{
    if (!m_cursor)
        return {0, 0, 0, 0};
    // The hot spot of the image lands on the cursor point; the rectangle is in target coordinates.
    const int x = m_cursorX - m_cursor->hotX, y = m_cursorY - m_cursor->hotY;
    return {x, y, x + m_cursor->width, y + m_cursor->height};
}

void ABCOnion::CommitCursor()
{
    if (m_cursor && IsOverlayActive(OverlayCursor0) && CommitAtOnce())
        Commit(CursorRect());
}

void ABCOnion::CursorOn(bool on)
{
    SetActive((1u << OverlayCursor0) | (1u << OverlayCursor1), on);
    // Commits even when immediate commits are off, unlike CommitCursor.
    if (m_cursor)
        Commit(CursorRect());
}

void ABCOnion::SetCursor(TPoint point, const TOnionCursor *image)
{
    m_cursorX = point.x;
    m_cursorY = point.y;
    // The pointer is kept, so the image must stay alive until it is erased or replaced. Drawing
    // only sets bits, so an earlier image has to be removed with EraseCursor first, while its
    // position is still known.
    m_cursor = image;
    if (!image)
        return;
    if (!(image->flags & OnionCursorNoCode1) && !IsOverlayActive(OverlayCursor1))
        SetOverlayPlane(OverlayCursor1, true);
    // Fetched after the call above, which may just have allocated the second plane.
    std::uint32_t *p0 = OverlayPlane(OverlayCursor0);
    std::uint32_t *p1 = OverlayPlane(OverlayCursor1);
    const TOnionRect r = CursorRect();
    const int pitch = (image->width + 3) / 4;
    for (int row = 0; row < image->height; ++row)
        for (int col = 0; col < image->width; ++col) {
            // Four pixels of two bits share one element, lowest bits first: column 5 is in element
            // 1, shifted by 2. Codes 2 and 3 leave both planes alone.
            const int code = (image->pixels[row * pitch + col / 4] >> (2 * (col % 4))) & 3;
            const int x = r.x0 + col + overlayOriginX, y = r.y0 + row + overlayOriginY;
            if (code == 0)
                PlaneSetPixel(p0, OverlayShape(), x, y, true);
            else if (code == 1)
                PlaneSetPixel(p1, OverlayShape(), x, y, true);
        }
    CommitCursor();
}

const TOnionCursor *ABCOnion::EraseCursor()
{
    const TOnionCursor *image = m_cursor;
    if (!image)
        return nullptr;
    TOnionRect r = CursorRect();
    r = {r.x0 + overlayOriginX, r.y0 + overlayOriginY, r.x1 + overlayOriginX, r.y1 + overlayOriginY};
    PlaneSetRect(OverlayPlane(OverlayCursor0), OverlayShape(), r, false);
    PlaneSetRect(OverlayPlane(OverlayCursor1), OverlayShape(), r, false);
    // Must come before m_cursor is cleared, because the rectangle is derived from it. The image is
    // returned so that the caller can draw it again later.
    CommitCursor();
    m_cursor = nullptr;
    return image;
}

void ABCOnion::SwapCursorColours(bool on)
{
    const bool was = (m_format & FormatSwapped) != 0;
    if (was == on)
        return;
    // Only the flag and the colour table change; the cursor bits in the planes stay as they are.
    m_format = on ? (m_format | FormatSwapped) : (m_format & ~FormatSwapped);
    RebuildColourTable();
    if (IsOverlayActive(OverlayCursor0) && m_cursor)
        Commit(CursorRect());
}

// --- Relation planes ---

std::uint32_t *ABCOnion::RelationPlane(int relation) const
{
    if (relation < 0 || relation >= RelationCount())
        return nullptr;
    return m_planes[OnionOverlayCount + relation];
}

void ABCOnion::ClearRelationRect(int relation, TOnionRect r)
{
    std::uint32_t *plane = RelationPlane(relation);
    if (!plane)
        return;
    PlaneSetRect(plane, LayerShape(), r, false);
    // r is in layer coordinates while Commit takes target coordinates, so the origin is
    // subtracted.
    Commit({r.x0 - layerOriginX, r.y0 - layerOriginY, r.x1 - layerOriginX, r.y1 - layerOriginY});
}

void ABCOnion::GetPlaneMask(int relation)
{
    if (std::uint32_t *plane = RelationPlane(relation))
        std::memset(plane, 0xFF, LayerShape().Words() * sizeof(std::uint32_t));
}

std::uint32_t ABCOnion::ClassifyPixel(TPoint point) const
{
    const TPlaneShape shape = LayerShape();
    const int cx = point.x + layerOriginX, cy = point.y + layerOriginY;
    // The disc misses the plane entirely.
    if (cx + 15 < 0 || cy + 15 < 0 || cx - 15 >= shape.Width() || cy - 15 >= shape.Height())
        return 0;
    // Bit k is set when relation plane k has a set pixel within the disc around the point.
    std::uint32_t result = 0;
    const TDisc &disc = Disc();
    for (int k = 0; k < RelationCount(); ++k) {
        const std::uint32_t *plane = RelationPlane(k);
        if (!plane)
            continue;
        for (int row = 0; row < 31 && !(result & (1u << k)); ++row) {
            const int y = cy - 15 + row;
            if (y < 0 || y >= shape.Height())
                continue;
            // The disc row spans columns cx - 16 + bit for its set bits.
            const int left = cx - 16;
            // The 32 columns of a disc row touch at most two words of the plane, and the limits
            // keep the strip inside it.
            for (int strip = std::max(left, 0) >> 5; strip <= std::min(left + 31, shape.Width() - 1) >> 5; ++strip) {
                const std::uint64_t word = plane[shape.WordOf(32 * strip, y)];
                // Bring the strip's bits to disc positions: disc bit b is column left + b.
                const int shift = 32 * strip - left;
                // With cx = 50 left is 34: strip 1 is shifted right by 2, so column 50 lands on
                // the centre bit 16, and strip 2 is shifted left by 30. Bits pushed past 31 are
                // ignored, as the row mask has 32 bits.
                const std::uint64_t placed = shift >= 0 ? (word << shift) : (word >> -shift);
                if (placed & disc.rows[row]) {
                    result |= 1u << k;
                    break;
                }
            }
        }
    }
    return result;
}

// --- Box, hatching, labels ---

void ABCOnion::CommitOverlayRect(TOnionRect r)
{
    if (CommitAtOnce())
        Commit({r.x0 - overlayOriginX, r.y0 - overlayOriginY, r.x1 - overlayOriginX, r.y1 - overlayOriginY});
}

void ABCOnion::SetBoxOnly(TOnionRect r)
{
    std::uint32_t *plane = OverlayPlane(OverlayBox);
    if (!plane)
        return;
    // Wipes the whole plane first and commits nothing, so the caller has to commit.
    std::memset(plane, 0, OverlayShape().Words() * sizeof(std::uint32_t));
    PlaneSetRect(plane, OverlayShape(), r, true);
}

void ABCOnion::BoxRect(TOnionRect r, bool on)
{
    std::uint32_t *plane = OverlayPlane(OverlayBox);
    if (!plane)
        return;
    PlaneSetRect(plane, OverlayShape(), r, on);
    CommitOverlayRect(r);
}

void ABCOnion::MoveBox(TOnionRect from, TOnionRect to)
{
    std::uint32_t *plane = OverlayPlane(OverlayBox);
    if (!plane)
        return;
    // Clear what only the old box covers and set what only the new one
    // covers, as bands around their intersection.
    auto bands = [&](TOnionRect a, TOnionRect b, bool on) {
        // For a move from {0, 0, 10, 10} to {2, 3, 12, 13} the intersection is {2, 3, 10, 10}. The
        // first pass clears the top band {0, 0, 10, 3} and the left band {0, 3, 2, 10}; the other
        // two are empty and skipped.
        const TOnionRect cut{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
        TOnionRect parts[4];
        int n = 0;
        if (cut.Empty()) {
            parts[n++] = a;
        } else {
            // The top and bottom bands take the full width and the side bands only the height of
            // the intersection, so no pixel is covered twice.
            parts[n++] = {a.x0, a.y0, a.x1, cut.y0};
            parts[n++] = {a.x0, cut.y1, a.x1, a.y1};
            parts[n++] = {a.x0, cut.y0, cut.x0, cut.y1};
            parts[n++] = {cut.x1, cut.y0, a.x1, cut.y1};
        }
        for (int i = 0; i < n; ++i)
            if (!parts[i].Empty()) {
                PlaneSetRect(plane, OverlayShape(), parts[i], on);
                CommitOverlayRect(parts[i]);
            }
    };
    // The shared area is neither cleared nor committed in either pass.
    bands(from, to, false);
    bands(to, from, true);
}

void ABCOnion::HatchRect(TOnionRect r, int pattern)
{
    std::uint32_t *plane = OverlayPlane(OverlayHatch);
    if (!plane)
        return;
    PlaneHatchRect(plane, OverlayShape(), r, pattern);
    // Commits directly, whether or not immediate commits are on.
    Commit({r.x0 - overlayOriginX, r.y0 - overlayOriginY, r.x1 - overlayOriginX, r.y1 - overlayOriginY});
}

void ABCOnion::ClearLabelRects()
{
    std::uint32_t *plane = OverlayPlane(OverlayLabels);
    if (!plane)
        return;
    // The rectangles are in overlay coordinates and stay in the list after their pixels are
    // cleared.
    for (const TOnionRect &r : m_labelRects) {
        if (r.Empty())
            continue;
        PlaneSetRect(plane, OverlayShape(), r, false);
        CommitOverlayRect(r);
    }
}
