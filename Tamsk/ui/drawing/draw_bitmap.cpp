// Copies between bitmaps: the clipped and scaled DrawBitmap, glyphs, the raw
// CopyRect and the grey copy.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/span_walk.h"

#include <algorithm>

namespace {

using TWide = __int128;

// Span callback of DrawBitmap. Both origins are absolute in their own root, because the pixels of
// a node lie in its root's buffer.
struct TBitmapCopy {
    std::int64_t dx, dy;        // destination origin (root coordinates)
    const TBitmap *source;      // the source's root
    std::int64_t sx, sy;        // source origin in the source root
    // Source pixels per destination pixel times 2048: 10 columns drawn 20 wide give 1024.
    std::int64_t xStep, yStep;  // 11-bit fixed point
    bool scaled;
    std::uint16_t key;
    int mode, alpha;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        if (!source->pixels)
            return;
        for (int j = y0; j <= y1; ++j) {
            std::int64_t row = Sample(sy, j - dy, yStep, source->height);
            // An unscaled copy may start left of or above the source's root, or run past it; those
            // destination pixels keep their colour.
            if (row < 0 || row >= source->height)
                continue;
            const std::uint16_t *src = source->Row(int(row));
            std::uint16_t *dst = root->Row(j);
            for (int i = x0; i <= x1; ++i) {
                std::int64_t column = Sample(sx, i - dx, xStep, source->width);
                if (column < 0 || column >= source->width)
                    continue;
                std::uint16_t p = src[column];
                // Mode 1 leaves the destination alone where the source has bit 15 set or equals
                // the key. Mode 0 copies each pixel as it is, and other modes put the key in place
                // of pixels with bit 15 set.
                if (mode == 1) {
                    if ((p & 0x8000) || p == key)
                        continue;
                } else if (mode != 0 && (p & 0x8000))
                    p = key;
                // From 247 up the pixel is stored unblended, which also keeps its bit 15;
                // AlphaBlendRGB555 would drop that bit.
                dst[i] = alpha >= 247 ? p : AlphaBlendRGB555(dst[i], p, alpha);
            }
        }
    }

    // The source column (or row) for a destination offset; a scaled sample
    // is capped at the source's last one.
    std::int64_t Sample(std::int64_t origin, std::int64_t offset, std::int64_t step,
                        int extent) const
    {
        if (!scaled)
            return origin + offset;
        // Half a step is added to sample near the middle of each destination pixel: at step 1024
        // offsets 0, 1, 2 read 0, 0, 1, and at step 4096 offsets 0, 1 read 1, 3. The product of
        // offset and step can exceed 64 bits, hence the wide type.
        TWide at = origin + ((TWide(offset) * step + step / 2) >> 11);
        return at < extent - 1 ? std::int64_t(at) : extent - 1;
    }
};

struct TGlyphDraw {
    const TGlyph *glyph;
    std::int64_t left, top;     // glyph box in root coordinates
    int columns;
    std::uint16_t colour;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        const TGlyph &g = *glyph;
        for (int j = y0; j <= y1; ++j) {
            int r = int(j - top);
            std::uint16_t *dst = root->Row(j);
            for (int i = x0; i <= x1; ++i) {
                int c = int(i - left);
                if (g.format == 1) {
                    // Column 10, for example, is bit 5 of the row's second byte.
                    if ((g.buffer[r * g.pitch + c / 8] >> (7 - c % 8)) & 1)
                        dst[i] = colour;
                } else {
                    int coverage = g.buffer[r * g.pitch + c];
                    // Coverage of 8 or less is treated as empty and leaves the background
                    // untouched.
                    if (coverage > 8)
                        dst[i] = AlphaBlendRGB555(dst[i], colour, coverage);
                }
            }
        }
    }
};

} // namespace

void Cbitmap::DrawBitmap(int dx, int dy, int w, int h, const TBitmap *source, int sx, int sy,
                         int sw, int sh, std::uint16_t key, int mode, int alpha)
{
    // Besides rejecting an origin past the source, this keeps the available size in cut above
    // zero.
    if (!source || sx >= source->width || sy >= source->height)
        return;
    // Sizes in 64 bits: a source rectangle cut at the source's edge shrinks
    // the destination with it.
    std::int64_t dw = w, dh = h, sw64 = sw, sh64 = sh;
    // With a source 100 wide, sx = 80 and sw = 40, 20 columns are available: a destination of 40
    // shrinks to 20, and one of 80 to 80 * 20 / 40 = 40, so the scale is kept.
    auto cut = [](std::int64_t origin, std::int64_t &dest, std::int64_t &src, int extent) {
        if (origin + src <= extent || src <= 0)
            return;
        std::int64_t available = extent - origin;
        dest = dest == src ? dest - (src - available) : dest * available / src;
        src = available;
    };
    cut(sx, dw, sw64, source->width);
    cut(sy, dh, sh64, source->height);
    // Must come before the steps are worked out, which divide by dw and dh.
    if (dw <= 0 || dh <= 0 || sw64 <= 0 || sh64 <= 0)
        return;
    TBitmapCopy copy;
    int ox = 0, oy = 0;
    ScreenOrigin(ox, oy);
    copy.dx = std::int64_t(ox) + dx;
    copy.dy = std::int64_t(oy) + dy;
    int sox = 0, soy = 0;
    copy.source = source->ToScreen(sox, soy);
    copy.sx = std::int64_t(sox) + sx;
    copy.sy = std::int64_t(soy) + sy;
    copy.scaled = dw != sw64 || dh != sh64;
    // Only an unscaled copy may have a negative source origin.
    if (copy.scaled && (sx < 0 || sy < 0))
        return;
    copy.xStep = sw64 * 2048 / dw;
    copy.yStep = sh64 * 2048 / dh;
    copy.key = key;
    copy.mode = mode;
    copy.alpha = alpha;
    // The walk takes coordinates relative to this node with inclusive ends, while the callback
    // works with the root coordinates stored in copy.
    WalkSpans(this, dx, dy, dx + dw - 1, dy + dh - 1, copy);
}

