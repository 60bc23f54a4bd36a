/*
 * Checks the mapping between plot values and pixels in both directions, and the rules a plot
 * window must pass. The axis tests set up a pair of axes, change pixelOffset where scrolling
 * matters, and compare ValueToPixel, which gives a whole pixel, with ValueToPixelTruncated, which
 * gives a finer code with special values for above, below and undefined. A data file drives the
 * same calls with many windows. The last tests cover the messages for bad ranges, rounding to
 * finite values, and the way back from an effective range to a window.
 */
#include "Tamsk/plot/drawing/plot_axis.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using plot_test::Exact;
using plot_test::SameReal;

namespace {

constexpr int kAxisWidth = 320;
constexpr int kAxisHeight = 219;
// The two ends of the pixel type, where ValueToPixel has to stop instead of wrapping round.
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

TPlotWindow Window(const char *xmin, const char *xmax, const char *ymin, const char *ymax)
{
    return {Exact(xmin), Exact(xmax), Exact(ymin), Exact(ymax)};
}

TPlotAxes FullScreen(const TPlotWindow &w)
{
    TPlotAxes axes;
    axes.SetUp(w, kAxisWidth, kAxisHeight, false, false);
    return axes;
}

std::string DoubleText(const TBcdReal &v) { return std::to_string(RealToDouble(&v)); }

} // namespace

// Random windows against a decimal model of the arithmetic
// (data/make_plot_window.py).
TEST(PlotAxis, AgreesWithTheDecimalReference)
{
    const std::vector<std::string> lines = ReadDataLines("plot_window.txt");
    ASSERT_GT(lines.size(), 100u);
    // Kept across lines: a W line sets the axes for the lines after it, so the order of the file
    // matters. V lines give an axis, a value and its expected pixel and code, P lines a pixel and
    // its expected point, and the remaining kind the expected ranges.
    TPlotAxes axes;
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        const std::vector<std::string> f = plot_test::Fields(line);
        ASSERT_EQ(f.size(), f[0] == "V" ? 5u : 5u);
        if (f[0] == "W") {
            axes = FullScreen({Exact(f[1]), Exact(f[2]), Exact(f[3]), Exact(f[4])});
        } else if (f[0] == "V") {
            const TPlotAxis &axis = f[1] == "x" ? axes.x : axes.y;
            const TBcdReal v = Exact(f[2]);
            EXPECT_EQ(axis.ValueToPixel(v), std::stoi(f[3]));
            EXPECT_EQ(axis.ValueToPixelTruncated(v), std::stoi(f[4]));
        } else if (f[0] == "P") {
            const TPlotPoint p = axes.PixelToPoint(std::stoi(f[1]), std::stoi(f[2]));
            EXPECT_TRUE(SameReal(p.x, Exact(f[3]))) << DoubleText(p.x);
            EXPECT_TRUE(SameReal(p.y, Exact(f[4]))) << DoubleText(p.y);
        } else {
            const TRealRange x = axes.x.GetRange(), y = axes.y.GetRange();
            EXPECT_TRUE(SameReal(x.min, Exact(f[1]))) << DoubleText(x.min);
            EXPECT_TRUE(SameReal(x.max, Exact(f[2]))) << DoubleText(x.max);
            EXPECT_TRUE(SameReal(y.min, Exact(f[3]))) << DoubleText(y.min);
            EXPECT_TRUE(SameReal(y.max, Exact(f[4]))) << DoubleText(y.max);
        }
    }
}

TEST(PlotAxis, FullScreenMapsTheWindowEndsOnPixelsOneAndLast)
{
    const TPlotAxes axes = FullScreen(Window("-10", "10", "-5", "5"));
    EXPECT_TRUE(SameReal(axes.PixelToPoint(1, 0).x, Exact("-10")));
    EXPECT_TRUE(SameReal(axes.PixelToPoint(319, 0).x, Exact("10")));
    EXPECT_TRUE(SameReal(axes.PixelToPoint(0, 0).y, Exact("5")));
    EXPECT_TRUE(SameReal(axes.PixelToPoint(0, 218).y, Exact("-5")));
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-10")), 1);
    EXPECT_EQ(axes.x.ValueToPixel(Exact("10")), 319);
    EXPECT_EQ(axes.y.ValueToPixel(Exact("5")), 0);
    EXPECT_EQ(axes.y.ValueToPixel(Exact("-5")), 218);
    // One less than the width of 320.
    EXPECT_EQ(axes.x.PixelCount(), 319);
    // The width is taken between columns 1 and 319, so it is 20 / 318.
    EXPECT_TRUE(SameReal(GetXPixelWidth({Exact("-10"), Exact("10")}), Exact("6.28930817610E-2")));
    // An unscrolled sketch gives back exactly its window.
    const TPlotWindow w = axes.Window();
    EXPECT_TRUE(SameReal(w.xMin, Exact("-10")) && SameReal(w.xMax, Exact("10")));
    EXPECT_TRUE(SameReal(w.yMin, Exact("-5")) && SameReal(w.yMax, Exact("5")));
}

