// The Inference app's Plot view: the range of the axis, the shaded region
// of tests and intervals, α stepping at its bounds, the normal and Student t
// curves, and the empty view of the methods without a picture.
#include "Tamsk/apps/inference/inference_plot.h"
#include "Tamsk/apps/inference/inference_plot_model.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/inference/inference_view_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inference_plot_view_test {

using namespace inference;

class InferencePlotTest : public InferenceViewTest {
protected:
    // A one-mean Z test on µ₀ 0.5 with σ 1 and n 1: the test score is the
    // sample mean minus 0.5, and the spread is 1.
    CInferPlot *OpenZTest(double score, int alternative)
    {
        Choose(MethodTest, TypeZ1Mean, alternative);
        SetSlot(SlotMu0, 0.5);
        SetSlot(SlotSigma1, 1);
        SetSlot(SlotN1, 1);
        SetSlot(SlotMean1, 0.5 + score);
        ShowView(1);
        CInferPlot *plot = CurrentPlotView();
        if (plot)
            Paint();
        return plot;
    }
    // The pixel a few rows above the baseline (and the tick of 0) at value x.
    std::uint16_t UnderCurve(CInferPlot &plot, double x)
    {
        const int column = ValueColumn(plot.Model(), x);
        return g_desktop->GetPixelAt(column, plot.Model().baseline - 4);
    }
};

TEST_F(InferencePlotTest, TwoSidedZOfTwoShadesBothTailsFromMinusFourToFour)
{
    CInferPlot *plot = OpenZTest(2, AltNotEqual);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(g_desktop->Focus(), plot);
    ASSERT_TRUE(plot->Drawn());
    EXPECT_DOUBLE_EQ(Slot(SlotTestScore), 2);
    EXPECT_DOUBLE_EQ(plot->Model().left, 0.5 - 4);
    EXPECT_DOUBLE_EQ(plot->Model().right, 0.5 + 4);
    const std::uint16_t fill = ThemeColour(kThemeSelection), back = ThemeColour(kThemeBackground);
    // The P-value area: beyond ±2 spread units from µ₀.
    EXPECT_EQ(UnderCurve(*plot, 0.5 + 2.3), fill);
    EXPECT_EQ(UnderCurve(*plot, 0.5 - 2.3), fill);
    EXPECT_EQ(UnderCurve(*plot, 0.5 + 1.7), back);
    EXPECT_EQ(UnderCurve(*plot, 0.5), back);
    EXPECT_NEAR(Slot(SlotProb), 0.0455002638964, 1e-12);
    EXPECT_EQ(plot->BottomCaption().rfind(u"P=4.55002638964", 0), 0u) << app_test::Narrow(plot->BottomCaption());
    Shot("plot_z_two_tailed.png");
    // The α mode shades the rejection region beyond ±1.96.
    SoftKey(0);
    EXPECT_TRUE(plot->Adjusting());
    EXPECT_EQ(SoftLabel(0), u"\u03B1\u2022");
    EXPECT_EQ(SoftLabel(1), u"\u03B1=0.05");
    Paint();
    EXPECT_NEAR(plot->Model().lower, 0.5 - 1.95996398454, 1e-9);
    EXPECT_NEAR(plot->Model().upper, 0.5 + 1.95996398454, 1e-9);
    EXPECT_EQ(UnderCurve(*plot, 0.5 + 2.05), fill);
    EXPECT_EQ(UnderCurve(*plot, 0.5 + 1.85), back);
    Shot("plot_z_two_tailed_alpha.png");
}

TEST_F(InferencePlotTest, ALargeScoreWidensItsSideUpToThirty)
{
    struct TCase {
        double score;
        int alternative;
        double left, right;   // in spread units around µ₀
    };
    const TCase cases[] = {
        {50, AltGreater, -4, 30}, {50, AltNotEqual, -30, 30}, {-7, AltLess, -7, 4}, {3.9, AltGreater, -4, 4},
    };
    for (const TCase &c : cases) {
        CInferPlot *plot = OpenZTest(c.score, c.alternative);
        ASSERT_NE(plot, nullptr);
        ASSERT_TRUE(plot->Drawn()) << c.score;
        EXPECT_NEAR(plot->Model().left, 0.5 + c.left, 1e-9) << c.score;
        EXPECT_NEAR(plot->Model().right, 0.5 + c.right, 1e-9) << c.score;
    }
}

