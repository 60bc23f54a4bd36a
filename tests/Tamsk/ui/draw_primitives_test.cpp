/*
 * Draws small shapes on a 64 x 48 root window and compares pixels, counts or whole pixel lists
 * with values worked out by hand. The usual path is to paint the root plain, draw on it or on a
 * window inside it, and read the result back from the root's rows. Windows share the root's
 * pixels, so their drawing shows up there at the window's offset. Ink stays until the next
 * FillRoot, so a case that counts ink needs a repaint first. The last two tests need no window and
 * check the colour arithmetic and the sine table.
 */
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/drawing/sine_table.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// gtest builds a new fixture for each test, so no ink carries over. Ink() matches kBlueInk
// exactly, so a blended pixel of another value doesn't count, and it lists pixels in row-major
// order.
class Draw : public ::testing::Test {
protected:
    void SetUp() override { FillRoot(root, kPaper); }
    std::vector<TPoint> Ink() const { return PixelsOf(root, kBlueInk); }
    Cwindow root{64, 48};
};

} // namespace

TEST_F(Draw, RectBorderAndFillRules)
{
    struct TCase {
        int h;
        std::uint16_t border, fill;
        int inkPixels;       // pixels in kBlueInk after drawing a 5 x h rectangle
        std::uint16_t centre;
    };
    const TCase cases[] = {
        {2, kBlueInk, 0x03E0, 10, kBlueInk},     // h = 2: top and bottom rows only
        {5, kBlueInk, kBlueInk, 25, kBlueInk},   // border = fill: one fill
        {5, kBlueInk, kNoColour, 16, kPaper},    // no fill: interior untouched
        {5, kNoColour, kBlueInk, 9, kBlueInk},   // the border colour is drawn whatever it is
    };
    for (const TCase &c : cases) {
        FillRoot(root, kPaper);
        root.Rect(10, 10, 5, c.h, c.border, c.fill);
        EXPECT_EQ(int(Ink().size()), c.inkPixels) << "h " << c.h << " fill " << c.fill;
        // For h = 5 this reads row 12, the middle of the interior. For h = 2 it reads row 11, the
        // bottom border row, so the border colour is expected.
        EXPECT_EQ(root.Row(10 + c.h / 2)[12], c.centre) << "h " << c.h << " fill " << c.fill;
    }
}

TEST_F(Draw, AlphaThresholds)
{
    struct TCase {
        int alpha;
        std::uint16_t want;
    };
    const TCase cases[] = {
        {249, kBlueInk},                                  // opaque
        {248, AlphaBlendRGB555(kPaper, kBlueInk, 248)},   // blended
        {8, AlphaBlendRGB555(kPaper, kBlueInk, 8)},       // still blends
        {7, kPaper},                                      // nothing
    };
    for (const TCase &c : cases) {
        FillRoot(root, kPaper);
        root.FillRectAlpha(0, 0, 3, 3, kBlueInk, c.alpha);
        EXPECT_EQ(root.Row(1)[1], c.want) << "alpha " << c.alpha;
    }
    // No repaint is needed, as the last case, alpha 7, has left the pixel as paper.
    root.FillRectAlpha(0, 0, 3, 3, kNoColour, 255);
    EXPECT_EQ(root.Row(1)[1], kPaper) << "no colour fills nothing";
    const TPoint square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    root.DrawPolygon(square, 4, kBlueInk, 8);
    EXPECT_TRUE(Ink().empty()) << "a polygon needs alpha 9";
}

