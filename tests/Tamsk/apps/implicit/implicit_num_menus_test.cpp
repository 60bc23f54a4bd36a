// The Num views' soft keys, driven through the system menu and queued keys:
// the keys each table shows, the "Tracing", "Edge" and points-of-interest
// lists, the Boundary table's listing switch, the definition key's cycle,
// the "Show Intersections" form with its refusal, the help lines of the
// cells and the sort of the BuildYourOwn pairs by a relation.
#include "tests/Tamsk/apps/implicit/implicit_num_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_form.h"
#include "Tamsk/apps/implicit/implicit_num_menus.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace implicit_num_menus_test {

using namespace implicitapp;

namespace {

// Drives the tables through their soft keys and lists, then checks three things: the key labels,
// the code of the chosen table in the app's state, and the help text of the cells. Open shows the
// table for a code, a soft key opens a list, and ChooseRow picks from it, which stores a new code
// and may replace the view. A view pointer taken before such a choice should therefore be fetched
// again. Relations inside a code are positions among the checked relations, not V numbers.
class ImplicitNumMenusTest : public ImplicitNumTest {
protected:
    // Cell values, and the help lines that depend on them, can be read only after the cells have
    // been computed.
    void Finish(ABCImpNumView *view) { RunCells(view); }
    // Joins the six labels, each followed by a bar, so an empty key shows as two bars together.
    // Characters outside ASCII come out as "?", as in "Trace?".
    std::string Labels()
    {
        std::string out;
        for (int i = 0; i < 6; ++i)
            out += app_test::Narrow(SoftLabel(i)) + "|";
        return out;
    }
    // Row `row` of the open list, chosen with the arrow keys and Enter.
    void ChooseRow(int row)
    {
        // The list must already have the focus. Only one of the two loops runs, depending on which
        // side of the wanted row the selection starts.
        auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
        ASSERT_NE(box, nullptr);
        while (box->Selection() > row)
            Key(kKeyUp);
        while (box->Selection() < row)
            Key(kKeyDown);
        Key(kKeyEnter);
    }
    std::string CellHelp(ABCImpNumView *view, int column)
    {
        // Starts out empty, so a cell without help gives an empty string.
        char16_t text[96] = {};
        view->GetColumnName(column, text, 96);
        return app_test::Narrow(text);
    }
    std::string IndependentHelp(ABCImpNumView *view, int column)
    {
        char16_t text[96] = {};
        view->GetXColumnName(column, text, 96);
        return app_test::Narrow(text);
    }
    // Reads the code from the app's state rather than from a view, so it shows what was stored.
    TPoiCode Code() { return TPoiCode(Word(OffsetAutoCode)); }
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};

TEST_F(ImplicitNumMenusTest, EachTableShowsItsOwnSoftKeys)
{
    // Nothing checked: the Off table without the trace key, which is refused.
    Open(PoiCodeXIntercepts);
    EXPECT_EQ(Labels(), "Zoom|||Size|Defn|Column|");
    // With nothing checked the key has no label, and pressing it must not open a list.
    SoftKey(1);
    EXPECT_EQ(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y=X\""), 0);
    struct TCase {
        TPoiCode code;
        const char *labels;
    };
    // In the two edge tables the third key names the variable it would switch to, so the listing
    // by X shows Y and the other way round. The intersections table has a single pair of columns
    // and no Column key.
    const TCase cases[] = {
        {PoiCodeOff, "Zoom|Trace||Size|Defn|Column|"},
        {EdgeByXCode, "Zoom|Trace?|Y|Size|Defn|Column|"},
        {EdgeByYCode + 1, "Zoom|Trace?|X|Size|Defn|Column|"},
        {PoiCodeYIntercepts, "|Trace?||Size|Defn|Column|"},
        {0x801, "|Trace?||Size|Defn||"},
        {PoiCodeInflections, "|Trace?||Size|Defn|Column|"},
    };
    for (const TCase &c : cases) {
        Open(c.code);
        EXPECT_EQ(Labels(), c.labels) << std::hex << c.code;
    }
    // Leaves the table before NumType changes, so that Open then builds the view of the other
    // type.
    system->ShowAppView(0, nullptr);
    ASSERT_EQ(ErrorOf(u"NumType:=1"), 0);
    ASSERT_NE(dynamic_cast<CBYONumView *>(Open(PoiCodeOff)), nullptr);
    EXPECT_EQ(Labels(), "Edit|Ins|Sort|Size|Defn|Column|");
}

