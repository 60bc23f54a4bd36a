/*
 * Runs curves through the autoscaler and checks the window it finds, its result codes, its cost in
 * evaluations, cancelling, and what the screen shows meanwhile. Open loads the texts into a
 * ScalingGrapher, and Run hands that grapher to AutoscaleCurves, which calls back AddCurveToBounds
 * for each chosen curve. There the curve's evaluator goes to the scaler's SampleCurve inside a
 * counter, so the tests can read the cost of each curve afterwards. A test changes a run through
 * the grapher's public fields, which hold plain pointers to the test's own locals.
 */
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Counts the evaluations of the evaluator it wraps.
class CountingWrapper : public ABCEvaluator {
public:
    // Keeps only a reference, so the wrapped evaluator must outlive the wrapper.
    explicit CountingWrapper(ABCEvaluator &inner) : m_inner(inner) {}
    TPlotPoint Evaluate(const TBcdReal &x) override
    {
        // Counted before the call is passed on, so points that turn out undefined count too.
        ++count;
        return m_inner.Evaluate(x);
    }
    int count = 0;

private:
    ABCEvaluator &m_inner;
};

// A curve that is a point (x0, y) at x0 only, and undefined elsewhere;
// when sameX, a vertical segment of points (x0, t) instead.
class PointEvaluator : public ABCEvaluator {
public:
    PointEvaluator(double x0, bool sameX) : m_x0(x0), m_sameX(sameX) {}
    TPlotPoint Evaluate(const TBcdReal &t) override
    {
        // Converted to double only for the comparison; the points returned keep the decimal
        // parameter itself.
        const double v = RealToDouble(&t);
        // The parameter becomes y, so every sample has the same x and a different y.
        if (m_sameX)
            return {Real(m_x0), t};
        // The tolerance absorbs the rounding of the conversion to double. With a pixel width of
        // 0.5 the samples are 2.5 apart, so the fourth step from -10 lands on 0 and is the single
        // defined point.
        if (std::fabs(v - m_x0) > 1e-9)
            return {RealUndefined, RealUndefined};
        return {t, Real(3)};
    }
    static TBcdReal Real(double d)
    {
        TBcdReal r;
        DoubleToReal(d, &r);
        return r;
    }

private:
    double m_x0;
    bool m_sameX;
};

void CurveName(int curve, int, TTextBuilder &out)
{
    // Slot 0 gives "F1" and slot 2 gives "F3"; the modulo turns slot 9 into "F0", so the name
    // stays at one digit.
    const char16_t name[3] = {u'F', char16_t(u'0' + (curve + 1) % 10), 0};
    out.AppendText(name);
}

// A plot view whose curves autoscale as functions of X (or through a
// test's own evaluator), with a pixel width a test can change.
class ScalingGrapher : public TestGrapher {
public:
    // Takes AutoscaleAndPlot through the same scaler that Run calls directly.
    int Autoscale(std::uint32_t mask, TPlotWindow *window) override { return AutoscaleCurves(this, mask, window); }
    TBcdReal GetXPixelWidth() const override { return pixelWidth ? *pixelWidth : TestGrapher::GetXPixelWidth(); }
    // The index counts loaded entries, not slots: with slots 0 and 2 filled, index 1 is slot 2.
    void AddCurveToBounds(int index, void *scaler) override
    {
        auto *run = static_cast<CAutoscaler *>(scaler);
        // Called before any sampling of this curve, so the hook sees the screen while the run is
        // in progress.
        if (onCurve)
            onCurve(index, *run);
        // A test's own evaluator is not counted: evaluations stays empty in that case.
        if (custom) {
            run->SampleCurve(*custom);
            return;
        }
        std::unique_ptr<CFunctionEvaluator> f = MakeFunctionEvaluator(curves, index);
        ASSERT_NE(f, nullptr);
        CountingWrapper counter(*f);
        run->SampleCurve(counter);
        // Recorded after SampleCurve returns, so a curve that was cancelled halfway still leaves
        // its smaller count.
        evaluations.push_back(counter.count);
    }

    // Null means the base class's width. Not owned: the number must live as long as runs use it.
    const TBcdReal *pixelWidth = nullptr;
    ABCEvaluator *custom = nullptr;
    std::function<void(int, CAutoscaler &)> onCurve;
    std::vector<int> evaluations;
};