TEST_F(Draw, LineVectors)
{
    struct TCase {
        int x0, y0, x1, y1;
        std::vector<TPoint> pixels;   // in row-major order
    };
    // The rows follow from a slope in 1/2048 pixel, as in NaiveLine of the reference test. From
    // (0, 0) to (3, 1) the step is 2048 / 3 = 682; three steps give 2046, still row 0. From (0, 1)
    // to (3, 0) one step gives 2048 - 682 = 1366, already row 0.
    const TCase cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},   // the slope truncates
        {0, 1, 3, 0, {{1, 0}, {2, 0}, {3, 0}, {0, 1}}},   // reaches (3, 0)
        {5, 5, 5, 5, {{5, 5}}},                           // zero length
        {2, 4, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},   // steep, upwards
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    };
    for (const TCase &c : cases) {
        FillRoot(root, kPaper);
        root.DrawLine(c.x0, c.y0, c.x1, c.y1, kBlueInk);
        EXPECT_EQ(Ink(), c.pixels) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST_F(Draw, LineUnderAWindowKeepsItsCourseOnBothSides)
{
    root.DrawLine(0, 0, 63, 20, kBlueInk);
    std::vector<TPoint> alone = Ink();
    FillRoot(root, kPaper);
    Cwindow cover(&root, 20, 0, 10, 48);
    root.DrawLine(0, 0, 63, 20, kBlueInk);
    std::vector<TPoint> split = Ink();
    std::vector<TPoint> visible;
    for (const TPoint &p : alone)
        if (p.x < 20 || p.x > 29)
            visible.push_back(p);
    // Must end the test on a mismatch, since the loop indexes both lists with the same i. The line
    // runs right and down, so row-major order is also column order and equal indices mean equal
    // columns.
    ASSERT_EQ(split.size(), visible.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        EXPECT_TRUE(split[i].x < 20 || split[i].x > 29);
        // One row of tolerance, because a line taken up again behind a cover may round differently
        // there.
        EXPECT_LE(std::abs(split[i].y - visible[i].y), 1) << "column " << split[i].x;
    }
}

TEST_F(Draw, CircleAndArc)
{
    // Angles count 4096 to the turn. With y pointing down, growing angles run clockwise on the
    // screen.
    root.DrawEllipse(30, 24, false, 10, kBlueInk, 0, 4096, -1);
    std::vector<TPoint> circle = Ink();
    EXPECT_EQ(root.Row(24)[40], kBlueInk) << "the full circle starts at (cx + r, cy)";
    std::set<std::pair<int, int>> set;
    for (const TPoint &p : circle) {
        set.insert({p.x - 30, p.y - 24});
        double d = std::hypot(p.x - 30, p.y - 24);
        // The scheme keeps each point on or just outside the radius.
        EXPECT_TRUE(d >= 10.0 && d < 11.0) << p.x << "," << p.y;
    }
    // Swapping the axes, negating x and negating y generate all eight symmetries, so these three
    // checks per point are enough.
    for (auto [dx, dy] : set) {
        EXPECT_TRUE(set.count({dy, dx}) && set.count({-dx, dy}) && set.count({dx, -dy}))
            << "eight-fold symmetry at " << dx << "," << dy;
    }
    FillRoot(root, kPaper);
    // 512 is an eighth of a turn. Both offsets are 7.07, cut to 7, hence (30 + 7, 24 + 7).
    root.DrawEllipse(30, 24, false, 10, kBlueInk, 512, 512, -1);
    ASSERT_EQ(Ink().size(), 1u) << "start = end: one pixel";
    EXPECT_EQ(Ink()[0], (TPoint{37, 31}));   // 10 x 0.7071 truncated
    // A quarter arc from 0 to 1024 lies in the lower right quadrant (y down).
    FillRoot(root, kPaper);
    root.DrawEllipse(30, 24, false, 10, kBlueInk, 0, 1024, -1);
    for (const TPoint &p : Ink()) {
        EXPECT_GE(p.x, 30);
        EXPECT_GE(p.y, 24);
    }
    EXPECT_GT(Ink().size(), 10u);
    // Mirrored, the same arc turns counter-clockwise: the upper right quadrant.
    FillRoot(root, kPaper);
    root.DrawEllipse(30, 24, true, 10, kBlueInk, 0, 1024, -1);
    for (const TPoint &p : Ink())
        EXPECT_LE(p.y, 24);
    // The arc's complement (sweep over half a turn) takes the other three quadrants.
    FillRoot(root, kPaper);
    root.DrawEllipse(30, 24, false, 10, kBlueInk, 1024, 4096, -1);
    // Strict comparisons, because the arc ends on the axes and may have points at x = 30 or y =
    // 24.
    for (const TPoint &p : Ink())
        EXPECT_FALSE(p.x > 30 && p.y > 24) << p.x << "," << p.y;
}

TEST_F(Draw, PolygonSquareFillsItsEdgesToo)
{
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    root.DrawPolygon(square, 4, kBlueInk, 255);
    // Rows and columns 0 and 10 both count as inside, so this is 11 x 11 and not 10 x 10.
    EXPECT_EQ(Ink().size(), 121u);
    for (const TPoint &p : Ink())
        EXPECT_TRUE(p.x <= 10 && p.y <= 10);
    const TPoint before[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(std::equal(square, square + 4, before), true) << "caller's points unchanged";
    // A trapezoid whose top edge is horizontal between slanted sides.
    FillRoot(root, kPaper);
    const TPoint trapezoid[] = {{22, 0}, {28, 0}, {30, 10}, {20, 10}};
    root.DrawPolygon(trapezoid, 4, kBlueInk, 255);
    for (int x = 22; x <= 28; ++x)
        EXPECT_EQ(root.Row(0)[x], kBlueInk) << "top edge at " << x;
    for (int x = 20; x <= 30; ++x)
        EXPECT_EQ(root.Row(10)[x], kBlueInk) << "bottom edge at " << x;
}

TEST_F(Draw, HatchingAndPatternsAreAnchoredToTheScreen)
{
    // The corners' x + y are 8 and 37, which leave 2 and 1 modulo 6, so hatching counted from a
    // window's own corner would break the check below.
    Cwindow a(&root, 3, 5, 20, 10), b(&root, 30, 7, 20, 10);
    a.FillRectHatched(0, 0, 20, 10, 0b000001, kBlueInk);
    b.FillRectHatched(0, 0, 20, 10, 0b000001, kBlueInk);
    for (const TPoint &p : Ink())
        EXPECT_EQ((p.x + p.y) % 6, 0) << p.x << "," << p.y;
    EXPECT_EQ(Ink().size(), 65u);
    FillRoot(root, kPaper);
    const std::uint16_t rows[6] = {0x0001, 0, 0, 0, 0, 0};   // index 1 at (0, 0) of the tile
    TPattern6 pattern{6, 6, rows};
    TFourColours colours = MakeFourColours(kPaper, 0x801F, kPaper, kPaper);
    a.FillRectPattern(0, 0, 20, 10, pattern, colours);
    for (const TPoint &p : Ink())
        EXPECT_TRUE(p.x % 6 == 0 && p.y % 6 == 0) << "bit 15 dropped, screen anchored";
    EXPECT_EQ(Ink().size(), 6u);   // x 6, 12, 18 and y 6, 12 inside a
    TPattern6 bad{5, 6, rows};
    FillRoot(root, kPaper);
    a.FillRectPattern(0, 0, 20, 10, bad, colours);
    EXPECT_TRUE(Ink().empty());
}

TEST_F(Draw, TwoBitImageColoursTransparencyAndXor)
{
    // Row: indices 0, 1, 2, 3.
    const std::uint8_t bytes[] = {0b11100100};
    TImage2bpp image{4, 1, bytes};
    FillRoot(root, 0x1111);
    // Index 2 has bit 15 set without being kNoColour, so its low 15 bits are XORed into the old
    // pixel: 0x1111 becomes 0x1112.
    root.DrawImage2bpp(2, 3, image, MakeFourColours(kNoColour, kBlueInk, 0x8003, 0x7C00));
    EXPECT_EQ(root.Row(3)[2], 0x1111);                 // no colour leaves it
    EXPECT_EQ(root.Row(3)[3], kBlueInk);
    EXPECT_EQ(root.Row(3)[4], (0x1111 ^ 0x8003) & 0x7FFF);
    EXPECT_EQ(root.Row(3)[5], 0x7C00);
}

TEST_F(Draw, PointsOutsideOrCoveredAreNeitherReadNorWritten)
{
    Cwindow cover(&root, 20, 10, 20, 20);
    Cwindow w(&root, 10, 10, 20, 20);   // below the cover
    w.SetPixel(5, 5, kBlueInk);
    EXPECT_EQ(root.Row(15)[15], kBlueInk);
    EXPECT_EQ(w.GetPixel(5, 5), kBlueInk);
    // (15, 5) in w is (25, 15) on the screen. The write must be dropped, or it would land in the
    // cover's pixels of the shared root.
    w.SetPixel(15, 5, kBlueInk);   // under cover
    EXPECT_EQ(root.Row(15)[25], kPaper);
    EXPECT_EQ(w.GetPixel(15, 5), kNoColour);
    EXPECT_EQ(w.GetPixel(20, 5), kNoColour) << "x = width is outside";
    w.SetPixel(1, 1, kNoColour);
    EXPECT_EQ(root.Row(11)[11], kPaper);
}

TEST_F(Draw, BitmapModesAndScaling)
{
    Cbitmap source(2, 2);
    source.Row(0)[0] = 0x0001;
    source.Row(0)[1] = 0x8000;
    source.Row(1)[0] = 0x9234;
    source.Row(1)[1] = 0x0004;
    struct TCase {
        int mode;
        std::uint16_t key;
        std::uint16_t want[4];
    };
    const TCase cases[] = {
        {0, 0, {0x0001, 0x8000, 0x9234, 0x0004}},
        {1, 0x8000, {0x0001, kPaper, kPaper, 0x0004}},   // every pixel below 0x8000
        {1, 0x0004, {0x0001, kPaper, kPaper, kPaper}},
        {2, 0x03E0, {0x0001, 0x03E0, 0x03E0, 0x0004}},   // transparent -> key colour
    };
    for (const TCase &c : cases) {
        FillRoot(root, kPaper);
        root.DrawBitmapAt(5, 6, &source, c.key, c.mode, 255);
        std::uint16_t got[4] = {root.Row(6)[5], root.Row(6)[6], root.Row(7)[5], root.Row(7)[6]};
        EXPECT_TRUE(std::equal(got, got + 4, c.want)) << "mode " << c.mode << " key " << c.key;
    }
    FillRoot(root, kPaper);
    // Rows step by 2 * 2048 / 6 = 682 from a half step of 341: row 2 samples at 1705, source row
    // 0, and row 3 at 2387, source row 1. Columns change over between 1 and 2 likewise.
    root.DrawBitmap(0, 0, 4, 6, &source, 0, 0, 2, 2, 0, 0, 255);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(root.Row(j)[0], j < 3 ? 0x0001 : 0x9234) << "row " << j;
    EXPECT_EQ(root.Row(0)[1], 0x0001);
    EXPECT_EQ(root.Row(0)[2], 0x8000);
}

TEST_F(Draw, GlyphPartlyCoveredShowsTheSameVisiblePixels)
{
    // An 8 x 3 one-bit glyph: a checker of set bits.
    const std::uint8_t bits[] = {0b10101010, 0b01010101, 0b11110000};
    TGlyph glyph;
    glyph.width = 8;
    glyph.height = 3;
    glyph.left = 1;
    glyph.top = 3;
    glyph.format = 1;
    glyph.pitch = 1;
    glyph.advance = 9;
    glyph.buffer = bits;
    // The colour sits in the upper 16 bits and the width limit in the lower ones. 0x1FF is far
    // wider than this glyph, so nothing is cut.
    std::uint32_t packed = std::uint32_t(kBlueInk) << 16 | 0x1FF;
    EXPECT_EQ(root.DrawGlyph(glyph, 10, 10, packed), 19);
    std::vector<TPoint> alone = Ink();
    EXPECT_EQ(alone.size(), 12u);
    FillRoot(root, kPaper);
    Cwindow cover(&root, 14, 0, 3, 48);
    root.DrawGlyph(glyph, 10, 10, packed);
    std::vector<TPoint> visible;
    for (const TPoint &p : alone)
        if (p.x < 14 || p.x > 16)
            visible.push_back(p);
    EXPECT_EQ(Ink(), visible);
    FillRoot(root, kPaper);
    // With a limit of 2 the three rows keep the bits 10, 01 and 11: 1 + 1 + 2 = 4 pixels.
    root.DrawGlyph(glyph, 10, 10, std::uint32_t(kBlueInk) << 16 | 2);
    EXPECT_EQ(Ink().size(), 4u) << "the width limit keeps two columns";
}

TEST_F(Draw, GreyCopyAndNearestColour)
{
    Cbitmap source(3, 1);
    source.Row(0)[0] = 0x7FFF;
    source.Row(0)[1] = 0x8000;
    source.Row(0)[2] = 0x03E0;   // pure green
    Cbitmap *grey = Cbitmap::MakeGreyCopy(&source, nullptr, 0x03E0);
    // White has 31 in each channel, and 31 * 64 >> 6 = 31. The factor 1057 = 1024 + 32 + 1 copies
    // that level into all three 5-bit fields, giving 0x7FFF.
    EXPECT_EQ(grey->Row(0)[0], ((31 * 19 + 31 * 45) >> 6) * 1057);
    EXPECT_EQ(grey->Row(0)[1], 0x8000);
    EXPECT_EQ(grey->Row(0)[2], 0x8000) << "the key colour is left as no colour";
    delete grey;
    int fx = -1, fy = -1;
    EXPECT_TRUE(source.FindNearestColour(0x03C0, &fx, &fy));
    EXPECT_EQ(fx, 2);
    Cbitmap transparent(1, 1);
    transparent.Row(0)[0] = 0x8000;
    // Reset, so the last check can tell that a failed search leaves fx alone.
    fx = -1;
    EXPECT_FALSE(transparent.FindNearestColour(0, &fx, &fy));
    EXPECT_EQ(fx, -1);
}

TEST(ColourMixing, Vectors)
{
    EXPECT_EQ(AlphaBlendRGB555(0x0000, 0x7FFF, 256), 0x7FFF);
    EXPECT_EQ(AlphaBlendRGB555(0x0000, 0x7FFF, 128), (15 << 10) | (15 << 5) | 15);
    // The last two arguments form a fraction: 1 / 2 of blue 31 truncates to 15, and 2 / 2 gives
    // the full colour.
    EXPECT_EQ(BlendRGB555(0x0000, 0x001F, 1, 2), 15);
    EXPECT_EQ(BlendRGB555(0x0000, 0x001F, 2, 2), 0x001F);
    EXPECT_EQ(BlendRGB555(0x0000, 0x001F, 1, 0), 15) << "d = 0 counts as half way";
    EXPECT_EQ(MixRGB555(0x001F, 0x0000, 8, 4), 15);
    EXPECT_EQ(InterpolateInt(0, 100, 1, 4, 0x10000 / 4), 25);
}

TEST(SineTable, QuarterTurnsAndFixedPoint)
{
    EXPECT_EQ(SineQ16(0), 0);
    EXPECT_EQ(SineQ16(1024), 0x10000);
    EXPECT_EQ(CosineQ16(0), 0x10000);
    EXPECT_EQ(CosineQ16(2048), -0x10000);
    // The true sine 15 units past the peak is about 65519, so an exact 65536 means the angle was
    // cut to a table entry.
    EXPECT_EQ(SineQ16(1024 + 15), 0x10000) << "no interpolation within 16 units";
}
