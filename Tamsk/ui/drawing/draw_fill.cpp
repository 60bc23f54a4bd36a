// Rectangles, lines along the axes, blends, hatching, patterns, 2-bit images
// and single points.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/pixel_runs.h"
#include "Tamsk/ui/drawing/span_walk.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Columns lo..hi of rows y0..y1 in one colour; nothing when either is empty.
void FillBlock(Cbitmap *root, std::int64_t y0, std::int64_t y1, std::int64_t lo, std::int64_t hi,
               std::uint16_t colour)
{
    // An empty range returns before Row is called. TFramedRect relies on this: a framed rectangle
    // two columns wide, say left 5 and right 6, asks for an interior of columns 6 to 5.
    if (lo > hi || y0 > y1)
        return;
    const int count = int(hi - lo + 1);
    // The stride counts bytes, while p steps in 16-bit pixels, so half the stride moves p down one
    // row.
    const std::ptrdiff_t pitch = root->stride / 2;
    std::uint16_t *p = root->Row(int(y0)) + lo;
    // A single column is written directly, which spares vertical lines and border columns one run
    // call per row.
    if (count == 1) {
        for (std::int64_t j = y0; j <= y1; ++j, p += pitch)
            *p = colour;
        return;
    }
    for (std::int64_t j = y0; j <= y1; ++j, p += pitch)
        FillPixelRun(p, count, colour);
}

struct TSolidFill {
    std::uint16_t colour;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root) const
    {
        FillBlock(root, y0, y1, x0, x1, colour);
    }
};

// A rectangle with its border in one walk: in each band, the border rows, the
// border columns and the interior are filled one after the other. The corners
// are in root coordinates; the parts never overlap, so each pixel is written
// once, as when the border and the interior are drawn as separate fills.
struct TFramedRect {
    // Inclusive corners. They are 64-bit because the window origin plus an int position may not
    // fit in an int.
    std::int64_t left, top, right, bottom;
    std::uint16_t border, fill;
    bool framed;          // border and fill differ
    // When the width is one, left equals right, and this flag stops the same column from being
    // filled twice.
    bool rightColumn;     // wider than one column
    bool filled;          // the fill is a colour
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root) const
    {
        const std::int64_t lo = std::max<std::int64_t>(x0, left);
        const std::int64_t hi = std::min<std::int64_t>(x1, right);
        // Rect has already returned when both colours are kNoColour, so an unframed fill is a real
        // colour here.
        if (!framed) {
            FillBlock(root, y0, y1, lo, hi, fill);
            return;
        }
        // The band lies inside the rectangle: it holds the top or bottom row
        // when it starts or ends there.
        if (y0 == top)
            FillBlock(root, top, top, lo, hi, border);
        // A rectangle one row high has top equal to bottom; the second test keeps that row from
        // being filled twice.
        if (y1 == bottom && bottom != top)
            FillBlock(root, bottom, bottom, lo, hi, border);
        // The rows between the two border rows, cut to this band. With top 10, bottom 14 and a
        // band of rows 12 to 14, the bottom row is drawn above and 12 to 13 remain here.
        const std::int64_t m0 = std::max<std::int64_t>(y0, top + 1);
        const std::int64_t m1 = std::min<std::int64_t>(y1, bottom - 1);
        if (m0 > m1)
            return;
        // A band may cover just part of the width, so either border column is drawn only if the
        // band reaches it.
        if (left >= x0)
            FillBlock(root, m0, m1, left, left, border);
        if (rightColumn && right <= x1)
            FillBlock(root, m0, m1, right, right, border);
        if (filled)
            FillBlock(root, m0, m1, std::max<std::int64_t>(x0, left + 1),
                      std::min<std::int64_t>(x1, right - 1), fill);
    }
};

struct TBlendFill {
    std::uint16_t colour;
    int alpha;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root) const
    {
        for (int j = y0; j <= y1; ++j)
            root->BlendHLineRaw(x0, x1, j, colour, alpha);
    }
};

// Adapts a per-pixel function to the band walk. The function gets the pixel by reference along
// with its column and row in the root bitmap, not in the rectangle, so patterns based on them line
// up between neighbouring rectangles.
template <class TPixelFn>
struct TPerPixel {
    TPixelFn fn;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        for (int j = y0; j <= y1; ++j) {
            std::uint16_t *p = root->Row(j);
            for (int i = x0; i <= x1; ++i)
                fn(p[i], i, j);
        }
    }
};