class Autoscaler : public PlotViewTest {
protected:
    void TearDown() override
    {
        // As a member the grapher would otherwise be destroyed only after the base fixture's
        // TearDown has run.
        scaling.reset();
        PlotViewTest::TearDown();
    }
    ScalingGrapher &Open(const std::vector<std::u16string> &texts)
    {
        SetWindow(-10, 10, -5, 5);
        SetCurves(texts);
        // Copied by value, because the view that supplies the table is closed two lines further
        // down.
        ops = *OpenView().curves.ops;   // the fixture's curves, with names
        ops.curveName = CurveName;
        CloseView();
        scaling = std::make_unique<ScalingGrapher>();
        std::uint32_t mask = 0;
        // An empty text leaves its bit clear: {"X^2/10", "", "X-3"} gives the mask 0x5.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (!texts[i].empty())
                mask |= 1u << i;
        // The grapher gets the address of this member, which is declared before it and so is
        // destroyed after it.
        scaling->LoadCurves(&ops, mask);
        return *scaling;
    }
    // The mask picks loaded entries, so its default of all ones takes whatever Open loaded.
    int Run(std::uint32_t mask = 0xFFFFFFFFu)
    {
        // Cleared so that no result of an earlier run can pass for this one's.
        window = {};
        return AutoscaleCurves(scaling.get(), mask, &window);
    }

    TCurveSetOps ops{};
    std::unique_ptr<ScalingGrapher> scaling;
    TPlotWindow window{};
};

TEST_F(Autoscaler, TheBoxOfTheCurvesBecomesTheWindow)
{
    Open({u"X^2/10", u"", u"X-3"});
    EXPECT_EQ(Run(), 0);
    // x over the whole range; y from -13 (X-3 at -10) to 10 (X^2/10 at ±10).
    const TPlotWindow effective = {Real(-10), Real(10), Real(-13), Real(10)};
    // The scaler's result is a window setting, not the bare box, so the expected box goes through
    // the same conversion before the two are compared.
    const TPlotWindow expected = WindowFromEffective(effective, false);
    EXPECT_DOUBLE_EQ(Double(window.xMin), Double(expected.xMin));
    EXPECT_DOUBLE_EQ(Double(window.xMax), Double(expected.xMax));
    EXPECT_DOUBLE_EQ(Double(window.yMin), Double(expected.yMin));
    EXPECT_DOUBLE_EQ(Double(window.yMax), Double(expected.yMax));
    // Both ends and every fifth of 318 pixel columns between them.
    EXPECT_EQ(scaling->evaluations, (std::vector<int>{2 + 63, 2 + 63}));
}

TEST_F(Autoscaler, BoxesThatSpanNoWindowGiveTheirMessage)
{
    struct Case {
        const char *name;
        std::u16string curve;
        double pixelWidth;   // NAN: the view's own
        int evaluator;       // 0 the curve, 1 a point, 2 a vertical segment
        int expected;
    } const cases[] = {
        {"constant", u"5", NAN, 0, AutoscaleOneY},
        {"nowhere real", u"√(-1-X^2)", NAN, 0, AutoscaleNoPoints},
        {"one point", u"X", 0.5, 1, AutoscaleOnePoint},
        {"one x", u"X", 0.5, 2, AutoscaleOneX},
        {"zero pixel width", u"X", 0, 0, AutoscaleNoPoints},
        {"negative pixel width", u"X", -0.1, 0, AutoscaleNoPoints},
    };
    // The constant 5 spans x from -10 to 10 but has a single y, hence AutoscaleOneY; the root of
    // -1-X^2 is undefined at every real x, hence AutoscaleNoPoints. A width of zero or less gives
    // no usable step and ends with the same code.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open({c.curve});
        // The 1 is only a filler: with NAN the pointer below stays null and this value is not
        // used.
        TBcdReal width = Real(std::isnan(c.pixelWidth) ? 1 : c.pixelWidth);
        if (!std::isnan(c.pixelWidth))
            scaling->pixelWidth = &width;
        PointEvaluator point(0, c.evaluator == 2);
        if (c.evaluator)
            scaling->custom = &point;
        EXPECT_EQ(Run(), c.expected);
        // The grapher points at width and point, which go out of scope at the end of this round.
        scaling.reset();
    }
}

