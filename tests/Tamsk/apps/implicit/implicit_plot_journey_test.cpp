// The relation app's Plot view and Num Setup reached by keys from Home: the
// caption names the cursor's X and Y, Go To moves the cursor to a point (and
// the trace snaps it onto the relation), the split table follows the cursor
// with whether each relation holds, the Menu key opens the Get-from menu,
// and Num Setup binds six fields and offers the plot's X range. Pictures go
// to the test output folder.
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/implicit/implicit_goto.h"
#include "Tamsk/apps/implicit/implicit_num_setup.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/apps/implicit/implicit_plot_windows.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace implicit_plot_journey_test {

using namespace implicitapp;
using app_journey::Formatted;
using app_journey::Narrow;

class RelationPlotJourney : public AppJourney {
protected:
    RelationPlotJourney() : AppJourney("relation_plot") {}

    void Define(const char16_t *definition) { AppJourney::Define(AppVezuzuzaVaruzede, definition); }
    // The Plot key, the refinement run to its end.
    CImplicitPlotUI *Plot()
    {
        Press(app_journey::KeyPlot);
        CImplicitPlotUI *view = CurrentImplicitPlot();
        if (view) {
            EXPECT_TRUE(Idle([view] { return view->RefinementComplete(); }));
        }
        return view;
    }
    std::u16string CaptionText(CImplicitPlotUI *view)
    {
        auto *caption = dynamic_cast<CRenderedCaption *>(view->caption);
        if (!caption)
            return u"(no rendered caption)";
        char16_t buffer[200] = {};
        TTextBuilder out(buffer, 199);
        caption->Render(&out);
        return buffer;
    }
};

// Trace on or off, the caption's curve line shows the cursor's values
// under the names X and Y (a relation has no value of its own to show).
TEST_F(RelationPlotJourney, TheCaptionNamesTheCursorsXAndYWithTheTraceOnOrOff)
{
    Define(u"X^2+Y^2=4");
    for (const bool trace : {true, false}) {
        SCOPED_TRACE(trace ? "trace on" : "trace off");
        CImplicitPlotUI *view = Plot();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(dynamic_cast<CImplicitCaption *>(view->caption), nullptr);
        SoftKey(5);   // the app's menu
        // The trace key turns the trace off, and on again with the caption.
        if (view->Trace())
            SoftKey(1);
        if (trace)
            SoftKey(1);
        ASSERT_EQ(view->Trace(), trace);
        ASSERT_TRUE(Idle([view] { return !view->snap || view->snap->done; }));
        const std::u16string expected = u"X: " + Formatted(view->cursorX) + u" Y: " + Formatted(view->cursorY);
        EXPECT_EQ(Narrow(CaptionText(view)), Narrow(expected));
        if (trace)
            Save("caption_trace_on.png");
        Press(KeySymb);
    }
}

// Go To opens page 14 loaded with the cursor; confirming a point puts the
// free cursor there, or, with the trace on, on the circle nearest to it.
TEST_F(RelationPlotJourney, GoToMovesTheCursorToThePointOrOntoTheTracedRelation)
{
    const struct {
        bool trace;
        const char16_t *x, *y;
        double expectedX, expectedY, tolerance;
    } cases[] = {
        {false, u"3", u"1.5", 3, 1.5, 0},
        {true, u"3", u"0", 2, 0, 0.1},
        {true, u"0", u"-7", 0, -2, 0.1},
    };
    Define(u"X^2+Y^2=4");
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(std::u16string(c.x) + u"," + c.y));
        CImplicitPlotUI *view = Plot();
        ASSERT_NE(view, nullptr);
        SoftKey(5);   // the app's menu
        if (view->Trace() != c.trace)
            SoftKey(1);
        SoftKey(5);   // the trace key showed the caption
        ASSERT_TRUE(Idle([view] { return !view->snap || view->snap->done; }));
        EXPECT_EQ(SoftLabel(2), u"Go To");
        SoftKey(2);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->page, &GoToPointPage());
        EXPECT_EQ(view->OpenFormPage(), 14);
        // Loaded from the cursor.
        EXPECT_EQ(Formatted(form->GetFieldReal(0)), Formatted(view->cursorX));
        EXPECT_EQ(Formatted(form->GetFieldReal(1)), Formatted(view->cursorY));
        // Enter takes a field's value and goes on to the next field.
        Enter(c.x);
        EXPECT_EQ(form->state->currentIndex, 1u);
        Enter(c.y);
        if (c.trace)
            Save("goto_form.png");
        SoftKey(5);
        ASSERT_EQ(g_desktop->Focus(), view->primarySketch);
        ASSERT_TRUE(Idle([view] { return !view->snap || view->snap->done; }));
        EXPECT_NEAR(RealToDouble(&view->cursorX), c.expectedX, c.tolerance);
        EXPECT_NEAR(RealToDouble(&view->cursorY), c.expectedY, c.tolerance);
        if (c.trace) {
            EXPECT_NEAR(std::hypot(RealToDouble(&view->cursorX), RealToDouble(&view->cursorY)), 2, 0.1);
        }
        EXPECT_FALSE(view->caption->IsHidden());
        Save(c.trace ? "goto_traced.png" : "goto_free.png");
        Press(KeySymb);
    }
}

