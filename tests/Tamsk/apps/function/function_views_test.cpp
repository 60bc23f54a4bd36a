// The Function app's views driven by queued keys: F1 = SIN(X) entered in
// the Symbolic view, checked, traced and tabulated; the "Fcn" tools and
// their Results; the tangent; the Zoom menu and presets; the setup forms.
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/apps/function/function_views.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/function/function_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace function_views_test {

using namespace functionapp;

namespace {

// Definitions enter in two ways: typed into the Symbolic list, or run as assignment lines through
// Define. ShowAppView then switches views by index, and the tests read results back from the app's
// state words and reals, from the live view objects and from single pixels. The current plot is
// looked up again after each switch, and the plot view is left and shown again before a newly
// defined second curve is counted. The pictures saved on the way are written but not compared.
constexpr int kKeyClearPage = 55;

} // namespace

class FunctionViewsTest : public FunctionTest {
protected:
    // The text is queued and drained in one call, so the views have handled it before the next
    // line of a test reads their state.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    CFunctionPlotUI *Plot() { return CurrentFunctionPlot(); }
    // Needs the plot view to be current, since Plot() is used without a null check. The tests
    // assert Plot() after showing the view.
    double CursorX()
    {
        const TBcdReal x = Plot()->PlotState().cursorX;
        return RealToDouble(&x);
    }
    // An ASSERT inside a helper leaves only the helper, so a line that fails here marks the test
    // as failed but the test still runs on.
    void Define(const char16_t *line) { ASSERT_EQ(ErrorOf(line), 0) << app_test::Narrow(line); }
};

TEST_F(FunctionViewsTest, SineIsEnteredCheckedTracedAndTabulated)
{
    system->ShowAppView(0, nullptr);
    CEQList *list = SymbolicList();
    ASSERT_NE(list, nullptr);
    // The cell is set directly instead of with arrow keys; the text typed next ends up as the
    // definition of row 0.
    list->cell = 2;
    Type(u"SIN(X)");
    Key(kKeyEnter);
    EXPECT_TRUE(RowHasDefinition(0));
    // The rows form a bit mask with row 0 in bit 0. Entering the definition has checked the row by
    // itself, as nothing has toggled it yet.
    EXPECT_EQ(CheckedRows(), 0x1u);
    EXPECT_EQ(std::u16string(DefinitionText(0)), u"SIN(X)");
    SavePng("function_symbolic.png");

    // Unchecked and checked again from the list; an empty row stays unchecked.
    ToggleRowCheck(0);
    EXPECT_EQ(CheckedRows(), 0x0u);
    ToggleRowCheck(0);
    // Row 4 has no definition. Were its check accepted, the mask would read 0x11 instead of 0x1.
    ToggleRowCheck(4);
    EXPECT_EQ(CheckedRows(), 0x1u);

    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 1);
    EXPECT_EQ(SoftLabel(3), u"Fcn");
    // The key is pressed only when tracing is off, so the test holds whichever state the plot
    // opens in.
    if (!Plot()->Trace())
        SoftKey(1);
    ASSERT_TRUE(Plot()->Trace());
    const double before = CursorX();
    for (int i = 0; i < 10; ++i)
        Key(kKeyRight);
    EXPECT_GT(CursorX(), before);
    const TBcdReal y = Plot()->GetCursorY();
    // The expected value is taken at the cursor's own x, so the check does not depend on how far
    // ten key presses move it.
    EXPECT_NEAR(RealToDouble(&y), std::sin(CursorX()), 1e-9);
    SavePng("function_plot.png");

    // Root and Extremum from the Fcn popup fill their Results.
    Plot()->primarySketch->MoveToValue(app_test::Real(3));
    // Soft key 3 means "Fcn" only in the app's own menu, so that menu is brought up before each
    // press.
    Plot()->ShowAppMenu();
    SoftKey(3);
    ASSERT_EQ(Plot()->OpenCommand(), FcnCommand);
    Key(kKeyEnter);   // "Root"
    EXPECT_NEAR(Real(OffsetRoot), M_PI, 1e-9);
    SavePng("function_plot_root.png");
    Key(kKeyEsc);
    Plot()->ShowAppMenu();
    SoftKey(3);
    // Three steps down from the first item reach index 3, which is Extremum while Intersection is
    // left out of the list.
    for (int i = 0; i < 3; ++i)
        Key(kKeyDown);
    Key(kKeyEnter);   // "Extremum", the fourth item with one curve
    // The sine is 1 or -1 at each of its extrema, so any peak or trough passes and the test need
    // not know which one was found.
    EXPECT_NEAR(std::fabs(std::sin(Real(OffsetExtremum))), 1.0, 1e-9);
    Key(kKeyEsc);

    system->ShowAppView(2, nullptr);
    CNumView *table = NumericView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetFunctionColumnCount(), 1);
    TNumEvalContext context;
    // The cell is asked for x = 0.5 directly, which keeps the check independent of the table's
    // start and step.
    const TBcdReal at = table->GetFunctionCellValue(0, app_test::Real(0.5), context);
    EXPECT_NEAR(RealToDouble(&at), std::sin(0.5), 1e-9);
    SavePng("function_numeric.png");

    system->ShowAppView(4, nullptr);
    SavePng("function_plot_setup.png");
    system->ShowAppView(5, nullptr);
    SavePng("function_num_setup.png");
    system->ShowAppView(3, nullptr);
    SavePng("function_symbolic_setup.png");
}

