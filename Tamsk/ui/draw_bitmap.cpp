// Copies between bitmaps: the clipped and scaled DrawBitmap, glyphs, the raw
// CopyRect and the grey copy.
#include "Tamsk/ui/bitmap.h"
#include "Tamsk/ui/colour.h"
#include "Tamsk/ui/span_walk.h"

#include <algorithm>

namespace {

// Pixel copier handed to WalkSpans. It is called with inclusive rectangles in root coordinates and
// maps each destination pixel back to a source pixel, so a split into several rectangles does not
// shift the picture.
struct TBitmapCopy {
    int dx, dy;                 // destination origin (root coordinates)
    const TBitmap *source;      // the source's root
    int sx, sy;                 // source origin in the source root
    int xStep, yStep;           // 11-bit fixed point
    bool scaled;
    std::uint16_t key;
    int mode, alpha;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        if (!source->pixels)
            return;
        for (int j = y0; j <= y1; ++j) {
            int row;
            if (scaled) {
                // Adding half a step samples the middle of the source area. Shrinking 100 rows to
                // 50 gives a step of 4096, so destination row 3 reads (3 * 4096 + 2048) >> 11 = 7.
                // The 64-bit product avoids overflow.
                row = sy + int((std::int64_t(j - dy) * yStep + yStep / 2) >> 11);
                // A source window may reach past its root's edge. The scaled path then repeats the
                // last row or column, while the unscaled path skips such pixels.
                row = std::min(row, source->height - 1);
            } else {
                row = sy + (j - dy);
                if (row < 0 || row >= source->height)
                    continue;
            }
            const std::uint16_t *src = source->Row(row);
            std::uint16_t *dst = root->Row(j);
            for (int i = x0; i <= x1; ++i) {
                int column;
                if (scaled) {
                    column = sx + int((std::int64_t(i - dx) * xStep + xStep / 2) >> 11);
                    column = std::min(column, source->width - 1);
                } else {
                    column = sx + (i - dx);
                    if (column < 0 || column >= source->width)
                        continue;
                }
                std::uint16_t p = src[column];
                // Mode 1 skips pixels with bit 15 set and pixels equal to key. Mode 0 copies
                // everything as it is. Other modes paint key where bit 15 is set, so key is then a
                // background colour.
                if (mode == 1) {
                    if ((p & 0x8000) || p == key)
                        continue;
                } else if (mode != 0 && (p & 0x8000))
                    p = key;
                // From 247 upwards alpha counts as opaque and the destination is not read.
                dst[i] = alpha >= 247 ? p : AlphaBlendRGB555(dst[i], p, alpha);
            }
        }
    }
};

