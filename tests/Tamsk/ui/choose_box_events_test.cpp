// How a choose box answers Right, taps, its own OK key, callbacks that stop
// the default, relayout and saved state, and search without a box.
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <string>
#include <vector>

namespace {

// The tests open a choose box over rows built by TChooseRows, send keys or taps through the
// fixture, then read back the focus, the selection and view->typed, which receives the name of a
// chosen row. TWatchedCodes records what the box tells its callback. The names have different
// first letters, so a single letter picks one row out of the first six.
const char16_t *const kNames[] = {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta"};

// The modulo lets lists longer than the table reuse it: row 25 gives 25 % 6 = 1, "beta". The index
// must not be negative.
const char16_t *NameAt(CChoose2 *, int index) { return kNames[index % 6]; }

// Owns a whole list: list.sub.items points into pointers, which point into rows. It must outlive a
// box opened on it, and a copy would still point into the original.
struct TChooseRows {
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem list;
    explicit TChooseRows(int n)
    {
        // Sized once before any address is taken, because growing the vector later would move the
        // rows and leave the pointers dangling.
        rows.resize(std::size_t(n));
        for (TChooseItem &row : rows) {
            row.word = ChooseWord(kChooseTextEntry, 0);
            row.sub.text = NameAt;
            pointers.push_back(&row);
        }
        list.word = ChooseWord(kChooseList, 0);
        list.sub.items = pointers.data();
        list.count = n;
    }
};

// Static because Watch is a plain function with no object to write to. SetUp resets it, so codes
// do not carry over between tests.
struct TWatchedCodes {
    static inline std::vector<int> codes;
    static inline int stopCode = 0;
};

// Records each event, then returns 0 to stop the default action or the code itself to let it run.
// With stopCode at 0 no event is stopped.
int Watch(CChoose2 *, int code, std::intptr_t)
{
    TWatchedCodes::codes.push_back(code);
    return code == TWatchedCodes::stopCode ? 0 : code;
}

class ChooseBoxEventsTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        TWatchedCodes::codes.clear();
        TWatchedCodes::stopCode = 0;
    }
    // Relies on the destructor handing the focus on: each deletion brings the next open box, or a
    // window of another kind, into focus, and the latter ends the loop.
    void CloseAll()
    {
        while (auto *box = dynamic_cast<CChoose2 *>(Focus()))
            delete box;
    }
};

TEST_F(ChooseBoxEventsTest, RightChoosesOnlyWhenTheListHasSubLists)
{
    TChooseRows plain(3);
    CChoose2 *box = OpenChooseBox(&plain.list, kCentredBoxMode, nullptr, 1, nullptr, 0);
    Key(kKeyRight);
    EXPECT_EQ(Focus(), box);
    EXPECT_TRUE(view->typed.empty());
    CloseAll();

    TChooseRows mixed(3);
    TChooseRows inner(2);
    // Copies the item, not the rows: row 2 becomes a kChooseList entry whose pointers still belong
    // to inner, so inner has to live as long as the box.
    mixed.rows[2] = inner.list;
    box = OpenChooseBox(&mixed.list, kCentredBoxMode, nullptr, 1, nullptr, 0);
    Key(kKeyRight);
    EXPECT_EQ(view->typed, u"beta") << "a plain row is chosen";
    // Starts on row 2, the row with the sub-list, so that the same key opens a box instead of
    // choosing.
    box = OpenChooseBox(&mixed.list, kCentredBoxMode, nullptr, 2, nullptr, 0);
    Key(kKeyRight);
    auto *sub = dynamic_cast<CChoose2 *>(Focus());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Depth(), 1);
    Key(kKeyLeft);
    EXPECT_EQ(Focus(), box) << "Left closes the sub-box";
    CloseAll();
}

TEST_F(ChooseBoxEventsTest, CallbackStopsTheDefaultAndSeesTheClose)
{
    TChooseRows rows(3);
    // Set before the box opens. Enter then makes Watch return 0 for the choose event, so nothing
    // is typed and the box stays.
    TWatchedCodes::stopCode = kChooseEventChoose;
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, Watch, 0, nullptr, 0);
    Key(kKeyEnter);
    EXPECT_EQ(Focus(), box);
    EXPECT_TRUE(view->typed.empty());
    EXPECT_EQ(TWatchedCodes::codes.front(), kChooseEventCreated);
    // Deleting the box directly also sends the closing event. The box pointer is dead from here
    // on, so the checks below use the recorded codes and the menu.
    delete box;
    EXPECT_EQ(TWatchedCodes::codes.back(), kChooseEventClosing);
    EXPECT_EQ(menu->Depth(), 0) << "its soft menu is popped";
}

