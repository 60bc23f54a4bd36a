// Random shapes drawn through the span walker into a window with windows on
// top of it must equal a naive renderer that decides every pixel on its own
// and then keeps only the pixels the window really shows.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

namespace {

// The window under test and what lies over it, in screen coordinates.
constexpr int kPanelX = 30, kPanelY = 20, kPanelW = 200, kPanelH = 150;

// Colour that the naive renderer gives pixel (x, y) of the panel, given the old one.
using TReference = std::function<std::optional<std::uint16_t>(int x, int y, std::uint16_t old)>;

// Check() builds the expected screen from the state before the call, then draws, then compares the
// whole screen. A stray write outside the panel, or into a window that hides part of it, therefore
// fails as well as a wrong pixel inside.
class DrawReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Order matters: of the two siblings the one created first lies on top, so cover must come
        // before panel. It hides panel columns 120 to 179 in rows 0 to 69.
        cover = new Cwindow(&root, 150, 0, 60, 90);          // over the panel's right part
        panel = new Cwindow(&root, kPanelX, kPanelY, kPanelW, kPanelH);
        child = new Cwindow(panel, 20, 100, 40, 30);         // the panel's own child
    }
    void TearDown() override
    {
        delete child;
        delete panel;
        delete cover;
    }
    bool Visible(int sx, int sy) const
    {
        // Window positions are relative to the parent, so ox and oy give the parent's screen
        // origin: 0 for the root's children and the panel's corner for child. A hidden window
        // contains no point and so covers nothing.
        auto in = [&](const Cbitmap *n, int ox, int oy) {
            return !n->IsHidden() && sx >= ox + n->x && sx < ox + n->x + n->width &&
                   sy >= oy + n->y && sy < oy + n->y + n->height;
        };
        return in(panel, 0, 0) && !in(cover, 0, 0) && !in(child, kPanelX, kPanelY);
    }
    void Paint(std::mt19937 &rng)
    {
        // Takes one value from rng, whatever the screen size, and expands it with a cheap
        // generator. The noise makes missed and stray writes visible and gives blends varied old
        // colours. The upper half of the state is used because the low bits of such a generator
        // repeat quickly, and bit 15 stays clear.
        std::uint32_t state = rng() | 1;
        for (int j = 0; j < kScreenH; ++j)
            for (int i = 0; i < kScreenW; ++i) {
                state = state * 1664525u + 1013904223u;
                root.Row(j)[i] = std::uint16_t((state >> 16) & 0x7FFF);
            }
    }
    // Draws with `draw` and compares with the reference; names the case.
    void Check(const std::function<void()> &draw, const TReference &reference, const std::string &name)
    {
        // The copy must be taken before draw(), since the reference needs the old colours. Pixels
        // that aren't visible, or for which the reference returns nullopt, keep their old value in
        // it.
        std::vector<std::uint16_t> want = Snapshot(root);
        for (int sy = 0; sy < kScreenH; ++sy)
            for (int sx = 0; sx < kScreenW; ++sx) {
                if (!Visible(sx, sy))
                    continue;
                std::uint16_t &p = want[std::size_t(sy) * kScreenW + sx];
                if (auto c = reference(sx - kPanelX, sy - kPanelY, p))
                    p = *c;
            }
        draw();
        std::string diff = FirstDifference(Snapshot(root), want, kScreenW);
        EXPECT_EQ(diff, "") << name;
    }

    Cwindow root{kScreenW, kScreenH};
    Cwindow *cover, *panel, *child;
};

// Both bounds are inclusive. Callers draw each value in its own declarator, which fixes the order
// of the draws; as arguments of one function call their order would be unspecified.
int Rand(std::mt19937 &rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

} // namespace

