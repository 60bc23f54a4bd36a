// Shaded triangles: on the screen they keep the pixels, colours and depths the
// firmware has always drawn; far outside it, they draw exactly what the
// triangle covers, without overflow and with work bounded by the visible rows.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

std::uint64_t Fnv1aBytes(std::uint64_t h, const std::uint8_t *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

std::uint64_t HashOf(const Cbitmap &root, const std::vector<std::uint8_t> &depth)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint16_t pixel : Snapshot(root)) {
        const std::uint8_t bytes[2] = {std::uint8_t(pixel), std::uint8_t(pixel >> 8)};
        h = Fnv1aBytes(h, bytes, 2);
    }
    return Fnv1aBytes(h, depth.data(), depth.size());
}

struct TTriangle {
    int x0, y0, x1, y1, x2, y2;
    std::uint16_t c0, c1, c2;
    int alpha;
    int z0, z1, z2;
};

// Pixels drawn by the firmware before its arithmetic was widened, recorded as
// hashes of the 320 x 240 screen and of the depth buffer.
struct TOrdinaryCase {
    const char *name;
    std::vector<TTriangle> triangles;
    bool child;       // drawn in a 50 x 40 child at (7, 5) instead of the root
    bool depth;       // with a depth buffer of the drawing window, starting at 200
    std::uint64_t hash;
};

std::uint64_t DrawOrdinary(const TOrdinaryCase &c)
{
    Cwindow root(320, 240);
    FillRoot(root, kPaper);
    Cwindow child(&root, 7, 5, 50, 40);
    Cwindow &target = c.child ? child : root;
    std::vector<std::uint8_t> depth(c.depth ? std::size_t(target.width * target.height) : 0, 200);
    for (const TTriangle &t : c.triangles)
        target.FillTriangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, t.c0, t.c1, t.c2, t.alpha,
                            c.depth ? depth.data() : nullptr, t.z0, t.z1, t.z2);
    return HashOf(root, depth);
}

// A fixed stream of triangles in and around the top-left w x h pixels.
std::vector<TTriangle> Scatter(int count, int w, int h, bool withDepth)
{
    std::uint32_t s = 12345;
    auto next = [&s](int lo, int hi) {
        s = s * 1103515245u + 12345u;
        return lo + int((s >> 8) % std::uint32_t(hi - lo + 1));
    };
    std::vector<TTriangle> out;
    for (int i = 0; i < count; ++i) {
        TTriangle t{};
        t.x0 = next(-12, w + 11), t.y0 = next(-12, h + 11);
        t.x1 = next(-12, w + 11), t.y1 = next(-12, h + 11);
        t.x2 = next(-12, w + 11), t.y2 = next(-12, h + 11);
        t.c0 = std::uint16_t(next(0, 0x7FFF));
        t.c1 = std::uint16_t(next(0, 0x7FFF));
        t.c2 = std::uint16_t(next(0, 0x7FFF));
        t.alpha = next(8, 255);
        if (withDepth)
            t.z0 = next(0, 255), t.z1 = next(0, 255), t.z2 = next(0, 255);
        out.push_back(t);
    }
    return out;
}

} // namespace

