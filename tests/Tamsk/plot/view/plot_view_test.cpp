// The plot view base: starting (curtain, trace reset, layouts), curve
// stepping, destruction order and the screens it draws.
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include <gtest/gtest.h>

namespace {

// RecordExit fills these two while the view is being destroyed, and the test reads them
// afterwards, when the view itself can no longer be asked.
bool g_sketchAliveAtExit = false;
int g_exits = 0;

// Notes whether the primary sketch still existed at the moment of the exit. The answer is kept as
// a bool because the view pointer is of no use once the view is closed.
void RecordExit(Grapher *view)
{
    ++g_exits;
    g_sketchAliveAtExit = view->primarySketch != nullptr;
}

// Filled by position: six empty hooks, then the exit hook. A slot added or moved in TPlotMode
// would shift RecordExit to another event.
const TPlotMode kRecordingMode = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RecordExit};

// A missing bitmap counts as a mismatch, so a layout that failed to make a window fails the
// expectation and is not dereferenced.
bool SameGeometry(const Cbitmap *w, TGeometry g)
{
    return w && w->x == g.x && w->y == g.y && w->width == g.width && w->height == g.height;
}

} // namespace

TEST_F(PlotViewTest, NoCheckedCurveShowsTheCurtainAndNoSketch)
{
    // Two empty expressions leave nothing checked, so the start stops at the curtain and creates
    // neither the sketch nor the caption.
    SetCurves({u"", u""});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    auto *start = dynamic_cast<CMsgCurtainStartPlot *>(v.curtain);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->Box(), nullptr);
    EXPECT_NE(std::u16string(start->Box()->Text()).find(u"No functions checked."), std::u16string::npos);
    EXPECT_STREQ(reinterpret_cast<const char *>(PlotViewString(StringNoFunctionsChecked)),
                 reinterpret_cast<const char *>(u"No functions checked."));
    EXPECT_EQ(v.primarySketch, nullptr);
    EXPECT_EQ(v.caption, nullptr);
}

TEST_F(PlotViewTest, ABadWindowShowsTheSetupMessageInstead)
{
    SetCurves({u"X"});
    // The minimum equals the maximum: 5 is not less than 5, so even an empty range is refused, not
    // only a reversed one.
    SetWindow(5, 5, -1, 1);
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    // The setup curtain, which leads to Plot Setup: a start curtain would
    // start the same bad window again when closed.
    auto *setup = dynamic_cast<CMsgCurtainPlotSetup *>(v.curtain);
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->Box(), nullptr);
    EXPECT_EQ(std::u16string(setup->Box()->Text()), u"X rng minimum must be less than X rng maximum");
    EXPECT_EQ(v.primarySketch, nullptr);
}

TEST_F(PlotViewTest, AWindowEditedElsewhereResetsTheTrace)
{
    SetCurves({u"X", u"X^2"});
    TPlotState kept;
    kept.app = AppFunction;
    kept.currentCurve = 1;
    kept.SetCursorPixel(40, 50, false);
    // The state has to be stored before StartPlot, which takes over the second curve (index 1) and
    // the cursor column 40 from it.
    StorePlotState(kept);

    {
        // The inner block ends the life of this reference before CloseView destroys the view it
        // refers to.
        TestGrapher &v = OpenView();
        v.StartPlot(PlotLayoutFull);
        EXPECT_EQ(v.PlotState().currentCurve, 1) << "same app, window untouched: kept";
        EXPECT_EQ(v.primarySketch->CursorPixel().x, 40);
    }
    CloseView();
    // Setting the flag by hand stands for an edit made outside the view. The next start has to
    // notice it although the app is still the same.
    app->flags |= PlotAppWindowChanged;
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    EXPECT_EQ(v.PlotState().currentCurve, -1);
    EXPECT_EQ(v.PlotState().CursorPixelY(), PlotStateNoPixel);
    EXPECT_EQ(LoadPlotState().currentCurve, -1) << "written back to the settings image";
    // The start also consumes the flag. If it stayed set, each later start would throw the trace
    // away again.
    EXPECT_FALSE(app->flags & PlotAppWindowChanged);
}

// The step wraps in both directions and may be longer than the list. From curve 0 by -4 among
// three curves gives 2, where a bare C++ remainder would give -1. From 1 by 3 lands on 1 again and
// is reported as no change, and from -1, no curve, a step of 1 selects curve 0.
TEST_F(PlotViewTest, StepCurrentCurveWrapsAmongTheLoadedCurves)
{
    struct TCase {
        int loaded, from, step, want;
        bool changed;
    };
    const TCase cases[] = {
        {3, 0, -1, 2, true}, {3, 2, 1, 0, true},  {3, 1, 7, 2, true},
        {3, 0, -4, 2, true}, {3, 1, 3, 1, false}, {3, -1, 1, 0, true},
    };
    // The loop loads three curves for each row, and the loaded field only labels the message, so a
    // row with another count would need its own curve list.
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaded << " curves, " << c.from << " by " << c.step);
        SetCurves({u"X", u"2*X", u"3*X"});
        TestGrapher &v = OpenView();
        v.PlotState().currentCurve = c.from;
        EXPECT_EQ(v.StepCurrentCurve(c.step), c.changed);
        EXPECT_EQ(v.GetCurrentCurve(), c.want);
    }
}