TEST_F(DrawReference, Rectangles)
{
    std::mt19937 rng(101);
    for (int n = 0; n < 100; ++n) {
        Paint(rng);
        // Sizes start at -2, so empty and negative rectangles occur; the reference paints nothing
        // for them, as px >= x + w holds for every px >= x.
        int x = Rand(rng, -30, 210), y = Rand(rng, -30, 160), w = Rand(rng, -2, 120),
            h = Rand(rng, -2, 90);
        std::uint16_t border = std::uint16_t(Rand(rng, 0, 0x7FFF));
        // The test for 5 comes first, so n = 35 has no fill, while n = 7 gets a fill equal to the
        // border.
        std::uint16_t fill = n % 5 == 0 ? kNoColour : n % 7 == 0 ? border : std::uint16_t(Rand(rng, 0, 0x7FFF));
        Check([&] { panel->Rect(x, y, w, h, border, fill); },
              [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                  if (px < x || py < y || px >= x + w || py >= y + h)
                      return std::nullopt;
                  bool edge = px == x || py == y || px == x + w - 1 || py == y + h - 1;
                  if (border != fill && edge)
                      return border;
                  if (fill == kNoColour)
                      return std::nullopt;
                  return fill;
              },
              "rect " + std::to_string(n));
    }
}

TEST_F(DrawReference, BlendsHatchingAndInversion)
{
    std::mt19937 rng(202);
    for (int n = 0; n < 90; ++n) {
        Paint(rng);
        int x = Rand(rng, -30, 210), y = Rand(rng, -30, 160), w = Rand(rng, 1, 150),
            h = Rand(rng, 1, 120);
        std::uint16_t colour = std::uint16_t(Rand(rng, 0, 0x7FFF));
        int alpha = Rand(rng, 0, 255), mask = Rand(rng, 0, 63);
        auto inside = [&](int px, int py) { return px >= x && py >= y && px < x + w && py < y + h; };
        switch (n % 3) {
        case 0:
            Check([&] { panel->FillRectAlpha(x, y, w, h, colour, alpha); },
                  [&](int px, int py, std::uint16_t old) -> std::optional<std::uint16_t> {
                      if (!inside(px, py) || alpha < 8)
                          return std::nullopt;
                      return alpha > 248 ? colour : AlphaBlendRGB555(old, colour, alpha);
                  },
                  "alpha " + std::to_string(n));
            break;
        case 1:
            Check([&] { panel->FillRectHatched(x, y, w, h, mask, colour); },
                  [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                      // Hatching is anchored to the screen, hence the panel's offset: its corner
                      // has the sum 50, and 50 % 6 = 2 picks bit 2 of the mask.
                      int sum = px + kPanelX + py + kPanelY;
                      if (!inside(px, py) || !((mask >> (sum % 6)) & 1))
                          return std::nullopt;
                      return colour;
                  },
                  "hatch " + std::to_string(n));
            break;
        default:
            Check([&] { panel->InvertRect(x, y, w, h); },
                  [&](int px, int py, std::uint16_t old) -> std::optional<std::uint16_t> {
                      if (!inside(px, py))
                          return std::nullopt;
                      // The mask keeps bit 15 clear, which ~ would otherwise set: 0x0000 turns
                      // into 0x7FFF.
                      return std::uint16_t(~old & 0x7FFF);
                  },
                  "invert " + std::to_string(n));
        }
    }
}

namespace {

// The pixels of a one-pixel line, one per step of its major axis: step k lies
// at the start plus k times the truncated fixed-point slope.
std::vector<TPoint> NaiveLine(int x0, int y0, int x1, int y1)
{
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int dx = x1 - x0, dy = y1 - y0;
    std::vector<TPoint> out;
    // Has to come before the divisions: past this point the longer axis is at least 1.
    if (dx == 0 && dy == 0)
        return {{x0, y0}};
    if (dx >= std::abs(dy)) {
        // Division and shift both lose fractions, so the end point may be missed. From (0, 0) to
        // (3, 1) the step is 682 and k = 3 gives 2046 >> 11 = 0, so the last pixel is (3, 0).
        std::int64_t step = std::int64_t(dy) * 2048 / dx;
        for (int k = 0; k <= dx; ++k)
            out.push_back({x0 + k, int((std::int64_t(y0) * 2048 + k * step) >> 11)});
    } else {
        // Steep lines run from top to bottom, so that k counts rows upwards from 0. Swapping the
        // ends flips the sign of both differences; dx may end up negative here.
        if (dy < 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
            dy = -dy;
        }
        std::int64_t step = std::int64_t(dx) * 2048 / dy;
        for (int k = 0; k <= dy; ++k)
            out.push_back({int((std::int64_t(x0) * 2048 + k * step) >> 11), y0 + k});
    }
    return out;
}

// The line's pixels as a lookup over the panel's area.
std::vector<std::uint8_t> LineMask(const std::vector<TPoint> &pixels)
{
    std::vector<std::uint8_t> mask(std::size_t(kPanelW) * kPanelH, 0);
    for (const TPoint &p : pixels)
        if (p.x >= 0 && p.y >= 0 && p.x < kPanelW && p.y < kPanelH)
            mask[std::size_t(p.y) * kPanelW + p.x] = 1;
    return mask;
}

} // namespace