TEST(FillTriangle, OrdinaryTrianglesKeepTheirPixels)
{
    const std::uint16_t r = 0x7C00, g = 0x03E0, b = 0x001F;
    const TOrdinaryCase cases[] = {
        {"three colours, flat bottom", {{5, 3, 40, 30, 2, 30, r, g, b, 255, 0, 0, 0}}, false, false, 0x3D1EF1890943043FULL},
        {"flat top", {{3, 4, 50, 4, 20, 40, b, r, g, 255, 0, 0, 0}}, false, false, 0x34AE13E3A873D85FULL},
        {"whole height, steep edges", {{0, 0, 63, 47, 5, 47, r, b, g, 255, 0, 0, 0}}, false, false, 0x85991D46E97B0F21ULL},
        {"45 degree edges", {{10, 10, 13, 13, 10, 13, g, g, g, 255, 0, 0, 0}, {30, 5, 37, 12, 44, 5, b, r, b, 255, 0, 0, 0}}, false, false, 0x19D1E51858DC1B25ULL},
        {"partly above and left", {{-20, -10, 30, 20, -5, 45, r, g, b, 255, 0, 0, 0}}, false, false, 0x433F01D30181BB16ULL},
        {"thin sliver", {{10, 2, 11, 45, 12, 44, r, g, b, 255, 0, 0, 0}}, false, false, 0xAE8DA319AA3948ADULL},
        {"blended", {{4, 4, 60, 10, 30, 44, r, 0xFFFF, b, 120, 0, 0, 0}}, false, false, 0x5F12C8183CB7DF0CULL},
        {"0xFFFF stands for colour0", {{4, 40, 60, 40, 30, 2, 0x1234, 0xFFFF, 0xFFFF, 255, 0, 0, 0}}, false, false, 0xBAE10A438C1616D5ULL},
        {"depth across two triangles", {{2, 2, 60, 8, 20, 46, r, g, b, 255, 10, 250, 120}, {50, 1, 5, 30, 58, 44, b, b, g, 255, 240, 0, 90}}, false, true, 0xC97D8E743DB7FC16ULL},
        {"child window", {{-10, -4, 45, 15, 12, 50, r, g, b, 255, 0, 0, 0}}, true, false, 0x0564AA47E9DFBE1EULL},
        {"child window with depth", {{-3, 2, 55, 20, 20, 39, g, r, b, 200, 5, 199, 60}, {0, 39, 49, 0, 49, 39, b, g, r, 255, 100, 100, 220}}, true, true, 0x8D67CB8BE9F21DDDULL},
        {"screen-sized, edges of 226 rows at the right", {{319, 0, 300, 226, 0, 226, r, g, b, 255, 0, 0, 0}, {250, 3, 318, 238, 280, 238, g, b, r, 255, 0, 0, 0}}, false, false, 0x4F78AF5AD3F23B15ULL},
        {"scattered small", Scatter(150, 64, 48, false), false, false, 0x4330B647242D184FULL},
        {"scattered small with depth", Scatter(150, 64, 48, true), true, true, 0xBD99181F42BD6E63ULL},
        {"scattered over the screen", Scatter(60, 320, 240, true), false, true, 0x05027D1436E42C1EULL},
    };
    for (const TOrdinaryCase &c : cases)
        EXPECT_EQ(DrawOrdinary(c), c.hash) << c.name;
}

TEST(FillTriangle, FortyFiveDegreeEdgeStepsAsTheFirmwareDrawsIt)
{
    // The 16.16 reciprocal of 6 falls just short of whole columns: the sloped
    // edge reaches each new column one row late.
    const char *const want[] = {
        ".#........",
        ".#........",
        ".##.......",
        ".###......",
        ".####.....",
        ".#####....",
        ".#######..",
        "..........",
    };
    Cwindow root(10, 8);
    FillRoot(root, kPaper);
    root.FillTriangle(1, 0, 7, 6, 1, 6, 0, 0, 0, 255, nullptr, 0, 0, 0);
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 10; ++x)
            row += root.Row(y)[x] == 0 ? '#' : '.';
        EXPECT_EQ(row, want[y]) << "row " << y;
    }
}

namespace {

// A triangle drawn on a white 320 x 240 screen, or in a 200 x 150 child at
// (40, 30), with what each pixel of the drawing window must become; with a
// depth buffer (starting at 200), what each depth byte must become.
struct TExtremeCase {
    const char *name;
    TTriangle triangle;
    bool child;
    std::function<std::uint16_t(int x, int y)> colourAt;
    std::function<int(int x, int y)> depthAt;
};

std::string Mismatch(const TExtremeCase &c)
{
    Cwindow root(kScreenW, kScreenH);
    FillRoot(root, kPaper);
    std::optional<Cwindow> child;
    if (c.child)
        child.emplace(&root, 40, 30, 200, 150);
    Cwindow &target = c.child ? *child : root;
    const int ox = c.child ? 40 : 0, oy = c.child ? 30 : 0;
    std::vector<std::uint8_t> depth(std::size_t(target.width * target.height), 200);
    const TTriangle &t = c.triangle;
    target.FillTriangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, t.c0, t.c1, t.c2, t.alpha,
                        c.depthAt ? depth.data() : nullptr, t.z0, t.z1, t.z2);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            int lx = x - ox, ly = y - oy;
            bool inside = lx >= 0 && ly >= 0 && lx < target.width && ly < target.height;
            std::uint16_t want = inside ? c.colourAt(lx, ly) : kPaper;
            if (root.Row(y)[x] != want)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(root.Row(y)[x]) + ", want " + std::to_string(want);
            if (!inside || !c.depthAt)
                continue;
            int stored = depth[std::size_t(ly * target.width + lx)];
            if (stored != c.depthAt(lx, ly))
                return "depth at (" + std::to_string(lx) + ", " + std::to_string(ly) + ") is " +
                       std::to_string(stored);
        }
    return "";
}

