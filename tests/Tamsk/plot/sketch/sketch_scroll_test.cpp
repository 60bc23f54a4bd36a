/*
 * Checks that a short scroll shifts the picture and plots just the uncovered columns, while a push
 * of a screen width or more moves the window in one jump and replots it all. CountingGrapher
 * creates a CountingSketch, whose PlotCurve wraps the evaluator in a Counter, so `evaluations`
 * shows how much was really computed. Open finishes the first plot and then zeroes the counts; the
 * tests scroll and compare counts, axes, pixels and the window stored for the app. The last test
 * calls the range arithmetic by itself.
 */
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_scroll.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A function sketch that plots one sample per column and counts them.
class CountingSketch : public TestSketch {
public:
    using TestSketch::TestSketch;
    void PlotCurve(CPlotter &plotter, int k) override
    {
        // Without an evaluator the curve is skipped and adds nothing to the count.
        std::unique_ptr<CFunctionEvaluator> f = MakeFunctionEvaluator(View()->curves, k);
        if (!f)
            return;
        // The counter holds references to *f and to the sketch's total, so f has to outlive it;
        // being declared first, f is destroyed last.
        Counter counter(*f, evaluations);
        plotter.colour = CurvePixelColour(View()->curves, k);
        plotter.PlotFunctionCurve(counter, true);
    }
    // A running total over all curves and plots until a test sets it back to 0.
    int evaluations = 0;

private:
    struct Counter : ABCEvaluator {
        Counter(ABCEvaluator &inner, int &count) : inner(inner), count(count) {}
        TPlotPoint Evaluate(const TBcdReal &x) override
        {
            // Counted before the inner call, so a sample with an undefined value counts too.
            ++count;
            return inner.Evaluate(x);
        }
        ABCEvaluator &inner;
        int &count;
    };
};

class CountingGrapher : public TestGrapher {
public:
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override
    {
        return new CountingSketch(geometry, this, flags, true);
    }
    // The cast is sound because CreateSketch above makes no other type.
    CountingSketch *Sketch() const { return static_cast<CountingSketch *>(primarySketch); }
};

class SketchScroll : public PlotViewTest {
protected:
    // Members are destroyed after TearDown, so without this reset the counting view would outlive
    // the fixture's own cleanup.
    void TearDown() override
    {
        counting.reset();
        PlotViewTest::TearDown();
    }
    // Opens an ordinary view first, just to get the ops table for the texts, then loads the same
    // curves into the counting view. The cursor is left hidden.
    CountingSketch &Open(const std::vector<std::u16string> &texts, double xMin = -10, double xMax = 10)
    {
        SetWindow(xMin, xMax, -5, 5);
        SetOptions(0x1);   // axes without labels: scrolls shift the picture
        SetCurves(texts);
        ops = OpenView().curves.ops;
        CloseView();
        counting = std::make_unique<CountingGrapher>();
        // The lowest bits select the curves: two texts give (1 << 2) - 1 = 3.
        counting->LoadCurves(ops, (1u << texts.size()) - 1);
        counting->StartPlot(PlotLayoutFull);
        CountingSketch &s = *counting->Sketch();
        // The first full plot has to be done before the counts are cleared, or its samples would
        // be added to those of the scroll under test.
        s.FlushPending();
        s.HideCursor();
        s.evaluations = 0;
        s.plots = 0;
        return s;
    }
    // Copies the picture row by row, so pixel (x, y) is at y * width + x. The cursor is hidden
    // first, since its sprite would otherwise differ between two copies.
    static std::vector<std::uint16_t> Pixels(CountingSketch &s)
    {
        s.HideCursor();
        std::vector<std::uint16_t> out;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                out.push_back(s.GetPixel(x, y));
        return out;
    }

    const TCurveSetOps *ops = nullptr;
    std::unique_ptr<CountingGrapher> counting;
};

