// The Geometry list views' cursor: rows and the empty row, focus parts,
// the palette keys, taps, the soft keys, clearing, and a cursor brought
// back into range after rows went.
#include "tests/Tamsk/apps/geometry/geo_list_test_support.h"

#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace geo_list_view_test {

using namespace geometry;
using namespace list_test;

namespace {

// Covers the cursor of the Geometry lists: the selected row, the focused part within it, and the
// scroll offsets. Objects or measures are added to the data first, then Open shows the view and
// keys, taps or drags change its state. Row numbers run one past the last item, as the empty row
// for new entries counts as a row. Several tests also change the data behind the view, to check
// that the cursor is corrected when the view is opened or painted again.
class GeoListViewTest : public GeoListTest {
protected:
    void AddMeasure(const char *expression)
    {
        TCasRef e(CasHandleFromText(expression, false));
        ASSERT_NE(data->AddMeasure(e.Get(), GeoAppend), nullptr);
    }
    // A drag step of (dx, dy) whose pointer is now at y.
    void Drag(int dx, int dy, int y)
    {
        // The event carries only the step, so the pointer's position has to come from the tracker.
        // The view picks the row under the finger from it.
        tracker.lastY = y;
        TEvent event;
        event.type = kEventDrag;
        event.x = static_cast<std::int16_t>(dx);
        event.y = static_cast<std::int16_t>(dy);
        event.tracker = &tracker;
        view->OnPointer(&event, false);
    }
    // Kept in the fixture, as a gesture is made of several events that refer to the same tracker.
    TTouchTracker tracker;
};

TEST_F(GeoListViewTest, FocusPartsWrapByTheViewsColumns)
{
    struct TCase {
        int view;
        int lastPart;
    };
    for (const TCase c : {TCase{kSymbolic, 3}, TCase{kNumeric, 2}}) {
        Open(c.view);
        // Shift+Left goes straight to part 0, which gives a known start whatever part the view
        // opened on.
        Key(kKeyLeft + kShift);
        ASSERT_EQ(view->FocusPart(), 0);
        Key(kKeyLeft);
        EXPECT_EQ(view->FocusPart(), c.lastPart) << c.view;
        Key(kKeyRight);
        EXPECT_EQ(view->FocusPart(), 0) << c.view;
        // From part 0 Alpha+Right reaches the last part in one press: 3 in the Symbolic view, 2 in
        // the Numeric one.
        Key(kKeyRight + kAlpha);
        EXPECT_EQ(view->FocusPart(), c.lastPart) << c.view;
    }
}

TEST_F(GeoListViewTest, UpAndDownWrapThroughTheEmptyRow)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Open(kSymbolic);
    struct TStep {
        int key;
        int row;
    };
    // Two objects make rows 0 and 1, with the empty row at 2. The wrap is not symmetric: Down from
    // row 2 goes to 0, but Up from row 0 goes to 1 and passes over the empty row.
    const TStep steps[] = {
        {kKeyDown, 1}, {kKeyDown, 2} /* the empty row */, {kKeyDown, 0}, {kKeyUp, 1} /* the last existing row */,
        {kKeyUp, 0},   {kKeyDown + kShift, 2},           {kKeyUp + kShift, 0},
    };
    for (const TStep &s : steps) {
        Key(s.key);
        EXPECT_EQ(view->SelectedRow(), s.row) << s.key;
    }
}

TEST_F(GeoListViewTest, ThePaletteKeysWrapAtBothEnds)
{
    Add("point(1,1)");
    Open(kSymbolic);
    Key(kKeyLeft + kShift);
    Key(kKeyRight);
    ASSERT_EQ(view->FocusPart(), 1);
    struct TCase {
        std::uint16_t from;
        int key;
        std::uint16_t to;
    };
    // The palette keys run through entries 0 to 19. The value 0x8000 steps like entry 0 and so
    // gives entry 1. A colour not in the palette steps from its nearest entry, so 0x7C01 counts as
    // entry 6 and gives 7.
    const TCase cases[] = {
        {kGeoPalette[19], kPlus, kGeoPalette[0]},
        {kGeoPalette[0], kMinus, kGeoPalette[19]},
        {0x8000, kPlus, kGeoPalette[1]},
        {0x7C01, kPlus, kGeoPalette[7]},   // the nearest entry (6) steps on
    };
    for (const TCase &c : cases) {
        data->Object(0)->colour = c.from;
        Key(c.key);
        EXPECT_EQ(data->Object(0)->colour, c.to) << std::hex << c.from;
    }
}