template <class TPixelFn>
void WalkPixels(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                TPixelFn fn)
{
    TPerPixel<TPixelFn> op{fn};
    WalkBands(node, x0, y0, x1, y1, op);
}

void Solid(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::uint16_t colour)
{
    TSolidFill op{colour};
    WalkBands(node, x0, y0, x1, y1, op);
}

void Blend(Cbitmap *node, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::uint16_t colour, int alpha)
{
    TBlendFill op{colour, alpha};
    WalkBands(node, x0, y0, x1, y1, op);
}

// The inclusive far corner of a rectangle, in 64 bits.
std::int64_t Last(int start, int extent) { return std::int64_t(start) + extent - 1; }

} // namespace

// Both ends are inclusive and may come in either order. Alpha 255 and above overwrites the pixels;
// anything lower is blended, with no lower cut-off here.
void Cbitmap::HLine(int x0, int x1, int row, std::uint16_t colour, int alpha)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (alpha >= 255)
        Solid(this, x0, row, x1, row, colour);
    else
        Blend(this, x0, row, x1, row, colour, alpha);
}

void Cbitmap::VLine(int column, int y0, int y1, std::uint16_t colour, int alpha)
{
    if (y0 > y1)
        std::swap(y0, y1);
    if (alpha >= 255)
        Solid(this, column, y0, column, y1, colour);
    else
        Blend(this, column, y0, column, y1, colour, alpha);
}

// Snaps nearly transparent and nearly opaque values: alpha 7 draws nothing, 8 to 248 blends, and
// 249 becomes 255, which makes HLine take the solid path.
void Cbitmap::HLineBlend(int x0, int x1, int row, std::uint16_t colour, int alpha)
{
    if (alpha < 8)
        return;
    HLine(x0, x1, row, colour, alpha > 248 ? 255 : alpha);
}

void Cbitmap::VLineBlend(int column, int y0, int y1, std::uint16_t colour, int alpha)
{
    if (alpha < 8)
        return;
    VLine(column, y0, y1, colour, alpha > 248 ? 255 : alpha);
}

void Cbitmap::Rect(int rx, int ry, int w, int h, std::uint16_t border, std::uint16_t fill)
{
    if (w <= 0 || h <= 0)
        return;
    const bool framed = border != fill;
    if (!framed && fill == kNoColour)
        return;
    // The operation compares its corners with root coordinates, so the screen origin is added to
    // them here, whereas WalkBands is given the window's own coordinates.
    int ox = 0, oy = 0;
    ScreenOrigin(ox, oy);
    TFramedRect op{};
    op.left = std::int64_t(ox) + rx;
    op.top = std::int64_t(oy) + ry;
    op.right = std::int64_t(ox) + Last(rx, w);
    op.bottom = std::int64_t(oy) + Last(ry, h);
    op.border = border;
    op.fill = fill;
    op.framed = framed;
    op.rightColumn = w > 1;
    op.filled = fill != kNoColour;
    WalkBands(this, rx, ry, Last(rx, w), Last(ry, h), op);
}

void Cbitmap::FillRectAlpha(int rx, int ry, int w, int h, std::uint16_t colour, int alpha)
{
    if (w <= 0 || h <= 0 || colour == kNoColour || alpha < 8)
        return;
    if (alpha > 248)
        Solid(this, rx, ry, Last(rx, w), Last(ry, h), colour);
    else
        Blend(this, rx, ry, Last(rx, w), Last(ry, h), colour, alpha);
}

void Cbitmap::InvertRect(int rx, int ry, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // Flips the fifteen colour bits and clears the top bit, so 0x001F becomes 0x7FE0. A second
    // call brings back a pixel whose top bit was clear.
    WalkPixels(this, rx, ry, Last(rx, w), Last(ry, h),
               [](std::uint16_t &p, int, int) { p = static_cast<std::uint16_t>(~p & 0x7FFF); });
}