// The rows of the first list are Off, Edge and the points of interest. The last opens a second
// list, so choosing from it takes two calls of ChooseRow.
TEST_F(ImplicitNumMenusTest, TheTracingListChoosesOffTheEdgeOrAPointOfInterest)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    Open(PoiCodeOff);
    // One relation: "Edge" lists its edge by Y at once.
    SoftKey(1);
    Shot("num_tracing_list.png");
    // With a single relation there is nothing to choose between, so the table opens without the
    // relation list.
    ChooseRow(1);
    EXPECT_EQ(Code(), EdgeByYCode);
    EXPECT_NE(dynamic_cast<CAutoNumView_Boundary *>(CurrentImpNumView()), nullptr);
    // The listing switch goes to X and back.
    SoftKey(2);
    EXPECT_EQ(Code(), EdgeByXCode);
    EXPECT_EQ(app_test::Narrow(SoftLabel(2)), "Y");
    SoftKey(2);
    EXPECT_EQ(Code(), EdgeByYCode);
    SoftKey(1);
    ChooseRow(2);
    Shot("num_poi_list.png");
    ChooseRow(3);
    EXPECT_EQ(Code(), PoiCodeVerticalExtrema);
    EXPECT_NE(dynamic_cast<CAutoNumView_Extrema *>(CurrentImpNumView()), nullptr);
    SoftKey(1);
    ChooseRow(0);
    EXPECT_EQ(Code(), PoiCodeOff);
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "Trace");
}

TEST_F(ImplicitNumMenusTest, WithSeveralRelationsEdgeOpensTheRelationList)
{
    // V2 is left out on purpose: V3 is then the second checked relation, and its code ends in 1,
    // not 2.
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V3:=\"Y=X\""), 0);
    Open(PoiCodeOff);
    SoftKey(1);
    ChooseRow(1);
    Shot("num_edge_list.png");
    ChooseRow(1);
    // The second checked relation (V3), listed by Y from a code that was not by X.
    EXPECT_EQ(Code(), EdgeByYCode + 1);
    // A listing by X stays by X for the other relation.
    SoftKey(2);
    ASSERT_EQ(Code(), EdgeByXCode + 1);
    SoftKey(1);
    ChooseRow(1);
    ChooseRow(0);
    EXPECT_EQ(Code(), EdgeByXCode);
    // A code that lists by X stays by X and only the relation changes, here from 3 to 9. Any code
    // that is no edge listing falls back to Y.
    EXPECT_EQ(EdgeCodeFor(EdgeByXCode + 3, 9), EdgeByXCode + 9);
    EXPECT_EQ(EdgeCodeFor(PoiCodeXIntercepts, 2), EdgeByYCode + 2);
}

// The choices are positions in the list V1, V2, V4, so 2 means V4. The form first offers positions
// 0 and 1.
TEST_F(ImplicitNumMenusTest, TheIntersectionsFormRefusesTheSameRelationTwice)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"(X-2)^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V4:=\"Y=X\""), 0);
    Open(PoiCodeOff);
    SoftKey(1);
    ChooseRow(2);
    ChooseRow(2);   // "Intersections of…"
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->state->choices[0], 0u);
    EXPECT_EQ(form->state->choices[1], 1u);
    Shot("num_intersections_form.png");
    // Makes the second choice equal to the first, which is the pair the form has to refuse.
    form->SetCurrentField(kDialogChoose, 1);
    form->SetChoice(0);
    SoftKey(5);   // OK
    auto *message = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(message, nullptr);
    Shot("num_intersections_refused.png");
    MessageBoxOk();
    // The form stays, the table too.
    ASSERT_EQ(g_desktop->Focus(), form);
    EXPECT_NE(dynamic_cast<CAutoNumView_Off *>(CurrentImpNumView()), nullptr);
    form->SetCurrentField(kDialogChoose, 0);
    // The second choice is still 0 from the refused attempt, so the pair is now V4 and V1.
    form->SetChoice(2);
    SoftKey(5);
    // The last two hex digits are the two positions in the order chosen: 2 for V4, then 0 for V1.
    EXPECT_EQ(Code(), 0x820);
    auto *view = dynamic_cast<CAutoNumView_Intersections *>(CurrentImpNumView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_desktop->Focus(), view);
    EXPECT_EQ(CellHelp(view, 1), "Intersection point of V4 and V1");
    // Opened again, the form starts from the pair shown.
    form = OpenIntersectionsForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->state->choices[0], 2u);
    EXPECT_EQ(form->state->choices[1], 0u);
    // Cancelling leaves the stored pair as it was.
    SoftKey(4);   // Cancel
    EXPECT_EQ(Code(), 0x820);
}

