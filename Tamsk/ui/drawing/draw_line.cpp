// Lines: the one-pixel line in 21.11 fixed point (plain and dithered), the
// sub-pixel line in 1/128 pixel (plain and XOR-patterned) and the 3D line.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/clip_segment.h"
#include "Tamsk/ui/drawing/span_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// One pixel is 2048 units, so pixel 3 spans 6144 to 8191 and a right shift by 11 gives the pixel
// back.
constexpr int kFix = 11;
constexpr std::int64_t kOne = std::int64_t(1) << kFix;

// A line being drawn, in screen coordinates with x0 <= x1.
struct TLineSetup {
    std::int64_t x0, y0, x1, y1;
    std::uint16_t colour;
    std::uint64_t word;

    // Sorts the ends by x and adds the node's screen origin (in 1 << shift units).
    void Init(Cbitmap *node, int ax, int ay, int bx, int by, std::uint16_t c, std::uint64_t w,
              int shift)
    {
        int ox = 0, oy = 0;
        node->ScreenOrigin(ox, oy);
        // Whole points are swapped, so the line keeps its shape while x1 - x0 is never negative.
        // The clipping and stepping below depend on that; y may still run either way.
        if (bx < ax) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        // The shift brings the origin into the line's own units: with shift 7, an origin of 10
        // pixels adds 1280.
        x0 = ax + (std::int64_t(ox) << shift);
        y0 = ay + (std::int64_t(oy) << shift);
        x1 = bx + (std::int64_t(ox) << shift);
        y1 = by + (std::int64_t(oy) << shift);
        colour = c;
        word = w;
    }
};

// Walks the pixels of the line inside one span, calling plot(x, y).
template <class TPlot>
void ClipToSpan(const TLineSetup &line, int sx0, int sy0, int sx1, int sy1, TPlot &&plot)
{
    // The far limits take in the last fraction of the last pixel. For sx1 = 3, R is 8191, which
    // still shifts down to 3.
    std::int64_t L = std::int64_t(sx0) << kFix, R = (std::int64_t(sx1) << kFix) + kOne - 1;
    std::int64_t T = std::int64_t(sy0) << kFix, B = (std::int64_t(sy1) << kFix) + kOne - 1;
    std::int64_t ax = line.x0 << kFix, ay = line.y0 << kFix;
    std::int64_t bx = line.x1 << kFix, by = line.y1 << kFix;
    std::int64_t dxp = line.x1 - line.x0, dyp = line.y1 - line.y0;
    // A single point has no direction and would divide by zero in the slope below, so it is
    // plotted on its own.
    if (dxp == 0 && dyp == 0) {
        if (line.x0 >= sx0 && line.x0 <= sx1 && line.y0 >= sy0 && line.y0 <= sy1)
            plot(int(line.x0), int(line.y0));
        return;
    }
    std::int64_t dx = bx - ax, dy = by - ay;
    // The longer axis moves one whole pixel per step and the other a fraction. A tie counts as
    // shallow; since the single point is already gone, the divisor is nonzero in both branches.
    // With dxp 4 and dyp 1, yStep is 512, a quarter pixel.
    bool shallow = std::llabs(dxp) >= std::llabs(dyp);
    std::int64_t xStep, yStep;
    if (shallow) {
        xStep = kOne;
        yStep = dyp * kOne / dxp;
    } else {
        yStep = dyp > 0 ? kOne : -kOne;
        xStep = dxp * kOne / dyp;
    }
    // Clip against left, right, top and bottom.
    if (bx < L || ax > R)
        return;
    // The deltas passed here are those of the whole line, taken before any clipping, so each cut
    // follows the original slope rather than that of a shortened piece.
    if (ax < L)
        MoveSegmentEnd(ax, ay, L, dx, dy);
    if (bx > R)
        MoveSegmentEnd(bx, by, R, dx, dy);
    if ((ay < T && by < T) || (ay > B && by > B))
        return;
    // The ends are sorted by x but not by y, so either one may lie above or below the span and
    // both are tested against both limits. The coordinate pairs are passed swapped because y is
    // now the one being fixed.
    if (ay < T)
        MoveSegmentEnd(ay, ax, T, dy, dx);
    if (by < T)
        MoveSegmentEnd(by, bx, T, dy, dx);
    if (ay > B)
        MoveSegmentEnd(ay, ax, B, dy, dx);
    if (by > B)
        MoveSegmentEnd(by, bx, B, dy, dx);
    // Cutting against the top or bottom also moves x, which can push the remainder outside the
    // span again.
    if (ax > R || bx < L || (ay < T && by < T) || (ay > B && by > B))
        return;
    // The fractional step is truncated and its error adds up, so a position may drift just past
    // the span. This test keeps such a position from being plotted.
    auto emit = [&](std::int64_t px, std::int64_t py) {
        if (px >= L && px <= R && py >= T && py <= B)
            plot(int(px >> kFix), int(py >> kFix));
    };
    if (shallow) {
        for (std::int64_t px = ax, py = ay; px <= bx; px += xStep, py += yStep)
            emit(px, py);
        return;
    }
    // A rising line is walked from its upper end instead. xStep keeps its sign, as it is already
    // the change of x per row downwards: dxp 2 and dyp -4 give -1024, half a pixel left per row.
    if (yStep < 0) {
        std::swap(ax, bx);
        std::swap(ay, by);
        yStep = kOne;
    }
    for (std::int64_t px = ax, py = ay; py <= by; px += xStep, py += yStep)
        emit(px, py);
}