TEST_F(ChooseBoxEventsTest, TapsSelectFirstThenChoose)
{
    TChooseRows rows(4);
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr,
                                  choose_flag::kTapSelectsFirst);
    // Skips a 1 px border and two rows of 21 px: row 2 covers 43 to 63, and 53 lies inside it.
    int rowY = 1 + 21 * 2 + 10;   // inside row 2
    Tap(box, 20, rowY);
    EXPECT_EQ(box->Selection(), 2);
    EXPECT_EQ(Focus(), box);
    // The same tap now hits the selected row, so it chooses: row 2 is "gamma".
    Tap(box, 20, rowY);
    EXPECT_EQ(view->typed, u"gamma");
    EXPECT_EQ(Focus(), view.get());
}

TEST_F(ChooseBoxEventsTest, OwnOkKeyChoosesWithTheBoxOpen)
{
    TChooseRows rows(3);
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 1, nullptr, 0);
    ASSERT_NE(box, nullptr);
    // With keys 53 px apart, x = 300 falls on key 300 / 53 = 5. The menu lies outside the box, yet
    // this tap chooses instead of cancelling.
    Tap(menu.get(), 300, 5);
    EXPECT_EQ(view->typed, u"beta");
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(menu->Depth(), 0);
}

TEST_F(ChooseBoxEventsTest, RelayoutAndSavedState)
{
    TChooseRows rows(30);
    // 30 rows of 21 px need 630 px, far more than the screen height, so the box has to scroll.
    CChoose2 *box = NewChooseBox<CChoose2Auto>(desktop.get(), &rows.list, nullptr, 20, 10,
                                               nullptr, 0u);
    ASSERT_NE(box, nullptr);
    box->SetSelection(25);
    int scroll = box->Scroll();
    EXPECT_GT(scroll, 0);
    std::uint8_t block[4] = {};
    TStateSerializer writer = TStateSerializer::Writer(block, 4);
    box->SaveLoadState(writer);
    // Moves away from row 25, so the values checked below can come only from the saved block.
    // SaveLoadState serves both directions, and the serializer decides which.
    box->SetSelection(0);
    TStateSerializer reader = TStateSerializer::Reader(block, 4);
    box->SaveLoadState(reader);
    EXPECT_EQ(box->Selection(), 25);
    EXPECT_EQ(box->Scroll(), scroll);
    // The list shrinks under an open box. Relayout takes the new count from the item, pulls
    // selection 25 back to the last row, 5 - 1 = 4, and drops the scrolling that five rows no
    // longer need.
    rows.list.count = 5;
    box->Relayout();
    EXPECT_EQ(box->Count(), 5);
    EXPECT_EQ(box->Selection(), 4);
    EXPECT_EQ(box->Scroll(), 0);
    EXPECT_FALSE(box->flags & choose_flag::kScrollBar);
    CloseAll();
}

TEST_F(ChooseBoxEventsTest, SearchWithoutABox)
{
    TChooseRows rows(6);
    // Carries the letters typed so far from one call to the next, which is why the second search
    // looks for "gx" and not "x". A failed search returns the start row.
    TPrefixState state;
    EXPECT_EQ(FindItemByPrefix(&rows.list, 0, state, u"G"), 2);
    EXPECT_EQ(FindItemByPrefix(&rows.list, 2, state, u"x"), 2) << "\"gx\" matches nothing";
    // Longer than the 2.5 s pause that ends a prefix, so "Ze" starts afresh instead of extending
    // "gx".
    Advance(2600);
    EXPECT_EQ(FindItemByPrefix(&rows.list, 2, state, u"Ze"), 5);
    EXPECT_TRUE(MatchPrefixNoCase(u"Delta", u"dEL"));
    // An empty prefix matches any text, but a null text matches nothing, not even the empty
    // prefix.
    EXPECT_TRUE(MatchPrefixNoCase(u"x", u""));
    EXPECT_FALSE(MatchPrefixNoCase(nullptr, u""));
    EXPECT_FALSE(MatchPrefixNoCase(u"de", u"del"));
}

