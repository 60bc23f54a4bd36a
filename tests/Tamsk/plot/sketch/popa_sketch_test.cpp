// Polar and parametric sketches: the trace's point from the parameter,
// stepping by whole pairs, and the nearest point of a tap.
#include "Tamsk/plot/sketch/popa_sketch.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Pairs of texts in T: X then Y of each curve.
std::vector<std::u16string> g_popaTexts;
// In OpenParametric these run parallel to g_popaTexts, two entries to a pair; in SetCurves they
// hold one object per polar curve. The ops tables hand out bare pointers into both lists, so a
// view that reads them must be closed before the lists change.
std::vector<TObjRef> g_popaObjects;

// Serves the curves as pairs: `second` is 0 for X and 1 for Y, and the entry is 2 * curve +
// second, so the Y of pair 1 is entry 3.
const TCurveSetOps kPopaPairOps = {
    CurveSetPairs,
    [](int, int, TTextBuilder &) {},
    [](int curve, int second) -> const char16_t * {
        const std::size_t i = std::size_t(2 * curve + second);
        // An index past the end gives a literal, not null, so the caller gets a valid pointer for
        // a curve that was not set.
        return i < g_popaTexts.size() ? g_popaTexts[i].c_str() : u"";
    },
    [](int curve, int second) -> TVexaObj * {
        const std::size_t i = std::size_t(2 * curve + second);
        return i < g_popaObjects.size() ? g_popaObjects[i].Get() : nullptr;
    },
    [](int, int, TVexaObj *) { return false; },
    [](int curve, int) { return curve == 0 ? 0x0000FFu : 0xFF0000u; },
    [](int, int, std::uint32_t) {},
};