TEST_F(Autoscaler, ACurveCostsAtMost302Evaluations)
{
    Open({u"X", u"2*X"});
    const TBcdReal fine = Real(0.001);   // 4000 steps of 5 pixels over the range
    scaling->pixelWidth = &fine;
    // Reaching the limit is not a failure: the run still returns 0, with a window from the samples
    // it took.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(scaling->evaluations, (std::vector<int>{302, 302}));
    // Only the chosen curves are sampled.
    scaling->evaluations.clear();
    // Bit 1 is the second loaded curve, 2*X, whose y runs from -20 to 20 over the same x range.
    EXPECT_EQ(Run(0x2), 0);
    EXPECT_EQ(scaling->evaluations, (std::vector<int>{302}));
    EXPECT_DOUBLE_EQ(Double(window.yMax), Double(WindowFromEffective({Real(-10), Real(10), Real(-20), Real(20)},
                                                                      false).yMax));
}

TEST_F(Autoscaler, TheBreakKeyCancelsWithoutAMessage)
{
    Open({u"X", u"X^2"});
    PressBreakKeyAtPoll(5);
    EXPECT_EQ(Run(), AutoscaleCancelled);
    // The first curve stopped early; the second never started.
    ASSERT_EQ(scaling->evaluations.size(), 1u);
    // 65 is what a whole curve costs at the normal pixel width: both ends and 63 points between
    // them.
    EXPECT_LT(scaling->evaluations[0], 65);

    // Through the view: nothing changes and no curtain opens.
    HoldBreakKey(false);
    // Armed again only after the key is released, since a key already down when a run starts does
    // not cancel it.
    PressBreakKeyAtPoll(5);
    const TPlotWindow before = ReadPlotAppHead().window;
    scaling->AutoscaleAndPlot(0x3);
    EXPECT_EQ(scaling->curtain, nullptr);
    const TPlotWindow after = ReadPlotAppHead().window;
    EXPECT_DOUBLE_EQ(Double(before.yMax), Double(after.yMax));
}

TEST_F(Autoscaler, AKeyHeldFromTheStartDoesNotCancel)
{
    Open({u"X"});
    // Only a press that comes during the run cancels; a key that is down beforehand is ignored and
    // the run ends with 0.
    HoldBreakKey(true);
    EXPECT_EQ(Run(), 0);
    HoldBreakKey(false);
}

TEST_F(Autoscaler, AFailedAutoscaleShowsItsMessage)
{
    // The constant 7 gives a single y value, so the run fails with AutoscaleOneY.
    Open({u"7"});
    scaling->AutoscaleAndPlot(0x1);
    auto *curtain = dynamic_cast<CMsgCurtainStartPlot *>(scaling->curtain);
    ASSERT_NE(curtain, nullptr);
    ASSERT_NE(curtain->Box(), nullptr);
    EXPECT_NE(std::u16string(curtain->Box()->Text()).find(u"Only one Y value found"), std::u16string::npos);
    // The result code serves directly as the number of the message text.
    EXPECT_EQ(std::u16string(PlotViewString(AutoscaleOneY)), u"Only one Y value found");
}

TEST_F(Autoscaler, TheWindowShowsTheGridWhileItRunsAndGoesAway)
{
    // The filled slots 0, 2 and 5 become the loaded entries 0, 1 and 2.
    Open({u"X", u"", u"X^2", u"", u"", u"3"});
    int seen = 0;
    scaling->onCurve = [&](int index, Grapher::CAutoscaler &run) {
        ++seen;
        // The scaler is itself the focused window while it runs.
        EXPECT_EQ(desktop->Focus(), &run);
        if (index == 1) {   // loaded entry 1 is F3: its cell is marked
            // Cells are 28 pixels apart: slot 2 is probed at x = 34 + 56 - 8 = 82, and slot 0 at
            // 26, which must not be marked.
            EXPECT_EQ(desktop->Row(103)[34 + 28 * 2 - 8], ThemeColour(kThemeSelection));
            EXPECT_NE(desktop->Row(103)[34 - 8], ThemeColour(kThemeSelection));
            SavePng("autoscaler_running.png");
            test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/autoscaler_running.png", desktop->pixels, desktop->width,
                                         desktop->height, desktop->stride);
        }
    };
    // Remembered to check that the run gives the focus back when its window goes.
    Cwindow *focus = desktop->Focus();
    EXPECT_EQ(Run(0x3), 0);   // loaded entries 0 and 1 (F1, F3), not F6
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(desktop->Focus(), focus);
}

} // namespace
