// The choose box and its painters: placement, shortcuts, type-to-search,
// grid moves, taps outside, the modal answer, and the row painters.
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <string>
#include <vector>

namespace {

// A list of n rows named by the table below (or "Row i").
struct TTestList {
    // Shared by all lists, since NameOf is a plain function that cannot tell which list asks.
    // Building another TTestList replaces the names for the earlier ones too, and a test may
    // assign its own after construction.
    static inline std::vector<std::u16string> names;
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem list;

    // The returned pointer lasts until names is changed. An index past the end gives "?" instead
    // of reading outside the table.
    static const char16_t *NameOf(CChoose2 *, int index)
    {
        return index < int(names.size()) ? names[std::size_t(index)].c_str() : u"?";
    }

    // Builds the rows, then the pointers to them, then the list item over those pointers. A grid
    // needs columns above zero, because the row count is divided by it.
    TTestList(int n, int kind = kChooseList, int columns = 0, std::uint32_t title = 0)
    {
        names.clear();
        // Letters repeat after 26 rows, so row 26 is "Row A" again.
        for (int i = 0; i < n; ++i)
            names.push_back(u"Row " + std::u16string(1, char16_t(u'A' + i % 26)));
        // The final size is set before the pointers are collected; a later resize could move the
        // rows away from under them.
        rows.resize(std::size_t(n));
        for (TChooseItem &row : rows) {
            row.word = ChooseWord(kind == kChooseGrid ? kChooseGridCell : kChooseTextEntry, 0);
            row.sub.text = NameOf;
        }
        for (TChooseItem &row : rows)
            pointers.push_back(&row);
        list.word = ChooseWord(kind, 0, title);
        list.sub.items = pointers.data();
        list.count = n;
        list.ownText = [](CChoose2 *, int) -> const char16_t * { return u"Choose"; };
        if (kind == kChooseGrid) {
            list.columns = std::uint8_t(columns);
            // Rounds up so that a partly filled last row counts: 7 cells in 3 columns give (7 + 2)
            // / 3 = 3 rows. The result has to fit in eight bits.
            list.rows = std::uint8_t((n + columns - 1) / columns);
            list.cellWidth = 40;
            list.cellHeight = 30;
        }
    }
};

// Outlives the box that reports into it: the test waits for done, then reads answer, the chosen
// row or -1.
struct TModal {
    bool done = false;
    int answer = 0;
};

// Turns box events into one answer. Closing sends its own event from inside CloseWithParents,
// which sets -1 and done; the choose branch then writes the row over the -1. A box closed without
// a choice keeps the -1.
int ModalCallback(CChoose2 *box, int code, std::intptr_t)
{
    auto *modal = static_cast<TModal *>(box->RootUserData());
    if (code == kChooseEventChoose) {
        // Read before closing, because the box must not be touched after CloseWithParents.
        int kept = box->Selection();
        box->CloseWithParents();
        // Has to follow the close, or the closing event would overwrite the row with -1.
        modal->answer = kept;
        // Zero stops the default choose action, which would otherwise go on with a closed box.
        return 0;
    }
    if (code == kChooseEventClosing) {
        modal->answer = -1;
        modal->done = true;
    }
    return code;
}

class ChooseBoxTest : public StandardWindowsTest {
protected:
    void CloseAll()
    {
        while (auto *box = dynamic_cast<CChoose2 *>(Focus()))
            delete box;
    }
    // Closes leftover boxes first, while the base fixture's windows and focus are still there to
    // be asked.
    void TearDown() override
    {
        CloseAll();
        StandardWindowsTest::TearDown();
    }
};

TEST_F(ChooseBoxTest, SoftKeyBoxSitsOnItsKeyWithATab)
{
    TTestList rows(3);
    // A mode of 2 names the soft key the box belongs to; its tab is checked around x = 106, where
    // that key starts.
    CChoose2 *box = OpenChooseBox(&rows.list, 2, nullptr, 0, nullptr, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->SoftKey(), 2);
    EXPECT_EQ(box->y + box->height, 214);
    // The box's right edge lies 2 px past the key's right edge, at 106 + 51 + 2 = 159. A box wider
    // than that starts at 0 instead of off the screen.
    EXPECT_EQ(box->x, std::max(106 + 51 + 2 - box->width, 0));
    SavePng("std_choose_softkey.png");
    // The tab joins the box to its key: the key's edges run on below the box.
    int left = 106, right = 106 + 51;
    for (int row = 214; row < 219; ++row) {
        // Both key edges run down in the text colour, and the pixel between them has the popup's
        // background, so no line separates the box from its key.
        EXPECT_EQ(desktop->Row(row)[left], ThemeColour(kThemeText)) << row;
        EXPECT_EQ(desktop->Row(row)[right], ThemeColour(kThemeText)) << row;
        EXPECT_EQ(desktop->Row(row)[left + 20], ThemeColour(kThemePopupBackground)) << row;
    }
    // A tap on its own key closes it; the tab's area is given back.
    Tap(menu.get(), 110, 5);
    EXPECT_EQ(Focus(), view.get());
    CloseAll();
}

TEST_F(ChooseBoxTest, SoftKeyPlacementOfA60PixelBox)
{
    // Rows measured so that the box comes out 60 wide.
    static const TChooseHandlers sized = {
        [](CChoose2 *, const TChooseItem *, int &w, int &h, int, int) {
            w = 60 - 4 - 3;   // + 4 content, + 3 margins
            h = 21;
            return true;
        },
        nullptr, nullptr, nullptr};
    TTestList rows(2);
    for (TChooseItem &row : rows.rows)
        row.handlers = &sized;
    CChoose2 *box = OpenChooseBox(&rows.list, 2, nullptr, 0, nullptr, choose_flag::kNoShortcuts);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 60);
    // Follows from the right edge at 159: 159 - 60 = 99.
    EXPECT_EQ(box->x, 99);
    EXPECT_EQ(box->y + box->height, 214);
    CloseAll();
}

