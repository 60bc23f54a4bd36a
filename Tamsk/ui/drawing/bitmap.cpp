/*
 * Manages pixel buffers and the tree of windows that share them. A root holds the buffer of 15-bit
 * pixels, in which bit 15 marks transparency; a linked child has no buffer, and its coordinates
 * are turned into root coordinates by adding the offsets on the way up. Linking and unlinking keep
 * the parent, the sibling list, the child count and the buffer in step. Later siblings lie above
 * earlier ones, an order that insertion and hit testing both rely on.
 */
#include "Tamsk/ui/drawing/bitmap.h"

#include "Tamsk/ui/drawing/colour.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// ---- plain record -----------------------------------------------------------

std::uint16_t TBitmap::GetPixelAt(int px, int py) const
{
    // Without a buffer the answer is the transparent value. The coordinates are not checked.
    return pixels ? Row(py)[px] : 0x8000;
}

void TBitmap::SetPixelAt(int px, int py, std::uint16_t colour)
{
    if (pixels)
        Row(py)[px] = colour;
}

void TBitmap::HLineRaw(int x0, int x1, int row, std::uint16_t colour)
{
    if (!pixels || row < 0 || row >= height)
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x0 < 0)
        x0 = 0;
    if (x1 > width - 1)
        x1 = width - 1;
    std::uint16_t *p = Row(row);
    for (int i = x0; i <= x1; ++i)
        p[i] = colour;
}

// Unlike HLineRaw this does not clip: the column and both ends must lie inside the bitmap.
void TBitmap::VLineRaw(int column, int y0, int y1, std::uint16_t colour)
{
    if (!pixels)
        return;
    if (y0 > y1)
        std::swap(y0, y1);
    for (int j = y0; j <= y1; ++j)
        Row(j)[column] = colour;
}

// Row and both ends must lie inside the bitmap, as nothing is clipped here.
void TBitmap::BlendHLineRaw(int x0, int x1, int row, std::uint16_t colour, int alpha)
{
    if (!pixels)
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    std::uint16_t *p = Row(row);
    for (int i = x0; i <= x1; ++i)
        p[i] = AlphaBlendRGB555(p[i], colour, alpha);
}

bool TBitmap::FindNearestColour(std::uint16_t colour, int *outX, int *outY) const
{
    if (!pixels)
        return false;
    auto channel = [](int c, int s) { return (c >> s) & 31; };
    // -1 means that no opaque pixel has been seen yet; if it stays so, the outputs are left
    // unwritten.
    long best = -1;
    for (int j = 0; j < height; ++j) {
        const std::uint16_t *p = Row(j);
        for (int i = 0; i < width; ++i) {
            if (p[i] & 0x8000)
                continue;
            // Squared distance over the three channels: differences of 2, 0 and 1 give 5.
            long d = 0;
            for (int s : {0, 5, 10}) {
                long e = channel(p[i], s) - channel(colour, s);
                d += e * e;
            }
            // The strict comparison lets the first pixel in row order win a tie.
            if (best < 0 || d < best) {
                best = d;
                *outX = i;
                *outY = j;
                if (d == 0)
                    return true;
            }
        }
    }
    return best >= 0;
}

// Adds to the px and py passed in, whereas ScreenOrigin starts from zero.
const TBitmap *TBitmap::ToScreen(int &px, int &py) const
{
    const TBitmap *node = this;
    while (node->parent) {
        px += node->x;
        py += node->y;
        node = node->parent;
    }
    return node;
}

// ---- construction and tree ----------------------------------------------------

Cbitmap::Cbitmap(int w, int h)
{
    width = w;
    height = h;
    AllocPixels();
}

Cbitmap::Cbitmap(Cbitmap *parentNode, int px, int py, int w, int h)
{
    x = px;
    y = py;
    width = w;
    height = h;
    parent = parentNode;
    LinkToParent();
}

// layout.parent points to the variable that holds the parent, which is read at construction. Null
// at either level makes a root.
Cbitmap::Cbitmap(const TLayout &layout, std::uint32_t initialFlags)
    : Cbitmap(layout.parent ? *layout.parent : nullptr, layout.x, layout.y, layout.width,
              layout.height)
{
    flags = initialFlags;
}

Cbitmap::~Cbitmap()
{
    // This test must come before Unlink, which clears parent and would make a child look like a
    // root.
    if (!parent)
        std::free(pixels);
    pixels = nullptr;
    Unlink();
    delete geometry;
    geometry = nullptr;
}

