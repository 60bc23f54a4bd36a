// The grid's geometry and commands on a sheet: cursor steps, pages and
// scrolling hold at row 10,000 and column ZZ and skip hidden lines; the
// view reacts to every store answer; names, formats, sizes and "Go To"
// follow their rules.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "tests/Tamsk/apps/app_screen_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"

#include <string>

namespace sheet_grid_test {

namespace {

using namespace spreadsheet;

// These three sizes go into each TSheetGrid the fixture builds. The scrolling tests compare the
// right edge of column ZZ with kWidth, so changing the width moves those checks along with it.
constexpr int kWidth = 320, kHeight = 199, kBottom = 180;

// The tests drive the geometry through short-lived TSheetGrid objects and then read the outcome
// from the sheet. Cursor, first visible row and column and the pixel offsets live in the sheet,
// which is why a step made through one grid is seen by the next.
class SheetGridTest : public SheetTest {
protected:
    TSheetGrid Grid() { return TSheetGrid(*sheet, kWidth, kHeight, kBottom); }
    // Places the cursor directly, without the rules of Step, and then scrolls, so that leftColumn,
    // topRow and the offsets agree with the new position before a test looks at them.
    void Cursor(int row, int column)
    {
        sheet->cursorRow = row;
        sheet->cursorColumn = column;
        Grid().ScrollCursorIntoView();
    }
    // The right edge of the last column and the bottom of the last row shown.
    int LastColumnEdge()
    {
        TSheetGrid grid = Grid();
        // The first column starts one pixel after the row header, for the separating line. xOffset
        // is zero or negative and shifts that start to the left when the first column is partly
        // scrolled out.
        int x = grid.RowHeaderWidth() + 1 + sheet->xOffset;
        for (int c = sheet->leftColumn; c <= SheetColumnCount; ++c)
            x += grid.ColumnHidden(c) ? 0 : grid.ColumnWidth(c) + 1;
        // Each shown column has added its width and one pixel of line, and a hidden one nothing at
        // all, not even the line. The sum runs through to ZZ even when the sheet reaches far
        // beyond the view, so it equals kWidth just when the sheet's end touches the right edge.
        return x;
    }
};

TEST_F(SheetGridTest, StepsStopAtTheSheetsEdgesAndMoveOntoHeaders)
{
    struct TCase {
        int row, column, dr, dc;
        int toRow, toColumn;
    };
    // Column 702 is ZZ, 26 * 26 + 26. Row 0 and column 0 stand for the headers: a step up from A1
    // lands on (0, 1), and another step up stays there. The start at (9999, 701) shows that the
    // last row can still be reached before the limit holds.
    const TCase cases[] = {
        {10000, 702, 1, 0, 10000, 702},
        {10000, 702, 0, 1, 10000, 702},
        {9999, 701, 1, 0, 10000, 701},
        {1, 1, -1, 0, 0, 1},
        {0, 1, -1, 0, 0, 1},
        {1, 1, 0, -1, 1, 0},
        {0, 0, 1, 0, 1, 0},
    };
    for (const TCase &c : cases) {
        // The cursor is set anew for each case, so no case depends on where the one before it
        // ended.
        Cursor(c.row, c.column);
        Grid().Step(c.dr, c.dc);
        EXPECT_EQ(sheet->cursorRow, c.toRow) << c.row << "," << c.column;
        EXPECT_EQ(sheet->cursorColumn, c.toColumn) << c.row << "," << c.column;
    }
}

TEST_F(SheetGridTest, TheCursorAtTheLastCellIsShown)
{
    Cursor(10000, 702);
    TSheetGrid grid = Grid();
    EXPECT_EQ(grid.LastVisibleRow(), 10000);
    EXPECT_EQ(grid.LastVisibleColumn(), 702);
    EXPECT_LE(sheet->xOffset, 0);
    EXPECT_LE(sheet->yOffset, 0);
    // Column ZZ has to be shown whole: its right edge may not lie beyond the view.
    EXPECT_LE(LastColumnEdge(), kWidth);
    // Paging on stays there.
    grid.PageRows(1);
    grid.PageColumns(1);
    EXPECT_EQ(sheet->cursorRow, 10000);
    EXPECT_EQ(sheet->cursorColumn, 702);
    grid.PageRows(-1);
    EXPECT_LT(sheet->cursorRow, 10000);
    // After paging back up, the top row begins right below the header, with no part of it cut off.
    EXPECT_EQ(sheet->yOffset, 0);
}

TEST_F(SheetGridTest, PagesMoveByWhatTheGridShows)
{
    Cursor(1, 1);
    TSheetGrid grid = Grid();
    const int last = grid.LastVisibleRow();
    grid.PageRows(1);
    // The first page down goes no further than the last row already shown. The second one, made
    // from there, has to scroll, and the cursor is then the last visible row again.
    EXPECT_EQ(sheet->cursorRow, last);
    grid.PageRows(1);
    EXPECT_GT(sheet->cursorRow, last);
    EXPECT_EQ(Grid().LastVisibleRow(), sheet->cursorRow);
    Grid().PageRows(-1);
    Grid().PageRows(-1);
    Grid().PageRows(-1);
    // Three pages up are enough to come back from two pages down, and paging stops at row 1
    // instead of entering the header row 0, as a single step would.
    EXPECT_EQ(sheet->cursorRow, 1);
}

TEST_F(SheetGridTest, HiddenLinesAreSkipped)
{
    // A record with row 0 belongs to a whole column and one with column 0 to a whole row; the
    // argument true creates it if there is none. Size 0 is what hides the line.
    sheet->GetRecord(0, 2, true)->size = 0;    // column B
    sheet->GetRecord(3, 0, true)->size = 0;    // row 3
    Cursor(2, 1);
    Grid().Step(0, 1);
    // From A2 a step right passes B and lands in C. The step down then goes from row 2 to 4, and
    // the step left passes B again on its way to A.
    EXPECT_EQ(sheet->cursorColumn, 3);
    Grid().Step(1, 0);
    EXPECT_EQ(sheet->cursorRow, 4);
    Grid().Step(0, -1);
    EXPECT_EQ(sheet->cursorColumn, 1);
    Cursor(1, 1);
    TSheetGrid grid = Grid();
    const int left = grid.RowHeaderWidth() + 1;
    const int top = grid.HeaderHeight() + 1;
    // Column A takes its width plus one pixel of line, so an extra 2 lies just inside the next
    // column shown, which is C. In the same way two row spans plus 1 lie inside the third row
    // shown, which is row 4.
    EXPECT_EQ(grid.ColumnAt(left + grid.ColumnWidth(1) + 2), 3);
    EXPECT_EQ(grid.RowAt(top + 2 * (grid.RowHeight(1) + 1) + 1), 4);
    // One pixel before the first cell is still header, and the header answers with 0.
    EXPECT_EQ(grid.ColumnAt(left - 1), 0);
    EXPECT_EQ(grid.RowAt(top - 1), 0);
}

TEST_F(SheetGridTest, ScrollingStopsAtBothEnds)
{
    Cursor(1, 1);
    // Negative amounts move toward the end of the sheet. The distance is far too large on purpose:
    // the scroll has to stop where ZZ ends exactly at the right edge, leaving no blank space
    // behind it.
    Grid().ScrollBy(-1000000, -1000000);
    EXPECT_EQ(LastColumnEdge(), kWidth);
    EXPECT_EQ(Grid().LastVisibleColumn(), 702);
    EXPECT_EQ(Grid().LastVisibleRow(), 10000);
    Grid().ScrollBy(1000000, 1000000);
    EXPECT_EQ(sheet->leftColumn, 1);
    EXPECT_EQ(sheet->xOffset, 0);
    EXPECT_EQ(sheet->topRow, 1);
    EXPECT_EQ(sheet->yOffset, 0);
    // A scroll too short to pass the first line stays in the offsets: leftColumn remains 1 while
    // xOffset becomes -30.
    Grid().ScrollBy(-30, -5);
    EXPECT_EQ(sheet->leftColumn, 1);
    EXPECT_EQ(sheet->xOffset, -30);
    EXPECT_EQ(sheet->yOffset, -5);
}

TEST_F(SheetGridTest, TheViewReactsToEveryStoreAnswer)
{
    struct TCase {
        int answer;
        TCommitReaction reaction;
    };
    // The named answers leave lineCursor at -1. Other numbers come back in it unchanged, 7 as 7,
    // and 0 counts as such a number too, so a caller must not take 0 for "none".
    const TCase cases[] = {
        {SheetSpread, {false, true, false, true, -1}},
        {SheetClearedOne, {true, false, true, true, -1}},
        {SheetClearedSeveral, {true, false, false, true, -1}},
        {SheetEvaluationFailed, {true, false, false, false, -1}},
        {SheetStoredOne, {true, true, true, true, -1}},
        {SheetStoredSeveral, {true, true, false, true, -1}},
        {0, {true, false, false, false, 0}},
        {7, {true, false, false, false, 7}},
    };
    for (const TCase &c : cases) {
        const TCommitReaction r = CommitReactionFor(c.answer);
        EXPECT_EQ(r.endSelection, c.reaction.endSelection) << c.answer;
        EXPECT_EQ(r.keepInHistory, c.reaction.keepInHistory) << c.answer;
        EXPECT_EQ(r.moveCursor, c.reaction.moveCursor) << c.answer;
        EXPECT_EQ(r.endEdit, c.reaction.endEdit) << c.answer;
        EXPECT_EQ(r.lineCursor, c.reaction.lineCursor) << c.answer;
    }
}

TEST_F(SheetGridTest, NamesFollowTheNamingRules)
{
    ASSERT_TRUE(Enter(u"1", 5, 5));
    // This name is written straight into the record, past NameRecord, to give the later case "q"
    // something to collide with.
    sheet->GetRecord(1, 1, true)->name[0] = u'q';
    struct TCase {
        const char16_t *text;
        TNameResult result;
        int cursor;
    };
    // The cases run in order on the same cell, so the second "total" meets the name stored by the
    // first. The cursor tells where the text fails: 8 is the index of the ninth character, and a
    // name refused as a whole gives 0.
    const TCase cases[] = {
        {u"total", NameStored, -1},
        {u"total", NameStored, -1},          // its own name again
        {u"abcdefghi", NameInvalid, 8},      // nine characters
        {u"1abc", NameInvalid, 0},
        {u"B7", NameInvalid, 0},             // reads as a reference
        {u"q", NameInvalid, 0},              // another record's name
        {u"", NameRemoved, -1},
    };
    for (const TCase &c : cases) {
        int cursor = -1;
        EXPECT_EQ(NameRecord(*sheet, 5, 5, c.text, &cursor), c.result) << app_test::Narrow(c.text);
        EXPECT_EQ(cursor, c.cursor) << app_test::Narrow(c.text);
    }
    // The record itself survives the removal of its name because the cell still holds the 1
    // entered above.
    EXPECT_EQ(sheet->GetRecord(5, 5, false)->name[0], 0);
    // A record that only held the name goes with it.
    ASSERT_EQ(NameRecord(*sheet, 9, 9, u"solo", nullptr), NameStored);
    ASSERT_EQ(NameRecord(*sheet, 9, 9, u"", nullptr), NameRemoved);
    EXPECT_EQ(sheet->GetRecord(9, 9, false), nullptr);
}

TEST_F(SheetGridTest, TheFormatMenuFitsTheSelection)
{
    struct TCase {
        int r1, c1, r2, c2;
        TSelectionKind kind;
        std::vector<TFormatItem> items;
    };
    const std::vector<TFormatItem> common = {ItemNumberFormat,    ItemFontSize,      ItemColour,
                                             ItemFill,            ItemAlignHorizontal, ItemAlignVertical};
    // The list before is taken by value, so it can be extended and returned. The order counts,
    // since the result is compared as a sequence.
    auto with = [&common](std::vector<TFormatItem> before, std::vector<TFormatItem> after) {
        before.insert(before.end(), common.begin(), common.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    // A zero row with a column selects whole columns, a zero column with a row whole rows, and all
    // zeros the sheet. A name is offered just for a single column, row or cell, and caching just
    // for the sheet.
    const TCase cases[] = {
        {0, 0, 0, 0, SelectSheet, with({}, {ItemColumnWidth, ItemRowHeight, ItemQuotes, ItemTextbook, ItemCaching})},
        {0, 2, 0, 2, SelectColumns, with({ItemName}, {ItemColumnWidth, ItemQuotes, ItemTextbook})},
        {0, 2, 0, 4, SelectColumns, with({}, {ItemColumnWidth, ItemQuotes, ItemTextbook})},
        {3, 0, 3, 0, SelectRows, with({ItemName}, {ItemRowHeight, ItemQuotes, ItemTextbook})},
        {2, 2, 2, 2, SelectCells, with({ItemName}, {ItemQuotes, ItemTextbook})},
        {2, 2, 3, 3, SelectCells, with({}, {ItemQuotes, ItemTextbook})},
    };
    for (const TCase &c : cases) {
        sheet->selectionActive = 1;
        sheet->anchorRow = c.r1, sheet->anchorColumn = c.c1, sheet->cornerRow = c.r2, sheet->cornerColumn = c.c2;
        const TSheetFormatMenu menu = BuildFormatMenu(*sheet);
        EXPECT_EQ(menu.kind, c.kind) << c.r1 << "," << c.c1;
        // The longest list expected is the one for the sheet, 6 common items and 5 of its own, so
        // 12 places are enough for these cases.
        TFormatItem items[12];
        const int n = FormatMenuItems(menu, items);
        EXPECT_EQ(std::vector<TFormatItem>(items, items + n), c.items) << c.r1 << "," << c.c1;
    }
}

TEST_F(SheetGridTest, FormatsApplyToTheWholeSheetAndToOneCell)
{
    sheet->selectionActive = 1;
    sheet->anchorRow = sheet->anchorColumn = sheet->cornerRow = sheet->cornerColumn = 0;
    ASSERT_TRUE(ApplyFormat(*sheet, BuildFormatMenu(*sheet), FormatHorizontal, 3));
    EXPECT_EQ(sheet->whole.FlagField(SheetHorizontalShift), 3);
    // A format for the whole sheet is kept in one shared place and creates no cell records.
    EXPECT_EQ(sheet->cellRecords.count, 0);

    sheet->selectionActive = 0;
    Cursor(4, 2);
    // Without an active selection the menu is built for the cell under the cursor, here B4.
    TSheetFormatMenu one = BuildFormatMenu(*sheet);
    EXPECT_EQ(one.merged[FormatFill], FormatColourNone);   // no record yet
    ASSERT_TRUE(ApplyFormat(*sheet, one, FormatFill, 0x7C00));
    ASSERT_TRUE(ApplyFormat(*sheet, one, FormatNumber, 2));
    one = BuildFormatMenu(*sheet);
    EXPECT_EQ(one.merged[FormatFill], 0x7C00);
    EXPECT_EQ(one.merged[FormatNumber], 2);
    // Back to Auto: the record goes once nothing is left in it.
    ASSERT_TRUE(ApplyFormat(*sheet, one, FormatFill, SheetInheritColour));
    // The fill is back to inheriting, but the number format 2 still needs the record.
    EXPECT_NE(sheet->GetRecord(4, 2, false), nullptr);
    ASSERT_TRUE(ApplyFormat(*sheet, one, FormatNumber, -1));
    EXPECT_EQ(sheet->GetRecord(4, 2, false), nullptr);
    EXPECT_FALSE(ApplyFormat(*sheet, one, FormatFont, 7));
}

TEST_F(SheetGridTest, SizesFollowTheFormsRules)
{
    // Sets the selection in the sheet first, because BuildFormatMenu reads it from there.
    auto select = [this](int r1, int c1, int r2, int c2) {
        sheet->selectionActive = 1;
        sheet->anchorRow = r1, sheet->anchorColumn = c1, sheet->cornerRow = r2, sheet->cornerColumn = c2;
        return BuildFormatMenu(*sheet);
    };
    struct TCase {
        int r1, c1, r2, c2;
        bool rows;
        const char16_t *text;
        bool accepted;
    };
    // Width 0 hides a column but is refused for the whole sheet. The limits differ: 301 is too
    // much for a column and 121 for a row height. The text -1 returns a line to the default.
    const TCase cases[] = {
        {0, 0, 0, 0, false, u"0", false},
        {0, 0, 0, 0, false, u"50", true},
        {0, 0, 0, 0, true, u"121", false},
        {0, 2, 0, 3, false, u"0", true},
        {0, 2, 0, 3, false, u"301", false},
        {0, 2, 0, 3, false, u"1000", false},
        {0, 2, 0, 3, false, u"abc", false},
        {0, 2, 0, 3, false, u"", false},
        {4, 0, 4, 0, true, u"-1", true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SetLineSize(*sheet, select(c.r1, c.c1, c.r2, c.c2), c.rows, c.text), c.accepted)
            << app_test::Narrow(c.text);
    EXPECT_EQ(sheet->defaultColumnWidth, 50);
    EXPECT_EQ(sheet->ColumnWidth(2), 0);   // hidden
    EXPECT_EQ(sheet->ColumnWidth(3), 0);
    ASSERT_TRUE(SetLineSize(*sheet, select(0, 2, 0, 3), false, u"-1"));
    EXPECT_EQ(sheet->columnRecords.count, 0);
    // With its own record gone, column B takes the default of 50 set by the second case.
    EXPECT_EQ(sheet->ColumnWidth(2), 50);
}

TEST_F(SheetGridTest, GoToTakesACellOrARange)
{
    ASSERT_TRUE(GoTo(*sheet, u"C7"));
    EXPECT_EQ(sheet->cursorRow, 7);
    EXPECT_EQ(sheet->cursorColumn, 3);
    EXPECT_FALSE(sheet->selectionActive);
    ASSERT_TRUE(GoTo(*sheet, u"B2:D5"));
    EXPECT_EQ(sheet->cursorRow, 2);
    EXPECT_EQ(sheet->cursorColumn, 2);
    EXPECT_TRUE(sheet->selectionActive);
    // The cursor goes to the first cell of the range and the anchor to the opposite corner, D5.
    EXPECT_EQ(sheet->anchorRow, 5);
    EXPECT_EQ(sheet->anchorColumn, 4);
    for (const char16_t *bad : {u"B2:", u"C7x", u"", u"+"})
        EXPECT_FALSE(GoTo(*sheet, bad)) << app_test::Narrow(bad);
    // A refused text must not move the cursor. Reading just the valid start of "C7x" would have
    // put it on row 7.
    EXPECT_EQ(sheet->cursorRow, 2);
}

TEST_F(SheetGridTest, ColoursShowAgainstTheNearestPaletteEntry)
{
    // The colours hold five bits for each part, so 0x7C00 is full red, 31 << 10. One step of blue
    // more, 0x7C01, still finds the same entry.
    EXPECT_EQ(NearestPaletteEntry(0x7C00), 6);
    EXPECT_EQ(NearestPaletteEntry(0x7C01), 6);
    EXPECT_EQ(NearestPaletteEntry(0x0000), 1);
    EXPECT_EQ(NearestPaletteEntry(0x0011), 18);
}

} // namespace

} // namespace sheet_grid_test