TEST_F(GeoListViewTest, CheckKeysAndTheEnterKeyFollowTheFocusPart)
{
    Add("point(1,1)");
    Open(kSymbolic);
    Key(kKeyLeft + kShift);
    ASSERT_TRUE(data->Object(0)->displayFlags & 1);
    Key(kMinus);
    EXPECT_FALSE(data->Object(0)->displayFlags & 1);
    // Pressed twice to show that Minus clears the check and does not toggle it. Enter does toggle,
    // as the last step shows.
    Key(kMinus);
    EXPECT_FALSE(data->Object(0)->displayFlags & 1);
    Key(kPlus);
    EXPECT_TRUE(data->Object(0)->displayFlags & 1);
    Key(kKeyEnter);
    EXPECT_FALSE(data->Object(0)->displayFlags & 1);
    // Plus and Minus mean nothing to a text column.
    Key(kKeyRight + kShift);
    // Built by hand because the test needs the result of OnKey, which tells whether the view took
    // the key.
    TEvent plus;
    plus.type = kEventKey;
    plus.key = kPlus;
    EXPECT_FALSE(view->OnKey(&plus));
}

TEST_F(GeoListViewTest, ATapOnAnotherRowOnlySelectsAndFocuses)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Open(kSymbolic);
    ASSERT_EQ(view->SelectedRow(), 0);
    Tap(8, RowY(1));
    EXPECT_EQ(view->SelectedRow(), 1);
    EXPECT_EQ(view->FocusPart(), 0);
    // The first tap only moves the cursor, so the check is still set; the second tap, on the row
    // now selected, clears it.
    EXPECT_TRUE(data->Object(1)->displayFlags & 1);
    Tap(8, RowY(1));
    EXPECT_FALSE(data->Object(1)->displayFlags & 1);
    // A tap on the colour of the selected row opens the palette grid.
    Tap(30, RowY(1));
    EXPECT_EQ(view->FocusPart(), 1);
    ASSERT_NE(Box(), nullptr);
    Box()->SendEvent(kChooseEventChoose, 6);
    EXPECT_EQ(data->Object(1)->colour, kGeoPalette[6]);
    // The focus must return to the list once the grid closes, or later keys would not reach it.
    EXPECT_EQ(g_desktop->Focus(), view);
}

TEST_F(GeoListViewTest, ATapSplitsTheTextColumnsWhereTheyAreDrawn)
{
    // 320 pixels wide: the Symbolic view's name column ends at x 88, the
    // Numeric view's expression column at 153.
    Add("point(1,1)");
    TCasRef e(CasHandleFromText("1+1", false));
    data->AddMeasure(e.Get(), GeoAppend);
    struct TCase {
        int view;
        int x;
        int part;
    };
    // Each pair straddles a boundary: 87 is the last pixel of the name column and 88 the first of
    // the next. At 153 the Numeric view has no part to focus, so the focus stays at 0.
    const TCase cases[] = {
        {kSymbolic, 87, 2}, {kSymbolic, 88, 3}, {kNumeric, 152, 2}, {kNumeric, 153, 0} /* no second column */,
    };
    for (const TCase &c : cases) {
        Open(c.view);
        ASSERT_EQ(view->FirstColumnEnd(), c.view == kSymbolic ? 88 : 153);
        // Focus is put on part 0 first, so that a tap that changes nothing can be told from one
        // that moves the focus.
        Key(kKeyLeft + kShift);
        Tap(c.x, RowY(0));
        // Tapping a text column that does not have the focus selects it without opening the entry
        // line.
        EXPECT_FALSE(view->Editing());
        EXPECT_EQ(view->FocusPart(), c.part) << c.view << " " << c.x;
    }
}