TEST_F(PlotViewTest, SteppingWithoutCurvesIsRefusedWithTheFlash)
{
    SetCurves({u""});
    TestGrapher &v = OpenView();
    // PlotSkipCurveCheck lets the plot start with no curve checked. Without it the start would end
    // at the curtain and there would be no sketch to step on.
    v.StartPlot(PlotLayoutFull | PlotSkipCurveCheck);
    ASSERT_NE(v.primarySketch, nullptr);
    EXPECT_FALSE(v.StepCurrentCurve(-1));
    EXPECT_EQ(v.GetCurrentCurve(), -1);
    EXPECT_FALSE(v.primarySketch->StepCurve(1));
    // One flash for both refusals together: the view's step and the sketch's step do not each add
    // one.
    EXPECT_EQ(Flashes(), 1);
}

TEST_F(PlotViewTest, DestructionRunsTheModeExitFirst)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.SetMode(&kRecordingMode, 6);
    EXPECT_EQ(v.ModeIndex(), 6);
    // Cleared after the mode is set, so that the count covers only the exit run by closing the
    // view.
    g_exits = 0;
    CloseView();
    EXPECT_EQ(g_exits, 1);
    // The exit hook may still use the sketch, so the mode has to be left before the view's windows
    // go. The system's pointer to the view must be cleared as well, or it would dangle.
    EXPECT_TRUE(g_sketchAliveAtExit);
    EXPECT_EQ(system->currentGrapher, nullptr);
}

TEST_F(PlotViewTest, TheDefaultModeFollowsTraceAndTable)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    EXPECT_EQ(v.ModeIndex(), 0);
    v.SetTraceMode(true, false);
    EXPECT_EQ(v.ModeIndex(), 1);
    // Starting the same view again with another layout chooses the mode anew: 0 plain, 1 with
    // trace, 2 with a table.
    v.StartPlot(PlotLayoutPlotTable);
    EXPECT_EQ(v.ModeIndex(), 2) << "a table switches trace on";
}

TEST_F(PlotViewTest, TheThreeLayoutsHaveTheirGeometry)
{
    SetCurves({u"X"});
    struct TCase {
        std::uint32_t layout;
        TGeometry primary, separator, second;
        bool captionShown;
    };
    // The parts of a split layout fill the 320 columns without a gap: 160 + 3 + 157 for two plots,
    // 160 + 5 + 155 for a plot with a table. Below the 219 plot rows comes the caption, 21 high.
    const TCase cases[] = {
        {PlotLayoutFull, {0, 0, 320, 219}, {}, {}, true},
        {PlotLayoutPlotPlot, {0, 0, 160, 219}, {160, 0, 3, 219}, {163, 0, 157, 219}, true},
        {PlotLayoutPlotTable, {0, 0, 160, 219}, {160, 0, 5, 219}, {165, 0, 155, 219}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.layout);
        TestGrapher &v = OpenView();
        v.StartPlot(c.layout);
        EXPECT_TRUE(SameGeometry(v.primarySketch, c.primary));
        EXPECT_EQ(bool(v.primarySketch->flags & SketchHalfWidth), c.layout != PlotLayoutFull);
        EXPECT_TRUE(SameGeometry(v.caption, {0, 219, 265, 21}));
        // The table layout only hides the caption; the window exists with its usual geometry, so
        // code may still reach it through the pointer.
        EXPECT_EQ(!v.caption->IsHidden(), c.captionShown);
        if (c.layout == PlotLayoutFull) {
            EXPECT_EQ(v.separator, nullptr);
            continue;
        }
        EXPECT_TRUE(SameGeometry(v.separator, c.separator));
        // The two pointers have different types, so both are cast to their common base to fit one
        // conditional expression.
        const Cbitmap *second = c.layout == PlotLayoutPlotPlot ? static_cast<Cbitmap *>(v.secondarySketch)
                                                               : static_cast<Cbitmap *>(v.table);
        EXPECT_TRUE(SameGeometry(second, c.second));
        EXPECT_NE(v.GetDecoratorStyle() & (1u << 6), 0u) << "split screen style bit";
    }
}

TEST_F(PlotViewTest, DecoratorStyleSpreadsTheOptionBits)
{
    struct TCase {
        std::uint32_t options, style;
    };
    // Option bit 0 sets style bits 0 and 4, bits 1 to 3 keep their places, and the result is
    // repeated 16 bits higher. For 0x10D the low part 0xD gains 0x10, giving 0x1D and so 0x1D001D;
    // option bit 8 leaves no trace.
    const TCase cases[] = {{0x0, 0x0}, {0x1, 0x110011}, {0x2, 0x20002}, {0x10D, 0x1D001D}};
    for (const TCase &c : cases) {
        SetOptions(c.options);
        TestGrapher &v = OpenView();
        EXPECT_EQ(v.GetDecoratorStyle(), c.style) << c.options;
    }
}