TEST_F(ChooseBoxTest, CentredBoxHeights)
{
    struct TCase {
        int rows, requestedY;
    };
    // Rows of 21 px and 3 px of margins: 97 + 3 = 100 px, 197 + 3 = 200 px.
    static int rowHeight = 0;
    static const TChooseHandlers sized = {
        [](CChoose2 *, const TChooseItem *, int &w, int &h, int, int) {
            w = 40;
            h = rowHeight;
            return true;
        },
        nullptr, nullptr, nullptr};
    // The first box is 100 px high and asks for y = 59. The second is 200 px high and asks for 30,
    // which would end at 230.
    const TCase cases[] = {{1, 59}, {1, 30}};
    const int heights[] = {97, 197};
    for (int k = 0; k < 2; ++k) {
        rowHeight = heights[k];
        TTestList rows(cases[k].rows);
        rows.rows[0].handlers = &sized;
        CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->RequestedY(), cases[k].requestedY) << heights[k];
        // The requested y is not the final one: to end by 214, the 200 px box has to be moved up
        // to 14 or higher.
        EXPECT_LE(box->y + box->height, 214);
        // Deleted within the turn, because its rows go out of scope at the end of it.
        delete box;
    }
    CloseAll();
}

TEST_F(ChooseBoxTest, ShortcutsOf24RowsAndNoneAt25)
{
    TTestList rows(24);
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
    ASSERT_NE(box, nullptr);
    char16_t label[2];
    // Rows 0 to 8 take the digits 1 to 9 and letters follow from row 9, so row 23 is 'A' + 14 =
    // 'O'.
    const std::pair<int, char16_t> labels[] = {{0, u'1'}, {8, u'9'}, {9, u'A'}, {23, u'O'}};
    for (auto [row, want] : labels) {
        box->GetShortcutLabel(row, label);
        EXPECT_EQ(label[0], want) << row;
    }
    // A shortcut chooses at once, without Enter: row 23 is named 'A' + 23, "Row X".
    Key(29);   // Comma: row 23, typed into the view
    EXPECT_EQ(view->typed, u"Row X");
    EXPECT_EQ(Focus(), view.get());

    TTestList more(25);
    box = OpenChooseBox(&more.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
    // The caller passed no flags; the box sets this one itself when 25 rows exceed the 24
    // shortcuts.
    EXPECT_TRUE(box->flags & choose_flag::kNoShortcuts);
    Key(42);
    EXPECT_EQ(Focus(), box) << "the digit 1 is no shortcut";
    EXPECT_EQ(box->Selection(), 0);
    CloseAll();
}

TEST_F(ChooseBoxTest, TypeToSearchWithPause)
{
    TTestList rows(4);
    // Assigned after the constructor, which fills in its own names. The mixed case shows that the
    // search ignores case.
    TTestList::names = {u"apple", u"Banana", u"aBle", u"berry"};
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
    Text(u"a");
    EXPECT_EQ(box->Selection(), 0);
    Advance(1000);
    // One second is within the pause, so the letters join to "ab": "apple" no longer fits and row
    // 2, "aBle", does.
    Text(u"b");
    EXPECT_EQ(box->Selection(), 2) << "\"ab\" within 2.5 s ";
    Advance(3000);
    // The prefix starts anew, and searching from row 2 onwards finds "berry" before it could come
    // round to "Banana" in row 1.
    Text(u"b");
    EXPECT_EQ(box->Selection(), 3) << "\"b\" alone after 3 s, from the selection on";
    Advance(3000);
    Text(u"z");
    EXPECT_EQ(box->Selection(), 3) << "no match leaves the selection";
    CloseAll();
}

TEST_F(ChooseBoxTest, ListUpWrapsOverUnselectableRows)
{
    TTestList rows(4);
    rows.rows[3].word |= choose_word::kNotSelectable;
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
    // Up from row 0 wraps to row 3, which cannot be selected, and so goes on to row 2.
    Key(kKeyUp);
    EXPECT_EQ(box->Selection(), 2);
    // Changed while the box is open. With no selectable row left, the move has to end rather than
    // circle for ever, and the selection stays.
    for (TChooseItem &row : rows.rows)
        row.word |= choose_word::kNotSelectable;
    Key(kKeyUp);
    EXPECT_EQ(box->Selection(), 2);
    CloseAll();
}

TEST_F(ChooseBoxTest, GridMovesInAThreeColumnGridOfSeven)
{
    // Seven cells in three columns make rows of 3, 3 and 1, so cell 6 stands alone at the bottom.
    TTestList cells(7, kChooseGrid, 3);
    CChoose2 *box = NewChooseBox<CChoose2Grid>(desktop.get(), &cells.list, nullptr, 1, nullptr, 0u);
    ASSERT_NE(box, nullptr);
    Key(kKeyUp);
    EXPECT_EQ(box->Selection(), 6);
    box->SetSelection(5);
    // Below cell 5 would be cell 8, which does not exist, so Down wraps to the top of the same
    // column, cell 2.
    Key(kKeyDown);
    EXPECT_EQ(box->Selection(), 2);
    box->SetSelection(4);
    Key(53);   // Shift+Up
    EXPECT_EQ(box->Selection(), 1);
    box->SetSelection(5);
    Key(63);   // Shift+Down
    EXPECT_EQ(box->Selection(), 2);
    char16_t label[2];
    // Grid labels are laid out like the number keys, with 7 8 9 on top: the middle cell 4 is '5',
    // and the key 1 picks cell 6 at the bottom left.
    box->GetShortcutLabel(4, label);
    EXPECT_EQ(label[0], u'5');
    SavePng("std_choose_grid.png");
    Key(42);   // the key 1: cell 6, typed into the view
    EXPECT_EQ(view->typed, u"Row G");
    CloseAll();
}

TEST_F(ChooseBoxTest, CascadeAndTapOutside)
{
    TTestList inner(3);
    TTestList outer(3);
    outer.rows[1].word = ChooseWord(kChooseList, 0);
    // Borrows inner's pointers, so inner must outlive the boxes. Both lists take their names from
    // the shared table.
    outer.rows[1].sub.items = inner.pointers.data();
    outer.rows[1].count = 3;
    outer.rows[1].ownText = [](CChoose2 *, int) -> const char16_t * { return u"More"; };
    CChoose2 *box = OpenChooseBox(&outer.list, kCentredBoxMode, nullptr, 1, nullptr, 0);
    Key(kKeyRight);
    auto *sub = dynamic_cast<CChoose2 *>(Focus());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub, box);
    EXPECT_EQ(sub->Depth(), 1);
    // The sub-box opens flush against its parent's right edge, and both count as popups.
    EXPECT_EQ(sub->x, box->x + box->width);
    EXPECT_EQ(queue->PopupCount(), 2);
    SavePng("std_choose_cascade.png");
    // One tap outside closes the whole cascade, not just the top box, and is still delivered to
    // the view.
    Tap(view.get(), 5, 5);
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(queue->PopupCount(), 0);
    EXPECT_EQ(view->taps, 1) << "the tap reaches the tapped window";
    CloseAll();
}

