/*
 * Draws a picture, scaled through a fixed-point map, straight into the screen rows under a window.
 * DrawStretchedFramebuffer maps the picture's edges, clips them to the window, lets TFootprints
 * work out in advance which picture cells the window columns and rows sample, and passes a
 * TStretchJob through ForEachVisibleSpan to DrawSpan. DrawSpan sends rows that cross the picture
 * to DrawPictureRow and leaves the others to PixelAt. The footprint tables count from job.left and
 * job.top, so those edges and the ranges given to Build have to stay equal.
 */
#include "Tamsk/plot/drawing/stretch_map.h"

#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/ui/drawing/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr TBcdReal kTwoTo28 = RealLiteral("268435456");

// (19 r + 37 g + 8 b) div 64 above 15.
bool IsLight(std::uint16_t c)
{
    // The weights add up to 64, so white gives 31 and the limit of 15 lies halfway. Pure green
    // gives 37 * 31 / 64 = 17 and counts as light; pure red gives 19 * 31 / 64 = 9 and counts as
    // dark.
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    return (19 * r + 37 * g + 8 * b) / 64 > 15;
}

std::uint16_t ChannelMinMax(std::uint16_t a, std::uint16_t b, bool minimum)
{
    // The three 5-bit channels are compared separately, so the result can be a colour that neither
    // input has: the minimum of 0x7C00 and 0x03E0 is 0, the maximum 0x7FE0. Bit 15 is dropped.
    std::uint16_t out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const int ca = (a >> shift) & 31, cb = (b >> shift) & 31;
        out |= static_cast<std::uint16_t>((minimum ? std::min(ca, cb) : std::max(ca, cb)) << shift);
    }
    return out;
}

// The picture cells a run of window cells samples: for each window cell
// the first and last picture cell of its footprint (one cell when not
// shrinking), clamped to the picture.
struct TFootprints {
    std::vector<std::int32_t> first, last;

    // Fills both tables for window cells from..to inclusive, entry 0 belonging to from. It needs
    // to >= from and size >= 1, since the clamp range 0..size - 1 must not be empty.
    void Build(const TStretchMap &map, bool xAxis, std::int64_t from, std::int64_t to, int size, bool shrinking)
    {
        const std::size_t n = static_cast<std::size_t>(to - from + 1);
        first.resize(n);
        last.resize(n);
        for (std::int64_t b = from; b <= to; ++b) {
            const std::int64_t s0 = xAxis ? map.InverseX(b) : map.InverseY(b);
            // When shrinking, a footprint ends just before the cell where the next window cell
            // starts. With r = 2 and offset 0, window cell 3 starts at 6 and cell 4 at 8, so cell
            // 3 covers 6..7. The max keeps at least one cell.
            std::int64_t s1 = s0;
            if (shrinking)
                s1 = std::max(s0, (xAxis ? map.InverseX(b + 1) : map.InverseY(b + 1)) - 1);
            const std::size_t i = static_cast<std::size_t>(b - from);
            // Both slopes are truncated separately, so mapping back can land just outside the
            // picture; the clamp keeps the later row and column reads in bounds.
            first[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(s0, 0, size - 1));
            last[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(s1, 0, size - 1));
        }
    }
};

struct TStretchJob {
    const TStretchMap *map;
    const TBitmap *picture;
    std::uint16_t background;
    int originX, originY;              // the window's screen position
    std::int64_t left, top, right, bottom;   // mapped picture, inclusive, window coordinates
    bool shrinking;
    bool minimum;
    TFootprints columns, rows;         // over left..right and top..bottom
};

// Outside the picture's rows, or the frame drawn without a picture.
std::uint16_t PixelAt(const TStretchJob &job, std::int64_t wx, std::int64_t wy)
{
    // With a picture, DrawSpan sends only rows above or below it here, so background is right
    // whatever wx is.
    if (job.picture || wx < job.left || wx > job.right || wy < job.top || wy > job.bottom)
        return job.background;
    // Without a picture the rectangle is not clipped to the window, so a frame side that falls
    // outside simply does not show, and no false edge is drawn along the window's border.
    const bool edge = wx == job.left || wx == job.right || wy == job.top || wy == job.bottom;
    return edge ? StretchFrameColour : job.background;
}

// One row of a span inside the picture's rows: background bands on either
// side, the picture's cells between them.
void DrawPictureRow(const TStretchJob &job, std::uint16_t *row, std::int64_t wy, int x0, int x1)
{
    // Screen x becomes window x by subtracting originX; from..to is the part of the span that the
    // picture covers, and it may be empty.
    const std::int64_t from = std::max<std::int64_t>(x0 - job.originX, job.left);
    const std::int64_t to = std::min<std::int64_t>(x1 - job.originX, job.right);
    // The bands are painted before the empty test below, so a span lying wholly beside the picture
    // still gets its background.
    for (int x = x0; x <= x1; ++x) {
        const std::int64_t wx = x - job.originX;
        if (wx < from || wx > to)
            row[x] = job.background;
    }
    if (from > to)
        return;
    const std::size_t cy = static_cast<std::size_t>(wy - job.top);
    const std::int32_t *first = job.columns.first.data(), *last = job.columns.last.data();
    // The tables start at the clipped left edge, while this span may start further right; base is
    // the distance between them.
    const std::size_t base = static_cast<std::size_t>(from - job.left);
    std::uint16_t *out = row + (from + job.originX);
    const std::size_t n = static_cast<std::size_t>(to - from + 1);
    // Enlarging, or scale 1, needs one source row and one lookup per pixel. With r = 1/2 and
    // offset 0, window cells 0 to 3 read picture cells 0, 0, 1, 1.
    if (!job.shrinking) {
        const std::uint16_t *source = job.picture->Row(job.rows.first[cy]);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = source[first[base + i]];
        return;
    }
    const int y0 = job.rows.first[cy], y1 = job.rows.last[cy];
    for (std::size_t i = 0; i < n; ++i) {
        // The search starts from a real cell of the footprint, so no artificial extreme can leak
        // into the result. The work for one pixel grows with the area of its footprint.
        std::uint16_t colour = job.picture->Row(y0)[first[base + i]];
        for (int y = y0; y <= y1; ++y) {
            const std::uint16_t *source = job.picture->Row(y);
            for (int x = first[base + i]; x <= last[base + i]; ++x)
                colour = ChannelMinMax(colour, source[x], job.minimum);
        }
        out[i] = colour;
    }
}