TEST_F(SketchScroll, OnePixelPastTheRightEdgeShiftsAndPlotsTwoColumns)
{
    CountingSketch &s = Open({u"SIN(X)*4", u"X/3"});
    const std::vector<std::uint16_t> before = Pixels(s);
    const TBcdReal oldMin = s.axes.x.GetRange().min;
    // The last column is width - 1, so this target is one past it and the picture moves left by
    // one pixel.
    s.ScrollToCursor({s.width, 100}, true);
    EXPECT_EQ(s.CursorPixel().x, s.width - 1);
    // One column is uncovered and its neighbour is plotted again with it: two columns for two
    // curves make four samples.
    EXPECT_EQ(s.evaluations, 2 * 2) << "two columns of each curve";
    EXPECT_EQ(s.plots, 1);
    EXPECT_GT(Double(s.axes.x.GetRange().min), Double(oldMin));
    const std::vector<std::uint16_t> after = Pixels(s);
    // Column x must now show what column x + 1 showed. The loop stops short of the last two
    // columns, which were plotted anew and not shifted.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x + 2 < s.width; ++x)
            ASSERT_EQ(after[std::size_t(y * s.width + x)], before[std::size_t(y * s.width + x + 1)])
                << x << "," << y;
    // The band is what a full replot draws there, and the window shown was
    // written back.
    const TPlotWindow shown = s.axes.Window();
    EXPECT_DOUBLE_EQ(Double(ReadPlotAppHead().window.xMin), Double(shown.xMin));
    // Setting the flag by hand forces a full replot of the same window, to compare with the band
    // that the scroll drew.
    s.flags |= SketchRepaintPending;
    s.FlushPending();
    const std::vector<std::uint16_t> full = Pixels(s);
    for (int y = 0; y < s.height; ++y)
        EXPECT_EQ(after[std::size_t(y * s.width + s.width - 1)], full[std::size_t(y * s.width + s.width - 1)]) << y;
    test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/scroll_one_pixel.png", desktop->pixels, desktop->width, desktop->height,
                                 desktop->stride);
}

TEST_F(SketchScroll, AScrollToTheLeftPlotsTheColumnsAtTheLeftEdge)
{
    CountingSketch &s = Open({u"X^2/4-5"});
    // Three columns are uncovered, and again one more is plotted beside them: 3 + 1 = 4 for the
    // single curve.
    s.ScrollToCursor({-3, 100}, true);
    EXPECT_EQ(s.CursorPixel().x, 0);
    EXPECT_EQ(s.evaluations, 4) << "columns 0 to 3";
}

TEST_F(SketchScroll, AScreenWidthOrMoreJumpsSoThatTheValueLandsOnTheTarget)
{
    CountingSketch &s = Open({u"X"});
    const TBcdReal width = s.axes.x.GetPixelSize();
    // The value to bring into view, far outside the window of -10 to 10.
    counting->cursorX = Real(50);
    // In the second pass 50 is already on the target column, and a full replot is still expected.
    for (const int push : {-s.width, -3 * s.width}) {
        TPoint target{s.width - 1, 100};
        s.evaluations = 0;
        ASSERT_TRUE(s.Scroll({push, 0}, target));
        EXPECT_EQ(s.axes.x.ValueToPixel(Real(50)), s.width - 1);
        // The jump sets a fresh range, so no pixels shifted earlier may remain in the offset.
        EXPECT_EQ(s.axes.x.pixelOffset, 0);
        EXPECT_DOUBLE_EQ(Double(s.axes.x.GetPixelSize()), Double(width));
        EXPECT_EQ(s.evaluations, s.width) << "a full replot";
    }
}

TEST_F(SketchScroll, AJumpWhoseWindowFailsTheChecksChangesNothing)
{
    CountingSketch &s = Open({u"X"}, 0, 1E-9);
    // A copy, taken to compare with the axes after the refused jump.
    const TPlotAxes before = s.axes;
    const std::vector<std::uint16_t> pixels = Pixels(s);
    counting->cursorX = Real(1E6);   // 1E6 + 1E-9 cannot be told apart from 1E6
    TPoint target{s.width - 1, 100};
    // The refusal has to come before anything is touched: the axes, the plot, the pixels and the
    // stored window are all checked below.
    EXPECT_FALSE(s.Scroll({-s.width, 0}, target));
    EXPECT_TRUE(s.axes.x.SameView(before.x));
    EXPECT_EQ(s.evaluations, 0);
    EXPECT_EQ(Pixels(s), pixels);
    EXPECT_DOUBLE_EQ(Double(ReadPlotAppHead().window.xMax), 1E-9);
}

TEST_F(SketchScroll, TheShiftOfARangeToAPixel)
{
    struct Case {
        double min, max, value;
        // `count` is the number of steps across the range, so `target` may run from 0 to count
        // inclusive.
        int count, target;
        double wantMin, wantMax;
    } const cases[] = {
        {0, 10, 7, 10, 0, 7, 17},    // 7 on pixel 0
        {0, 10, 7, 10, 10, -3, 7},   // 7 on the last pixel
        {0, 10, 7.4, 10, 5, 2, 12},  // rounded to the nearest pixel
        {-1, 1, 0, 4, 2, -1, 1},     // already there
    };
    for (const Case &c : cases) {
        const TRealRange r = ShiftRangeToPixel({Real(c.min), Real(c.max)}, c.count, Real(c.value), c.target);
        EXPECT_DOUBLE_EQ(Double(r.min), c.wantMin) << c.value << " on " << c.target;
        EXPECT_DOUBLE_EQ(Double(r.max), c.wantMax) << c.value << " on " << c.target;
    }
}

} // namespace