void Cbitmap::Unlink()
{
    // Passing true avoids allocating a buffer, so the node becomes a root without pixels.
    if (parent)
        parent->UnlinkChild(this, true);
}

void Cbitmap::LinkToParent()
{
    if (!parent) {
        AllocPixels();
        return;
    }
    // The pointer is dropped without being freed, so the node must not own a buffer when it gets
    // here.
    pixels = nullptr;
    // A new child goes to the head of the list, below its siblings.
    nextSibling = parent->firstChild;
    parent->firstChild = this;
    ++parent->childCount;
}

Cbitmap *Cbitmap::Root()
{
    Cbitmap *node = this;
    while (node->parent)
        node = node->parent;
    return node;
}

Cbitmap *Cbitmap::ScreenOrigin(int &ox, int &oy)
{
    ox = 0;
    oy = 0;
    Cbitmap *node = this;
    while (node->parent) {
        ox += node->x;
        oy += node->y;
        node = node->parent;
    }
    return node;
}

void Cbitmap::InsertChild(Cbitmap *child, int position)
{
    if (child->parent)
        child->parent->UnlinkChild(child, true);
    else {
        // A former root gives up its buffer, since it now draws into the new root's.
        std::free(child->pixels);
        child->pixels = nullptr;
    }
    child->parent = this;
    // Position counts from the top (the end of the list): index from the head.
    int index = childCount - position;
    // The index is taken after unlinking, so a child moved within the same parent is not counted.
    // With 3 others, position 0 gives index 3, the top, and position 3 or more gives the head.
    if (index < 0)
        index = 0;
    Cbitmap **link = &firstChild;
    for (int i = 0; i < index && *link; ++i)
        link = &(*link)->nextSibling;
    child->nextSibling = *link;
    *link = child;
    ++childCount;
}

void Cbitmap::SetParent(Cbitmap *newParent)
{
    if (newParent == parent)
        return;
    // Position childCount puts the node at the bottom, as construction does. In the other branch
    // parent cannot be null, because equal pointers have already returned; the node then gets a
    // new buffer of its own.
    if (newParent)
        newParent->InsertChild(this, newParent->childCount);
    else
        parent->UnlinkChild(this, false);
}

void Cbitmap::UnlinkChild(Cbitmap *child, bool keepWithoutPixels)
{
    // Walking the links themselves lets the first child be removed like the others.
    for (Cbitmap **link = &firstChild; *link; link = &(*link)->nextSibling) {
        if (*link != child)
            continue;
        *link = child->nextSibling;
        --childCount;
        child->parent = nullptr;
        child->nextSibling = nullptr;
        if (!keepWithoutPixels)
            child->AllocPixels();
        return;
    }
}

bool Cbitmap::Resize(int w, int h)
{
    if (w == width && h == height)
        return false;
    // A child only records its size. False means either that the size was unchanged or that a
    // root's buffer could not be resized.
    if (!parent)
        return ResizePixels(w, h);
    width = w;
    height = h;
    return true;
}

void Cbitmap::Hide() { flags |= kFlagHidden; }

void Cbitmap::RedrawArea(TRedrawRequest &) {}

void Cbitmap::SetFlagsFromList(const std::uint32_t *list, std::uint32_t bits)
{
    // Bit i of bits belongs to list[i], and a zero ends the list, which may hold at most 32
    // entries. Setting kFlagHidden goes through Hide; clearing it just drops the bit.
    for (int i = 0; list[i]; ++i) {
        bool set = (bits >> i) & 1;
        if (list[i] == kFlagHidden) {
            if (set)
                Hide();
            else
                flags &= ~kFlagHidden;
        } else if (set)
            flags |= list[i];
        else
            flags &= ~list[i];
    }
}

std::uint32_t Cbitmap::GetFlagsAsBits(const std::uint32_t *list) const
{
    std::uint32_t bits = 0;
    // An entry with several bits is reported only when all of them are set.
    for (int i = 0; list[i]; ++i)
        if ((flags & list[i]) == list[i])
            bits |= 1u << i;
    return bits;
}

bool Cbitmap::AllocPixels()
{
    // The stride is in bytes, two per pixel. An empty size gets no buffer and still counts as
    // success.
    stride = width * 2;
    std::size_t bytes = width > 0 && height > 0 ? std::size_t(stride) * std::size_t(height) : 0;
    pixels = bytes ? static_cast<std::uint16_t *>(std::calloc(bytes, 1)) : nullptr;
    return bytes == 0 || pixels;
}