TEST(PlotAxis, PixelsTruncateOverTheMargin)
{
    const TPlotAxes axes = FullScreen(Window("0", "318", "0", "218"));
    // One unit per pixel, the centre of pixel 1 at 0: pixel i covers
    // i - 1.5 up to just below i - 0.5, left of the sketch as well as on it.
    struct TCase {
        const char *value;
        int pixel;
    };
    // The pixel is the value plus 1.5, rounded down: 5.499 gives 6.999 and pixel 6. Rounding goes
    // down below zero too, so -16.6 gives -15.1 and pixel -16, where cutting towards zero would
    // give -15.
    const TCase cases[] = {
        {"5", 6},     {"4.5", 6},       {"5.499", 6},   {"5.5", 7},     {"-1", 0},     {"-1.49", 0},
        {"-1.5", 0},  {"-1.51", -1},    {"-2.51", -2},  {"-16.4", -15}, {"-16.6", -16}, {"-17.4", -16},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(axes.x.ValueToPixel(Exact(c.value)), c.pixel) << c.value;
}

TEST(PlotAxis, UndefinedAndInfiniteValues)
{
    TPlotAxes axes = FullScreen(Window("-10", "10", "-5", "5"));
    // The whole pixel cannot tell undefined from minus infinity, as both give the lowest integer;
    // the code keeps them apart.
    EXPECT_EQ(axes.x.ValueToPixel(RealUndefined), kLowest);
    EXPECT_EQ(axes.x.ValueToPixelTruncated(RealUndefined), PixelCodeUndefined);
    EXPECT_EQ(axes.x.ValueToPixel(RealPlusInfinity), kHighest);
    EXPECT_EQ(axes.x.ValueToPixel(RealMinusInfinity), kLowest);
    EXPECT_EQ(axes.x.ValueToPixelTruncated(RealPlusInfinity), PixelCodeAbove);
    EXPECT_EQ(axes.x.ValueToPixelTruncated(RealMinusInfinity), PixelCodeBelow);
    EXPECT_EQ(axes.y.ValueToPixelTruncated(Exact("1E400")), PixelCodeBelow);   // y grows upwards
    // Zero lies on pixel 160. A code counts 128 to the pixel, and 2112 is 16.5 pixels, so 22592 /
    // 128 = 176.5; dropping the fraction and 16 gives 160 again.
    EXPECT_EQ(axes.x.ValueToPixelTruncated(Exact("0")), 160 * 128 + 2112);
}

TEST(PlotAxis, PixelOffsetsSaturate)
{
    TPlotAxes axes = FullScreen(Window("-10", "10", "-5", "5"));
    axes.x.pixelOffset = kHighest - 5;
    // Pixel 319 plus this offset would pass the highest integer by 314.
    EXPECT_EQ(axes.x.ValueToPixel(Exact("10")), kHighest);
    EXPECT_EQ(axes.x.ValueToPixelTruncated(Exact("10")), PixelCodeAbove);
    axes.x.pixelOffset = kLowest + 5;
    // -10 lies on pixel 1, so the sum still fits and must come out exact, not clamped.
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-10")), kLowest + 6);
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-1E20")), kLowest);
    EXPECT_EQ(axes.x.ValueToPixelTruncated(Exact("-10")), PixelCodeBelow);
    // A far value with a large offset never wraps into the view.
    axes.x.pixelOffset = 1 << 30;
    EXPECT_EQ(axes.x.ValueToPixelTruncated(Exact("-1E300")), PixelCodeBelow);
    // Clamping the pixel first and adding the offset afterwards would give kLowest + 2^30, so the
    // result has to stay at the limit.
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-1E300")), kLowest);
}

TEST(PlotAxis, ScrolledAxisShiftsItsRange)
{
    TPlotAxes axes = FullScreen(Window("-10", "10", "-5", "5"));
    axes.x.pixelOffset = 159;
    // 159 columns of 20/318: the view moved left by 10.
    const TPlotWindow w = axes.Window();
    EXPECT_TRUE(SameReal(w.xMin, Exact("-20"))) << DoubleText(w.xMin);
    EXPECT_TRUE(SameReal(w.xMax, Exact("0"))) << DoubleText(w.xMax);
    // A positive offset moves the plot to the right: -10 goes from column 1 to 1 + 159.
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-10")), 160);
    // 109 rows of 10/218 each are 5, which lifts yMin from -5 to 0.
    axes.y.pixelOffset = 109;
    EXPECT_TRUE(SameReal(axes.Window().yMin, Exact("0"))) << DoubleText(axes.Window().yMin);
}

TEST(PlotAxis, SplitScreenDoublesTheYRange)
{
    TPlotAxes axes;
    axes.SetUp(Window("-10", "10", "-5", "5"), 160, kAxisHeight, true, false);
    // With 160 columns Xmin sits on column 0, without the spare column at the left that the full
    // screen has.
    EXPECT_EQ(axes.x.ValueToPixel(Exact("-10")), 0);
    EXPECT_EQ(axes.x.ValueToPixel(Exact("10")), 159);
    const TRealRange y = axes.y.GetRange();
    // The range doubles about its centre while the rows stay 219, so zero remains on the middle
    // row.
    EXPECT_TRUE(SameReal(y.min, Exact("-10")) && SameReal(y.max, Exact("10")));
    EXPECT_EQ(axes.y.ValueToPixel(Exact("0")), 109);
}

TEST(PlotAxis, SnapAndStepByColumns)
{
    const TPlotAxes axes = FullScreen(Window("0", "318", "0", "218"));
    EXPECT_TRUE(SameReal(axes.x.SnapToPixel(Exact("5.4")), Exact("5")));
    EXPECT_TRUE(SameReal(axes.x.SnapToPixel(Exact("5.6")), Exact("6")));
    // The value snaps to 5 before the three columns are added; without the snap the answer would
    // be 8.4.
    EXPECT_TRUE(SameReal(axes.x.StepValue(Exact("5.4"), 3), Exact("8")));
    EXPECT_TRUE(SameReal(axes.x.GetPixelSize(), Exact("1")));
    // Columns 0 to 319 hold -1 to 318, and two columns further that is 1 to 320.
    const TRealRange moved = axes.x.PixelStep(2);
    EXPECT_TRUE(SameReal(moved.min, Exact("1")) && SameReal(moved.max, Exact("320")));
    // A range of 319 units is centred on the value: 100 less and plus 159.5.
    const TRealRange centred = axes.x.ValueToOffset(Exact("100"));
    EXPECT_TRUE(SameReal(centred.min, Exact("-59.5")) && SameReal(centred.max, Exact("259.5")));
}

TEST(PlotWindowChecks, RangesAnswerTheirMessages)
{
    struct TCase {
        const char *min, *max;
        bool split;
        int x, y;
    };
    // An answer of 0 means accepted. Near 1 a width of 7E-9 is refused while 1E-8 passes, and
    // around zero 2E-497 is refused while 2E-496 passes. Equal bounds count as a wrong order. The
    // split flag changes the y answer for 0 to 9E499, as split screen doubles the y range, and
    // leaves x alone.
    const TCase cases[] = {
        {"-10", "10", false, 0, 0},
        {"1", "1.000000007", false, WindowMsgXNarrow, WindowMsgYNarrow},
        {"1", "1.00000001", false, 0, 0},
        {"-1.00000001", "-1", false, 0, 0},
        {"-1.000000007", "-1", false, WindowMsgXNarrow, WindowMsgYNarrow},
        {"-1E-497", "1E-497", false, WindowMsgXNarrow, WindowMsgYNarrow},
        {"-1E-496", "1E-496", false, 0, 0},
        {"10", "-10", false, WindowMsgXOrder, WindowMsgYOrder},
        {"5", "5", true, WindowMsgXOrder, WindowMsgYOrder},
        {"0", "9E499", false, 0, 0},
        {"0", "9E499", true, 0, WindowMsgYSplitBroad},
        {"-9.99999999999E499", "9.99999999999E499", false, WindowMsgResolution, 0},
    };
    for (const TCase &c : cases) {
        const TRealRange r{Exact(c.min), Exact(c.max)};
        EXPECT_EQ(CheckXRange(r, c.split), c.x) << c.min << " " << c.max << " " << c.split;
        EXPECT_EQ(CheckYRange(r, c.split), c.y) << c.min << " " << c.max << " " << c.split;
    }
    EXPECT_TRUE(IsValidPlotWindow(Window("-10", "10", "-5", "5"), false));
    EXPECT_FALSE(IsValidPlotWindow({Exact("-10"), Exact("10"), RealUndefined, Exact("5")}, false));
}

TEST(PlotWindowChecks, ClampAndWindowFromEffective)
{
    // Rounding to 12 digits turns this into 1E500, beyond the largest finite value, so the answer
    // is an infinity.
    EXPECT_EQ(ClampToFinite(Exact("9.999999999995E499")).kind, KindPlusInfinity);
    EXPECT_EQ(ClampToFinite(Exact("-9.999999999995E499")).kind, KindMinusInfinity);
    EXPECT_TRUE(SameReal(ClampToFinite(Exact("9.99999999999E499")), Exact("9.99999999999E499")));
    EXPECT_TRUE(SameReal(ClampToFinite(Exact("1.23456789012345")), Exact("1.23456789012")));
    EXPECT_EQ(ClampToFinite(RealUndefined).kind, KindUndefined);
    // -319 to 0 spans columns 0 to 319 at one unit each; leaving out column 0 makes Xmin -318.
    const TPlotWindow full = WindowFromEffective(Window("-319", "0", "-5", "5"), false);
    EXPECT_TRUE(SameReal(full.xMin, Exact("-318")) && SameReal(full.xMax, Exact("0")));
    // Undoes the doubling of split screen: y halves about its centre and x is kept.
    const TPlotWindow split = WindowFromEffective(Window("-10", "10", "-20", "20"), true);
    EXPECT_TRUE(SameReal(split.yMin, Exact("-10")) && SameReal(split.yMax, Exact("10")));
    EXPECT_TRUE(SameReal(split.xMin, Exact("-10")));
}