TEST_F(ImplicitNumMenusTest, TheFormNeedsTwoRelations)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    Open(PoiCodeOff);
    EXPECT_EQ(OpenIntersectionsForm(), nullptr);
    SoftKey(1);
    ChooseRow(2);
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    // With one relation the list offers five rows: the two intercepts, the two extrema and the
    // inflections.
    EXPECT_EQ(box->GetRootChooser()->Count(), 5);
}

TEST_F(ImplicitNumMenusTest, TheDefinitionKeyShowsEachRelationOfTheColumnThenStops)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"(X-2)^2+Y^2=4\""), 0);
    ABCImpNumView *view = Open(0x801);
    view->selectedColumn = 1;
    // An intersection column belongs to two relations, so the key shows V1, then V2, then turns
    // the definitions off. The "?" is a raised mark that has no ASCII form.
    const char *cycle[] = {"Defn", "Defn V1?", "Defn V2?", "Defn"};
    for (const char *label : cycle) {
        EXPECT_EQ(app_test::Narrow(SoftLabel(4)), label);
        if (std::string(label) == "Defn V1?")
            Shot("num_defn_on.png");
        SoftKey(4);
    }
    // Off: the X column shows no relation; a relation column shows one.
    view = Open(PoiCodeOff);
    view->selectedColumn = 0;
    SoftKey(4);
    // The definitions are on, but the X column belongs to no relation, so the label carries only a
    // dot.
    EXPECT_EQ(SoftLabel(4), u"Defn\u2022");
    // Moving the selection is enough to change the label; no key is pressed in between. This
    // column has one relation, so the next press switches the definitions off.
    view->selectedColumn = 2;
    EXPECT_EQ(SoftLabel(4), u"Defn V2\u00B9");
    SoftKey(4);
    EXPECT_EQ(SoftLabel(4), u"Defn");
}

TEST_F(ImplicitNumMenusTest, CellsHaveTheHelpLineOfTheirTable)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2<4\""), 0);
    // X and Y both start at -1 with step 1, so row r stands for the point (r - 1, r - 1). Row 2 is
    // (1, 1) with 1 + 1 < 4, true; row 3 is (2, 2) with 8, false.
    ASSERT_EQ(ErrorOf(u"NumXStart:=-1"), 0);
    ASSERT_EQ(ErrorOf(u"NumXStep:=1"), 0);
    ASSERT_EQ(ErrorOf(u"NumYStart:=-1"), 0);
    ASSERT_EQ(ErrorOf(u"NumYStep:=1"), 0);
    ABCImpNumView *view = Open(PoiCodeOff);
    EXPECT_EQ(IndependentHelp(view, 0), "Independent Variable X");
    EXPECT_EQ(IndependentHelp(view, 1), "Independent Variable Y");
    view->range->columnCount = 1;
    view->selectedRow = 2;
    EXPECT_EQ(CellHelp(view, 0), "True; (1, 1) satisfies V1");
    view->selectedRow = 3;
    EXPECT_EQ(CellHelp(view, 0), "False; (2, 2) does not satisfy V1");
    view->flags |= num_view_flag::kDefinitions;
    view->selectedColumn = 1;
    Shot("num_off_help.png");
    // With the count set to 3, the help of the same cell shrinks to the bare truth value.
    view->range->columnCount = 3;
    EXPECT_EQ(CellHelp(view, 0), "False");

    // The tables below are checked with an equation in place of the inequality.
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    struct TCase {
        TPoiCode code;
        int column;
        const char *help;
    };
    const TCase cases[] = {
        {PoiCodeXIntercepts, 0, "X coordinate of X-intercept of V1"},
        {PoiCodeYIntercepts, 0, "Y coordinate of Y-intercept of V1"},
        {PoiCodeHorizontalExtrema, 1, "Horizontal extremum of V1"},
        {PoiCodeVerticalExtrema, 0, "Vertical extremum of V1"},
        {EdgeByXCode, 3, "Y coordinate of a boundary point of V1"},
        {EdgeByYCode, 0, "X coordinate of a boundary point of V1"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CellHelp(Open(c.code), c.column), c.help) << std::hex << c.code;

    // The listed value's help tells whether its row crosses the edge.
    system->ShowAppView(0, nullptr);
    // With start -2 and step 0.5, row 4 is X = 0 and row 10 is X = 3. The circle has radius 2, so
    // the first line crosses it and the second misses it.
    ASSERT_EQ(ErrorOf(u"NumXStart:=-2"), 0);
    ASSERT_EQ(ErrorOf(u"NumXStep:=0.5"), 0);
    view = Open(EdgeByXCode);
    // Whether a row crosses the edge is known only from its computed cells.
    Finish(view);
    view->selectedRow = 4;   // X = 0
    EXPECT_EQ(IndependentHelp(view, 0), "X coordinate of a boundary point of V1");
    view->selectedRow = 10;   // X = 3
    EXPECT_EQ(IndependentHelp(view, 0), "Independent Variable X");
}