struct TPlainLine {
    TLineSetup line;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        std::uint16_t c = line.colour;
        ClipToSpan(line, x0, y0, x1, y1, [&](int px, int py) { root->Row(py)[px] = c; });
    }
};

template <class TOp>
void WalkLine(Cbitmap *node, int x0, int y0, int x1, int y1, TOp &op)
{
    // The box is in the window's coordinates and built from unsorted ends, while the operation
    // already holds root coordinates.
    WalkSpans(node, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), op);
}

// ---- sub-pixel lines ---------------------------------------------------------

constexpr int kSub = 7;
constexpr std::int64_t kSubOne = 128;

// Visits every pixel that the exact segment crosses, four-connected.
template <class TPlot>
void FineSpan(const TLineSetup &line, int sx0, int sy0, int sx1, int sy1, TPlot &&plot)
{
    std::int64_t ax = line.x0, ay = line.y0, bx = line.x1, by = line.y1;
    if (!ClipSegmentToRect(std::int64_t(sx0) * kSubOne, std::int64_t(sy0) * kSubOne,
                           std::int64_t(sx1) * kSubOne + kSubOne - 1,
                           std::int64_t(sy1) * kSubOne + kSubOne - 1, ax, ay, bx, by))
        return;
    auto emit = [&](std::int64_t px, std::int64_t py) {
        if (px >= sx0 && px <= sx1 && py >= sy0 && py <= sy1)
            plot(int(px), int(py));
    };
    // Shifting rounds down, so -1 falls in pixel -1 rather than pixel 0.
    std::int64_t cx = ax >> kSub, cy = ay >> kSub, ex = bx >> kSub, ey = by >> kSub;
    std::int64_t dx = bx - ax, dy = by - ay;
    std::int64_t sy = dy < 0 ? -1 : 1, ady = dy < 0 ? -dy : dy;
    bool shallow = dx >= ady;
    // Positions measured from the centre of the start's sub-pixel cell, in
    // half sub-pixel units.
    std::int64_t px2 = 2 * ax + 1, py2 = 2 * ay + 1;
    // Each step changes just one coordinate by one, so the count is the sum of both distances.
    // From pixel (2,3) to (5,1) that is 5 steps and 6 visited pixels.
    std::int64_t steps = (ex - cx) + (ey > cy ? ey - cy : cy - ey);
    emit(cx, cy);
    for (std::int64_t n = 0; n < steps; ++n) {
        bool stepX;
        // Once an axis has reached its last pixel only the other one moves, so the walk ends
        // exactly on the end pixel.
        if (cx == ex)
            stepX = false;
        else if (cy == ey)
            stepX = true;
        else {
            // Distances to the next pixel border on each axis, in half sub-pixels. From ax = 130,
            // px2 is 261 and cx is 1, so toX is 512 - 261 = 251. They are compared by
            // cross-multiplying, which needs no division and loses nothing to rounding.
            std::int64_t toX = 2 * kSubOne * (cx + 1) - px2;
            std::int64_t toY = sy > 0 ? 2 * kSubOne * (cy + 1) - py2 : py2 - 2 * kSubOne * cy;
            // Compare toX / dx with toY / ady; a corner goes to the minor axis first.
            std::int64_t lhs = toX * ady, rhs = toY * dx;
            stepX = shallow ? lhs < rhs : lhs <= rhs;
        }
        if (stepX)
            ++cx;
        else
            cy += sy;
        emit(cx, cy);
    }
}

struct TFineLine {
    TLineSetup line;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        std::uint16_t c = line.colour;
        FineSpan(line, x0, y0, x1, y1, [&](int px, int py) { root->Row(py)[px] = c; });
    }
};

// Rotates a 12-bit mask left. The remainder of a negative phase is negative, so 12 is added and -1
// becomes 11. Mask 0x801 with phase 1 gives 0x003, the top bit coming round to bit 0.
int Rotate12(int mask, int phase)
{
    phase %= 12;
    if (phase < 0)
        phase += 12;
    mask &= 0xFFF;
    return ((mask << phase) | (mask >> (12 - phase))) & 0xFFF;
}

