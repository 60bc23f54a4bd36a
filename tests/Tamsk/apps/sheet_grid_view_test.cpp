// The grid view on screen: hidden lines, the blue outline of a named cell,
// the faded end of a number too wide, the red "CAS" of the status line;
// typing into a cell, deleting whole columns, copy and paste through the
// clipboard, and double taps on headers timed by the injected clock.
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "tests/support/png_writer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sheet_grid_view_test {

namespace {

using namespace spreadsheet;

// The clock is a plain function without arguments, so its time lies outside the fixture, where a
// test can move it between two taps.
std::uint64_t g_now = 0;
std::uint64_t Now() { return g_now; }

class SheetGridViewTest : public AppScreenTest {
protected:
    // The grid view is fetched after ShowAppView has switched to it. Both pointers are borrowed
    // from the running app; the fixture does not free them.
    void SetUp() override
    {
        StartWith(InstallSpreadsheetApp, AppSpreadsheet);
        system->ShowAppView(2, nullptr);
        view = CurrentGridView();
        ASSERT_NE(view, nullptr);
        sheet = CurrentSheet();
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        // Puts the host's own clock back before the base class shuts down, so an injected one does
        // not reach the next test.
        ResetHostSource();
        AppScreenTest::TearDown();
    }
    std::u16string Value(int row, int column)
    {
        TVexaObj *value = EvaluateCell(row, column);
        // The text is a new buffer that has to be released with std::free, so it is copied into
        // out first. For an empty value it stays null, which std::free accepts.
        char16_t *text = IsEmptyValue(value) ? nullptr : ObjectToNewTextStd(value);
        std::u16string out = text ? text : u"<empty>";
        std::free(text);
        DropObjectRef(value);
        return out;
    }
    // Storing works on the cell under the cursor, so the helper drops the selection and moves the
    // cursor. A test that needs a certain cursor cell afterwards sets it again.
    void Store(const char16_t *text, int row, int column, bool cas = false)
    {
        sheet->selectionActive = 0;
        sheet->cursorRow = row;
        sheet->cursorColumn = column;
        StoreCursorCellText(text, cas);
    }
    // Takes coordinates within the view and reads the desktop as last painted, so Paint has to run
    // after a change before its pixels can be checked.
    std::uint16_t Pixel(int x, int y)
    {
        int ox = 0, oy = 0;
        view->ToScreen(ox, oy);
        return g_desktop->GetPixelAt(ox + x, oy + y);
    }
    // The right and bottom limits are not part of the area, and each matching pixel adds 1.
    int CountIn(int x0, int y0, int x1, int y1, std::uint16_t colour)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Pixel(x, y) == colour;
        return n;
    }
    void Save(const char *name)
    {
        // Painting here also brings the desktop up to date for the pixel checks that follow a call
        // of Save.
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/sheet_grid");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/sheet_grid/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    void Tap(int x, int y)
    {
        TEvent e;
        e.type = kEventTap;
        e.x = static_cast<std::int16_t>(x);
        e.y = static_cast<std::int16_t>(y);
        // The event goes straight to the view and not through the queue, so the clock value set
        // just before the call is the one in force.
        view->OnPointer(&e, false);
    }
    TSheetGrid Grid() { return TSheetGrid(*sheet, view->width, view->height, view->GridBottom()); }

    CSpreadsheet *view = nullptr;
    TSheetAppData *sheet = nullptr;
};

TEST_F(SheetGridViewTest, PaintsHiddenLinesNamesFadedNumbersAndTheCasMark)
{
    Store(u"1", 1, 1);
    Store(u"2", 2, 1);
    Store(u"3", 3, 1);           // row 3 hidden below
    Store(u"4", 4, 1);
    Store(u"\"hid\"", 1, 3);     // column C hidden below
    Store(u"\"d\"", 1, 4);
    Store(u"12345678901", 4, 2);  // too wide for column B
    Store(u"7", 2, 2);
    sheet->GetRecord(3, 0, true)->size = 0;
    sheet->GetRecord(0, 3, true)->size = 0;
    // The sizes are set after the cells are filled. The 40 pixels for column B are what makes the
    // eleven digits in B4 too wide.
    sheet->GetRecord(0, 2, true)->size = 40;
    sheet->GetRecord(2, 2, false)->name[0] = u'k';
    ASSERT_TRUE(CasAvailable());
    // The hooks are shared by the whole process. The replacement is needed just while the formula
    // is stored, and the saved ones return before the checks begin.
    const TCasParseHooks saved = CasParseHooks();
    TCasParseHooks hooks;
    hooks.parse = sheet_test::ParseForCas;
    SetCasParseHooks(hooks);
    Store(u"=x^2+1", 6, 1, true);  // a CAS formula under the cursor
    SetCasParseHooks(saved);   // the reader installed at load, for the tests after this one
    sheet->cursorRow = 6;
    sheet->cursorColumn = 1;
    Save("grid.png");

    TSheetGrid grid = Grid();
    const int left = grid.RowHeaderWidth() + 1, top = grid.HeaderHeight() + 1;
    // One row takes its height plus one pixel of line, just as the 40 pixels of column B take 41.
    const int rowSpan = grid.RowHeight(1) + 1;
    // Column B (40 px) is followed directly by D; row 2 by row 4.
    EXPECT_EQ(grid.ColumnAt(left + grid.ColumnWidth(1) + 1 + 41 + 2), 4);
    EXPECT_EQ(grid.RowAt(top + 2 * rowSpan + 1), 4);
    // B2 is named: its outline is blue.
    const int bx = left + grid.ColumnWidth(1) + 1, by = top + rowSpan;
    // The first probe is 3 pixels down the left edge of B2, the second 20 pixels along its top
    // edge. 0x001F is full blue in five bits.
    EXPECT_EQ(Pixel(bx, by + 3), 0x001F);
    EXPECT_EQ(Pixel(bx + 20, by), 0x001F);
    // The status line shows "CAS" in red.
    EXPECT_GT(CountIn(0, view->GridBottom() + 1, 60, view->height, 0x7C00), 10);
}

TEST_F(SheetGridViewTest, TypingAValueStoresItAndMovesDown)
{
    sheet->cursorRow = 1;
    sheet->cursorColumn = 1;
    queue.PostText(nullptr, u"5", 0, 0);
    Drain();
    // The typed character alone opens the edit line; nothing is stored until Enter.
    ASSERT_TRUE(view->Editing());
    Key(kKeyEnter);
    EXPECT_FALSE(view->Editing());
    EXPECT_EQ(Value(1, 1), u"5");
    EXPECT_EQ(sheet->cursorRow, 2);
    // No cursor is set here: Enter has moved it to A2, so the formula lands below the 5 and gives
    // 5 * 3 = 15.
    queue.PostText(nullptr, u"=A1*3", 0, 0);
    Drain();
    Key(kKeyEnter);
    EXPECT_EQ(Value(2, 1), u"15");
    // A syntax error leaves the line open.
    queue.PostText(nullptr, u"1+*", 0, 0);
    Drain();
    Key(kKeyEnter);
    // The error may put a message box in front, and it holds the focus until closed. The loop ends
    // as soon as something else, or nothing, has the focus.
    while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
        MessageBoxOk();
    EXPECT_TRUE(view->Editing());
    view->CancelEdit();
}

TEST_F(SheetGridViewTest, BackspaceOnWholeColumnsKeepsTheirCells)
{
    Store(u"8", 1, 2);
    sheet->GetRecord(0, 2, true)->size = 90;
    sheet->selectionActive = 1;
    // Row 0 on both corners turns the selection into the whole columns B to C.
    sheet->anchorRow = sheet->cornerRow = 0;
    sheet->anchorColumn = 2;
    sheet->cornerColumn = 3;
    Key(kKeyBackspace);
    // Backspace has removed the column's record with its width of 90, while the 8 in B1 stays.
    EXPECT_EQ(sheet->columnRecords.count, 0);
    EXPECT_EQ(Value(1, 2), u"8");
    // On a range it removes the cells.
    sheet->anchorRow = 1;
    // With row 1 on both corners the same selection becomes the range B1:C1.
    sheet->cornerRow = 1;
    Key(kKeyBackspace);
    EXPECT_EQ(Value(1, 2), u"<empty>");
}

TEST_F(SheetGridViewTest, CopyAndPasteKeepThePastedAreaSelectedUntilAnArrow)
{
    Store(u"1", 1, 1);
    Store(u"=A1+1", 1, 2);
    sheet->selectionActive = 1;
    sheet->anchorRow = sheet->cornerRow = 1;
    sheet->anchorColumn = 1;
    sheet->cornerColumn = 2;
    Key(60);   // shifted View: copy
    EXPECT_FALSE(sheet->selectionActive);
    sheet->cursorRow = 5;
    sheet->cursorColumn = 3;
    const TSheetChoice paste{1, nullptr};   // contents
    ASSERT_TRUE(view->InsertChoice(&paste));
    EXPECT_EQ(Value(5, 3), u"1");
    // Two cells were copied, so the paste at C5 fills C5 and D5, and the selection ends at column
    // 3 + 2 - 1 = 4.
    EXPECT_EQ(Value(5, 4), u"2");
    EXPECT_TRUE(sheet->selectionActive);
    EXPECT_EQ(sheet->cornerColumn, 4);
    Key(kKeyDown);
    EXPECT_FALSE(sheet->selectionActive);
}

TEST_F(SheetGridViewTest, DoubleTapsOnAHeaderFitTheSize)
{
    THostSource source;
    source.ticks = Now;
    SetHostSource(source);
    Store(u"1234567890123", 1, 2);
    Store(u"1", 2, 2);
    TSheetGrid grid = Grid();
    // Five pixels inside column B; together with a y of 2 the tap falls on its header.
    const int x = grid.RowHeaderWidth() + 1 + grid.ColumnWidth(1) + 5;
    g_now = 10000;
    Tap(x, 2);
    g_now = 11500;   // too late for a double tap
    Tap(x, 2);
    EXPECT_EQ(sheet->GetRecord(0, 2, false), nullptr);
    // This tap comes 500 after the late one and forms a pair with it, so a tap that misses the
    // first pair begins a new one.
    g_now = 12000;
    Tap(x, 2);
    const TSheetCell *column = sheet->GetRecord(0, 2, false);
    ASSERT_NE(column, nullptr);
    // The fitted width depends on the font, so the test checks just its limits.
    EXPECT_GE(column->size, 20);
    EXPECT_LE(column->size, view->width);
    // A row header never goes below 10.
    sheet->GetRecord(7, 0, true)->size = 30;
    // Row 7 has six rows above it, each as high as row 1 plus a line; its own size of 30 does not
    // move its top.
    const int rowY = grid.HeaderHeight() + 1 + 6 * (grid.RowHeight(1) + 1) + 2;
    g_now = 20000;
    Tap(2, rowY);
    g_now = 20100;
    Tap(2, rowY);
    // Row 7 has no content to fit, so its size drops from 30 to the minimum.
    EXPECT_EQ(sheet->GetRecord(7, 0, false)->size, 10);
}

} // namespace

} // namespace sheet_grid_view_test