void Cbitmap::XorRect(int rx, int ry, int w, int h, std::uint16_t value)
{
    if (w <= 0 || h <= 0)
        return;
    // The value is applied unmasked, top bit included. Repeating the call with the same value and
    // rectangle restores the pixels.
    WalkPixels(this, rx, ry, Last(rx, w), Last(ry, h),
               [value](std::uint16_t &p, int, int) { p = static_cast<std::uint16_t>(p ^ value); });
}

void Cbitmap::FillRectHatched(int rx, int ry, int w, int h, int mask, std::uint16_t colour)
{
    if (w <= 0 || h <= 0 || colour == kNoColour)
        return;
    // The sum of column and row picks one of six mask bits, which gives diagonal stripes. At
    // column 4, row 5 the sum is 9, so bit 3 decides; where the bit is clear, the pixel stays as
    // it was.
    WalkPixels(this, rx, ry, Last(rx, w), Last(ry, h), [mask, colour](std::uint16_t &p, int i, int j) {
        if ((mask >> ((i + j) % 6)) & 1)
            p = colour;
    });
}

void Cbitmap::FillRectPattern(int rx, int ry, int w, int h, const TPattern6 &pattern,
                              TFourColours colours)
{
    // The lookup below has a period of six built in for both directions, so a pattern of another
    // size is refused.
    if (w <= 0 || h <= 0 || pattern.width != 6 || pattern.height != 6 || !pattern.rows)
        return;
    const std::uint16_t *rows = pattern.rows;
    WalkPixels(this, rx, ry, Last(rx, w), Last(ry, h), [rows, colours](std::uint16_t &p, int i, int j) {
        // A row packs six 2-bit indices with column 0 in the lowest bits. Column 8 wraps to 2 and
        // reads bits 4 and 5.
        int index = (rows[j % 6] >> (2 * (i % 6))) & 3;
        p = FourColoursAt(colours, index) & 0x7FFF;
    });
}

void Cbitmap::DrawImage2bpp(int ix, int iy, const TImage2bpp &image, TFourColours colours)
{
    if (image.width == 0 || image.height == 0 || !image.bytes)
        return;
    int sx = 0, sy = 0;
    ScreenOrigin(sx, sy);
    std::int64_t ox = std::int64_t(sx) + ix, oy = std::int64_t(sy) + iy;
    // Rows are padded to whole bytes at four pixels each, so a width of 5 takes 2 bytes.
    int rowBytes = (image.width + 3) >> 2;
    const std::uint8_t *bytes = image.bytes;
    WalkPixels(this, ix, iy, Last(ix, image.width), Last(iy, image.height),
               [=](std::uint16_t &p, int i, int j) {
                   // The walk passes root coordinates; subtracting the image's root position gives
                   // the column and row inside the image, even when its left or top part is
                   // clipped away.
                   int c = int(i - ox), r = int(j - oy);
                   // The first pixel of a byte sits in its low bits: column 6 is in byte 1, bits 4
                   // and 5.
                   int index = (bytes[r * rowBytes + (c >> 2)] >> (2 * (c & 3))) & 3;
                   std::uint16_t colour = FourColoursAt(colours, index);
                   if (colour == kNoColour)
                       return;
                   // A palette entry with its top bit set is XORed into the pixel instead of
                   // replacing it: 0x83FF over 0x001F leaves 0x03E0. The kNoColour test has to
                   // come first, so that a transparent entry gets to neither branch.
                   if (colour & 0x8000)
                       p = static_cast<std::uint16_t>((p ^ colour) & 0x7FFF);
                   else
                       p = colour;
               });
}

// Reads only from a covering bitmap that has no parent and owns pixels. If a child window covers
// the point, or nothing does, the result is kNoColour.
std::uint16_t Cbitmap::GetPixel(int px, int py)
{
    Cbitmap *owner = FindCoveringWindow(px, py);
    if (!owner || owner->parent || !owner->pixels)
        return kNoColour;
    return owner->Row(py)[px];
}

// Uses the same ownership test as GetPixel, but a point that fails it is silently ignored.
void Cbitmap::SetPixel(int px, int py, std::uint16_t colour)
{
    if (colour == kNoColour)
        return;
    Cbitmap *owner = FindCoveringWindow(px, py);
    if (owner && !owner->parent && owner->pixels)
        owner->Row(py)[px] = colour;
}