TEST_F(DrawReference, LinesInsideAnUncoveredWindow)
{
    // With both covers hidden and both ends inside the panel, no line is cut or clipped. That
    // allows an exact comparison for any slope, which a line resumed behind a window doesn't
    // promise.
    cover->Hide();
    child->Hide();
    std::mt19937 rng(303);
    for (int n = 0; n < 150; ++n) {
        Paint(rng);
        int x0 = Rand(rng, 0, kPanelW - 1), y0 = Rand(rng, 0, kPanelH - 1);
        int x1 = Rand(rng, 0, kPanelW - 1), y1 = Rand(rng, 0, kPanelH - 1);
        std::uint16_t colour = std::uint16_t(Rand(rng, 0, 0x7FFF));
        std::vector<std::uint8_t> mask = LineMask(NaiveLine(x0, y0, x1, y1));
        Check([&] { panel->DrawLine(x0, y0, x1, y1, colour); },
              [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                  if (mask[std::size_t(py) * kPanelW + px])
                      return colour;
                  return std::nullopt;
              },
              "line " + std::to_string(n));
    }
}

TEST_F(DrawReference, DiagonalAndAxisLinesUnderWindows)
{
    // Lines whose steps are whole pixels cross span edges without rounding.
    // (A rising diagonal clipped at a bottom edge starts from the edge's last
    // sub-pixel and may run one pixel to the side; LineUnderAWindow covers it.)
    std::mt19937 rng(404);
    for (int n = 0; n < 90; ++n) {
        Paint(rng);
        int x0 = Rand(rng, -20, kPanelW + 20), y0 = Rand(rng, -20, kPanelH + 20);
        int len = Rand(rng, 0, 150);
        const int dirs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
        int x1 = x0 + len * dirs[n % 3][0], y1 = y0 + len * dirs[n % 3][1];
        // Odd runs draw the line from its other end. Combined with n % 3, each of the three
        // directions occurs 15 times in both orders.
        if (n % 2) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        std::vector<std::uint8_t> mask = LineMask(NaiveLine(x0, y0, x1, y1));
        Check([&] { panel->DrawLine(x0, y0, x1, y1, 0x1234); },
              [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                  if (mask[std::size_t(py) * kPanelW + px])
                      return std::uint16_t(0x1234);
                  return std::nullopt;
              },
              "line " + std::to_string(n));
    }
}

