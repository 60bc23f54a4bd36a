// The Plot view and Plot Setup of Statistics 2Var on the plotting framework,
// driven by keys: the start curtain and why it shows, tracing points and
// fits, the caption, "Connect" in data order, autoscale, the split screen,
// and the marks and "Connect" of the Plot Setup form.
#include "Tamsk/apps/stats/two_var/stat2_plot.h"
#include "Tamsk/apps/stats/two_var/stat2_setup.h"
#include "Tamsk/apps/stats/two_var/stat2_views.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/stats/core/stat_view_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stat2_plot_test {

using namespace stat2;

class Stat2PlotTest : public StatViewTest {
protected:
    void SetUp() override { StartCounting(InstallStatistics2VarApp, AppStatistics2Var); }
    void TearDown() override
    {
        RestoreFlash();
        // A start curtain comes back each time its box closes: the view goes first.
        ClosePlotView();
        AppScreenTest::TearDown();
    }
    TStat2VarAppData &Data() { return *DataOf(app); }
    void Shot(const char *name) { ShotTo(LINKDESK_TEST_OUTPUT_DIR "/screens", name); }
    // The Plot view opened afresh from the Numeric view.
    CStat2PlotUI *Plot(int view = 1)
    {
        system->ShowAppView(2, nullptr);
        system->ShowAppView(view, nullptr);
        return CurrentPlotView();
    }
    TStatTraceWord Trace() { return TStatTraceWord::From(CurrentPlotView()->PlotState().currentCurve); }
    // What the caption band says, as plain text.
    std::string Caption(bool traceInfo) { return CaptionText(CurrentPlotView()->caption, traceInfo); }
    // Two analyses: S1 on C1, C2 (6 points), S2 on C3, C4 (7 points).
    void TwoAnalyses()
    {
        Run(u"C1:={2,5,9,14,20,26}");
        Run(u"C2:={3,6,8,12,14,19}");
        Run(u"C3:={1,4,8,12,18,24,28}");
        Run(u"C4:={18,12,9,8,9,12,17}");
        Run(u"S2:={\"C3\",\"C4\"}");
        Run(u"CHECK(1)");
        Run(u"CHECK(2)");
    }
};

TEST_F(Stat2PlotTest, TheStartCurtainTellsWhyNothingIsPlotted)
{
    struct TCase {
        std::vector<const char16_t *> programs;
        const char16_t *box;
        const char *png;
    };
    const TCase cases[] = {
        {{u"UNCHECK(1)"}, u"Error: No definition checked in Symbolic view", "stat2_curtain_nothing_checked.png"},
        {{u"C3:={1,2,3}", u"C4:={5,3}", u"S2:={\"C3\",\"C4\"}", u"CHECK(2)"},
         u"S2 -  Error: Statistics data size not equal",
         "stat2_curtain_s2.png"},
    };
    for (const TCase &c : cases) {
        for (const char16_t *program : c.programs)
            Run(program);
        CStat2PlotUI *plot = Plot();
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(plot->curtain, nullptr);
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string(box->Text()), c.box);
        // The error menu: no trace and no "Fit" key.
        EXPECT_FALSE(plot->NormalMenu());
        EXPECT_EQ(plot->curves.loaded, 0);
        Shot(c.png);
        // Closing the box shows the empty plot; the message does not come
        // back.
        MessageBoxOk();
        EXPECT_EQ(CurrentPlotView()->curtain, nullptr);
        EXPECT_EQ(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr);
        EXPECT_NE(CurrentPlotView()->primarySketch, nullptr);
        EXPECT_EQ(CurrentPlotView()->curves.loaded, 0);
    }
}

