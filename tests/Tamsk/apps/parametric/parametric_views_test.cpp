// The Parametric app driven by queued keys and entered lines: a circle
// (COS(T), SIN(T)) entered in the Symbolic view, checked once both halves are
// there, traced along T, tabulated two columns a curve and left into T, X
// and Y; the T range checks; the variables' refusals; the Zoom presets.
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/parametric/parametric_plot.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/num_column_set.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/parametric/curve_app_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace parametric_views_test {

using namespace parametricapp;

namespace {

using curve_app_test::kHomeT;
using curve_app_test::kHomeX;
using curve_app_test::kHomeY;

using app_test::Value;

} // namespace

class ParametricViewsTest : public CurveAppTest {
protected:
    void SetUp() override { Start(InstallParametricApp, Layout); }
    CParametricPlotUI *Plot() { return CurrentParametricPlot(); }
    // Types an expression into a cell of the Symbolic list and enters it.
    void EnterCell(int row, int cell, const char16_t *text)
    {
        CEQList *list = graphing::ParameterSymbolicList();
        ASSERT_NE(list, nullptr);
        list->row = row;
        list->cell = cell;
        Type(text);
        Key(kKeyEnter);
    }
};

TEST_F(ParametricViewsTest, ACircleIsEnteredCheckedTracedTabulatedAndLeftIntoTheHomeVariables)
{
    system->ShowAppView(0, nullptr);
    EnterCell(0, 2, u"COS(T)");
    EXPECT_EQ(std::u16string(graphing::SlotText(Layout, 0)), u"COS(T)");
    // X alone: neither stored nor toggled into a checked curve.
    EXPECT_EQ(Checked(), 0u);
    graphing::ToggleCurve(Layout, 0);
    EXPECT_EQ(Checked(), 0u);
    EnterCell(0, 5, u"SIN(T)");
    EXPECT_EQ(std::u16string(graphing::SlotText(Layout, 1)), u"SIN(T)");
    EXPECT_EQ(Checked(), 0x1u);
    SavePng("parametric_symbolic.png");

    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 2);   // X1 and Y1
    EXPECT_EQ(std::u16string(Plot()->GetIndependentVarName()), u"T");
    if (!Plot()->Trace())
        SoftKey(1);
    ASSERT_TRUE(Plot()->Trace());
    for (int i = 0; i < 12; ++i)
        Key(kKeyRight);
    const double t = Value(Plot()->PlotState().cursorX);
    EXPECT_NEAR(t, 12 * 0.05, 1e-9);
    EXPECT_NEAR(Value(Plot()->cursorX), std::cos(t), 1e-9);
    EXPECT_NEAR(Value(Plot()->cursorY), std::sin(t), 1e-9);
    EXPECT_NEAR(Value(Plot()->GetCursorY()), std::sin(t), 1e-9);
    // Entry 0 is X1 and entry 1 is Y1 wherever the view evaluates a curve.
    TLazyEvalContext lazy;
    EXPECT_NEAR(Value(Plot()->EvaluateCurve(0, app_test::Real(0.5), lazy)), std::cos(0.5), 1e-9);
    EXPECT_NEAR(Value(Plot()->EvaluateCurve(1, app_test::Real(0.5), lazy)), std::sin(0.5), 1e-9);
    lazy.Close();
    SavePng("parametric_plot.png");

    // Leaving keeps the cursor: T, then the point in X and Y.
    system->ShowAppView(2, nullptr);
    EXPECT_NEAR(HomeReal(kHomeT), t, 1e-9);
    EXPECT_NEAR(HomeReal(kHomeX), std::cos(t), 1e-9);
    EXPECT_NEAR(HomeReal(kHomeY), std::sin(t), 1e-9);

    CNumView *table = graphing::ParameterNumericView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetFunctionColumnCount(), 2);
    TNumEvalContext context;
    EXPECT_NEAR(Value(table->GetFunctionCellValue(0, app_test::Real(0.5), context)), std::cos(0.5), 1e-9);
    EXPECT_NEAR(Value(table->GetFunctionCellValue(1, app_test::Real(0.5), context)), std::sin(0.5), 1e-9);
    SavePng("parametric_numeric.png");

    system->ShowAppView(7, nullptr);   // plot and table
    ASSERT_NE(Plot(), nullptr);
    SavePng("parametric_plot_table.png");
    system->ShowAppView(4, nullptr);
    SavePng("parametric_plot_setup.png");
    system->ShowAppView(5, nullptr);
    SavePng("parametric_num_setup.png");
}