// Glyph painter for WalkSpans. The glyph box is kept in root coordinates, so subtracting left and
// top from a span position gives the glyph's column and row even when the span starts inside the
// glyph.
struct TGlyphDraw {
    const TGlyph *glyph;
    int left, top, columns;     // glyph box in root coordinates
    std::uint16_t colour;

    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        const TGlyph &g = *glyph;
        for (int j = y0; j <= y1; ++j) {
            int r = j - top;
            std::uint16_t *dst = root->Row(j);
            for (int i = x0; i <= x1; ++i) {
                int c = i - left;
                if (g.format == 1) {
                    // One bit per pixel, leftmost in the highest bit: column 10 is byte 1, shifted
                    // right by 5.
                    if ((g.buffer[r * g.pitch + c / 8] >> (7 - c % 8)) & 1)
                        dst[i] = colour;
                } else {
                    int coverage = g.buffer[r * g.pitch + c];
                    // Coverage of 8 or less leaves the background as it is.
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
    if (!source || sx >= source->width || sy >= source->height)
        return;
    // Cutting the source must cut the destination in proportion, or the picture would stretch.
    // With 10 of 20 columns available and w = 40, w becomes 20 and the step stays 1024. Unscaled
    // copies lose the same count on both sides.
    if (sx + sw > source->width) {
        int available = source->width - sx;
        w = w == sw ? w - (sw - available) : int(std::int64_t(w) * available / sw);
        sw = available;
    }
    if (sy + sh > source->height) {
        int available = source->height - sy;
        h = h == sh ? h - (sh - available) : int(std::int64_t(h) * available / sh);
        sh = available;
    }
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    TBitmapCopy copy;
    ScreenOrigin(copy.dx, copy.dy);
    copy.dx += dx;
    copy.dy += dy;
    copy.sx = sx;
    copy.sy = sy;
    // ToScreen adds the source's offsets to copy.sx and copy.sy, so both must be set before this
    // call. Pixels are then read from the source's root, because a linked child has no buffer.
    copy.source = source->ToScreen(copy.sx, copy.sy);
    copy.scaled = w != sw || h != sh;
    // The scaled path clamps only at the far edges, so a negative origin draws nothing. The
    // unscaled path tests both edges for each pixel and accepts one.
    if (copy.scaled && (sx < 0 || sy < 0))
        return;
    copy.xStep = int(std::int64_t(sw) * 2048 / w);
    copy.yStep = int(std::int64_t(sh) * 2048 / h);
    copy.key = key;
    copy.mode = mode;
    copy.alpha = alpha;
    // The rectangle is in this bitmap's coordinates, while copy holds root coordinates, as the
    // spans do.
    WalkSpans(this, dx, dy, dx + w - 1, dy + h - 1, copy);
}

int Cbitmap::DrawGlyph(const TGlyph &glyph, int penX, int baselineY, std::uint32_t packed)
{
    // The low 9 bits of packed limit the columns drawn, and the high 16 bits are the colour.
    int limit = int(packed & 0x1FF);
    int columns = std::min(glyph.width, limit);
    if (columns > 0 && glyph.height > 0 && glyph.buffer) {
        TGlyphDraw draw{&glyph, 0, 0, columns, static_cast<std::uint16_t>(packed >> 16)};
        int ox = 0, oy = 0;
        ScreenOrigin(ox, oy);
        // glyph.top counts upwards from the baseline, hence the subtraction.
        int gx = penX + glyph.left, gy = baselineY - glyph.top;
        draw.left = ox + gx;
        draw.top = oy + gy;
        WalkSpans(this, gx, gy, gx + columns - 1, gy + glyph.height - 1, draw);
    }
    // The pen advances even when nothing was drawn, so blank or cut glyphs keep their spacing.
    return penX + glyph.advance;
}

namespace {

// Clips a rectangle at (x, y) of a node against the node and its ancestors,
// moving the partner origin by the same amounts; ends in root coordinates.
Cbitmap *ClipUp(Cbitmap *node, int &x, int &y, int &w, int &h, int &px, int &py)
{
    for (;;) {
        // With x = -3 and w = 10, w becomes 7 and the partner moves 3 to the right. This repeats
        // at each level, since a node's own offset can make x negative again.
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
        w = std::min(w, node->width - x);
        h = std::min(h, node->height - y);
        if (!node->parent)
            return node;
        x += node->x;
        y += node->y;
        node = node->parent;
    }
}

} // namespace

void Cbitmap::CopyRect(Cbitmap *destination, int dx, int dy, int w, int h, Cbitmap *source,
                       int sx, int sy)
{
    if (!destination || !source)
        return;
    Cbitmap *dRoot = ClipUp(destination, dx, dy, w, h, sx, sy);
    // The second clip moves dx and dy, already in root coordinates, forward by what it takes off w
    // and h. The destination therefore stays within the bounds found by the first clip.
    Cbitmap *sRoot = ClipUp(source, sx, sy, w, h, dx, dy);
    if (w <= 0 || h <= 0 || !dRoot->pixels || !sRoot->pixels)
        return;
    // Copies without regard to windows lying over either area.
    for (int j = 0; j < h; ++j) {
        std::uint16_t *d = dRoot->Row(dy + j) + dx;
        const std::uint16_t *s = sRoot->Row(sy + j) + sx;
        for (int i = 0; i < w; ++i)
            d[i] = s[i];
    }
}

// Source and destination must be different bitmaps, because the destination is wiped before the
// source is read. A destination created here belongs to the caller.
Cbitmap *Cbitmap::MakeGreyCopy(const TBitmap *source, Cbitmap *destination, std::uint16_t key)
{
    if (!destination)
        destination = new Cbitmap(source->width, source->height);
    if (!destination->pixels)
        return destination;
    // Starting from 0x8000 leaves key pixels, transparent pixels and any area beyond the source
    // transparent.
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
            // The weights 19 and 45 add up to 64, so the shift by 6 keeps g within 0 to 31. Bits
            // 10 to 14 do not count.
            int g = ((p & 31) * 19 + ((p >> 5) & 31) * 45) >> 6;
            // 1057 is 1 + 32 + 1024, which repeats g in all three channels: 31 gives 0x7FFF.
            destination->Row(j)[i] = static_cast<std::uint16_t>(g * 1057);
        }
    return destination;
}