// Stands in for a polar or parametric view. The parameter's range and step are plain fields, so a
// test decides them without the app's window settings; they are filled in before LoadCurves and
// StartPlot run.
class ParameterGrapher : public TestGrapher {
public:
    explicit ParameterGrapher(bool polar) : TestGrapher(false), m_polar(polar) {}
    const char16_t *GetIndependentVarName() const override { return m_polar ? u"X" : u"T"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override
    {
        if (m_polar)
            return new CPolarSketch(geometry, this, flags);
        return new CParametricSketch(geometry, this, flags);
    }
    TRealRange GetXRange() const override { return range; }
    TBcdReal GetXPixelWidth() const override { return step; }

    TRealRange range = {};
    TBcdReal step = {};

private:
    bool m_polar;
};

class PopaSketch : public PlotViewTest {
protected:
    // The view goes first: the ops give it pointers into the two lists, which would dangle if the
    // lists were cleared while it was open.
    void TearDown() override
    {
        CloseView();
        g_popaObjects.clear();
        g_popaTexts.clear();
        PlotViewTest::TearDown();
    }
    // Puts a polar view with one curve in place of the fixture's, with angles from 0 to 360 in
    // steps of 7.5. Unlike OpenParametric it leaves StartPlot to the caller.
    ParameterGrapher &OpenPolar(const std::u16string &r)
    {
        SetCurves({r});
        auto fresh = std::make_unique<ParameterGrapher>(true);
        fresh->range = {Real(0), Real(360)};
        fresh->step = Real(7.5);
        // The reference stays good after the move below: moving the unique_ptr hands over the
        // pointer, and the grapher itself keeps its address.
        ParameterGrapher &v = *fresh;
        CloseView();
        view = std::move(fresh);
        v.LoadCurves(&kTestCurveOps(), 1);
        return v;
    }
    // Takes the texts as X, Y, X, Y and so on, and returns a view that is already started. The
    // parameter runs from 0 to tMax.
    ParameterGrapher &OpenParametric(const std::vector<std::u16string> &texts, double tMax, double step)
    {
        g_popaTexts = texts;
        g_popaObjects.clear();
        for (const std::u16string &t : texts)
            g_popaObjects.push_back(Parse(t.c_str()));
        auto fresh = std::make_unique<ParameterGrapher>(false);
        fresh->range = {Real(0), Real(tMax)};
        fresh->step = Real(step);
        ParameterGrapher &v = *fresh;
        CloseView();
        view = std::move(fresh);
        // One bit per pair, not per text: six texts are three pairs, and (1 << 3) - 1 = 7 selects
        // pairs 0 to 2.
        v.LoadCurves(&kPopaPairOps, (1u << (texts.size() / 2)) - 1);
        v.StartPlot(PlotLayoutFull);
        return v;
    }
    // The table for polar curves. Its lambdas read g_popaObjects when they are called, so the one
    // static table serves whatever SetCurves stored last.
    static const TCurveSetOps &kTestCurveOps()
    {
        static const TCurveSetOps ops = {
            0,
            [](int, int, TTextBuilder &) {},
            [](int, int) -> const char16_t * { return u""; },
            [](int curve, int) -> TVexaObj * {
                // No pairs here: the curve number is itself the index, and `second` is ignored.
                return curve < int(g_popaObjects.size()) ? g_popaObjects[std::size_t(curve)].Get() : nullptr;
            },
            [](int, int, TVexaObj *) { return false; },
            [](int, int) { return 0x0000FFu; },
            [](int, int, std::uint32_t) {},
        };
        return ops;
    }
    // Hides the SetCurves that the other sketch tests use; this one just parses the texts into
    // g_popaObjects.
    void SetCurves(const std::vector<std::u16string> &texts)
    {
        g_popaObjects.clear();
        for (const std::u16string &t : texts)
            g_popaObjects.push_back(Parse(t.c_str()));
    }
    void Tap(Grapher::CSketch *sketch, TPoint p) { Pointer(sketch, kEventTap, p.x, p.y, 0, 0); }
};

// Two cursors are in play: PlotState().cursorX holds the parameter, here the angle, while
// v.cursorX and v.cursorY receive the Cartesian point that UpdateTrace works out from it.
TEST_F(PopaSketch, APolarTraceGivesThePointOfTheRadius)
{
    struct TCase {
        int angle;      // 0 radians, 1 degrees
        double theta;
        double x, y;
    };
    // With r = 2 the point is (2 cos theta, 2 sin theta): 30 degrees gives 1.732... and 1. The
    // comparison is exact, so 90 degrees must give an x of precisely 0, with none of the remainder
    // that binary floating point would leave.
    const TCase cases[] = {{0, 0, 2, 0}, {1, 90, 0, 2}, {1, 180, -2, 0}, {1, 30, 1.73205080757, 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.theta);
        system->settings.angle = std::uint32_t(c.angle);
        ParameterGrapher &v = OpenPolar(u"2");
        v.StartPlot(PlotLayoutFull);
        v.SetTraceMode(true, false);
        v.PlotState().cursorX = Real(c.theta);
        v.primarySketch->UpdateTrace();
        EXPECT_EQ(Double(v.cursorX), c.x);
        EXPECT_EQ(Double(v.cursorY), c.y);
        EXPECT_EQ(Double(static_cast<Grapher::CPolarSketch *>(v.primarySketch)->Radius()), 2);
        // OpenPolar replaces the objects before it closes a view, so the old view is closed here,
        // ahead of the next case.
        CloseView();
    }
}

// On the circle r = 3 the angle 120 lies at (3 cos 120, 3 sin 120) = (-1.5, 2.598). The trace
// starts 90 degrees away, so the test passes just if the tap moves it; the tolerance takes up the
// rounding of the tap to a pixel.
TEST_F(PopaSketch, APolarTapMovesTheTraceToTheNearestAngle)
{
    system->settings.angle = 1;
    ParameterGrapher &v = OpenPolar(u"3");
    v.StartPlot(PlotLayoutFull);
    v.SetTraceMode(true, false);
    v.primarySketch->JumpToValue(Real(30), false);
    // A tap on the circle at 120 degrees.
    const TPoint p{v.primarySketch->axes.x.ValueToPixel(Real(-1.5)),
                   v.primarySketch->axes.y.ValueToPixel(Real(2.59807621135))};
    Tap(v.primarySketch, p);
    EXPECT_NEAR(Double(v.PlotState().cursorX), 120, 1.5);
}

// Current curves are counted in entries, not pairs, so the three pairs answer to 0, 2 and 4.
// Stepping keeps the parameter: at t = 1.5 the first pair gives (1.5, 2.25) and the third (0.5,
// 3).
TEST_F(PopaSketch, ParametricSteppingMovesByWholePairs)
{
    ParameterGrapher &v = OpenParametric({u"T", u"T^2", u"2*T", u"-T", u"T-1", u"3"}, 4, 0.1);
    v.SetTraceMode(true, false);
    ASSERT_EQ(v.GetCurrentCurve(), 0);
    v.PlotState().cursorX = Real(1.5);
    v.primarySketch->UpdateTrace();
    EXPECT_EQ(Double(v.cursorX), 1.5);
    EXPECT_EQ(Double(v.cursorY), 2.25);
    // Forward from the last pair wraps to the first, and the step back from 0 below wraps to 4.
    const std::vector<int> expected = {2, 4, 0};
    for (int entry : expected) {
        ASSERT_TRUE(v.primarySketch->StepCurve(1));
        EXPECT_EQ(v.GetCurrentCurve(), entry);
    }
    ASSERT_TRUE(v.primarySketch->StepCurve(-1));
    EXPECT_EQ(v.GetCurrentCurve(), 4);
    EXPECT_EQ(Double(v.cursorX), 0.5);   // pair 2 at t = 1.5
    EXPECT_EQ(Double(v.cursorY), 3);
    // An odd entry is no pair's: the trace starts again at the first.
    v.PlotState().currentCurve = 3;
    v.primarySketch->ClampTraceState();
    EXPECT_EQ(v.PlotState().currentCurve, -1);
}

// The curve is the x axis from 0 to 8, where the parameter equals x, so the nearest parameter can
// be read straight off the tap's x.
TEST_F(PopaSketch, AParametricTapFindsTheNearestParameter)
{
    SetWindow(-10, 10, -5, 5);
    ParameterGrapher &v = OpenParametric({u"T", u"0"}, 8, 0.1);
    v.SetTraceMode(true, false);
    v.primarySketch->JumpToValue(Real(0.5), false);
    // Far above the curve: the nearest point is straight below the tap.
    const TPoint p{v.primarySketch->axes.x.ValueToPixel(Real(3)), v.primarySketch->axes.y.ValueToPixel(Real(4))};
    // The tap is rounded to a pixel, so the value wanted is that pixel's x, not 3. The tolerance
    // of 1e-9 is far finer than the step of 0.1: the nearest plotted sample would not be good
    // enough.
    const TBcdReal tapX = v.primarySketch->axes.PixelToPoint(p.x, p.y).x;
    Tap(v.primarySketch, p);
    EXPECT_NEAR(Double(v.PlotState().cursorX), Double(tapX), 1e-9);
    CloseView();

    // No defined distance anywhere: refused.
    ParameterGrapher &none = OpenParametric({u"\u221A(-1-T^2)", u"T"}, 8, 0.1);
    none.SetTraceMode(true, false);
    none.primarySketch->JumpToValue(Real(0.5), false);
    // A refused tap shows as exactly one more flash and leaves the parameter at 0.5. The root of
    // -1 - T^2 is undefined for any real T, so there is no point to measure a distance to.
    const int before = Flashes();
    Tap(none.primarySketch, {200, 50});
    EXPECT_EQ(Flashes(), before + 1);
    EXPECT_EQ(Double(none.PlotState().cursorX), 0.5);
}

TEST_F(PopaSketch, AParametricPlotIsSaved)
{
    SetWindow(-6, 6, -4, 4);
    // The range of 6.3 is just over 2 pi, about 6.283, so both curves close.
    ParameterGrapher &v = OpenParametric({u"3*COS(T)", u"3*SIN(T)", u"2*COS(3*T)", u"2*SIN(2*T)"}, 6.3, 0.05);
    v.SetTraceMode(true, false);
    // At t = 1 the trace is near (1.62, 2.52), away from the pixel at (0, 3) that is checked
    // below.
    v.primarySketch->JumpToValue(Real(1), false);
    PaintScreen();
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR "/screens", "parametric.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height, desktop->stride));
    // The circle's pixel at t = pi / 2 (0, 3) is drawn in the first pair's colour.
    const int x = v.primarySketch->axes.x.ValueToPixel(Real(0)), y = v.primarySketch->axes.y.ValueToPixel(Real(3));
    const std::uint16_t colour = CurvePixelColour(v.curves, 0);
    int seen = 0;
    // One row either way is allowed for rounding. Sketch pixels index the desktop's rows directly,
    // which holds as long as the sketch starts at the desktop's top left corner.
    for (int dy = -1; dy <= 1; ++dy)
        seen += desktop->Row(y + dy)[x] == colour;
    EXPECT_GT(seen, 0);
}

} // namespace
