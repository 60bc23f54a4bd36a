/*
 * Checks the drawing of a picture through a scale-and-shift map into a window that shares its
 * parent screen's pixels. The drawing tests build a fresh scene, fill the picture, draw it through
 * a map and read the result back from the screen, so the window's offset counts too. Hand-worked
 * pixels cover identity, shrinking, an absent picture and a covering window, while a slow sampler
 * recomputes the window for random maps. The last test feeds a real plot through the same path and
 * saves images.
 */
#include "Tamsk/plot/drawing/stretch_map.h"

#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/drawing/plot_loops.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using plot_test::Exact;

namespace {

constexpr int kScreenW = 400, kScreenH = 300;
constexpr int kWinX = 30, kWinY = 20;
constexpr int kWindowWidth = 320, kWindowHeight = 219;
constexpr std::uint16_t kStretchWhite = 0x7FFF;
constexpr std::uint16_t kBlack = 0x0000;
// Fills the screen before drawing, so a pixel that still holds it was not written. The tests use
// it just outside the window and under a covering window.
constexpr std::uint16_t kScreenMark = 0x1234;

// A screen with the sketch window on it, and a picture of the window's size.
struct TStretchScene {
    Cbitmap screen{kScreenW, kScreenH};
    // Built from the address of screen, so screen must stay declared above it: members are
    // constructed in declaration order.
    Cbitmap window{&screen, kWinX, kWinY, kWindowWidth, kWindowHeight};
    Cbitmap picture{kWindowWidth, kWindowHeight};

    TStretchScene()
    {
        for (int y = 0; y < kScreenH; ++y)
            std::fill(screen.Row(y), screen.Row(y) + kScreenW, kScreenMark);
    }
    // Takes window coordinates but reads the screen's rows, so (0, 0) is screen pixel (30, 20).
    std::uint16_t At(int wx, int wy) const { return screen.Row(wy + kWinY)[wx + kWinX]; }
};

// A picture of stripes, a diagonal and a few single pixels.
void Paint(Cbitmap &picture, std::uint32_t seed)
{
    // The generator's sequence is fixed by its seed, so a failing round can be repeated with the
    // same picture. The mask below keeps the 15 bits of a 5-5-5 colour.
    std::mt19937 rng(seed);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.Row(y)[x] = static_cast<std::uint16_t>(rng() & 0x7FFF);
}

std::uint16_t Extreme(std::uint16_t a, std::uint16_t b, bool minimum)
{
    std::uint16_t out = 0;
    // Works on the three 5-bit channels separately, so the result may be a colour that neither
    // input has: the minimum of 0x7C00 and 0x001F is 0, the maximum 0x7C1F.
    for (int s = 0; s <= 10; s += 5) {
        const int ca = (a >> s) & 31, cb = (b >> s) & 31;
        out |= static_cast<std::uint16_t>((minimum ? std::min(ca, cb) : std::max(ca, cb)) << s);
    }
    return out;
}

// Pixel by pixel, straight from the map.
std::uint16_t Naive(const TStretchMap &m, const Cbitmap &picture, std::uint16_t background, int wx, int wy)
{
    const std::int64_t left = m.MapX(0), top = m.MapY(0);
    // The last drawn column comes from one past the picture's width, less 2. At identity that is
    // 321 - 2 = 319, the last column; at quarter size about 0 it is 80 - 2 = 78.
    const std::int64_t right = m.MapX(picture.width + 1) - 2, bottom = m.MapY(picture.height + 1) - 2;
    if (wx < left || wx > right || wy < top || wy > bottom)
        return background;
    const bool shrinking = m.slope < StretchOne;
    // Rounding in the inverse map can step past the picture's edge, so source coordinates are
    // clamped before a row is read.
    auto clampX = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, picture.width - 1)); };
    auto clampY = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, picture.height - 1)); };
    const int x0 = clampX(m.InverseX(wx)), y0 = clampY(m.InverseY(wy));
    int x1 = x0, y1 = y0;
    if (shrinking) {
        // When shrinking, a window pixel stands for the source pixels up to just before its right
        // neighbour's. The max keeps at least one pixel where both inverses are equal.
        x1 = clampX(std::max(m.InverseX(wx), m.InverseX(wx + 1) - 1));
        y1 = clampY(std::max(m.InverseY(wy), m.InverseY(wy + 1) - 1));
    }
    const int r = (background >> 10) & 31, g = (background >> 5) & 31, b = background & 31;
    // The weights add up to 64, so this is a brightness from 0 to 31. On a light background the
    // darkest value per channel wins, on a dark one the brightest, which keeps thin lines visible.
    const bool light = (19 * r + 37 * g + 8 * b) / 64 > 15;
    std::uint16_t c = picture.Row(y0)[x0];
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            c = Extreme(c, picture.Row(y)[x], light);
    return c;
}