struct TXorLine {
    TLineSetup line;
    std::uint16_t v0, v1;
    int columns, rows;
    void operator()(int x0, int y0, int x1, int y1, Cbitmap *root)
    {
        FineSpan(line, x0, y0, x1, y1, [&](int px, int py) {
            // The pattern is fixed to root coordinates. Equal column and row bits select v0,
            // different ones v1, so two masks of 0x03F make a chequerboard of six-pixel squares.
            // FineSpan's path does not return to a pixel within a span, which matters because a
            // second XOR would undo the first.
            bool same = ((columns >> (px % 12)) & 1) == ((rows >> (py % 12)) & 1);
            std::uint16_t &p = root->Row(py)[px];
            p = static_cast<std::uint16_t>(p ^ (same ? v0 : v1));
        });
    }
};

template <class TOp>
void WalkFineLine(Cbitmap *node, int x0, int y0, int x1, int y1, TOp &op)
{
    // WalkSpans needs whole pixels, so the 1/128 units are divided out; the operation keeps the
    // fine coordinates.
    WalkSpans(node, std::min(x0, x1) / 128, std::min(y0, y1) / 128, std::max(x0, x1) / 128,
              std::max(y0, y1) / 128, op);
}

// ---- 3D line -------------------------------------------------------------------

struct TLine3D {
    std::int64_t x0, y0, x1, y1;
    std::uint16_t colour;
    void operator()(int sx0, int sy0, int sx1, int sy1, Cbitmap *root)
    {
        // Clipping changes the ends, so it works on copies and the next span starts again from the
        // whole line.
        std::int64_t ax = x0, ay = y0, bx = x1, by = y1;
        if (!ClipSegmentToRect(sx0, sy0, sx1, sy1, ax, ay, bx, by))
            return;
        std::int64_t dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
        int stepX = bx >= ax ? 1 : -1, stepY = by >= ay ? 1 : -1;
        std::int64_t px = ax, py = ay;
        auto put = [&]() {
            if (px >= sx0 && px <= sx1 && py >= sy0 && py <= sy1)
                root->Row(int(py))[px] = colour;
        };
        if (dx >= dy) {
            // Starting at half the long side centres the minor steps. With dx 4 and dy 1 the error
            // goes 2, 1, 0, -1, so three pixels are drawn before y moves and two after. When both
            // distances are 0, the loop runs once and draws one pixel.
            std::int64_t error = dx / 2;
            for (std::int64_t n = 0; n <= dx; ++n, px += stepX) {
                put();
                error -= dy;
                if (error < 0) {
                    py += stepY;
                    error += dx;
                }
            }
        } else {
            std::int64_t error = dy / 2;
            for (std::int64_t n = 0; n <= dy; ++n, py += stepY) {
                put();
                error -= dx;
                if (error < 0) {
                    px += stepX;
                    error += dy;
                }
            }
        }
    }
};

} // namespace

void Cbitmap::DrawLine(int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    TPlainLine op;
    op.line.Init(this, x0, y0, x1, y1, colour, 0, 0);
    WalkLine(this, x0, y0, x1, y1, op);
}

void Cbitmap::DrawLineFine(int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    TFineLine op;
    op.line.Init(this, x0, y0, x1, y1, colour, 0, kSub);
    WalkFineLine(this, x0, y0, x1, y1, op);
}

void Cbitmap::DrawLineXorPattern(int x0, int y0, int x1, int y1, std::uint16_t xor0,
                                 std::uint16_t xor1, std::uint32_t masks, int xPhase, int yPhase)
{
    TXorLine op;
    op.line.Init(this, x0, y0, x1, y1, 0, 0, kSub);
    // Masking to fifteen bits leaves the top bit of the target pixels unchanged.
    op.v0 = xor0 & 0x7FFF;
    op.v1 = xor1 & 0x7FFF;
    // The low 12 bits of masks describe columns and bits 16 to 27 describe rows; each half is
    // rotated by its own phase.
    op.columns = Rotate12(int(masks & 0xFFF), xPhase);
    op.rows = Rotate12(int((masks >> 16) & 0xFFF), yPhase);
    WalkFineLine(this, x0, y0, x1, y1, op);
}

void Cbitmap::DrawLine3D(int x0, int y0, int, int x1, int y1, int, std::uint16_t colour0,
                         std::uint16_t, int alpha, std::uint8_t *)
{
    if (alpha < 8)
        return;
    int ox = 0, oy = 0;
    ScreenOrigin(ox, oy);
    TLine3D op{std::int64_t(x0) + ox, std::int64_t(y0) + oy, std::int64_t(x1) + ox,
               std::int64_t(y1) + oy, colour0};
    // Starting from the left end makes the rounding the same whichever end the caller names first.
    if (op.x1 < op.x0) {
        std::swap(op.x0, op.x1);
        std::swap(op.y0, op.y1);
    }
    WalkLine(this, x0, y0, x1, y1, op);
}