TEST_F(FunctionViewsTest, TheFcnPopupHasFiveItemsWithOneCurveAndSixWithTwo)
{
    Define(u"F1:=\"X\"");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->FcnItemCount(), 5);
    EXPECT_EQ(Plot()->FcnItemAt(3), FcnExtremum);
    Define(u"F2:=\"2-X\"");
    // The plot view is left and shown again so that it loads both curves before they are counted.
    system->ShowAppView(0, nullptr);
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 2);
    EXPECT_EQ(Plot()->FcnItemCount(), 6);
    EXPECT_EQ(Plot()->FcnItemAt(1), FcnIntersection);
    // The intersection of the traced curve with the other one goes to Isect.
    Plot()->SetTraceMode(true, false);
    // Even with two curves the tool first opens a command of its own; Enter then accepts the
    // offered choice. X = 2-X gives x = 1, the value expected in Isect.
    Plot()->RunFcnItem(FcnIntersection);
    ASSERT_EQ(Plot()->OpenCommand(), IntersectionCommand);
    Key(kKeyEnter);
    EXPECT_NEAR(Real(OffsetIsect), 1.0, 1e-9);
}

TEST_F(FunctionViewsTest, AHorizontalTangentSpansTheWidthAndAPixelBeyondInTheBlendColours)
{
    Define(u"F1:=\"2\"");
    // With the flags at 0 no grid or axis pixel can fall where the tangent's neighbouring pixels
    // are sampled below.
    functionapp::SetStateWord(State(), OffsetFlags, 0);   // no axes, labels or grid
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    Plot()->SetTraceMode(true, true);
    Plot()->RunFcnItem(FcnTangent);
    ASSERT_TRUE(Plot()->tangentOn);
    auto *sketch = dynamic_cast<CFunctionSketch *>(Plot()->primarySketch);
    ASSERT_NE(sketch, nullptr);
    // tangentOn belongs to the plot, while tangent.shown tells whether the sketch has the line
    // drawn at this moment, so it is drawn here if it is not.
    if (!sketch->tangent.shown)
        sketch->DrawOverlay(true);
    ASSERT_TRUE(sketch->tangent.shown);
    // The visible columns run from 0 to width - 1, so -1 and width each lie one pixel outside.
    EXPECT_EQ(sketch->tangent.x1, -1);
    EXPECT_EQ(sketch->tangent.x2, sketch->width);
    // Through the traced point (the curve's value 2).
    EXPECT_EQ(sketch->tangent.y1, sketch->axes.y.ValueToPixel(app_test::Real(2)));
    EXPECT_EQ(sketch->tangent.y2, sketch->tangent.y1);
    EXPECT_FALSE(sketch->tangent.steep);
    std::uint16_t halo = 0, line = 0;
    CFunctionSketch::TangentColours(GetThemeBackground(), CurvePixelColour(Plot()->curves, 0), halo, line);
    const int row = sketch->tangent.y1;
    // Sampled at the left edge, a third of the way along and at the right edge, on the rows
    // directly above and below the line.
    for (int x : {0, sketch->width / 3, sketch->width - 1}) {
        EXPECT_EQ(sketch->GetPixel(x, row - 1), halo) << x;
        EXPECT_EQ(sketch->GetPixel(x, row + 1), halo) << x;
    }
    SavePng("function_tangent.png");
    // Off again: the picture as it was.
    Plot()->RunFcnItem(FcnTangent);
    EXPECT_FALSE(Plot()->tangentOn);
    EXPECT_EQ(sketch->GetPixel(0, row - 1), GetThemeBackground());
}