bool Cbitmap::ResizePixels(int w, int h)
{
    if (w > 0 && h > 0) {
        // Keeps the stride of 2 * w within an int.
        if (w > INT32_MAX / 2)
            return false;
        // On failure the old buffer, stride and size all remain valid, because the fields change
        // only afterwards. Old pixels are not rearranged for a new width and added memory is not
        // cleared, so the contents need redrawing.
        void *grown = std::realloc(pixels, std::size_t(w) * std::size_t(h) * 2);
        if (!grown)
            return false;
        pixels = static_cast<std::uint16_t *>(grown);
        stride = 2 * w;
    } else {
        std::free(pixels);
        pixels = nullptr;
    }
    width = w;
    height = h;
    return true;
}

void Cbitmap::ClearWhite()
{
    if (!pixels)
        return;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            Row(j)[i] = 0x7FFF;
}

void MarkTreeDirty(Cbitmap *node)
{
    // Nodes that are not windows are not flagged, but their children are still visited.
    if (node->AsWindow())
        node->flags |= kFlagNeedsRepaint;
    for (Cbitmap *c = node->firstChild; c; c = c->nextSibling)
        MarkTreeDirty(c);
}

// ---- hit testing and scrolling ------------------------------------------------

Cbitmap *Cbitmap::FindCoveringWindow(int &px, int &py)
{
    // The point comes in relative to this node. When a child or sibling is returned, px and py are
    // relative to that window's parent; when nothing covers the point, the root is returned with
    // root coordinates.
    if (px < 0 || py < 0 || px >= width || py >= height)
        return nullptr;
    auto contains = [](const Cbitmap *n, int qx, int qy) {
        return !n->IsHidden() && qx >= n->x && qx < n->x + n->width && qy >= n->y &&
               qy < n->y + n->height;
    };
    for (Cbitmap *c = firstChild; c; c = c->nextSibling)
        if (contains(c, px, py))
            return c;
    Cbitmap *node = this;
    while (node->parent) {
        px += node->x;
        py += node->y;
        // Starts after the node, since only later siblings can lie over it.
        for (Cbitmap *s = node->nextSibling; s; s = s->nextSibling)
            if (contains(s, px, py))
                return s;
        node = node->parent;
        // A point outside an ancestor is clipped away, so no window shows there.
        if (px < 0 || py < 0 || px >= node->width || py >= node->height)
            return nullptr;
    }
    return node;
}

namespace {

struct TScroll {
    std::vector<std::uint8_t> visible;   // per pixel of the node's area
    int ox, oy, width;
};

// Spans arrive in root coordinates; subtracting the origin gives the index within the node's own
// area.
void MarkVisible(int x0, int y0, int x1, int y1, void *data, Cbitmap *)
{
    auto &s = *static_cast<TScroll *>(data);
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i)
            s.visible[std::size_t(j - s.oy) * s.width + (i - s.ox)] = 1;
}

} // namespace

void Cbitmap::ScrollContents(int dx, int dy)
{
    // A shift as large as the area leaves nothing to move.
    if ((dx == 0 && dy == 0) || dx >= width || dx <= -width || dy >= height || dy <= -height)
        return;
    TScroll s;
    Cbitmap *root = ScreenOrigin(s.ox, s.oy);
    if (!root->pixels)
        return;
    s.width = width;
    s.visible.assign(std::size_t(width) * height, 0);
    ForEachVisibleSpan(0, 0, width - 1, height - 1, &s, MarkVisible);
    // Work on a copy so that every destination reads the pixel as it was.
    std::vector<std::uint16_t> before(std::size_t(width) * height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (s.visible[std::size_t(j) * width + i])
                before[std::size_t(j) * width + i] = root->Row(s.oy + j)[s.ox + i];
    for (int j = 0; j < height; ++j) {
        // The content moves by dy, so each row reads from dy rows back: with dy = 5, row 12 takes
        // row 7 and rows 0 to 4 keep their pixels.
        int sj = j - dy;
        if (sj < 0 || sj >= height)
            continue;
        for (int i = 0; i < width; ++i) {
            int si = i - dx;
            // Both ends must be visible: a covered source would bring in another window's pixels,
            // and a covered destination would overwrite them. Skipped pixels keep their old
            // contents.
            if (si < 0 || si >= width || !s.visible[std::size_t(j) * width + i] ||
                !s.visible[std::size_t(sj) * width + si])
                continue;
            root->Row(s.oy + j)[s.ox + i] = before[std::size_t(sj) * width + si];
        }
    }
}