TEST_F(ChooseBoxTest, ModalAnswerIsTheRowOrMinusOne)
{
    TTestList rows(5);
    TModal modal;
    OpenChooseBox(&rows.list, kCentredBoxMode, ModalCallback, 0, &modal, 0);
    // Queued before anything is dispatched: two steps down from row 0 reach row 2, and Enter
    // chooses it.
    queue->Post(nullptr, kEventKey, kKeyDown);
    queue->Post(nullptr, kEventKey, kKeyDown);
    queue->Post(nullptr, kEventKey, kKeyEnter);
    // Stops on an empty queue as well, so a box that never answers fails the checks below instead
    // of hanging the test.
    while (!modal.done && queue->Count() > 0)
        queue->DispatchPending(nullptr);
    EXPECT_TRUE(modal.done);
    EXPECT_EQ(modal.answer, 2);

    TModal cancelled;
    OpenChooseBox(&rows.list, kCentredBoxMode, ModalCallback, 0, &cancelled, 0);
    // The On key closes the box without a choice, so the -1 from the closing event stands.
    queue->Post(nullptr, kEventKey, kKeyOn);
    while (!cancelled.done && queue->Count() > 0)
        queue->DispatchPending(nullptr);
    EXPECT_EQ(cancelled.answer, -1);
    CloseAll();
}