// Spans come in root's coordinates with both ends inclusive. The row test has to precede
// DrawPictureRow, which uses wy - job.top as a table index without checking it.
void DrawSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    const TStretchJob &job = *static_cast<const TStretchJob *>(data);
    for (int y = y0; y <= y1; ++y) {
        std::uint16_t *row = root->Row(y);
        const std::int64_t wy = y - job.originY;
        if (job.picture && wy >= job.top && wy <= job.bottom) {
            DrawPictureRow(job, row, wy, x0, x1);
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            row[x] = PixelAt(job, x - job.originX, wy);
    }
}

} // namespace

std::int64_t TStretchMap::Apply(std::uint32_t slope, std::int64_t offset, std::int64_t a)
{
    // The slope is widened before the multiplication, so the product is formed in 64 bits.
    // Shifting the magnitude rounds towards zero: -1.5 becomes -1, where a plain shift of the
    // negative number would give -2.
    const std::int64_t s = static_cast<std::int64_t>(slope) * a + offset;
    return s < 0 ? -((-s) >> StretchFractionBits) : s >> StretchFractionBits;
}

std::uint32_t StretchSlopeFromReal(const TBcdReal &v)
{
    // These kinds are settled before the conversion, so RealToUInt64 sees neither an undefined, a
    // negative nor an infinite value.
    if (v.kind == KindUndefined || v.kind == KindMinusInfinity || realv::IsNegative(v))
        return 0;
    if (v.kind == KindPlusInfinity)
        return 0xFFFFFFFFu;
    const std::uint64_t n = RealToUInt64(&v);
    // A 4.28 slope stays below 16. With r = 1/32 the quotient is 2^33, which saturates to all ones
    // instead of wrapping to 0.
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
}

TStretchMap TStretchMap::Make(const TBcdReal &r, int px, int py, int qx, int qy)
{
    TStretchMap m;
    m.slope = StretchSlopeFromReal(realv::Div(kTwoTo28, r));
    m.inverseSlope = StretchSlopeFromReal(realv::Mul(kTwoTo28, r));
    const std::int64_t one = StretchOne;
    // The offsets use the truncated slope, not r, so px maps exactly to qx whatever was lost in
    // truncation. With r = 2, px = 10 and qx = 100 the slope is 2^27 and the offset 95 * 2^28, so
    // MapX(10) = 100 and MapX(12) = 101.
    m.xOffset = qx * one - px * static_cast<std::int64_t>(m.slope);
    m.yOffset = qy * one - py * static_cast<std::int64_t>(m.slope);
    m.inverseXOffset = px * one - qx * static_cast<std::int64_t>(m.inverseSlope);
    m.inverseYOffset = py * one - qy * static_cast<std::int64_t>(m.inverseSlope);
    return m;
}

void DrawStretchedFramebuffer(Cbitmap *window, const TBitmap *picture, const TStretchMap &map,
                              std::uint16_t background)
{
    if (!window || window->width <= 0 || window->height <= 0)
        return;
    const bool hasPicture = picture && picture->pixels && picture->width > 0 && picture->height > 0;
    const int width = hasPicture ? picture->width : window->width;
    const int height = hasPicture ? picture->height : window->height;
    TStretchJob job;
    job.map = &map;
    job.picture = hasPicture ? picture : nullptr;
    job.background = background;
    window->ScreenOrigin(job.originX, job.originY);
    // At scale 1 with zero offsets, a picture 320 wide gets left 0 and right 321 - 2 = 319, its
    // last column.
    job.left = map.MapX(0);
    job.top = map.MapY(0);
    // The far edges map one past the last cell (width + 1, exclusive).
    job.right = map.MapX(width + 1) - 2;
    job.bottom = map.MapY(height + 1) - 2;
    job.shrinking = map.slope < StretchOne;
    job.minimum = IsLight(background);
    // Only the part inside the window is ever sampled.
    const std::int64_t cl = std::max<std::int64_t>(job.left, 0), cr = std::min<std::int64_t>(job.right, window->width - 1);
    const std::int64_t ct = std::max<std::int64_t>(job.top, 0), cb = std::min<std::int64_t>(job.bottom, window->height - 1);
    if (cl > cr || ct > cb) {
        // With left above right and top above bottom, the range tests in DrawSpan and PixelAt fail
        // for any cell, so the footprint tables, left empty here, are not read.
        job.left = job.top = 1;
        job.right = job.bottom = 0;   // misses the window: background only
    } else if (job.picture) {
        // The clipped edges replace the mapped ones because DrawPictureRow subtracts them to index
        // the tables built just below.
        job.left = cl;
        job.right = cr;
        job.top = ct;
        job.bottom = cb;
        job.columns.Build(map, true, cl, cr, width, job.shrinking);
        job.rows.Build(map, false, ct, cb, height, job.shrinking);
    }
    window->ForEachVisibleSpan(0, 0, window->width - 1, window->height - 1, &job, DrawSpan);
}
