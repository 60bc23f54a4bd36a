/*
 * Checks the two-finger stretch, which scales both ranges of the plot about the point between the
 * fingers. Two static helpers, the factor and the count of significant digits, are tested by
 * themselves. The other tests go through BeginStretch, TrackStretch and EndStretch in that order:
 * tracking changes the axes at once for a preview, and the end rounds the pixel sizes, stores the
 * window and leaves a full replot pending. The last test drives the same path with pinch events.
 */
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_stretch.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Stretch = Grapher::CSketch::ABCStretch;

class SketchStretch : public PlotViewTest {
protected:
    // The x range of 31.8 over 318 steps makes a pixel 0.1, a size with one significant digit,
    // which gives the digit checks a short number to start from.
    TestSketch &Open()
    {
        SetWindow(-15.9, 15.9, -10.9, 10.9);
        SetOptions(0x1);
        SetCurves({u"SIN(X)*5", u"X/2"});
        TestGrapher &v = OpenView();
        v.StartPlot(PlotLayoutFull);
        // Finishes the first plot, so that a repaint flag seen later can come from the stretch
        // alone.
        v.Primary()->FlushPending();
        return *v.Primary();
    }
    static double Width(const TRealRange &r) { return Double(r.max) - Double(r.min); }
};

// The arguments behave as squared distances: fingers 40 and then 80 pixels apart give 1600 / 6400,
// whose root 0.5 halves the range. The result is held between 0.1 and 10, so 10000 / 1, with the
// root 100, gives 10.
TEST_F(SketchStretch, TheFactorIsTheRootOfTheDistanceRatioWithinItsLimits)
{
    struct Case {
        double start, now, want;   // NAN: undefined
    } const cases[] = {
        {4, 1, 2}, {1, 4, 0.5}, {10000, 1, 10}, {1, 10000, 0.1}, {1, 100, 0.1},
        {1, 0, 10},                // fingers that meet: an infinite factor, limited
        {0, 4, 0.1},               // from nothing
        {0, 0, NAN},               // no factor at all
    };
    for (const Case &c : cases) {
        const TBcdReal s = Stretch::Factor(Real(c.start), Real(c.now));
        // NAN is unequal even to itself, so the undefined case is told by the result's kind and
        // not by comparing numbers.
        if (std::isnan(c.want))
            EXPECT_EQ(s.kind, KindUndefined) << c.start << "/" << c.now;
        else
            EXPECT_DOUBLE_EQ(Double(s), c.want) << c.start << "/" << c.now;
    }
}

// Sign, leading zeros and exponent do not count: -0.0625 has the digits 625, so 3, and 1E-300 has
// 1. Zero has none.
TEST_F(SketchStretch, SignificantDigitsCountToTheLastNonZeroDigit)
{
    const std::pair<const char *, int> cases[] = {{"0", 0},         {"0.1", 1},           {"125", 3},
                                                  {"-0.0625", 3},   {"0.062893081761", 11}, {"1E-300", 1},
                                                  {"123456789012", 12}};
    for (const auto &[text, digits] : cases)
        EXPECT_EQ(Stretch::SignificantDigits(RealFromText(text)), digits) << text;
}

// The fingers go from 40 to 80 pixels apart while their midpoint stays at x = 120, so the range
// must halve without the centre moving.
TEST_F(SketchStretch, TwiceTheDistanceHalvesBothRangesAboutTheMidpoint)
{
    TestSketch &s = Open();
    const TRealRange x0 = s.axes.x.GetRange(), y0 = s.axes.y.GetRange();
    const TBcdReal px0 = s.axes.x.GetPixelSize(), py0 = s.axes.y.GetPixelSize();
    const TPlotPoint mid = s.axes.PixelToPoint(120, 100);
    s.BeginStretch({100, 100}, {140, 100});
    ASSERT_TRUE(s.IsStretching());
    ASSERT_TRUE(s.TrackStretch({80, 100}, {160, 100}));
    // The preview is allowed an error of one old pixel; after the release the pixel size itself
    // must be half to within 1e-9.
    EXPECT_NEAR(Width(s.axes.x.GetRange()), Width(x0) / 2, Double(px0));
    EXPECT_NEAR(Width(s.axes.y.GetRange()), Width(y0) / 2, Double(py0));
    test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/stretch_preview.png", desktop->pixels, desktop->width, desktop->height,
                                 desktop->stride);
    s.EndStretch();
    EXPECT_FALSE(s.IsStretching());
    EXPECT_TRUE(s.flags & SketchRepaintPending) << "a full replot follows";
    const TBcdReal px = s.axes.x.GetPixelSize(), py = s.axes.y.GetPixelSize();
    EXPECT_NEAR(Double(px), Double(px0) / 2, 1e-9);
    EXPECT_NEAR(Double(py), Double(py0) / 2, 1e-9);
    // The release rounds the new pixel size to no more digits than the old one had, so repeated
    // stretches do not pile up long fractions.
    EXPECT_LE(Stretch::SignificantDigits(px), Stretch::SignificantDigits(px0));
    EXPECT_LE(Stretch::SignificantDigits(py), Stretch::SignificantDigits(py0));
    // The value under the midpoint stays there (to the rounded digits).
    const TPlotPoint now = s.axes.PixelToPoint(120, 100);
    // Rounding the pixel size can move the midpoint's value a little, hence the tolerance of one
    // new pixel.
    EXPECT_NEAR(Double(now.x), Double(mid.x), Double(px));
    EXPECT_NEAR(Double(now.y), Double(mid.y), Double(py));
    // The window before the release is the previous one; the app holds the new.
    EXPECT_TRUE(s.View()->PlotState().HasPreviousWindow());
    EXPECT_DOUBLE_EQ(Double(ReadPlotAppHead().window.xMin), Double(s.axes.Window().xMin));
    s.FlushPending();
    test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/stretch_done.png", desktop->pixels, desktop->width, desktop->height,
                                 desktop->stride);
}