// The low 9 bits of packed limit the columns drawn (0..511) and the high 16 bits are the colour.
// The advanced pen position is returned even when nothing is drawn, so an empty glyph still takes
// up its advance.
int Cbitmap::DrawGlyph(const TGlyph &glyph, int penX, int baselineY, std::uint32_t packed)
{
    int limit = int(packed & 0x1FF);
    int columns = std::min(glyph.width, limit);
    if (columns > 0 && glyph.height > 0 && glyph.buffer) {
        TGlyphDraw draw{&glyph, 0, 0, columns, static_cast<std::uint16_t>(packed >> 16)};
        int ox = 0, oy = 0;
        ScreenOrigin(ox, oy);
        // glyph.top counts upwards from the baseline to the first row, so it is subtracted.
        std::int64_t gx = std::int64_t(penX) + glyph.left, gy = std::int64_t(baselineY) - glyph.top;
        draw.left = ox + gx;
        draw.top = oy + gy;
        WalkSpans(this, gx, gy, gx + columns - 1, gy + glyph.height - 1, draw);
    }
    return ClampToInt(std::int64_t(penX) + glyph.advance);
}

namespace {

// Clips a rectangle at (x, y) of a node against the node and its ancestors,
// moving the partner origin by the same amounts; ends in root coordinates.
Cbitmap *ClipUp(Cbitmap *node, std::int64_t &x, std::int64_t &y, std::int64_t &w,
                std::int64_t &h, std::int64_t &px, std::int64_t &py)
{
    for (;;) {
        // A part cut off on the left or top moves the partner too, so both rectangles keep
        // matching pixels: x = -3, w = 10, px = 5 becomes x = 0, w = 7, px = 8.
        if (x < 0) {
            w += x;
            px -= x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            py -= y;
            y = 0;
        }
        // May leave a size of zero or less, which the caller has to check.
        w = std::min<std::int64_t>(w, node->width - x);
        h = std::min<std::int64_t>(h, node->height - y);
        if (!node->parent)
            return node;
        // Converts to the parent's coordinates before the next round clips against the parent.
        x += node->x;
        y += node->y;
        node = node->parent;
    }
}

} // namespace

// Clips against both nodes and their ancestors but not against covering windows, so it also writes
// to pixels that other nodes cover.
void Cbitmap::CopyRect(Cbitmap *destination, int dx, int dy, int w, int h, Cbitmap *source,
                       int sx, int sy)
{
    if (!destination || !source || w <= 0 || h <= 0)
        return;
    std::int64_t x = dx, y = dy, cw = w, ch = h, fx = sx, fy = sy;
    Cbitmap *dRoot = ClipUp(destination, x, y, cw, ch, fx, fy);
    // The partner is now the destination, already in root coordinates; cutting the source shifts x
    // and y and shrinks the shared size further.
    Cbitmap *sRoot = ClipUp(source, fx, fy, cw, ch, x, y);
    if (cw <= 0 || ch <= 0 || !dRoot->pixels || !sRoot->pixels)
        return;
    // The source clip may have moved the destination back out of its root.
    if (x < 0 || y < 0 || x + cw > dRoot->width || y + ch > dRoot->height)
        return;
    for (std::int64_t j = 0; j < ch; ++j) {
        std::uint16_t *d = dRoot->Row(int(y + j)) + x;
        const std::uint16_t *s = sRoot->Row(int(fy + j)) + fx;
        for (std::int64_t i = 0; i < cw; ++i)
            d[i] = s[i];
    }
}

// Allocates the result when no destination is given, and the caller then owns it. The source is
// read through its own buffer, so a node without pixels yields a copy with no colour anywhere.
Cbitmap *Cbitmap::MakeGreyCopy(const TBitmap *source, Cbitmap *destination, std::uint16_t key)
{
    if (!destination)
        destination = new Cbitmap(source->width, source->height);
    if (!destination->pixels)
        return destination;
    // Pixels that are skipped below or lie outside the source stay "no colour", which DrawBitmap
    // leaves out in mode 1.
    for (int j = 0; j < destination->height; ++j)
        for (int i = 0; i < destination->width; ++i)
            destination->Row(j)[i] = 0x8000;
    if (!source->pixels)
        return destination;
    int w = std::min(source->width, destination->width);
    int h = std::min(source->height, destination->height);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            std::uint16_t p = source->Row(j)[i];
            if (p == 0x8000 || p == key)
                continue;
            // The weights add up to 64, so the shift keeps g within 0..31.
            int g = ((p & 31) * 19 + ((p >> 5) & 31) * 45) >> 6;
            // 1057 is 1 + 32 + 1024, which puts g in all three channels: 31 gives 0x7FFF, white.
            destination->Row(j)[i] = static_cast<std::uint16_t>(g * 1057);
        }
    return destination;
}