// The plot/table layout: the table's rows are X values one pixel apart
// about the cursor, V1's column tells where (X, cursor Y) lies in the disk,
// and the rows follow the cursor as the trace moves it.
TEST_F(RelationPlotJourney, TheSplitTableFollowsTheCursorWithWhereTheRelationHolds)
{
    Define(u"X^2+Y^2<4");
    ASSERT_NE(Plot(), nullptr);
    // The app's views offer no table layout of their own: the Plot view is
    // opened in it from here.
    CImplicitPlotUI *view = OpenImplicitPlot(GraphingPlotTable);
    ASSERT_NE(view, nullptr);
    auto *table = dynamic_cast<CImplicitTable *>(view->table);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->View(), nullptr);
    EXPECT_EQ(table->View()->GetFunctionColumnCount(), 1);
    ASSERT_TRUE(Idle([view] { return view->RefinementComplete() && (!view->snap || view->snap->done); }));
    for (int move = 0; move < 3; ++move) {
        SCOPED_TRACE(move);
        Paint();
        CPlotTableView *rows = table->View();
        EXPECT_EQ(Formatted(rows->RowValue(rows->firstRow + rows->selectedRow)), Formatted(view->cursorX));
        const double y = RealToDouble(&view->cursorY);
        int inside = 0, outside = 0;
        for (int r = 0; r < rows->Layout().rowsPerPage; ++r) {
            const TBcdReal x = rows->RowValue(rows->firstRow + r);
            TNumEvalContext context;
            const TBcdReal v = rows->GetFunctionCellValue(0, x, context);
            const double dx = RealToDouble(&x);
            const double distance = std::hypot(dx, y);
            if (std::abs(distance - 2) < 0.05)
                continue;   // on the edge either answer is right
            EXPECT_EQ(RealToDouble(&v), distance < 2 ? 1 : 0) << dx << " " << y;
            (distance < 2 ? inside : outside)++;
        }
        EXPECT_GT(inside + outside, 5);
        if (move == 0)
            Save("split_table.png");
        for (int k = 0; k < 12; ++k)
            Press(kKeyRight);
        ASSERT_TRUE(Idle([view] { return !view->snap || view->snap->done; }));
    }
    Save("split_table_moved.png");
}

// The Menu key in the Plot view opens the Get-from menu over the sketch.
TEST_F(RelationPlotJourney, TheMenuKeyOpensTheGetFromMenu)
{
    Define(u"X^2+Y^2=4");
    CImplicitPlotUI *view = Plot();
    ASSERT_NE(view, nullptr);
    Press(KeyMenu);
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    const std::vector<int> rows = getFrom::GetFromRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], getFrom::kRowHome);
    EXPECT_EQ(rows[1], getFrom::kRowCas);
    Save("get_from.png");
    Press(kKeyEsc);
    EXPECT_EQ(g_desktop->Focus(), view->primarySketch);
}

// Num Setup binds six reals and Num Type; steps and zooms refuse values
// with their own messages; "Plot→" offers Xmin and the x width of one
// pixel and, confirmed, writes them into Num X Start and Num X Step.
TEST_F(RelationPlotJourney, NumSetupBindsSixFieldsAndPlotToOffersTheXRange)
{
    Define(u"X^2+Y^2=4");
    Press(app_journey::KeyShift + app_journey::KeyNum);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->page, &NumSetupPage());
    EXPECT_EQ(form->page->editCount, 6u);
    Save("num_setup.png");

    const struct {
        int field;
        const char16_t *text;
        const char16_t *message;   // null: taken
        const char16_t *variable;
        double stored;
    } cases[] = {
        {0, u"-2", nullptr, u"NumXStart", -2},
        {1, u"3", nullptr, u"NumYStart", 3},
        {2, u"0", u"Num X step must be positive", u"NumXStep", 0.1},
        {3, u"-1", u"Num Y step must be positive", u"NumYStep", 0.1},
        {3, u"0.5", nullptr, u"NumYStep", 0.5},
        {4, u"1", u"Num X zoom must be greater than 1", u"NumXZoom", 4},
        {5, u"0.5", u"Num Y zoom must be greater than 1", u"NumYZoom", 4},
        {5, u"8", nullptr, u"NumYZoom", 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.variable));
        form->SetCurrentField(kDialogEdit, std::uint32_t(c.field));
        Enter(c.text);
        EXPECT_EQ(Narrow(MessageText()), c.message ? Narrow(c.message) : "");
        if (c.message)
            MessageBoxOk();
        EXPECT_DOUBLE_EQ(Value(c.variable), c.stored);
    }

    EXPECT_EQ(SoftLabel(4), u"Plot\u2192");
    SoftKey(4);
    const std::u16string offer = u"Num Start: " + Formatted(system->EvaluateToReal(u"Xmin")) + u"\nNum Step: 0.1";
    EXPECT_EQ(Narrow(MessageText()), Narrow(offer));
    Save("num_setup_plot_to.png");
    MessageBoxOk();
    EXPECT_DOUBLE_EQ(Value(u"NumXStart"), -15.9);
    EXPECT_DOUBLE_EQ(Value(u"NumXStep"), 0.1);
    EXPECT_DOUBLE_EQ(Value(u"NumYStart"), 3);
    EXPECT_DOUBLE_EQ(Value(u"NumYStep"), 0.5);
    EXPECT_DOUBLE_EQ(RealToDouble(&form->state->values[0]), -15.9);
    EXPECT_DOUBLE_EQ(RealToDouble(&form->state->values[2]), 0.1);

    // Num Type is stored as soon as it changes.
    form->SetCurrentField(kDialogChoose, 0);
    form->SetChoice(1);
    EXPECT_DOUBLE_EQ(Value(u"NumType"), 1);
}

} // namespace implicit_plot_journey_test
