/*
 * Fills, hatches, reads and shifts bit planes. A plane is a sequence of strips 32 pixels wide;
 * each strip stores one word per pixel row from top to bottom, with bit 0 leftmost. Rectangle
 * operations clip first and then change words under a mask in ForEachWord, while block shifts move
 * entire words and need no masks.
 */
#include "Tamsk/plot/implicit/onion.h"

#include <algorithm>
#include <cstring>

namespace {

// The rectangle clipped to the plane; false when nothing is left.
bool Clip(TPlaneShape shape, TOnionRect &r)
{
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, shape.Width());
    r.y1 = std::min(r.y1, shape.Height());
    return !r.Empty();
}

// The bits of columns [a, b) of one strip (0 <= a < b <= 32).
std::uint32_t StripMask(int a, int b)
{
    // Shifting a 32-bit value by 32 is undefined, so a full right edge is handled apart. Columns
    // [4, 8) give 0xFF & ~0xF = 0xF0.
    const std::uint32_t upper = b >= 32 ? 0xFFFFFFFFu : (1u << b) - 1;
    return upper & ~((1u << a) - 1);
}

template <class TOp>
void ForEachWord(std::uint32_t *plane, TPlaneShape shape, TOnionRect r, TOp op)
{
    if (!plane || !Clip(shape, r))
        return;
    // Columns [30, 70) touch strips 0 to 2, with local ranges [30, 32), [0, 32) and [0, 6). The
    // last strip comes from x1 - 1 because x1 is exclusive.
    for (int strip = r.x0 >> 5; strip <= (r.x1 - 1) >> 5; ++strip) {
        const int a = std::max(r.x0 - 32 * strip, 0);
        const int b = std::min(r.x1 - 32 * strip, 32);
        const std::uint32_t mask = StripMask(a, b);
        std::uint32_t *column = plane + std::size_t(strip) * 32u * shape.rows;
        for (int y = r.y0; y < r.y1; ++y)
            op(column[y], mask, strip, y);
    }
}

} // namespace

void PlaneSetRect(std::uint32_t *plane, TPlaneShape shape, TOnionRect r, bool on)
{
    ForEachWord(plane, shape, r, [on](std::uint32_t &w, std::uint32_t mask, int, int) {
        w = on ? (w | mask) : (w & ~mask);
    });
}

// The hatch is XORed in, so a second call with the same rectangle and pattern restores the plane.
void PlaneHatchRect(std::uint32_t *plane, TPlaneShape shape, TOnionRect r, int pattern)
{
    // The bits of a word whose (x + y) mod 6 lies in the pattern, by the
    // phase (32 strip + y) mod 6 of its bit 0.
    std::uint32_t phaseMasks[6];
    for (int phase = 0; phase < 6; ++phase) {
        std::uint32_t m = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (pattern & (1 << ((phase + bit) % 6)))
                m |= 1u << bit;
        phaseMasks[phase] = m;
    }
    ForEachWord(plane, shape, r, [&](std::uint32_t &w, std::uint32_t mask, int strip, int y) {
        // Clipping has made strip and y non-negative, so the remainder is a valid index. Strip 1
        // at y = 3 has phase 35 mod 6 = 5; pattern 1 then sets bit 1, pixel x = 33, where x + y =
        // 36.
        w ^= mask & phaseMasks[(32 * strip + y) % 6];
    });
}

void PlaneSetPixel(std::uint32_t *plane, TPlaneShape shape, int x, int y, bool on)
{
    if (!plane || x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height())
        return;
    std::uint32_t &w = plane[shape.WordOf(x, y)];
    const std::uint32_t bit = 1u << (x & 31);
    w = on ? (w | bit) : (w & ~bit);
}

bool PlaneGetPixel(const std::uint32_t *plane, TPlaneShape shape, int x, int y)
{
    if (!plane || x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height())
        return false;
    return (plane[shape.WordOf(x, y)] >> (x & 31)) & 1u;
}

void PlaneShiftBlocks(std::uint32_t *plane, TPlaneShape shape, int dx, int dy, std::uint32_t fill)
{
    if (!plane || (dx == 0 && dy == 0))
        return;
    const int height = shape.Height();
    const std::size_t stripWords = std::size_t(height);
    // Strips move by dx, rows within each strip by 32 dy.
    const int rowShift = 32 * dy;
    auto moveStrip = [&](int to, int from) {
        std::uint32_t *dst = plane + std::size_t(to) * stripWords;
        if (from < 0 || from >= shape.cols) {
            std::fill(dst, dst + stripWords, fill);
            return;
        }
        const std::uint32_t *src = plane + std::size_t(from) * stripWords;
        // A shift by the full height or more leaves nothing to copy, and the lengths below would
        // not be positive.
        if (rowShift >= height || -rowShift >= height) {
            std::fill(dst, dst + stripWords, fill);
        } else if (rowShift >= 0) {
            // Source and destination overlap when dx is 0, hence memmove; the fill must follow it,
            // or it would overwrite rows still to be copied.
            std::memmove(dst + rowShift, src, (height - rowShift) * sizeof(std::uint32_t));
            std::fill(dst, dst + rowShift, fill);
        } else {
            std::memmove(dst, src - rowShift, (height + rowShift) * sizeof(std::uint32_t));
            std::fill(dst + height + rowShift, dst + height, fill);
        }
    };
    // Strips are visited so that each source is read before it is overwritten. With dx = 1 and
    // three strips, 2 takes 1, 1 takes 0, and 0 is filled.
    if (dx > 0)
        for (int s = shape.cols - 1; s >= 0; --s)
            moveStrip(s, s - dx);
    else
        for (int s = 0; s < shape.cols; ++s)
            moveStrip(s, s - dx);
}