TEST_F(Stat2PlotTest, TheTraceWalksThePointsAndAlternatesWithTheFits)
{
    TwoAnalyses();
    CStat2PlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    ASSERT_TRUE(plot->NormalMenu());
    EXPECT_EQ(plot->curves.loaded, AnalysisCount);
    if (!plot->Trace())
        SoftKey(1);
    ASSERT_TRUE(plot->Trace());
    // The trace starts on the first point of the lowest checked analysis.
    EXPECT_FALSE(Trace().fit);
    EXPECT_EQ(Trace().analysis, 0);
    EXPECT_EQ(Trace().point, 0u);
    EXPECT_EQ(D(plot->cursorX), 2);
    EXPECT_EQ(D(plot->cursorY), 3);
    EXPECT_EQ(Caption(false), "S1:1 X:2 Y:3");
    EXPECT_EQ(Caption(true), "S1: C1,C2");

    // Left of the first point flashes and stays.
    Key(kKeyLeft);
    EXPECT_EQ(Flashes(), 1);
    EXPECT_EQ(Trace().point, 0u);
    Key(kKeyRight);
    Key(kKeyRight);
    EXPECT_EQ(Trace().point, 2u);
    EXPECT_EQ(D(plot->cursorX), 9);
    EXPECT_EQ(Caption(false), "S1:3 X:9 Y:8");
    Shot("stat2_plot_trace_points.png");
    // The last point, then right of it flashes.
    plot->primarySketch->JumpToRangeEnd();
    EXPECT_EQ(Trace().point, 5u);
    Key(kKeyRight);
    EXPECT_EQ(Flashes(), 2);
    plot->primarySketch->JumpToRangeStart();
    Key(kKeyRight);
    Key(kKeyRight);

    // A vertical key goes to a fit; the same key again to points of the
    // other analysis, the one nearest to the cursor's x (8 of S2, near 9).
    Key(kKeyUp);
    EXPECT_TRUE(Trace().fit);
    const int fitted = Trace().analysis;
    EXPECT_NE(Caption(false).find("PREDY: "), std::string::npos) << Caption(false);
    Shot("stat2_plot_trace_fit.png");
    Key(kKeyUp);
    EXPECT_FALSE(Trace().fit);
    EXPECT_EQ(Trace().analysis, 1);
    EXPECT_EQ(Trace().point, 2u);
    EXPECT_EQ(D(plot->cursorX), 8);
    EXPECT_EQ(D(plot->cursorY), 9);
    EXPECT_EQ(Caption(true), "S2: C3,C4");
    // The fit traced was S1's or S2's, and its definition is the fit text.
    EXPECT_TRUE(fitted == 0 || fitted == 1);
    // The way back passes the same fit.
    Key(kKeyDown);
    EXPECT_TRUE(Trace().fit);
    EXPECT_EQ(Trace().analysis, fitted);
    EXPECT_EQ(Caption(true).rfind(fitted == 0 ? "S1: " : "S2: ", 0), 0u);
    Key(kKeyDown);
    EXPECT_FALSE(Trace().fit);
    EXPECT_EQ(Trace().analysis, 0);
    EXPECT_EQ(Flashes(), 2);
}

TEST_F(Stat2PlotTest, ConnectJoinsThePointsInDataOrder)
{
    Run(u"C1:={2,22,12}");
    Run(u"C2:={2,22,2}");
    Run(u"Xmin:=-5");
    Run(u"Xmax:=25");
    Run(u"Ymin:=-5");
    Run(u"Ymax:=25");
    Data().SetFlags(FlagConnect, FlagFitsShown);
    CStat2PlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    if (plot->Trace())
        plot->ToggleTrace();
    Paint();
    Shot("stat2_plot_connect.png");
    Grapher::CSketch *s = plot->primarySketch;
    // The same window after the view is opened again.
    const TPlotAxes axes = s->axes;
    auto px = [&](double v) { return axes.x.ValueToPixel(app_test::Real(v)); };
    auto py = [&](double v) { return axes.y.ValueToPixel(app_test::Real(v)); };
    const std::uint16_t line = ThemeColour(kThemeText);
    auto lineNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (s->GetPixel(x, y + dy) == line)
                return true;
        return false;
    };
    // (2,2)-(22,22) and (22,22)-(12,2) are joined; (2,2)-(12,2), the
    // segment of points sorted by x, is not.
    EXPECT_TRUE(lineNear(px(12), py(12)));
    EXPECT_TRUE(lineNear(px(17), py(12)));
    EXPECT_FALSE(lineNear(px(7), py(2)));
    // Without "Connect" only the marks are drawn.
    Data().SetFlags(0, FlagConnect);
    plot = Plot();
    if (plot->Trace())
        plot->ToggleTrace();
    Paint();
    s = plot->primarySketch;
    EXPECT_FALSE(lineNear(px(12), py(12)));
}

TEST_F(Stat2PlotTest, AutoscaleShowsAllTheDataWithAThirtiethMore)
{
    Run(u"C1:={0,10,30,20}");
    Run(u"C2:={60,5,0,30}");
    system->ShowAppView(2, nullptr);
    system->ShowAppView(7, nullptr);
    CStat2PlotUI *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    const TRealRange x = plot->primarySketch->axes.x.GetRange(), y = plot->primarySketch->axes.y.GetRange();
    EXPECT_NEAR(D(x.min), -1, 1e-9);
    EXPECT_NEAR(D(x.max), 31, 1e-9);
    EXPECT_NEAR(D(y.min), -2, 1e-9);
    EXPECT_NEAR(D(y.max), 62, 1e-9);
    EXPECT_EQ(Run(u"Xmax"), u"31");
    EXPECT_EQ(Run(u"Ymin"), u"-2");
    EXPECT_EQ(Run(u"Ymax"), u"62");
    Shot("stat2_plot_autoscale.png");
}

