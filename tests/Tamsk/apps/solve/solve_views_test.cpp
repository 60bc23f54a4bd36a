// The Solve app's Symbolic and Plot views driven by queued keys: equations
// entered and checked (the Solve variable follows), an expression drawn as
// one curve and an equation as its two sides, CHECK and UNCHECK, the
// variables of the app, and the Solve variable as the Plot view's x.
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/solve/solve_form.h"
#include "Tamsk/apps/solve/solve_plot.h"
#include "Tamsk/apps/solve/solve_views.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/solve/solve_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace solve_views_test {

using namespace solveapp;

class SolveViewsTest : public SolveTest {
protected:
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    CSolvePlotUI *Plot() { return CurrentSolvePlot(); }
    double Number(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }
    std::u16string Label(int k)
    {
        char16_t buffer[40] = {};
        TTextBuilder out(buffer, 39);
        Plot()->CurveLabel(k, out);
        return buffer;
    }
};

TEST_F(SolveViewsTest, EquationsAreEnteredCheckedAndNameTheSolveVariable)
{
    system->ShowAppView(0, nullptr);
    CEQList *list = SymbolicList();
    ASSERT_NE(list, nullptr);
    list->cell = 2;
    Type(u"V^2=2*W");
    Key(kKeyEnter);
    EXPECT_TRUE(RowHasDefinition(0));
    EXPECT_EQ(CheckedRows(), 0x1u);
    EXPECT_EQ(SolveVariable(), u"V");
    SavePng("solve_symbolic.png");

    // A selection kept from an earlier Numeric view goes with the check.
    SetSelection(State(), {1, 0});
    ToggleRowCheck(0);
    EXPECT_EQ(CheckedRows(), 0x0u);
    EXPECT_TRUE(SelectionOf(State()).empty());
    ToggleRowCheck(3);
    EXPECT_EQ(CheckedRows(), 0x0u);

    // CHECK, ISCHECK and UNCHECK from a program line.
    Run(u"E0:=\"Q+1=R\"");
    EXPECT_EQ(CheckedRows(), 0x200u);
    Run(u"UNCHECK(0)");
    Run(u"CHECK(1)");
    EXPECT_EQ(CheckedRows(), 0x1u);
    EXPECT_EQ(SolveVariable(), u"V");
    EXPECT_EQ(ErrorOf(u"CHECK(11)"), int(ErrOutOfBounds));
    EXPECT_EQ(ErrorOf(u"CHECK(5)"), int(ErrNoDefinition));
    EXPECT_EQ(Number(u"ISCHECK(1)"), 1);
    EXPECT_EQ(Number(u"ISCHECK(2)"), 0);
    // SOLVE is the root finder.
    EXPECT_NEAR(Number(u"SOLVE(V^2-9,V,1)"), 3, 1e-11);
    // The app's independent variable is the Solve variable.
    EXPECT_EQ(std::u16string(AppIndependentVarName(app)), u"V");
}

TEST_F(SolveViewsTest, AnExpressionIsOneCurveAndAnEquationItsTwoSides)
{
    Define(0, u"X^2-4");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->curves.loaded, 1);
    EXPECT_FALSE(Plot()->SidesLoaded());
    EXPECT_EQ(std::u16string(Plot()->GetYAxisName()), u"E1");
    EXPECT_EQ(SoftLabel(0), u"Zoom");
    EXPECT_EQ(SoftLabel(2), u"Go To");
    EXPECT_EQ(SoftLabel(3), u"");
    EXPECT_EQ(SoftLabel(4), u"Defn");
    SavePng("solve_plot_expression.png");

    system->ShowAppView(0, nullptr);
    Define(0, u"X^2=4");
    SetRowColour(0, 0x0000FF);
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    ASSERT_EQ(Plot()->curves.loaded, 2);
    EXPECT_TRUE(Plot()->SidesLoaded());
    EXPECT_EQ(std::u16string(Plot()->GetYAxisName()), u"E1 LHS, RHS");
    EXPECT_EQ(Label(0), u"Left-hand side of\u00A0E1");
    EXPECT_EQ(Label(1), u"Right-hand side of\u00A0E1");
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(Plot()->curves.ops->colour(Plot()->curves.CurveIndex(k), 0), 0x0000FFu) << k;
    // The sides at x = 3: 9 and 4.
    TLazyEvalContext lazy;
    Plot()->curves.SetFirstValue(app_test::Real(3));
    const TBcdReal left = Plot()->EvaluateCurve(0, app_test::Real(3), lazy);
    const TBcdReal right = Plot()->EvaluateCurve(1, app_test::Real(3), lazy);
    lazy.Close();
    EXPECT_DOUBLE_EQ(RealToDouble(&left), 9);
    EXPECT_DOUBLE_EQ(RealToDouble(&right), 4);
    SavePng("solve_plot_sides.png");

    // Trace, then leave: the cursor's x goes into the Solve variable.
    if (!Plot()->Trace())
        SoftKey(1);
    for (int i = 0; i < 7; ++i)
        Key(kKeyRight);
    const TBcdReal x = Plot()->PlotState().cursorX;
    system->ShowAppView(0, nullptr);
    EXPECT_DOUBLE_EQ(Value(u"X"), RealToDouble(&x));
}