TEST_F(InferencePlotTest, AlphaStepsByHundredthsAndStopsAtItsBounds)
{
    CInferPlot *plot = OpenZTest(2, AltGreater);
    ASSERT_NE(plot, nullptr);
    // Without the adjust mode Up and Down change nothing.
    Key(kKeyUp);
    EXPECT_DOUBLE_EQ(Slot(SlotAlpha), 0.05);
    SoftKey(0);
    struct TCase {
        double from;
        int key;
        double to;
    };
    const TCase cases[] = {{0.01, kKeyDown, 0.01}, {0.02, kKeyDown, 0.01}, {0.98, kKeyUp, 0.99},
                           {0.99, kKeyUp, 0.99}, {0.05, kKeyUp, 0.06}};
    for (const TCase &c : cases) {
        SetSlot(SlotAlpha, c.from);
        Key(c.key);
        EXPECT_DOUBLE_EQ(Slot(SlotAlpha), c.to) << c.from;
        EXPECT_TRUE(Data().ResultsValid());
    }
    // The critical value follows α at once.
    Paint();
    EXPECT_EQ(SoftLabel(1), u"\u03B1=0.06");
    EXPECT_NEAR(plot->Model().lower, 0.5 + 1.55477359459, 1e-9);
}

TEST_F(InferencePlotTest, FewDegreesOfFreedomDrawTheStudentCurve)
{
    struct TCase {
        double n;
        bool studentT;
    };
    const TCase cases[] = {{41, false}, {11, true}, {3, true}};
    for (const TCase &c : cases) {
        Choose(MethodTest, TypeT1Mean, AltNotEqual);
        SetSlot(SlotN1, c.n);
        ShowView(1);
        CInferPlot *plot = CurrentPlotView();
        ASSERT_NE(plot, nullptr);
        Paint();
        ASSERT_TRUE(plot->Drawn());
        EXPECT_DOUBLE_EQ(Slot(SlotDF), c.n - 1);
        EXPECT_EQ(plot->Model().studentT, c.studentT) << c.n;
        // Column 0 has its own height: the first segment starts on the curve.
        const auto &heights = plot->Heights();
        EXPECT_LE(std::abs(int(heights[0]) - int(heights[1])), 1) << c.n;
        if (c.n == 3) {
            EXPECT_GT(heights[0], 0);
            Shot("plot_t_curve.png");
        }
    }
}

TEST_F(InferencePlotTest, IntervalsShadeTheIntervalAndShowCPercent)
{
    Choose(MethodInterval, TypeZ1Mean, AltLess);
    SetSlot(SlotConf, 0.9);
    ShowView(1);
    CInferPlot *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    Paint();
    ASSERT_TRUE(plot->Drawn());
    EXPECT_DOUBLE_EQ(plot->Model().lower, Slot(SlotCritVal1));
    EXPECT_DOUBLE_EQ(plot->Model().upper, Slot(SlotCritVal2));
    EXPECT_EQ(plot->TopCaption(), u"90% CI");
    EXPECT_EQ(UnderCurve(*plot, Slot(SlotMean1)), ThemeColour(kThemeSelection));
    Shot("plot_z_interval.png");
    SoftKey(0);
    EXPECT_EQ(SoftLabel(1), u"C=0.90");
    Key(kKeyUp);
    EXPECT_DOUBLE_EQ(Slot(SlotConf), 0.91);
}

TEST_F(InferencePlotTest, MethodsWithoutAPictureAndBadSpreadsLeaveTheViewEmpty)
{
    // The χ² result in TestScore is not overwritten by an interval (the
    // type bits left from an interval on two means would write it).
    Choose(MethodChi2, TypeZ2Means, AltLess);
    SetSlot(SlotTestScore, 7);
    ShowView(1);
    CInferPlot *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    Paint();
    EXPECT_FALSE(plot->Drawn());
    EXPECT_EQ(Slot(SlotTestScore), 7);
    EXPECT_EQ(SoftLabel(0), u"");
    EXPECT_EQ(SoftLabel(1), u"");
    Shot("plot_chi2_empty.png");

    // A spread or score that cannot scale the picture draws nothing.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        double score, spread;
    };
    const TCase cases[] = {{2, 0}, {2, inf}, {2, nan}, {2, -1}, {nan, 1}, {inf, 1}};
    for (const TCase &c : cases) {
        TPlotInputs in;
        in.score = c.score;
        in.spread = c.spread;
        TPlotModel model;
        EXPECT_FALSE(BuildPlotModel(in, 320, 219, 12, model)) << c.score << " " << c.spread;
    }
    TPlotInputs good;
    good.score = 2;
    TPlotModel model;
    EXPECT_TRUE(BuildPlotModel(good, 320, 219, 12, model));
}

} // namespace inference_plot_view_test
