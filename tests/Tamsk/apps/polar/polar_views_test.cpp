// The Polar app driven by queued keys and entered lines: a rose R1 = 2 COS(θ)
// and a circle entered in the Symbolic view, traced along θ with the radius
// kept, tabulated and left into θ, X and Y; the θ range checks; only the
// "Autoscale" and "Decimal" presets and the one Zoom extra "Decimal".
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/polar/polar_plot.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/num_column_set.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/parametric/curve_app_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace polar_views_test {

using namespace polarapp;

namespace {

using curve_app_test::kHomeTheta;
using curve_app_test::kHomeX;
using curve_app_test::kHomeY;

using app_test::Value;

} // namespace

// Runs the Polar app through its views and compares what each one shows with values worked out in
// double arithmetic or with fixed texts. The tests move between views by number, and Plot() looks
// the plot up anew at each use, so no pointer is kept across a change of view. Definitions and
// ranges are set before the view that uses them is opened. Refused input is checked twice, once as
// an error from an entered line and once as a message box over a form.
class PolarViewsTest : public CurveAppTest {
protected:
    void SetUp() override { Start(InstallPolarApp, Layout); }
    CPolarPlotUI *Plot() { return CurrentPolarPlot(); }
};

TEST_F(PolarViewsTest, ARoseIsEnteredTracedTabulatedAndLeftIntoTheHomeVariables)
{
    system->ShowAppView(0, nullptr);
    CEQList *list = graphing::ParameterSymbolicList();
    ASSERT_NE(list, nullptr);
    // The cell is set directly, so the typed keys go to a definition instead of wherever the
    // selection stood on opening.
    list->cell = 2;
    Type(u"2*COS(2*\u03B8)");
    Key(kKeyEnter);
    // One bit for each curve: entering R1 sets bit 0, and defining R2 by a line adds bit 1, giving
    // 3.
    EXPECT_EQ(Checked(), 0x1u);
    Define(u"R2:=\"1\"");
    EXPECT_EQ(Checked(), 0x3u);
    SavePng("polar_symbolic.png");

    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 2);
    EXPECT_EQ(std::u16string(Plot()->GetIndependentVarName()), u"\u03B8");
    if (!Plot()->Trace())
        SoftKey(1);
    ASSERT_TRUE(Plot()->Trace());
    for (int i = 0; i < 2; ++i)
        Key(kKeyRight);
    // θ is read back and the expected values are derived from it. Two steps give 0.2617993878, so
    // r = 2 COS(0.5235987756) is about 1.73205, X about 1.67303 and Y about 0.44829.
    const double theta = Value(Plot()->PlotState().cursorX);
    EXPECT_NEAR(theta, 2 * 0.1308996939, 1e-9);
    const double r = 2 * std::cos(2 * theta);
    EXPECT_NEAR(Value(Plot()->GetCursorY()), r, 1e-9);
    EXPECT_NEAR(Value(Plot()->cursorX), r * std::cos(theta), 1e-9);
    EXPECT_NEAR(Value(Plot()->cursorY), r * std::sin(theta), 1e-9);
    SavePng("polar_plot.png");

    system->ShowAppView(2, nullptr);
    // Read only after the numeric view has replaced the plot, whose last traced point must then be
    // found here.
    EXPECT_NEAR(HomeReal(kHomeTheta), theta, 1e-9);
    EXPECT_NEAR(HomeReal(kHomeX), r * std::cos(theta), 1e-9);
    EXPECT_NEAR(HomeReal(kHomeY), r * std::sin(theta), 1e-9);

    CNumView *table = graphing::ParameterNumericView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetFunctionColumnCount(), 2);
    TNumEvalContext context;
    // At θ = 0.5 the rose gives 2 COS(1), about 1.0806, while the second column, R2, is 1 at any
    // θ.
    EXPECT_NEAR(Value(table->GetFunctionCellValue(0, app_test::Real(0.5), context)), 2 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(Value(table->GetFunctionCellValue(1, app_test::Real(0.5), context)), 1, 1e-12);
    SavePng("polar_numeric.png");

    system->ShowAppView(6, nullptr);   // plot detail
    ASSERT_NE(Plot(), nullptr);
    SavePng("polar_plot_detail.png");
    system->ShowAppView(4, nullptr);
    SavePng("polar_plot_setup.png");
}