TEST_F(FunctionViewsTest, IntegerFromTheZoomMenuKeepsTheVisibleYRangeAndTheViewSetsOnlyX)
{
    Define(u"F1:=\"X\"");
    Define(u"Ymin:=-3");
    Define(u"Ymax:=7");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    // Taken before the zoom rewrites the state. The Y limits expected afterwards are those the
    // axes really show, not the -3 and 7 that were entered.
    const TRealRange shown = Plot()->primarySketch->axes.y.WindowRange();
    RunZoomItem(Plot(), ZoomInteger);
    EXPECT_DOUBLE_EQ(Real(OffsetXmin), -159);
    EXPECT_DOUBLE_EQ(Real(OffsetXmax), 159);
    EXPECT_DOUBLE_EQ(Real(OffsetYmin), RealToDouble(&shown.min));
    EXPECT_DOUBLE_EQ(Real(OffsetYmax), RealToDouble(&shown.max));
    SavePng("function_zoom_integer.png");

    // The menu lists the three presets, then Undo.
    Plot()->RunMenuCommand(PlotCommandZoom, 0);
    // The Undo row is counted through zoomUndo, so the sum holds with or without a zoom to undo.
    EXPECT_EQ(ZoomMenuCount(Plot()), ZoomFixedItems + 3 + Plot()->toolState.zoomUndo);
    EXPECT_EQ(ZoomItemAt(Plot(), 12), ZoomInteger);
    Key(kKeyEsc);

    system->ShowAppView(0, nullptr);
    // These limits differ from the range used above, so a view that also wrote Y would be noticed.
    Define(u"Xmin:=-1");
    Define(u"Ymin:=-2");
    Define(u"Ymax:=5");
    system->ShowAppView(10, nullptr);   // the "Integer" view
    EXPECT_DOUBLE_EQ(Real(OffsetXmin), -159);
    EXPECT_DOUBLE_EQ(Real(OffsetXmax), 159);
    EXPECT_DOUBLE_EQ(Real(OffsetYmin), -2);
    EXPECT_DOUBLE_EQ(Real(OffsetYmax), 5);
    ASSERT_NE(Plot(), nullptr);
    // Unlike Integer, this preset writes the Y range too: Ymin goes from -2 to -10.9.
    system->ShowAppView(9, nullptr);    // "Decimal"
    EXPECT_DOUBLE_EQ(Real(OffsetXmax), 15.9);
    EXPECT_DOUBLE_EQ(Real(OffsetYmin), -10.9);
}

TEST_F(FunctionViewsTest, AnXZoomOfOneIsRefusedWithItsMessage)
{
    Define(u"F1:=\"X\"");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    Cdialog *form = Plot()->OpenSetupForm(PlotPageZoomFactors);
    ASSERT_NE(form, nullptr);
    SavePng("function_zoom_factors.png");
    Enter(form, 0, u"1");
    // The limit itself is refused, and the stored factor stays at 2. Once the message is closed
    // the same form accepts 3.
    EXPECT_EQ(CloseMessage(), u"X Zoom must be greater than 1");
    EXPECT_DOUBLE_EQ(Real(OffsetXzoom), 2);
    Enter(form, 0, u"3");
    EXPECT_DOUBLE_EQ(Real(OffsetXzoom), 3);
}

TEST_F(FunctionViewsTest, APageTwoResetRestoresOnlyTheCheckBoxBits)
{
    functionapp::SetStateWord(State(), OffsetFlags, 0x1A2);   // labels; blinking cursor, dots, recenter
    system->ShowAppView(4, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    form->GoToPage(1);
    SavePng("function_plot_setup_2.png");
    Key(kKeyClearPage);
    // Bits 0x1A0 survive, while the low four go from 0x2 to 0xD: 0x1A2 becomes 0x1AD.
    EXPECT_EQ(Word(OffsetFlags), 0x1ADu);
    // A check box toggled from the form writes its bit.
    form->SetCurrentField(kDialogCheck, 1);
    // The reset has just cleared bit 0x2, so one toggle must set it again.
    form->SetCheck(-1);
    EXPECT_EQ(Word(OffsetFlags) & 0x2u, 0x2u);
}

TEST_F(FunctionViewsTest, AFormatChangeReprintsEachTextOnce)
{
    Define(u"F1:=\"X/3\"");
    Define(u"F2:=\"2.5*X\"");
    DefinitionText(0);
    DefinitionText(1);
    // The reads before this line let both texts be printed once, so that the counter is a steady
    // baseline.
    const int settled = TextRefreshCount();
    DefinitionText(0);
    DefinitionText(1);
    EXPECT_EQ(TextRefreshCount(), settled);
    Define(u"AFormat:=3");
    DefinitionText(0);
    DefinitionText(1);
    DefinitionText(0);
    // Two reprints for three reads: one for each definition after the format change, and none for
    // the second read of the first.
    EXPECT_EQ(TextRefreshCount(), settled + 2);
}

} // namespace function_views_test