TEST_F(SolveViewsTest, NoOrSeveralCheckedEquationsDrawNothing)
{
    Define(0, u"X=1");
    Define(1, u"X=2");
    for (std::uint32_t rows : {0x0u, 0x3u, 0x2u}) {
        CSolvePlotUI view;
        view.LoadCurves(nullptr, rows);
        EXPECT_EQ(view.curves.loaded, rows == 0x2u ? 2 : 0) << rows;
        EXPECT_EQ(std::u16string(view.GetYAxisName()), rows == 0x2u ? u"E2 LHS, RHS" : u"Y") << rows;
    }
}

TEST_F(SolveViewsTest, PlotViewOffersTheThreePresetsAndUsesTheSolveVariable)
{
    Define(0, u"T^2=2");
    ASSERT_EQ(SolveVariable(), u"T");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(std::u16string(Plot()->GetIndependentVarName()), u"T");
    const TZoomExtras extras = ZoomExtrasOf(AppSolve);
    EXPECT_EQ(extras.count, 3);
    EXPECT_EQ(ZoomMenuCount(Plot()), 14);
    // The Decimal preset view writes the window and shows the plot.
    Run(u"Xmin:=-3");
    system->ShowAppView(8, nullptr);
    EXPECT_DOUBLE_EQ(Number(u"Xmin"), -15.9);
    ASSERT_NE(Plot(), nullptr);
}

namespace {

// The number of pixels of a screen block whose colour differs from the
// block's top-left pixel.
int InkIn(int x0, int y0, int x1, int y1)
{
    const std::uint16_t paper = g_desktop->Row(y0)[x0];
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ink += g_desktop->Row(y)[x] != paper;
    return ink;
}

// Whether two blocks of the same size hold the same pixels.
bool SameBlock(int ax, int ay, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (g_desktop->Row(ay + y)[ax + x] != g_desktop->Row(by + y)[bx + x])
                return false;
    return true;
}

} // namespace

TEST_F(SolveViewsTest, EveryFieldOfTheTwoColumnFormShowsItsBoxLabelAndColon)
{
    // Fifteen names: the tenth (M, the widest letter) is the right column's
    // fifth row, where the room between box and colon is narrower than it.
    Define(0, u"A+B+C+D+F+G+H=K");
    Define(1, u"L+M+N+P+Q+R=S");
    system->ShowAppView(2, nullptr);
    Cdialog *form = SolveForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->page->checkCount, 12u);
    ASSERT_EQ(std::u16string(form->page->edits[9].label.text), u"M");
    form->flags |= kFlagNeedsRepaint;
    Paint();
    const int fh4 = GetFontHeight(4);
    int colon = 0;
    MeasureText(u":", &colon, nullptr, 3, 320, 127, false, false, false);
    for (int i = 0; i < 12; ++i) {
        const TDialogEdit &edit = form->page->edits[i];
        const TDialogCheck &check = form->page->checks[i];
        const int labelLeft = form->state->editLabelX[i];
        // The label lies between the box and the colon and reaches the
        // colon: its last pixels before the colon have ink.
        EXPECT_GT(labelLeft, check.x + 1) << i;
        EXPECT_GT(InkIn(edit.x - 4 - colon - 6, edit.y, edit.x - 4 - colon, edit.y + fh4), 0) << "label of field " << i;
        if (i < 2)
            continue;
        // The box (with its mark, all fields being selected) and the colon
        // are drawn as in the row above.
        const TDialogEdit &above = form->page->edits[i - 2];
        const TDialogCheck &aboveCheck = form->page->checks[i - 2];
        EXPECT_TRUE(SameBlock(check.x - 1, check.y, aboveCheck.x - 1, aboveCheck.y, labelLeft - check.x, fh4))
            << "box of field " << i;
        EXPECT_TRUE(SameBlock(edit.x - 4 - colon, edit.y, above.x - 4 - colon, above.y, colon + 2, fh4))
            << "colon of field " << i;
    }
    SavePng("solve_numeric_many_labels.png");
}

} // namespace solve_views_test