TEST_F(PlotViewTest, TheCursorAnimationTicksTheCrosshair)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    PaintScreen();
    ASSERT_TRUE(v.primarySketch->IsCursorShown());
    EXPECT_EQ(v.animationTimer, 0) << "no flags, no animation";
    v.ToggleCrosshair();
    ASSERT_NE(v.animationTimer, 0);
    RunFor(1);
    EXPECT_EQ(timers->Period(v.animationTimer), 166);
    const int phase = v.cursorPhase;
    RunFor(166);
    // The phase runs from 0 to 5 and then starts over, so after 5 the expected value is 0.
    EXPECT_EQ(v.cursorPhase, (phase + 1) % 6);
    v.ToggleCrosshair();
    // The wait is longer than one period of 166, so a tick falls into it and can find the flags
    // cleared.
    RunFor(200);
    EXPECT_EQ(v.animationTimer, 0) << "stops once the flags are clear";
}

TEST_F(PlotViewTest, ScreensOfTheThreeLayoutsAreSaved)
{
    SetCurves({u"SIN(X)*3", u"X^2/4-4"});
    SetOptions(0x10F);
    struct TCase {
        std::uint32_t layout;
        const char *file;
    };
    // The cursor column depends on the layout: 200 would lie outside a half plot, which is only
    // 160 wide, so the split layouts use 100.
    for (const TCase &c : {TCase{PlotLayoutFull, "plot_full.png"}, TCase{PlotLayoutPlotPlot, "plot_plot.png"},
                           TCase{PlotLayoutPlotTable, "plot_table.png"}}) {
        TestGrapher &v = OpenView();
        v.StartPlot(c.layout);
        PaintScreen();
        v.ToggleCrosshair();
        // The cursor moves off the centre so that both lines cross curves.
        v.primarySketch->ScrollToCursor({c.layout == PlotLayoutFull ? 200 : 100, 80}, true);
        PaintScreen();
        EXPECT_TRUE(v.primarySketch->IsCursorShown());
        // Two paints and a cursor move still leave one plot: moving the crosshair must not compute
        // the curves again.
        EXPECT_EQ(v.Primary()->plots, 1);
        SavePng(c.file);
    }
}

TEST_F(PlotViewTest, ApplyingAWindowKeepsThePreviousOneForGoingBack)
{
    SetCurves({u"X"});
    struct TCase {
        std::uint32_t layout;
        double xMin, xMax;
        int result;
    };
    // The result tells where the window went: 2 into the primary sketch, 3 into the secondary one,
    // 1 nowhere. The last row, 3..3, has no width and is refused.
    const TCase cases[] = {
        {PlotLayoutFull, -2, 2, 2},
        {PlotLayoutPlotPlot, -2, 2, 3},
        {PlotLayoutFull, 3, 3, 1},   // not a window: nothing changes
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << ": " << c.xMin << ".." << c.xMax);
        // Set again for each row, because an applied window is written into the app and would
        // otherwise be the next row's starting point.
        SetWindow(-10, 10, -5, 5);
        TestGrapher &v = OpenView();
        v.StartPlot(c.layout);
        const TPlotWindow wanted{Real(c.xMin), Real(c.xMax), Real(-1), Real(1)};
        EXPECT_EQ(v.ApplyWindowRecord(wanted, 0), c.result);
        Grapher::CSketch *target = c.result == 3 ? v.secondarySketch : v.primarySketch;
        const double shown = Double(target->axes.Window().xMin);
        if (c.result == 1) {
            EXPECT_EQ(shown, -10);
            ASSERT_NE(v.curtain, nullptr);
            EXPECT_EQ(static_cast<Grapher::CCurtain *>(v.curtain)->TextId(), StringInsufficientResolution);
            continue;
        }
        EXPECT_EQ(shown, c.xMin);
        EXPECT_EQ(Double(v.primarySketch->axes.Window().xMin), c.result == 2 ? c.xMin : -10)
            << "the primary half keeps its window in plot/plot";
        if (c.result == 2) {
            EXPECT_EQ(Double(ReadPlotAppHead().window.xMin), c.xMin) << "written into the app";
            ASSERT_TRUE(v.PlotState().HasPreviousWindow());
            EXPECT_EQ(Double(v.PlotState().previousWindow.xMin), -10);
            // Going back uses the window kept by the apply: xMin went from -10 to -2, and this
            // call brings -10 back.
            v.ApplyPendingWindow();
            EXPECT_EQ(Double(v.primarySketch->axes.Window().xMin), -10);
        }
    }
}