TEST_F(GeoListViewTest, TheEmptyRowOpensAnEmptyEntryAndOffersNew)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Open(kSymbolic);
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "Edit");
    EXPECT_EQ(app_test::Narrow(SoftLabel(3)), "Insert");
    EXPECT_EQ(SoftLabel(4), u"");             // the first row cannot go up
    EXPECT_EQ(SoftLabel(5), u"\u2193");
    // Soft key 1 follows the focused part: a check mark on the check box, "Choose" on the colour
    // and "Edit" on a text.
    Key(kKeyLeft + kShift);
    EXPECT_EQ(SoftLabel(1), u"\u2713");
    Key(kKeyRight);
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "Choose");
    Key(kKeyDown + kShift);
    // The focus was on the colour part, yet the key reads "Edit": the empty row has no colour to
    // choose.
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "Edit");
    EXPECT_EQ(app_test::Narrow(SoftLabel(3)), "New");
    EXPECT_EQ(SoftLabel(4), u"");
    EXPECT_EQ(SoftLabel(5), u"");
    Key(kKeyEnter);
    EXPECT_TRUE(view->Editing());
    // The inserting flag marks an entry that will add a row. Esc has to clear it along with the
    // editing state, and the object count stays at 2.
    EXPECT_TRUE(view->inserting);
    EXPECT_EQ(EntryText(), u"");
    EXPECT_EQ(view->FocusPart(), 3);
    Key(kKeyEsc);
    EXPECT_FALSE(view->Editing());
    EXPECT_FALSE(view->inserting);
    EXPECT_EQ(data->ObjectCount(), 2);
}

TEST_F(GeoListViewTest, TheArrowKeysMoveTheSelectedRow)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Add("point(3,3)");
    Open(kSymbolic);
    SoftKey(5);
    // The selection travels with the moved object: GA goes from row 0 to row 1 and the cursor goes
    // with it, so the opposite key brings it straight back.
    EXPECT_EQ(view->SelectedRow(), 1);
    EXPECT_EQ((std::vector<std::string>{Name(0), Name(1), Name(2)}), (std::vector<std::string>{"GB", "GA", "GC"}));
    SoftKey(4);
    EXPECT_EQ(view->SelectedRow(), 0);
    EXPECT_EQ(Name(0), "GA");
    EXPECT_EQ(Name(1), "GB");
}

TEST_F(GeoListViewTest, ClearAllDeletesEveryRowWithoutTheList)
{
    Add("point(0,0)");
    Add("point(4,0)");
    Add("segment(GA,GB)");
    Add("midpoint(GA,GB)");
    Open(kSymbolic);
    Key(kKeyDown);
    Key(kKeyDown);
    // Shift+Esc asks first, and nothing is checked as deleted until the box is confirmed. The
    // cursor stood on row 2 and must return to 0 with the list empty.
    Key(kKeyEsc + kShift);
    ASSERT_NE(Message(), nullptr);
    MessageBoxOk();
    EXPECT_EQ(data->ObjectCount(), 0);
    EXPECT_EQ(view->SelectedRow(), 0);
    EXPECT_EQ(g_desktop->Focus(), view);
}

