// The framebuffer sketch and its plotters: how many samples each method
// starts with, the On key as the break key, and split screens that copy
// instead of plotting twice.
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/drawing/plotter.h"
#include "tests/Tamsk/plot/drawing/plot_test_support.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include <gtest/gtest.h>

namespace {

using plot_test::Exact;

// A flat curve: no neighbouring samples ever need refining, so the count
// is the number the loop started with.
class FlatCountingEvaluator : public ABCEvaluator {
public:
    TPlotPoint Evaluate(const TBcdReal &) override
    {
        ++count;
        return {RealOne, RealOne};
    }
    int count = 0;
};

} // namespace

TEST_F(PlotViewTest, EachMethodStartsWithItsSampleCount)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    auto *sketch = v.Primary();
    const TRealRange theta{RealZero, Exact("6.28318530718")};
    struct TCase {
        TCurveKind kind;
        int method;
        const char *step;   // the parameter step, or null for a function
        int samples;
    };
    const TCase cases[] = {
        {CurveKindFunction, PlotMethodAdaptive, nullptr, 320},   // 1 x 319 + 1
        {CurveKindFunction, PlotMethodSegments, nullptr, 320},   // one per column
        {CurveKindFunction, PlotMethodDots, nullptr, 320},
        {CurveKindPolar, PlotMethodAdaptive, "6.28318530718", 17},    // 1 doubled to 16, + 1
        {CurveKindPolar, PlotMethodAdaptive, "0.0314159265359", 201},
        {CurveKindParametric, PlotMethodAdaptive, "1", 25},           // round(6.28) = 6, doubled to 24
        {CurveKindPolar, PlotMethodSegments, "0.78", 9},     // 0, 0.78, ... 6.24
        {CurveKindPolar, PlotMethodAdaptive, "-1", 17},               // a negative step counts as 1
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " method " << c.method);
        sketch->parameter = c.step ? &theta : nullptr;
        if (c.step)
            sketch->step = Exact(c.step);
        Grapher::CSketch::CPlotter plotter(sketch);
        FlatCountingEvaluator evaluator;
        PlotCurveByMethod(plotter, evaluator, c.kind, c.method);
        EXPECT_EQ(evaluator.count, c.samples);
    }
}

TEST_F(PlotViewTest, ParameterStepsAreDoubledToSixteen)
{
    struct TCase {
        const char *min, *max, *step;
        std::int64_t steps;
    };
    const TCase cases[] = {
        {"0", "1", "1", 16},     {"0", "1", "0.5", 16},   {"0", "1", "0.03", 33},
        {"1", "0", "0.1", 16},   {"0", "9E499", "1E-499", PlotMaxParameterSamples},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Grapher::CSketch::CPlotter::ParameterSteps({Exact(c.min), Exact(c.max)}, Exact(c.step)), c.steps)
            << c.min << ".." << c.max << " by " << c.step;
    }
}

TEST_F(PlotViewTest, OnHeldAtTheStartDoesNotInterrupt)
{
    SetCurves({u"SIN(X)"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    HoldBreakKey(true);
    PaintScreen();
    HoldBreakKey(false);
    EXPECT_EQ(v.Primary()->plots, 1);
    EXPECT_FALSE(v.primarySketch->flags & SketchInterrupted);
}

TEST_F(PlotViewTest, OnPressedDuringThePlotInterruptsAndRepaintReplots)
{
    SetCurves({u"SIN(X)", u"COS(X)"});
    SetOptions(0x43);   // fixed step: one sample per column
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    PressBreakKeyAtPoll(BreakKeyPolls() + 40);
    PaintScreen();
    auto *sketch = v.Primary();
    EXPECT_TRUE(sketch->flags & SketchInterrupted);
    EXPECT_TRUE(sketch->IsCursorShown()) << "the cursor comes back after a break";
    EXPECT_EQ(desktop->Focus(), sketch);
    HoldBreakKey(false);
    // What the Plot key does: the picture is marked invalid and replotted.
    sketch->flags |= SketchRepaintPending;
    PaintScreen();
    EXPECT_EQ(sketch->plots, 2);
    EXPECT_FALSE(sketch->flags & SketchInterrupted);
}

TEST_F(PlotViewTest, EqualSplitViewsPlotOnceAndCopy)
{
    SetCurves({u"X^2-3"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutPlotPlot);
    PaintScreen();
    EXPECT_EQ(v.Primary()->plots, 1);
    EXPECT_EQ(v.Secondary()->plots, 0);
    // The curve's pixels appear in the copy at the same place.
    const std::uint16_t red = CurvePixelColour(v.curves, 0);
    int inPrimary = 0, inCopy = 0;
    for (int y = 0; y < 219; ++y)
        for (int x = 0; x < 157; ++x) {
            inPrimary += desktop->Row(y)[x] == red;
            inCopy += desktop->Row(y)[163 + x] == red;
        }
    EXPECT_GT(inPrimary, 50);
    EXPECT_EQ(inCopy, inPrimary);

    // A different window in the secondary half: both halves plot.
    v.secondarySketch->SetPlotWindow({Exact("-5"), Exact("5"), Exact("-5"), Exact("5")}, 0);
    PaintScreen();
    EXPECT_EQ(v.Primary()->plots, 1);
    EXPECT_EQ(v.Secondary()->plots, 1);
}