TEST_F(Stat2PlotTest, TheSplitScreenShowsTheDataTwice)
{
    TwoAnalyses();
    CStat2PlotUI *plot = Plot(6);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    EXPECT_TRUE(plot->IsSplit());
    ASSERT_NE(plot->secondarySketch, nullptr);
    Shot("stat2_plot_split.png");
    // Nothing checked in a split screen: the curtain, and no trace kept.
    Run(u"UNCHECK(1)");
    Run(u"UNCHECK(2)");
    plot = Plot(6);
    ASSERT_NE(plot->curtain, nullptr);
    EXPECT_FALSE(plot->NormalMenu());
}

TEST_F(Stat2PlotTest, PlotSetupChoosesMarksAndConnect)
{
    system->ShowAppView(4, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < AnalysisCount; ++i)
        EXPECT_EQ(form->state->choices[i], static_cast<std::uint32_t>(Data().analyses[i].Mark()));
    // S2 takes mark 5; its fit bits stay.
    Data().analyses[1].fitFlags = static_cast<std::uint16_t>(Data().analyses[1].fitFlags | 0x3);
    const std::uint16_t low = Data().analyses[1].fitFlags & 0x3F;
    form->SetCurrentField(kDialogChoose, 1);
    form->SetChoice(5);
    EXPECT_EQ(Data().analyses[1].Mark(), 5);
    EXPECT_EQ(Data().analyses[1].fitFlags & 0x3F, low);
    Shot("stat2_plot_setup.png");
    form->OpenDropDown();
    EXPECT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    Shot("stat2_plot_setup_marks.png");
    // Enter takes the highlighted mark (the one chosen) and closes the grid.
    Key(kKeyEnter);
    ASSERT_EQ(g_desktop->Focus(), form);
    EXPECT_EQ(Data().analyses[1].Mark(), 5);
    // The field's reset gives the default mark back.
    form->ResetCurrentField();
    EXPECT_EQ(Data().analyses[1].Mark(), 1);
    EXPECT_EQ(form->state->choices[1], 1u);

    // Page 2: "Connect" is flags bit 18.
    form->NextPage();
    EXPECT_EQ(form->page, &PlotSetupSecondPage());
    EXPECT_FALSE(form->state->checkBits & 0x10);
    form->SetCurrentField(kDialogCheck, 4);
    form->SetCheck(1);
    EXPECT_TRUE(Data().Flags() & FlagConnect);
    Shot("stat2_plot_setup_page2.png");
    form->ResetCurrentField();
    EXPECT_FALSE(Data().Flags() & FlagConnect);
    EXPECT_FALSE(form->state->checkBits & 0x10);
}

TEST_F(Stat2PlotTest, TheMarkCellsAreTheMarksFourTimesTheirSize)
{
    for (int theme = 0; theme < 2; ++theme) {
        if (theme)
            system->settings.theme |= 1;
        else
            system->settings.theme &= ~1u;
        const bool dark = theme == 1;
        const std::uint16_t background = ThemeColour(kThemeBackground), clear = dark ? 0x0000 : 0x7FFF;
        for (int m = 0; m < StatMarkCount; ++m) {
            Cwindow cell(g_desktop, 0, 0, 22, 22);
            g_desktop->MoveChild(&cell, 0);
            const TChooseItem *entry = MarkChoices().ItemAt(m);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->handlers->draw(entry, &cell, 0, 0, 22, 22, 0, m));
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const std::uint16_t pixel = StatMarkPixel(m, dark, y / 4, x / 4);
                    EXPECT_EQ(g_desktop->GetPixelAt(5 + x, 5 + y), pixel == clear ? background : pixel)
                        << "theme " << theme << " mark " << m << " at " << x << "," << y;
                }
            EXPECT_EQ(g_desktop->GetPixelAt(0, 0), background);
            // Selected: a double black frame.
            entry->handlers->draw(entry, &cell, 0, 0, 22, 22, draw_flag::kSelected, m);
            EXPECT_EQ(g_desktop->GetPixelAt(0, 0), 0x0000);
            EXPECT_EQ(g_desktop->GetPixelAt(1, 1), 0x0000);
            EXPECT_EQ(g_desktop->GetPixelAt(2, 2), background);
        }
    }
    system->settings.theme &= ~1u;
}