TBcdReal Real(double v)
{
    TBcdReal r;
    DoubleToReal(v, &r);
    return r;
}

} // namespace

TEST(StretchMap, SlopesAndMapping)
{
    const TStretchMap one = TStretchMap::Make(RealOne, 50, 60, 50, 60);
    EXPECT_EQ(one.slope, StretchOne);
    EXPECT_EQ(one.MapX(7), 7);
    EXPECT_EQ(one.InverseY(-3), -3);
    // The first point is in the picture, the second is where it lands in the window. With r = 2
    // the slope is 1/2, so column 0 lands at 160 - 100 / 2 = 110.
    const TStretchMap half = TStretchMap::Make(Exact("2"), 100, 100, 160, 110);
    EXPECT_EQ(half.slope, StretchOne / 2);
    EXPECT_EQ(half.MapX(100), 160);
    EXPECT_EQ(half.MapX(0), 110);
    EXPECT_EQ(half.InverseX(160), 100);
    EXPECT_EQ(half.MapY(0), 60);
    // A negative sum keeps its sign: -(|s| >> 28).
    EXPECT_EQ(TStretchMap::Apply(StretchOne / 2, 0, -3), -1);
    EXPECT_EQ(StretchSlopeFromReal(RealUndefined), 0u);
    EXPECT_EQ(StretchSlopeFromReal(RealMinusInfinity), 0u);
    // With 28 fraction bits a 32-bit slope stays just below 16, so larger values saturate instead
    // of wrapping.
    EXPECT_EQ(StretchSlopeFromReal(RealPlusInfinity), 0xFFFFFFFFu);
    EXPECT_EQ(StretchSlopeFromReal(Exact("1E20")), 0xFFFFFFFFu);
}

TEST(StretchMap, IdentityDrawsThePictureUnchanged)
{
    TStretchScene scene;
    Paint(scene.picture, 7);
    DrawStretchedFramebuffer(&scene.window, &scene.picture, TStretchMap::Make(RealOne, 40, 50, 40, 50), kStretchWhite);
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x = 0; x < kWindowWidth; ++x)
            ASSERT_EQ(scene.At(x, y), scene.picture.Row(y)[x]) << x << "," << y;
    // Nothing outside the window.
    EXPECT_EQ(scene.screen.Row(kWinY - 1)[kWinX], kScreenMark);
    EXPECT_EQ(scene.screen.Row(kWinY)[kWinX + kWindowWidth], kScreenMark);
}

TEST(StretchMap, NoPictureShowsARedFrame)
{
    TStretchScene scene;
    DrawStretchedFramebuffer(&scene.window, nullptr, TStretchMap::Make(Exact("2"), 160, 109, 160, 109), kStretchWhite);
    // The window's rectangle at half size about its centre: 80.. by 54..
    const TStretchMap m = TStretchMap::Make(Exact("2"), 160, 109, 160, 109);
    // Left is 160 - 160 / 2 = 80 and top is 109 - 54.5 = 54.5, cut to 54. The frame is one pixel
    // wide, so (81, 55) is background again.
    const int left = static_cast<int>(m.MapX(0)), right = static_cast<int>(m.MapX(kWindowWidth + 1) - 2);
    const int top = static_cast<int>(m.MapY(0)), bottom = static_cast<int>(m.MapY(kWindowHeight + 1) - 2);
    EXPECT_EQ(left, 80);
    EXPECT_EQ(top, 54);
    EXPECT_EQ(scene.At(left, top), StretchFrameColour);
    EXPECT_EQ(scene.At(right, bottom), StretchFrameColour);
    EXPECT_EQ(scene.At(left, (top + bottom) / 2), StretchFrameColour);
    EXPECT_EQ(scene.At((left + right) / 2, bottom), StretchFrameColour);
    EXPECT_EQ(scene.At(left + 1, top + 1), kStretchWhite);
    EXPECT_EQ(scene.At(left - 1, top), kStretchWhite);
    EXPECT_EQ(scene.At(0, 0), kStretchWhite);
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "plot_stretch_frame.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, scene.screen.pixels, kScreenW, kScreenH, scene.screen.stride));
}

TEST(StretchMap, ShrinkingKeepsTheCurvesOfEitherTheme)
{
    for (const std::uint16_t background : {kBlack, kStretchWhite}) {
        TStretchScene scene;
        const std::uint16_t ink = background == kBlack ? kStretchWhite : kBlack;
        for (int y = 0; y < kWindowHeight; ++y)
            std::fill(scene.picture.Row(y), scene.picture.Row(y) + kWindowWidth, background);
        // A one-pixel curve: the column 101.
        for (int y = 0; y < kWindowHeight; ++y)
            scene.picture.Row(y)[101] = ink;
        // At quarter size window column 25 covers source columns 100 to 103 and so holds the line
        // at 101, while column 24 covers 96 to 99. The bottom edge is 220 / 4 - 2 = 53, which
        // gives exactly the 54 rows counted below.
        DrawStretchedFramebuffer(&scene.window, &scene.picture, TStretchMap::Make(Exact("4"), 0, 0, 0, 0),
                                 background);
        int inked = 0;
        for (int y = 0; y < kWindowHeight / 4; ++y)
            inked += scene.At(25, y) == ink ? 1 : 0;
        EXPECT_EQ(inked, kWindowHeight / 4) << background;
        EXPECT_EQ(scene.At(24, 10), background);
        EXPECT_EQ(scene.At(200, 10), background);   // beyond the shrunk picture
    }
}