TEST_F(ImplicitNumMenusTest, InflectionHelpIsGivenOnlyWhereAPointWasFound)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"Y=X^3\""), 0);
    ABCImpNumView *view = Open(PoiCodeInflections);
    Finish(view);
    // Y = X^3 has a single inflection, at the origin, so the first cell must hold a real and not a
    // marker before its help is read.
    ASSERT_FALSE(IsCellMarker(view->grid.CellAt(0, 0)));
    view->selectedRow = 0;
    EXPECT_EQ(CellHelp(view, 0), "Inflection point of V1");
    view->firstRow = 0;
    // The last row of the first stack is beyond the one point found, so its help stays empty.
    view->selectedRow = StackRows - 1;
    EXPECT_EQ(CellHelp(view, 0), "");
}

TEST_F(ImplicitNumMenusTest, SortingByARelationPutsUndefinedFirstThenOrdersByValue)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"1/X>0\""), 0);
    ASSERT_EQ(ErrorOf(u"NumType:=1"), 0);
    TImplicitHeap &heap = HeapOf(State());
    heap.FreeEntries();
    // Three points as X, Y in turn: (1, 10), (0, 20) and (-1, 30). For 1/X>0 they give true,
    // undefined and false, and the Y values tell afterwards which row went where.
    const double pairs[6] = {1, 10, 0, 20, -1, 30};
    // The heap keeps this array; the test does not free it.
    heap.entries = static_cast<std::uint64_t *>(std::malloc(6 * sizeof(std::uint64_t)));
    for (int i = 0; i < 6; ++i) {
        const TBcdReal r = app_test::Real(pairs[i]);
        heap.entries[i] = PackCompactReal(&r);
    }
    // Counts single numbers, not pairs.
    heap.entryCount = 6;
    struct TCase {
        int choice;   // 0 ascending, 1 descending
        double ys[3];
    };
    // Ascending puts false before true, so 30 comes before 10, and descending turns these two
    // round. The undefined point, 20, stays first either way, so descending is not simply the
    // ascending order reversed.
    const TCase cases[] = {{0, {20, 30, 10}}, {1, {20, 10, 30}}};
    for (const TCase &c : cases) {
        auto *view = dynamic_cast<CBYONumView *>(Open(PoiCodeOff));
        ASSERT_NE(view, nullptr);
        // Selects the relation's column, so the sort goes by its value and not by a coordinate.
        view->selectedColumn = 1;
        SoftKey(2);
        ChooseRow(c.choice);
        for (int row = 0; row < 3; ++row) {
            // The list holds X and Y in turn, so the Y of a row is at 2 * row + 1.
            const TBcdReal y = view->range->ListValue(2 * row + 1);
            EXPECT_EQ(RealToDouble(&y), c.ys[row]) << c.choice << " row " << row;
        }
    }
}

} // namespace

} // namespace implicit_num_menus_test