TEST_F(GeoListViewTest, TheCursorIsBroughtBackIntoRangeAfterDeletes)
{
    for (const char *e : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
        AddMeasure(e);
    Open(kNumeric);
    Key(kKeyDown + kShift);
    // Ten measures fill rows 0 to 9, so the last reachable row is the empty one at 10.
    ASSERT_EQ(view->SelectedRow(), 10);
    // Without a scrolled list here, the later check for a scroll of 0 would prove nothing.
    ASSERT_GT(view->Scroll(), 0);
    // Deleted while the view is away: it comes back on its first row,
    // scrolled no further than the rows allow.
    ASSERT_TRUE(system->ShowAppView(1, nullptr));
    // Index 0 is deleted each time because the rest move up; eight deletions leave two measures.
    for (int i = 0; i < 8; ++i)
        data->DeleteMeasure(0);
    // Part 3 exists only in the Symbolic view. On opening, the value is cut back to 2, the last
    // part here.
    data->numericViewState.focusPart = 3;   // a part this view does not have
    Open(kNumeric);
    EXPECT_EQ(view->SelectedRow(), 0);
    EXPECT_EQ(view->Scroll(), 0);
    EXPECT_EQ(view->FocusPart(), 2);
    // Deleted under the view: the selection follows the shorter list.
    Key(kKeyDown);
    Key(kKeyBackspace);
    EXPECT_EQ(data->MeasureCount(), 1);
    // Row 1 held the second of two measures. After its deletion one is left, and row 1 is now the
    // empty row, so the number stays valid.
    EXPECT_EQ(view->SelectedRow(), 1);
    data->DeleteMeasure(0);
    Paint();
    // With no measures left only row 0 exists. The data was changed behind the view's back, so the
    // cursor is checked after a repaint.
    EXPECT_EQ(view->SelectedRow(), 0);
    Key(kKeyBackspace);   // the empty row has nothing to delete
    EXPECT_EQ(view->SelectedRow(), 0);
}

TEST_F(GeoListViewTest, DragsScrollTheListOrARowsTextOrMoveRows)
{
    for (int i = 0; i < 12; ++i)
        AddMeasure(i == 1 ? "[1111,2222,3333,4444,5555,6666,7777,8888,9999]" : "1");
    // Marks the first measure, so that it can be recognised after it has been moved.
    data->measures[0]->name[0] = u'a';
    Open(kNumeric);
    // Vertically the list scrolls, no further than its last rows allow.
    const int largest = CGeoView::kRowHeight * 12 - view->height + 72;
    Drag(0, -40, 100);
    EXPECT_EQ(view->Scroll(), 40);
    // From an offset of 40 a step of 1000 would overshoot by far, and the offset stops at the
    // limit. The way back stops at 0 in the same manner.
    Drag(0, -1000, 100);
    EXPECT_EQ(view->Scroll(), largest);
    Drag(0, 2000, 100);
    EXPECT_EQ(view->Scroll(), 0);
    // The finger-up ends the vertical gesture before a sideways one begins.
    Tap(0, 0, kEventFingerUp);
    // Sideways only the rows near the pointer scroll their text.
    Paint();
    // Held by reference, so the checks below see the live offset. Only the long text of row 1
    // needs room to scroll, and its limit is read after a paint.
    const CGeoView::TRowScroll &wide = view->rowScroll.at(1);
    ASSERT_GT(wide.largest, 0);
    // Dragging left by 30 raises the offset to 30, while row 5, away from the pointer, keeps 0.
    Drag(-30, 0, RowY(1));
    EXPECT_EQ(wide.offset, 30);
    EXPECT_EQ(view->rowScroll.at(5).offset, 0);
    SaveListPng("numeric_scrolled_text.png");
    Drag(-1000, 0, RowY(1));
    EXPECT_EQ(wide.offset, wide.largest);
    Drag(5000, 0, RowY(1));
    EXPECT_EQ(wide.offset, 0);
    Tap(0, 0, kEventFingerUp);
    // After a long press a drag moves the row under the finger.
    Tap(60, RowY(0), kEventLongPress);
    // The row lands where the pointer is, here the middle of row 2, and the selection moves along
    // with it.
    Drag(0, 60, RowY(2));
    EXPECT_EQ(data->measures[2]->name[0], u'a');
    EXPECT_EQ(view->SelectedRow(), 2);
    Tap(0, 0, kEventFingerUp);
    // The finger-up has ended the move, so the same kind of drag must now leave the marked measure
    // in row 2.
    Drag(0, 26, RowY(3));
    EXPECT_EQ(data->measures[2]->name[0], u'a');
}

TEST_F(GeoListViewTest, ShiftViewCopiesTheDetailText)
{
    Add("point(1,2)");
    Open(kSymbolic);
    Key(kKeyView + kShift);
    ASSERT_GT(ClipboardEntryCount(), 0);
    char16_t *text = ClipboardEntryText(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(app_test::Narrow(text), "point(1,2)");
    // The text returned for a clipboard entry belongs to the caller and is released with free.
    std::free(text);
}

TEST_F(GeoListViewTest, PageKeysTurnAScreenfulAtTheEdge)
{
    for (int i = 0; i < 20; ++i)
        AddMeasure("1");
    Open(kNumeric);
    // Integer division counts whole rows only, so a row that is cut off at the edge does not
    // belong to the page.
    const int page = view->RowsHeight() / CGeoView::kRowHeight;
    Key(kKeyDown + kAlpha);
    EXPECT_EQ(view->SelectedRow(), page);
    Key(kKeyDown + kAlpha);
    EXPECT_EQ(view->SelectedRow(), 2 * page);
    // Up goes first to the view's top row, then a screenful further.
    Key(kKeyUp + kAlpha);
    const int top = view->SelectedRow();
    EXPECT_LT(top, 2 * page);
    // The scroll equals the height of the rows above, so the selected row sits exactly at the
    // upper edge.
    EXPECT_EQ(view->Scroll(), CGeoView::kRowHeight * top);
    Key(kKeyUp + kAlpha);
    // One more press goes a full page up from there, but stops at row 0 if fewer rows remain.
    EXPECT_EQ(view->SelectedRow(), std::max(top - page, 0));
}

TEST_F(GeoListViewTest, SymbolicPicturesShowTheRowsTheEmptyRowAndThePalette)
{
    Add("point(1,2)");
    Add("point(4,0)");
    Add("segment(GA,GB)");
    data->Object(1)->colour = 0x7C00;
    // Clears bit 0, the check, so that the picture holds an unchecked row beside the checked ones.
    data->Object(2)->displayFlags &= static_cast<std::uint8_t>(~1u);
    Open(kSymbolic);
    Key(kKeyDown);
    SaveListPng("symbolic_rows.png");
    Key(kKeyLeft + kShift);
    Key(kKeyRight);
    Key(kKeyEnter);
    ASSERT_NE(Box(), nullptr);
    SaveListPng("symbolic_palette.png");
    // Closes the grid first, since the keys that follow are meant for the list.
    Box()->SendEvent(kChooseEventChoose, 10);
    Key(kKeyDown + kShift);
    Key(kKeyEnter);
    Type(u"circle(GA,2)");
    SaveListPng("symbolic_new_row.png");
    Key(kKeyEnter);
    // Three objects were there, and the text committed from the empty row makes the fourth.
    EXPECT_EQ(data->ObjectCount(), 4);
}

TEST_F(GeoListViewTest, NumericPicturesShowScrolledValuesAndTheEmptyRow)
{
    Add("point(0,0)");
    Add("point(3,4)");
    AddMeasure("distance(GA,GB)");
    AddMeasure("1/7.0+1/3.0+123456789*987654321*12345*54321");
    data->measures[0]->measureFlags |= 1;
    data->measures[1]->colour = 0x001F;
    Open(kNumeric);
    SaveListPng("numeric_rows.png");
    Key(kKeyDown + kShift);
    SaveListPng("numeric_empty_row.png");
    Key(kKeyUp);
    Key(kKeyLeft + kShift);
    Key(kKeyRight);
    Key(kKeyEnter);
    ASSERT_NE(Box(), nullptr);
    SaveListPng("numeric_palette.png");
    // Choosing an entry closes the grid, so the test does not end with it still open.
    Box()->SendEvent(kChooseEventChoose, 0);
}

} // namespace

} // namespace geo_list_view_test