TEST_F(ChooseBoxEventsTest, PaletteCellInAGridIsFramedTwice)
{
    TChooseItem cells[2];
    const TChooseItem *pointers[2] = {&cells[0], &cells[1]};
    for (TChooseItem &cell : cells) {
        cell.word = ChooseWord(kChooseGridCell, 0);
        cell.handlers = &ColourSwatchHandlers;
        cell.getter.colour = 0x03E0;
    }
    // Cell 1 alone gets the palette painter; cell 0 remains a plain swatch.
    cells[1].handlers = &PaletteCellHandlers;
    TChooseItem grid;
    grid.word = ChooseWord(kChooseGrid, 0);
    grid.sub.items = pointers;
    grid.count = 2;
    grid.columns = 2;
    grid.rows = 1;
    grid.cellWidth = grid.cellHeight = 35;
    CChoose2 *box = NewChooseBox<CChoose2Grid>(desktop.get(), &grid, nullptr, 1, nullptr, 0u);
    ASSERT_NE(box, nullptr);
    SavePng("std_choose_palette.png");
    // The corner of cell 1: past the 1 px border and the 35 px of cell 0.
    int cx = box->x + 1 + 35, cy = box->y + 1;
    std::uint16_t ink = ThemeColour(kThemeText);
    // Columns 0 and 1 of the cell are both ink, a frame two pixels thick, and the image's first
    // pixel appears at (3, 3).
    EXPECT_EQ(desktop->Row(cy + 10)[cx], ink);
    EXPECT_EQ(desktop->Row(cy + 10)[cx + 1], ink);
    EXPECT_EQ(desktop->Row(cy + 3)[cx + 3], PaletteImage()->pixels[0]);
    CloseAll();
}

TEST_F(ChooseBoxEventsTest, ViewKeyOnASoftKeyBoxIsPostedAgain)
{
    // Static so that the lambda can set it without a capture.
    static int posted = 0;
    UiServices().simulateKey = [](int code) { posted = code; };
    TChooseRows rows(3);
    // Mode 1 ties the box to soft key 1. Such a box closes on a view key and posts it again, while
    // the centred box below refuses the same key with a flash and stays open.
    OpenChooseBox(&rows.list, 1, nullptr, 0, nullptr, 0);
    Key(1);   // a view key
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(Focus(), view.get());
    posted = 0;
    int flashes = s_flashes;
    CChoose2 *box = OpenChooseBox(&rows.list, kCentredBoxMode, nullptr, 0, nullptr, 0);
    Key(1);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(s_flashes, flashes + 1);
    EXPECT_EQ(Focus(), box);
    CloseAll();
}

TEST_F(ChooseBoxEventsTest, DragScrollsWithinTheContent)
{
    TChooseRows rows(20);
    CChoose2 *box = NewChooseBox<CChoose2Auto>(desktop.get(), &rows.list, nullptr, 0, 0, nullptr,
                                               choose_flag::kNoShortcuts);
    ASSERT_TRUE(box->flags & choose_flag::kScrollBar);
    Tap(box, 20, 50, kEventDrag);   // dy = 50 down at the top: not taken
    EXPECT_EQ(box->Scroll(), 0);
    TEvent drag;
    // Built by hand because y carries the movement, not a position: 500 px up is more than the
    // whole content of 20 * 21 + 3 = 423 px, so the scroll must stop at the content's end.
    drag.type = kEventDrag;
    drag.y = -500;
    EXPECT_TRUE(box->OnPointer(&drag, false));
    EXPECT_EQ(box->Scroll(), 20 * 21 + 3 - box->height);
    box->OnPointer(&drag, false);
    EXPECT_EQ(box->Scroll(), 20 * 21 + 3 - box->height) << "kept within the content";
    CloseAll();
}

TEST_F(ChooseBoxEventsTest, DisabledSubListRowColours)
{
    TChooseItem sub;
    // A sub-list row without any rows of its own: drawing needs just the label from ownText.
    sub.word = ChooseWord(kChooseList, 0, choose_word::kDisabled);
    sub.ownText = [](CChoose2 *, int) -> const char16_t * { return u"Sub"; };
    // Painted white first, so that pixels left from the view's earlier picture are not counted.
    view->Rect(0, 0, 320, 219, 0x7FFF, 0x7FFF);
    DrawItem(&sub, view.get(), 0, 0, 100, 21, 3, 0);
    // Counts by area: the label's light grey left of x = 80, the arrow's separator colour in the
    // last 20 px. The row is drawn through the view but read from the desktop, which works because
    // both share the origin.
    int light = 0, arrow = 0;
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 100; ++i) {
            std::uint16_t c = desktop->Row(j)[i];
            light += c == ThemeColour(kThemeLightGrey) && i < 80;
            arrow += c == ThemeColour(kThemeSeparator) && i >= 80;
        }
    EXPECT_GT(light, 0);
    EXPECT_GT(arrow, 0);
}

} // namespace