TEST_F(ChooseBoxTest, EleventhPopupFailsAndCheckBitsStayInRange)
{
    TTestList rows(3);
    std::vector<CChoose2 *> boxes;
    // Ten boxes fill the popup limit; they can share one list item. Multi-select is set for the
    // check-mark part below.
    for (int i = 0; i < 10; ++i)
        boxes.push_back(NewChooseBox<CChoose2Auto>(desktop.get(), &rows.list, nullptr, 10, 10,
                                                   nullptr, choose_flag::kMultiSelect));
    EXPECT_EQ(queue->PopupCount(), 10);
    int flashes = s_flashes;
    Cwindow *focus = Focus();
    // The refused box gives null and one flash, and leaves the focus on the tenth.
    EXPECT_EQ(NewChooseBox<CChoose2Auto>(desktop.get(), &rows.list, nullptr, 10, 10, nullptr, 0u),
              nullptr);
    EXPECT_EQ(s_flashes, flashes + 1);
    EXPECT_EQ(Focus(), focus);
    CChoose2 *top = boxes.back();
    // Rows run from 0 to 2, so 3 and -1 lie just outside either end and must set no mark.
    top->CheckRow(3);
    top->CheckRow(-1);
    top->CheckRow(2);
    EXPECT_FALSE(top->IsRowChecked(3));
    EXPECT_TRUE(top->IsRowChecked(2));
    // True here does not mean checked: the call has just cleared the mark.
    EXPECT_TRUE(top->ToggleRowCheck(2));
    EXPECT_FALSE(top->IsRowChecked(2));
    CloseAll();
}