TEST_F(SketchStretch, FactorsBeyondTenAreLimited)
{
    TestSketch &s = Open();
    const TRealRange x0 = s.axes.x.GetRange();
    s.BeginStretch({100, 100}, {200, 100});
    // The distance falls from 100 to 4, which would widen the range 25 times; the limit makes it
    // 10.
    ASSERT_TRUE(s.TrackStretch({148, 100}, {152, 100}));   // 25 times closer
    EXPECT_NEAR(Width(s.axes.x.GetRange()) / Width(x0), 10, 0.01);
    // The factor is taken from the start of the stretch, not from the last move: the range becomes
    // a tenth of x0, although the move before had made it ten times x0. Finger positions outside
    // the sketch are accepted.
    ASSERT_TRUE(s.TrackStretch({-900, 100}, {1200, 100}));  // 21 times apart
    EXPECT_NEAR(Width(s.axes.x.GetRange()) / Width(x0), 0.1, 0.001);
    s.EndStretch();
}

TEST_F(SketchStretch, FingersThatStartTogetherChangeNothing)
{
    TestSketch &s = Open();
    const TPlotWindow before = s.axes.Window();
    // A starting distance of 0 can give no useful ratio, so no stretch begins, and the calls to
    // TrackStretch and EndStretch that follow must do no harm.
    s.BeginStretch({100, 100}, {100, 100});
    EXPECT_FALSE(s.IsStretching());
    EXPECT_FALSE(s.TrackStretch({50, 100}, {150, 100}));
    s.EndStretch();
    EXPECT_DOUBLE_EQ(Double(s.axes.Window().xMin), Double(before.xMin));
    EXPECT_DOUBLE_EQ(Double(s.axes.Window().yMax), Double(before.yMax));

    // A stretch whose fingers end up together is limited, and one that
    // never moved sets nothing when it ends.
    s.BeginStretch({100, 100}, {120, 100});
    // Here the start distance is 20 and the end distance 0. The infinite ratio is cut to the
    // limit, so the move is still accepted.
    EXPECT_TRUE(s.TrackStretch({110, 100}, {110, 100}));
    s.EndStretch();
    s.BeginStretch({100, 100}, {120, 100});
    const TPlotWindow kept = s.axes.Window();
    s.EndStretch();
    EXPECT_DOUBLE_EQ(Double(s.axes.Window().xMax), Double(kept.xMax));
}

TEST_F(SketchStretch, PinchEventsStretchAndAnyOtherEventEndsIt)
{
    TestSketch &s = Open();
    // The trackers are shared by all tests, so they are reset before and after.
    ResetTouchInput();
    // The pinch event carries one position; the second finger is known from its tracker alone.
    // Both trackers are therefore set first, in screen coordinates, which is why the sketch's own
    // origin is added.
    const auto fingers = [&](int a, int b) {
        TouchTracker(0).screenX = s.x + a;
        TouchTracker(0).screenY = s.y + 100;
        TouchTracker(1).screenX = s.x + b;
        TouchTracker(1).screenY = s.y + 100;
        Pointer(&s, kEventPinch, a, 100, 0, 0);
    };
    const double width0 = Width(s.axes.x.GetRange());
    // The first pinch begins the stretch and sets the distance to measure from, 40 pixels. The
    // second, at 80, is the one that changes the ranges.
    fingers(100, 140);
    EXPECT_TRUE(s.IsStretching());
    fingers(80, 160);
    EXPECT_NEAR(Width(s.axes.x.GetRange()), width0 / 2, 0.2);
    Pointer(&s, kEventFingerUp, 80, 100, 0, 0);
    EXPECT_FALSE(s.IsStretching());
    EXPECT_TRUE(s.flags & SketchRepaintPending);
    EXPECT_NEAR(Width(s.axes.x.GetRange()), width0 / 2, 0.2);
    ResetTouchInput();
}

} // namespace