TEST_F(PolarViewsTest, TheThetaRangeAndStepAreChecked)
{
    Define(u"R1:=\"1\"");
    struct TCase {
        const char16_t *line;
        int error;
    };
    const TCase refusals[] = {
        {u"\u03B8step:=0", ErrOutOfBounds},
        {u"\u03B8step:=-1", ErrOutOfBounds},
        {u"NumZoom:=1", ErrOutOfBounds},
        {u"CHECK(2)", ErrNoDefinition},
        {u"CHECK(-1)", ErrOutOfBounds},
    };
    // With only R1 defined, CHECK(2) names a curve without a definition, whereas CHECK(-1) is out
    // of range altogether. The two must give different errors.
    for (const TCase &c : refusals)
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
    // Neither refused assignment may have touched the step, which still has its starting value.
    EXPECT_DOUBLE_EQ(Real(OffsetThetaStep), 0.1308996939);

    // Each line is accepted by itself. Only plotting rejects the pair, because the minimum must be
    // strictly less than the maximum and 1 is not less than 1.
    Define(u"\u03B8min:=1");
    Define(u"\u03B8max:=1");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    // The start curtain's message; it would only come back on closing,
    // so the Plot Setup view takes over.
    EXPECT_NE(Plot()->curtain, nullptr);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    EXPECT_EQ(box ? std::u16string(box->Text()) : u"<none>", std::u16string(u"\u03B8 rng minimum must be less than \u03B8 rng maximum."));
    SavePng("polar_theta_range.png");
    system->ShowAppView(4, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    Enter(form, 2, u"-2");
    // The message has to be closed before the next entry, so that the keys reach the form again.
    EXPECT_EQ(CloseMessage(), u"\u03B8 step must be positive");
    Enter(form, 1, u"3");
    EXPECT_DOUBLE_EQ(Real(OffsetThetaMax), 3);
}

TEST_F(PolarViewsTest, OnlyTheAutoscaleAndDecimalPresetsAndTheDecimalZoomExtra)
{
    Define(u"R1:=\"3\"");
    Define(u"Xmax:=4");
    // Ten views make 9 the last index, so the two presets at 8 and 9 have nothing after them.
    EXPECT_EQ(app->Class().viewCount, 10u);
    EXPECT_EQ(app->Class().views[8].nameId, 744u);
    EXPECT_EQ(app->Class().views[9].nameId, 745u);
    system->ShowAppView(9, nullptr);   // "Decimal"
    EXPECT_DOUBLE_EQ(Real(16), 15.9);
    ASSERT_NE(Plot(), nullptr);

    Plot()->RunMenuCommand(PlotCommandZoom, 0);
    // The count is the fixed items, the one extra, and one more if there is a zoom to undo.
    EXPECT_EQ(ZoomMenuCount(Plot()), ZoomFixedItems + 1 + Plot()->toolState.zoomUndo);
    EXPECT_EQ(ZoomItemAt(Plot(), 11), ZoomDecimal);
    SavePng("polar_zoom_menu.png");
    Key(kKeyEsc);

    // With a zoom to undo, "Undo Zoom" follows the one extra.
    RunZoomItem(Plot(), ZoomIn);
    Plot()->RunMenuCommand(PlotCommandZoom, 0);
    EXPECT_EQ(ZoomMenuCount(Plot()), ZoomFixedItems + 2);
    EXPECT_EQ(ZoomItemAt(Plot(), 12), ZoomUndo);
    Key(kKeyEsc);
}

} // namespace polar_views_test