namespace {

// Strict convex hull (no collinear points), counter-clockwise.
std::vector<TPoint> Hull(std::vector<TPoint> p)
{
    std::sort(p.begin(), p.end(), [](TPoint a, TPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3)
        return p;
    auto cross = [](TPoint o, TPoint a, TPoint b) {
        return std::int64_t(a.x - o.x) * (b.y - o.y) - std::int64_t(a.y - o.y) * (b.x - o.x);
    };
    std::vector<TPoint> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A cross product of 0 means three points in a row, so <= also drops the middle one: (1,
        // 0) goes when (2, 0) follows (0, 0).
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // Goes back over the sorted points for the other chain. The bound t keeps the last point of
    // the first chain from being popped.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The second chain ends on the starting point again, so the duplicate is cut off. Points all
    // on one line leave just two, which the caller skips.
    h.resize(k - 1);
    return h;
}

// Where an edge crosses a row, from its end nearer in rows, with the slope
// held to 32 fractional bits.
std::int64_t CrossAt(TPoint a, TPoint b, int row)
{
    __int128 slope = (__int128(b.x - a.x) << 32) / (b.y - a.y);
    // Measuring from the nearer end keeps the truncated slope from missing the far one. From (0,
    // 0) to (3, 9), row 9 counted from the top gives 2 after the shift; counted from (3, 9) it
    // gives exactly 3. The rows of a and b must differ.
    TPoint k = std::abs(row - a.y) <= std::abs(row - b.y) ? a : b;
    return k.x + std::int64_t((slope * (row - k.y)) >> 32);
}

} // namespace

TEST_F(DrawReference, ConvexPolygonsFillBetweenTheirOutermostCrossings)
{
    std::mt19937 rng(505);
    for (int n = 0; n < 120; ++n) {
        Paint(rng);
        std::vector<TPoint> random;
        int count = Rand(rng, 3, 9);
        for (int i = 0; i < count; ++i)
            random.push_back({Rand(rng, -40, kPanelW + 40), Rand(rng, -40, kPanelH + 40)});
        std::vector<TPoint> poly = Hull(random);
        if (poly.size() < 3)
            continue;
        // Odd runs reverse the winding, which must not change the filled area.
        if (n % 2)
            std::reverse(poly.begin(), poly.end());
        std::uint16_t colour = std::uint16_t(Rand(rng, 0, 0x7FFF));
        // Outermost crossings of every screen row of the panel.
        std::vector<std::int64_t> lo(kPanelH, INT64_MAX), hi(kPanelH, INT64_MIN);
        // A row that no edge touches keeps lo above hi, so the reference rejects every pixel in
        // it.
        for (int py = 0; py < kPanelH; ++py) {
            int row = py + kPanelY;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                TPoint a{poly[i].x + kPanelX, poly[i].y + kPanelY};
                TPoint b{poly[(i + 1) % poly.size()].x + kPanelX,
                         poly[(i + 1) % poly.size()].y + kPanelY};
                if (row < std::min(a.y, b.y) || row > std::max(a.y, b.y))
                    continue;
                // A horizontal edge adds its whole extent, and CrossAt, which would divide by
                // zero, is skipped.
                std::int64_t xa = a.y == b.y ? std::min(a.x, b.x) : CrossAt(a, b, row);
                std::int64_t xb = a.y == b.y ? std::max(a.x, b.x) : xa;
                lo[py] = std::min(lo[py], xa);
                hi[py] = std::max(hi[py], xb);
            }
        }
        Check([&] { panel->DrawPolygon(poly.data(), int(poly.size()), colour, 255); },
              [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                  int sx = px + kPanelX;
                  if (sx < lo[py] || sx > hi[py])
                      return std::nullopt;
                  return colour;
              },
              "polygon " + std::to_string(n));
    }
}

TEST_F(DrawReference, ScaledBitmaps)
{
    std::mt19937 rng(606);
    for (int n = 0; n < 60; ++n) {
        Paint(rng);
        int sw = Rand(rng, 1, 40), sh = Rand(rng, 1, 40);
        Cbitmap source(sw, sh);
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i)
                source.Row(j)[i] = std::uint16_t(Rand(rng, 0, 0xFFFF));
        int x = Rand(rng, -20, 180), y = Rand(rng, -20, 120), w = Rand(rng, 1, 120),
            h = Rand(rng, 1, 100);
        int mode = n % 3;
        std::uint16_t key = 0x0421;
        int xs = sw * 2048 / w, ys = sh * 2048 / h;
        Check([&] { panel->DrawBitmap(x, y, w, h, &source, 0, 0, sw, sh, key, mode, 255); },
              [&](int px, int py, std::uint16_t) -> std::optional<std::uint16_t> {
                  if (px < x || py < y || px >= x + w || py >= y + h)
                      return std::nullopt;
                  // Samples at the middle of the target pixel. With sw = 2 and w = 4 the step is
                  // 1024, and the positions 512, 1536, 2560 and 3584 give columns 0, 0, 1, 1. The
                  // bounds check above keeps px - x from being negative.
                  int column = std::min(((px - x) * xs + xs / 2) >> 11, sw - 1);
                  int row = std::min(((py - y) * ys + ys / 2) >> 11, sh - 1);
                  std::uint16_t p = source.Row(row)[column];
                  if (mode == 1 && ((p & 0x8000) || p == key))
                      return std::nullopt;
                  if (mode == 2 && (p & 0x8000))
                      return key;
                  // In mode 0 this may carry bit 15, as the source holds random 16-bit values, and
                  // the bitmap must arrive unchanged.
                  return p;
              },
              "bitmap " + std::to_string(n));
    }
}