TEST_F(Stat2PlotTest, CursorAndMethodAreOptionsOfThePlot)
{
    struct TCase {
        const char16_t *program;
        const char16_t *result;
        std::uint32_t options;   // cursor and method bits after it
    };
    const TCase cases[] = {
        {u"Cursor:=2", u"2", 2u << PlotOptionCursorShift},
        {u"Method:=1", u"1", 2u << PlotOptionCursorShift | 1u << PlotOptionMethodShift},
        {u"Cursor:=3", u"Error 18", 2u << PlotOptionCursorShift | 1u << PlotOptionMethodShift},
        {u"Method:=0.5", u"Error 24", 2u << PlotOptionCursorShift | 1u << PlotOptionMethodShift},
    };
    for (const TCase &c : cases) {
        const std::u16string result = Run(c.program);
        EXPECT_EQ(app_test::Narrow(result), app_test::Narrow(c.result)) << app_test::Narrow(c.program);
        EXPECT_EQ(ReadPlotAppHead().options & 0xF0u, c.options) << app_test::Narrow(c.program);
    }
    EXPECT_EQ(Run(u"Cursor"), u"2");
    EXPECT_EQ(Run(u"Method"), u"1");
}

TEST_F(Stat2PlotTest, GoToAsksForXOnATracedFitElseForXAndY)
{
    // Up from the fit of S1 goes to the points of S2: (1,18) (4,12) (8,9)
    // (12,8) (18,9) (24,12) (28,17).
    struct Case {
        const char *name;
        bool trace, fit, typed;
        std::uint32_t fields;
        const char16_t *x, *y;   // what is entered (typed: x only)
        double cursorX, cursorY; // the cursor afterwards (NaN: the fit at x)
        std::uint32_t point;     // the traced point afterwards
    } cases[] = {
        // On the fit: X alone; the cursor goes along the fit.
        {"stat2_goto_fit.png", true, true, false, 1, u"10", nullptr, 10, NAN, 0},
        // On the points: X and Y; the point nearest to them is traced,
        // (24,12) rather than the one nearest in X alone.
        {"stat2_goto_points.png", true, false, false, 2, u"19", u"16", 24, 12, 5},
        // Trace off: the cursor goes to the point as given.
        {"stat2_goto_free.png", false, false, false, 2, u"10", u"5", 10, 5, 0},
        // A digit typed in the view opens the form with it.
        {"typed on the fit", true, true, true, 1, u"7", nullptr, 7, NAN, 0},
        {"typed with the trace off", false, false, true, 2, u"7", nullptr, 7, -1, 0},
    };
    TwoAnalyses();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CStat2PlotUI *plot = Plot();
        ASSERT_NE(plot, nullptr);
        ASSERT_TRUE(plot->NormalMenu());
        if (plot->Trace() != c.trace)
            SoftKey(1);
        if (c.trace && Trace().fit != c.fit)
            Key(kKeyUp);
        ASSERT_EQ(plot->Trace(), c.trace);
        if (c.trace) {
            ASSERT_EQ(Trace().fit, c.fit);
        }
        const double yBefore = D(plot->cursorY);
        if (c.typed)
            queue.PostText(nullptr, c.x, 0, 0);
        else
            SoftKey(2);
        Drain();
        EXPECT_EQ(plot->OpenFormPage(), PlotPageAppGoTo);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        if (c.typed) {
            // The typed text is being edited in the form's first field.
            CCommandLine *line = SystemCommandLine();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(std::u16string(line->Text()), c.x);
            Key(kKeyEnter);
            form = dynamic_cast<Cdialog *>(g_desktop->Focus());
            // One field: its Enter confirms; two: the form stays.
            EXPECT_EQ(form ? form->page->editCount : 1u, c.fields);
        } else {
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->page->editCount, c.fields);
            // The fields start at the cursor.
            EXPECT_EQ(D(form->GetFieldReal(0)), D(plot->cursorX));
            if (c.fields == 2) {
                EXPECT_EQ(D(form->GetFieldReal(1)), D(plot->cursorY));
            }
            ShotTo(LINKDESK_TEST_OUTPUT_DIR "/screens", c.name);
            if (c.fields == 2) {
                form->SetCurrentField(kDialogEdit, 1);
                queue.PostText(nullptr, c.y, 0, 0);
                Drain();
                Key(kKeyEnter);
                ASSERT_EQ(g_desktop->Focus(), form);
            }
            Enter(form, 0, c.x);
        }
        if (plot->OpenFormPage() != 0)
            Key(kKeyEnter);
        EXPECT_EQ(plot->OpenFormPage(), 0);
        EXPECT_EQ(D(plot->cursorX), c.cursorX);
        if (std::isnan(c.cursorY)) {
            TLazyEvalContext lazy;
            EXPECT_EQ(D(plot->cursorY), D(plot->EvaluateCurve(Trace().analysis, plot->cursorX, lazy)));
            lazy.Close();
        } else {
            EXPECT_EQ(D(plot->cursorY), c.cursorY < 0 ? yBefore : c.cursorY);
        }
        if (c.trace && !c.fit) {
            EXPECT_EQ(Trace().analysis, 1);
            EXPECT_EQ(Trace().point, c.point);
        }
        ClosePlotView();
    }
    EXPECT_EQ(Flashes(), 0);
}

} // namespace stat2_plot_test