std::function<std::uint16_t(int, int)> InkWhere(std::function<bool(int, int)> covered)
{
    return [covered](int x, int y) { return covered(x, y) ? kBlueInk : kPaper; };
}

} // namespace

TEST(FillTriangle, ExtremeCoordinatesDrawWhatTheTriangleCovers)
{
    const int lo = INT_MIN, hi = INT_MAX, big = 1000000000;
    auto ink = [](int x0, int y0, int x1, int y1, int x2, int y2) {
        return TTriangle{x0, y0, x1, y1, x2, y2, kBlueInk, kBlueInk, kBlueInk, 255, 0, 0, 0};
    };
    const TExtremeCase cases[] = {
        // The diagonal edge lands exactly on x = y, 2^32 rows from its ends.
        {"half plane from INT_MIN to INT_MAX", ink(lo, lo, hi, lo, hi, hi), false,
         InkWhere([](int x, int y) { return x >= y; }), nullptr},
        {"half plane in a child window", ink(lo, lo, hi, lo, hi, hi), true,
         InkWhere([](int x, int y) { return x >= y; }), nullptr},
        {"edge of slope 1/2 from far outside", ink(-big, -2 * big, 2 * big / 2, 2 * big, lo, 2 * big), false,
         InkWhere([](int x, int y) { return x <= y / 2; }), nullptr},
        // Tall and thin: 2^32 rows, 100000 rows (past any 16.16 reciprocal),
        // 60000 rows (a reciprocal of 1) and 1000 rows near the right edge.
        {"sliver of 2^32 rows", ink(100, lo, 100, hi, 102, hi), false,
         InkWhere([](int x, int) { return x == 100 || x == 101; }), nullptr},
        {"sliver of 100000 rows", ink(10, -50000, 12, 50000, 10, 50000), false,
         InkWhere([](int x, int) { return x == 10 || x == 11; }), nullptr},
        {"sliver of 60000 rows", ink(200, -30000, 204, 30000, 200, 30000), false,
         InkWhere([](int x, int) { return x >= 200 && x <= 202; }), nullptr},
        {"sliver of 1000 rows", ink(310, -500, 318, 500, 310, 500), false,
         InkWhere([](int x, int y) { return x >= 310 && x <= 310 + 8 * (y + 500) / 1000; }), nullptr},
        // Around the whole screen, its shading halfway from black to blue.
        {"shaded around the screen", {lo, lo, hi, lo, 0, hi, 0, 0, 0x001F, 255, 0, 0, 0}, false,
         [](int, int) { return std::uint16_t(0x000F); }, nullptr},
        // Depth runs from INT_MIN to INT_MAX along the same rows: it is y on
        // row y, so only the rows above the stored 200 are drawn.
        {"depth from INT_MIN to INT_MAX", {lo, lo, hi, lo, 0, hi, kBlueInk, kBlueInk, kBlueInk, 255, lo, lo, hi}, false,
         InkWhere([](int, int y) { return y < 200; }), [](int, int y) { return y < 200 ? y : 200; }},
        // Degenerate: collinear, flat, and single points.
        {"collinear through the corner", ink(lo, lo, 0, 0, hi, hi), false,
         InkWhere([](int x, int y) { return x == y; }), nullptr},
        {"flat along row 120", ink(lo, 120, hi, 120, 0, 120), false,
         InkWhere([](int, int y) { return y == 120; }), nullptr},
        {"flat along row 50, middle vertex last", ink(10, 50, 30, 50, 20, 50), false,
         InkWhere([](int x, int y) { return y == 50 && x >= 10 && x <= 30; }), nullptr},
        {"point on the screen", ink(7, 9, 7, 9, 7, 9), false,
         InkWhere([](int x, int y) { return x == 7 && y == 9; }), nullptr},
        {"point at INT_MAX", ink(hi, hi, hi, hi, hi, hi), true, InkWhere([](int, int) { return false; }), nullptr},
        {"point at INT_MIN", ink(lo, lo, lo, lo, lo, lo), true, InkWhere([](int, int) { return false; }), nullptr},
        {"beyond the right edge", ink(hi, lo, hi - 1, hi, hi, hi), false, InkWhere([](int, int) { return false; }), nullptr},
    };
    for (const TExtremeCase &c : cases)
        EXPECT_EQ(Mismatch(c), "") << c.name;
}