TEST_F(ParametricViewsTest, OnlyCompleteCurvesAreCheckedAndPlotted)
{
    struct TStep {
        const char16_t *line;
        int error;
        std::uint32_t checked;
    };
    const TStep steps[] = {
        {u"X2:=\"T\"", 0, 0x0},
        {u"CHECK(2)", ErrNoDefinition, 0x0},
        {u"Y2:=\"T^2\"", 0, 0x2},
        {u"UNCHECK(2)", 0, 0x0},
        {u"CHECK(2)", 0, 0x2},
        {u"CHECK(11)", ErrOutOfBounds, 0x2},
        {u"X0:=\"1\"", 0, 0x2},
        {u"CHECK(10)", ErrNoDefinition, 0x2},
        {u"Y0:=\"2\"", 0, 0x202},
        {u"Y2:=\"\"", 0, 0x200},
        {u"X3:=\"T\"", 0, 0x200},
    };
    for (const TStep &s : steps) {
        EXPECT_EQ(ErrorOf(s.line), s.error) << app_test::Narrow(s.line);
        EXPECT_EQ(Checked(), s.checked) << app_test::Narrow(s.line);
    }
    // A check bit over a half-defined curve (from a file) plots nothing for it.
    graphing::SetBlockWord(State(), graphing::OffsetChecked, 0x206);
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 2);
    EXPECT_EQ(Plot()->curves.CurveIndex(0), 9);
}

TEST_F(ParametricViewsTest, TheTRangeAndStepAreChecked)
{
    Define(u"X1:=\"T\"");
    Define(u"Y1:=\"T\"");
    struct TCase {
        const char16_t *line;
        int error;
    };
    const TCase refusals[] = {
        {u"Tstep:=0", ErrOutOfBounds},  {u"Tstep:=-0.5", ErrOutOfBounds}, {u"NumStep:=0", ErrOutOfBounds},
        {u"Xzoom:=1", ErrOutOfBounds},  {u"Tmin:=\"a\"", ErrBadArgumentType},
    };
    for (const TCase &c : refusals)
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
    EXPECT_DOUBLE_EQ(Real(OffsetTstep), 0.05);
    EXPECT_DOUBLE_EQ(Eval(u"Tmax"), 12);

    Define(u"Tmin:=3");
    Define(u"Tmax:=3");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    // The start curtain's message; it would only come back on closing,
    // so the Plot Setup view takes over.
    EXPECT_NE(Plot()->curtain, nullptr);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    EXPECT_EQ(box ? std::u16string(box->Text()) : u"<none>", std::u16string(u"T rng minimum must be less than T rng maximum"));
    SavePng("parametric_t_range.png");
    system->ShowAppView(4, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    Enter(form, 2, u"0");
    EXPECT_EQ(CloseMessage(), u"T step must be positive");
    EXPECT_DOUBLE_EQ(Real(OffsetTstep), 0.05);
    Enter(form, 1, u"7");
    EXPECT_DOUBLE_EQ(Real(OffsetTmax), 7);
}

TEST_F(ParametricViewsTest, TheZoomMenuOffersDecimalIntegerAndTrig)
{
    Define(u"X1:=\"COS(T)\"");
    Define(u"Y1:=\"SIN(T)\"");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    Plot()->RunMenuCommand(PlotCommandZoom, 0);
    EXPECT_EQ(ZoomMenuCount(Plot()), ZoomFixedItems + 3 + Plot()->toolState.zoomUndo);
    EXPECT_EQ(ZoomItemAt(Plot(), 11), ZoomDecimal);
    EXPECT_EQ(ZoomItemAt(Plot(), 13), ZoomTrig);
    SavePng("parametric_zoom_menu.png");
    Key(kKeyEsc);
    EXPECT_EQ(app->Class().viewCount, 12u);
    system->ShowAppView(10, nullptr);   // "Integer"
    EXPECT_DOUBLE_EQ(Real(16), 159);
}

} // namespace parametric_views_test