TEST(StretchMap, AgreesWithANaiveSamplerForRandomFactors)
{
    std::mt19937 rng(1214);
    // Slopes are 1/r, so these factors keep them between 0.1 and 10, within the fixed-point range.
    std::uniform_real_distribution<double> factor(0.1, 10.0);
    std::uniform_int_distribution<int> px(-50, kWindowWidth + 50), py(-50, kWindowHeight + 50);
    for (int round = 0; round < 24; ++round) {
        TStretchScene scene;
        Paint(scene.picture, static_cast<std::uint32_t>(round));
        const double r = factor(rng);
        const TStretchMap m = TStretchMap::Make(Real(r), px(rng), py(rng), px(rng), py(rng));
        // 0x0842 has 2 in each channel and counts as dark, so the rounds alternate between keeping
        // the brightest and the darkest values.
        const std::uint16_t background = round % 2 ? kStretchWhite : static_cast<std::uint16_t>(0x0842);
        DrawStretchedFramebuffer(&scene.window, &scene.picture, m, background);
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = 0; x < kWindowWidth; ++x)
                ASSERT_EQ(scene.At(x, y), Naive(m, scene.picture, background, x, y))
                    << "r " << r << " at " << x << "," << y;
    }
}

TEST(StretchMap, OnlyVisibleSpansAreDrawn)
{
    TStretchScene scene;
    // A window on the sketch window, such as a caption.
    Cbitmap cover(&scene.window, 10, 10, 20, 20);
    for (int y = 0; y < 20; ++y)
        std::fill(scene.screen.Row(kWinY + 10 + y) + kWinX + 10, scene.screen.Row(kWinY + 10 + y) + kWinX + 30,
                  kScreenMark);
    Paint(scene.picture, 3);
    // The cover spans window pixels 10 to 29 both ways. It has to be alive during this call, since
    // the draw must leave its area out: (15, 15) lies under it, (5, 5) does not.
    DrawStretchedFramebuffer(&scene.window, &scene.picture, TStretchMap::Make(RealOne, 0, 0, 0, 0), kStretchWhite);
    EXPECT_EQ(scene.At(15, 15), kScreenMark);
    EXPECT_EQ(scene.At(5, 5), scene.picture.Row(5)[5]);
}

namespace {

// y = 5 sin(x) on doubles, for a picture to look at.
class TSineEvaluator : public ABCEvaluator {
public:
    TPlotPoint Evaluate(const TBcdReal &x) override { return {x, Real(5 * std::sin(RealToDouble(&x)))}; }
};

} // namespace

TEST(StretchMap, ShrunkAndEnlargedPlotsForALook)
{
    for (const char *factor : {"2", "0.5"}) {
        TStretchScene scene;
        TPlotAxes axes;
        axes.SetUp({Exact("-10"), Exact("10"), Exact("-10"), Exact("10")}, kWindowWidth, kWindowHeight, false, false);
        {
            CFramebufferPlotDecorator d(&scene.picture, &axes, StyleXAxis | StyleYAxis | StyleXGrid | StyleYGrid);
            DrawDecorations(d, {RealOne, RealOne});
            TSineEvaluator sine;
            ABCPlotter plotter(&scene.picture, &axes, 0x001F);
            plotter.PlotFunction(sine, GetXPixelWidth(axes.x.range), true);
        }
        DrawStretchedFramebuffer(&scene.window, &scene.picture, TStretchMap::Make(Exact(factor), 160, 109, 160, 109),
                                 kStretchWhite);
        // The curve survives: some window pixel is the curve's colour.
        int curve = 0;
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = 0; x < kWindowWidth; ++x)
                curve += scene.At(x, y) == 0x001F ? 1 : 0;
        // A lower bound, not an exact count: against white the darkest value keeps 0x001F, but a
        // source pixel with less blue in the same span changes the colour.
        EXPECT_GT(curve, 50) << factor;
        const std::string path = test_support::OutputPath(
            LINKDESK_TEST_OUTPUT_DIR, std::string("plot_stretch_") + (factor[0] == '2' ? "shrunk" : "enlarged") + ".png");
        EXPECT_TRUE(test_support::WriteRgb555Png(path, scene.screen.pixels, kScreenW, kScreenH, scene.screen.stride));
    }
}