TEST_F(ChooseBoxTest, FullScreenTitledListPng)
{
    // 200 rows of 21 px come to 4200 px, so even a full-screen box needs its scroll bar.
    TTestList rows(200, kChooseList, 0, choose_word::kTitle);
    CChoose2 *box = NewChooseBox<CChoose2Fullscreen>(desktop.get(), &rows.list, nullptr, 3,
                                                     nullptr, 0u);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->flags & choose_flag::kScrollBar);
    EXPECT_EQ(box->height, kFullScreenHeight);
    Key(kKeyDown);
    SavePng("std_choose_fullscreen.png");
    CloseAll();
}

// ---- painters -----------------------------------------------------------------------

TEST_F(ChooseBoxTest, ControlCharactersAreShownNotChanged)
{
    const char16_t owner[] = u"a\tb\nc";
    // The visible signs go into a new string; the owner's text is compared afterwards to show that
    // it kept its tab and newline.
    EXPECT_EQ(MakeControlCharsVisible(owner), u"a\u21E5b\u21B2c");
    EXPECT_EQ(std::u16string(owner), u"a\tb\nc");
    TChooseItem entry;
    entry.word = ChooseWord(kChooseTextEntry, 0);
    entry.sub.text = [](CChoose2 *, int) -> const char16_t * { return u"a\tb"; };
    int w = 0, h = 0;
    // Measuring works without a box. The width is that of the text with the arrow in place of the
    // tab, the text that is shown.
    MeasureItem(nullptr, &entry, w, h, 0);
    EXPECT_EQ(h, kChooseRowHeight);
    EXPECT_EQ(w, TextWidth(u"a\u21E5b", SystemTextSize()));
    CloseAll();
}

TEST_F(ChooseBoxTest, DisabledRowsAndSwatchFrames)
{
    TChooseItem plain;
    plain.word = ChooseWord(kChooseTextEntry, 0, choose_word::kDisabled);
    plain.sub.text = [](CChoose2 *, int) -> const char16_t * { return u"WWW"; };
    // White over the view first, because the colour searches below cover the whole desktop and
    // would find older text.
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    DrawItem(&plain, view.get(), 0, 0, 100, 21, 0x10000 | 3, 0);
    EXPECT_FALSE(PixelsOf(*desktop, ThemeColour(kThemeGrey)).empty());
    EXPECT_TRUE(PixelsOf(*desktop, ThemeColour(kThemeText)).empty());

    TChooseItem swatch;
    swatch.word = ChooseWord(kChooseGridCell, 0);
    swatch.handlers = &ColourSwatchHandlers;
    swatch.getter.colour = 0x001F;
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    // From the edge inwards: two black rings at 10 and 11, white at 12, then the swatch's own
    // colour by 15.
    DrawItem(&swatch, view.get(), 10, 10, 20, 20, draw_flag::kSelected, 0);
    EXPECT_EQ(desktop->Row(10)[10], 0x0000);
    EXPECT_EQ(desktop->Row(11)[11], 0x0000);
    EXPECT_EQ(desktop->Row(12)[12], 0x7FFF) << "white inner border";
    EXPECT_EQ(desktop->Row(15)[15], 0x001F);
    // Drawn over the selected swatch without clearing, so the unselected painter itself has to
    // replace the black frame with background.
    DrawItem(&swatch, view.get(), 10, 10, 20, 20, 0, 0);
    EXPECT_EQ(desktop->Row(10)[10], ThemeColour(kThemeBackground));

    // The palette cell outside a choose box is a plain swatch.
    TChooseItem palette = swatch;
    palette.handlers = &PaletteCellHandlers;
    DrawItem(&palette, view.get(), 10, 10, 35, 35, draw_flag::kSelected, 0);
    EXPECT_EQ(desktop->Row(15)[15], 0x001F);
    CloseAll();
}

} // namespace
