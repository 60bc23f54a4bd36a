// The grid view through keys on a started calculator: textbook cells laid
// out by the equation writer, app-qualified ranges typed in cells and on
// Home, the sort menu's column submenus, an unfinished entry-line edit kept
// across a view switch, the clipboard popup pasting a block of cells, and
// the sheet put back from its chunks as the desktop's editor does on "No".
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/home/menus/clipboard_popup.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/support/png_writer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sheet_view_journeys_test {

namespace {

using namespace spreadsheet;

constexpr int kKeyShiftMenu = 64, kKeyCopy = 60;
// The one-cell format menu: name, Number Format, Font Size, Color, Fill,
// Align ↔, Align ↕, the quote marks, then Textbook.
constexpr int kTextbookItem = 8;

std::uint64_t g_now = 0;
std::uint64_t Now() { return g_now; }

class SheetJourneyTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        // Keys go through the system's key filter and dispatcher, as the
        // keypad's do: the filter goes onto the queue the system starts with.
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        StartWith(InstallSpreadsheetApp, AppSpreadsheet);
        Press(KeyNum);
        view = CurrentGridView();
        ASSERT_NE(view, nullptr);
        sheet = CurrentSheet();
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        ResetHostSource();
        AppScreenTest::TearDown();
    }
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    static std::u16string Text(const TVexaObj *value)
    {
        char16_t *text = IsEmptyValue(value) ? nullptr : ObjectToNewTextStd(value);
        std::u16string out = text ? text : u"<empty>";
        std::free(text);
        return out;
    }
    std::u16string Value(int row, int column)
    {
        TVexaObj *value = EvaluateCell(row, column);
        const std::u16string out = Text(value);
        DropObjectRef(value);
        return out;
    }
    // Moves the cursor with the arrow keys from A1 and types an entry.
    void TypeAt(int row, int column, const char16_t *text)
    {
        GoTo(row, column);
        Type(text);
        Press(kKeyEnter);
    }
    void GoTo(int row, int column)
    {
        for (int i = 0; i < 12; ++i) {
            Press(kKeyUp);
            Press(kKeyLeft);
        }
        Press(kKeyDown);
        Press(kKeyRight);
        for (int r = 1; r < row; ++r)
            Press(kKeyDown);
        for (int c = 1; c < column; ++c)
            Press(kKeyRight);
        ASSERT_EQ(sheet->cursorRow, row);
        ASSERT_EQ(sheet->cursorColumn, column);
    }
    void Choose(int downs)
    {
        for (int i = 0; i < downs; ++i)
            Press(kKeyDown);
        Press(kKeyEnter);
    }
    void Save(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/sheet_grid");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/sheet_grid/") + name,
                                                 g_desktop->pixels, g_desktop->width, g_desktop->height,
                                                 g_desktop->stride));
    }
    // The rows of a cell's rectangle that hold a pixel of the colour.
    int InkRows(int row, int column, std::uint16_t colour)
    {
        TSheetGrid grid(*sheet, view->width, view->height, view->GridBottom());
        int x = grid.RowHeaderWidth() + 1, y = grid.HeaderHeight() + 1;
        for (int c = 1; c < column; ++c)
            x += grid.ColumnWidth(c) + 1;
        for (int r = 1; r < row; ++r)
            y += grid.RowHeight(r) + 1;
        int ox = 0, oy = 0;
        view->ToScreen(ox, oy);
        int rows = 0;
        for (int dy = 0; dy < grid.RowHeight(row); ++dy) {
            bool ink = false;
            for (int dx = 1; dx < grid.ColumnWidth(column) - 1 && !ink; ++dx)
                ink = g_desktop->GetPixelAt(ox + x + dx, oy + y + dy) == colour;
            rows += ink;
        }
        return rows;
    }
    void TapRowHeader(int row)
    {
        TSheetGrid grid(*sheet, view->width, view->height, view->GridBottom());
        int y = grid.HeaderHeight() + 1;
        for (int r = 1; r < row; ++r)
            y += grid.RowHeight(r) + 1;
        TEvent e;
        e.type = kEventTap;
        e.x = 2;
        e.y = static_cast<std::int16_t>(y + 2);
        view->OnPointer(&e, false);
    }

    static constexpr int kKeyUp = 2, kKeyLeft = 7, kKeyRight = 8, kKeyDown = 12;
    CSpreadsheet *view = nullptr;
    TSheetAppData *sheet = nullptr;
};

TEST_F(SheetJourneyTest, TextbookCellsAreLaidOutByTheEquationWriter)
{
    THostSource source;
    source.ticks = Now;
    SetHostSource(source);
    // A matrix formula stays in its cell; its row is made tall enough first.
    TypeAt(2, 1, u"=[[1,2],[3,4]]");
    sheet->GetRecord(2, 0, true)->size = 60;
    GoTo(2, 1);
    Press(kKeyDown);   // the cursor off the cell: its text shows in the line colour
    Paint();
    const std::uint16_t ink = ThemeColour(kThemeText);
    const int linear = InkRows(2, 1, ink);
    ASSERT_GT(linear, 0);
    // Format > Textbook > Yes on the cell.
    GoTo(2, 1);
    SoftKey(1);
    Choose(kTextbookItem);
    Choose(1);
    const TSheetCell *cell = sheet->GetRecord(2, 1, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->FlagField(SheetTextbookShift), 1);
    Press(kKeyDown);
    Save("textbook_cell.png");
    // Two matrix rows stacked: the ink spans about twice the linear text.
    EXPECT_GT(InkRows(2, 1, ink), linear + linear / 2);
    // Fitting the row's height takes the two-dimensional layout's height.
    g_now = 5000;
    TapRowHeader(2);
    g_now = 5300;
    TapRowHeader(2);
    const int fitted = sheet->GetRecord(2, 0, false)->size;
    const int line = TSheetGrid(*sheet, view->width, view->height, view->GridBottom()).RowHeight(1);
    EXPECT_GT(fitted, line + line / 2);
    EXPECT_LT(fitted, 60);
    // "Auto" goes back to the whole sheet's setting: linear again.
    GoTo(2, 1);
    SoftKey(1);
    Choose(kTextbookItem);
    Press(kKeyUp);   // the list opens on the cell's value, "Yes"
    Choose(0);
    sheet->GetRecord(2, 0, false)->size = 60;
    Press(kKeyDown);
    Paint();
    EXPECT_EQ(InkRows(2, 1, ink), linear);
}

TEST_F(SheetJourneyTest, AppQualifiedRangesReadInCellsAndOnHome)
{
    TypeAt(1, 1, u"1");
    TypeAt(2, 1, u"2");
    TypeAt(3, 1, u"4");
    struct Case {
        const char16_t *typed;
        const char16_t *shown;
    } cases[] = {
        {u"=SUM(Spreadsheet.A1:A3)", u"7"},
        {u"=Spreadsheet.A2:A3", u"{2,4}"},
        {u"=Spreadsheet.$A$1+1", u"2"},
        {u"=Spreadsheet.A1", u"1"},
    };
    for (const Case &c : cases) {
        TypeAt(1, 3, c.typed);
        EXPECT_EQ(Value(1, 3), c.shown) << std::string(c.typed, c.typed + std::u16string_view(c.typed).size());
    }
    // The formula keeps the qualified range as typed.
    TypeAt(1, 3, u"=SUM(Spreadsheet.A1:A3)");
    char16_t *text = GetCellText(true, nullptr, nullptr, 1, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"=SUM(Spreadsheet.A1:A3)");
    std::free(text);
    // On Home the range reads as the list of its values.
    system->GoHome();
    Type(u"Spreadsheet.A1:A3");
    Press(kKeyEnter);
    EXPECT_EQ(Text(system->ans), u"{1,2,4}");
    Type(u"Spreadsheet.A1:A3*2");
    Press(kKeyEnter);
    EXPECT_EQ(Text(system->ans), u"{2,4,8}");
}

TEST_F(SheetJourneyTest, SortOpensOneSubmenuPerColumn)
{
    TypeAt(1, 1, u"3");
    TypeAt(2, 1, u"1");
    TypeAt(3, 1, u"2");
    TypeAt(1, 2, u"30");
    TypeAt(2, 2, u"10");
    TypeAt(3, 2, u"20");
    GoTo(1, 1);
    SoftKey(3);   // Select
    Press(kKeyDown);
    Press(kKeyDown);
    Press(kKeyRight);
    ASSERT_TRUE(sheet->selectionActive);
    SoftKey(5);   // Sort
    auto *columns = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(std::u16string(columns->GetEntryText(0)), u"Column A");
    EXPECT_EQ(std::u16string(columns->GetEntryText(1)), u"Column B");
    Press(kKeyDown);
    Press(kKeyRight);   // column B's submenu
    auto *directions = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(directions, nullptr);
    ASSERT_NE(directions, columns);
    EXPECT_EQ(std::u16string(directions->GetEntryText(0)), u"\u2191");
    EXPECT_EQ(std::u16string(directions->GetEntryText(1)), u"\u2193");
    Save("sort_submenu.png");
    Choose(1);   // ↓ by column B
    EXPECT_EQ(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    EXPECT_EQ(Value(1, 2), u"30");
    EXPECT_EQ(Value(2, 2), u"20");
    EXPECT_EQ(Value(3, 2), u"10");
    EXPECT_EQ(Value(1, 1), u"3");
    EXPECT_EQ(Value(2, 1), u"2");
    EXPECT_EQ(Value(3, 1), u"1");
}

TEST_F(SheetJourneyTest, AnOpenEditComesBackAfterAViewSwitch)
{
    GoTo(2, 2);
    Type(u"12+34");
    ASSERT_TRUE(view->Editing());
    Press(kKeyLeft);
    Press(kKeyLeft);
    ASSERT_EQ(system->commandLine.GetCursor(), 3);
    // A view-switch key is refused while the line edits; the system may
    // still switch (a program, a link command).
    Press(KeySymb);
    EXPECT_TRUE(view->Editing());
    system->GoHome();
    EXPECT_EQ(CurrentGridView(), nullptr);
    Press(KeyNum);
    view = CurrentGridView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Editing());
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"12+34");
    EXPECT_EQ(system->commandLine.GetCursor(), 3);
    Save("edit_kept.png");
    Press(kKeyEnter);
    EXPECT_EQ(Value(2, 2), u"46");
    // Left without an edit, the view comes back without one.
    system->GoHome();
    Press(KeyNum);
    view = CurrentGridView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Editing());
}

TEST_F(SheetJourneyTest, TheClipboardPopupPastesABlockOfCells)
{
    TypeAt(1, 1, u"5");
    TypeAt(1, 2, u"=A1*2");
    GoTo(1, 1);
    SoftKey(3);
    Press(kKeyRight);
    Press(kKeyCopy);
    ASSERT_NE(system->clipboard, nullptr);
    EXPECT_EQ(system->clipboard->kind, ClipboardCells);
    GoTo(4, 3);
    Press(kKeyShiftMenu);
    ASSERT_NE(clipboardPopup::ClipboardPopupBox(), nullptr);
    Save("clipboard_popup_over_sheet.png");
    Press(kKeyEnter);
    EXPECT_EQ(clipboardPopup::ClipboardPopupBox(), nullptr);
    // The block's values land in C4:D4, selected until the next arrow key.
    EXPECT_EQ(Value(4, 3), u"5");
    EXPECT_EQ(Value(4, 4), u"10");
    EXPECT_TRUE(sheet->selectionActive);
    EXPECT_EQ(sheet->cornerColumn, 4);
    EXPECT_FALSE(view->Editing());
    // Text on the clipboard still goes in as a typed entry.
    Press(kKeyDown);
    system->SetClipboardObject(nullptr, false, true);
    if (UiServices().setClipboardText)
        UiServices().setClipboardText(u"7*6");
    GoTo(6, 1);
    Press(kKeyShiftMenu);
    ASSERT_NE(clipboardPopup::ClipboardPopupBox(), nullptr);
    Press(kKeyEnter);
    ASSERT_TRUE(view->Editing());
    Press(kKeyEnter);
    EXPECT_EQ(Value(6, 1), u"42");
}

TEST_F(SheetJourneyTest, TheSheetComesBackFromItsChunks)
{
    TypeAt(1, 1, u"5");
    TypeAt(2, 1, u"=A1+1");
    sheet->GetRecord(0, 1, true)->size = 90;
    TSheetChunks saved;
    ASSERT_TRUE(CopySheetChunks(saved));
    ASSERT_GE(saved.size(), 7u);
    TypeAt(1, 1, u"8");
    TypeAt(3, 2, u"\"new\"");
    Press(kKeyBackspace);
    sheet = CurrentSheet();
    sheet->GetRecord(0, 1, false)->size = 30;
    ASSERT_TRUE(RestoreSheetChunks(saved));
    sheet = CurrentSheet();
    EXPECT_EQ(Value(1, 1), u"5");
    EXPECT_EQ(Value(2, 1), u"6");
    EXPECT_EQ(Value(3, 2), u"<empty>");
    ASSERT_NE(sheet->GetRecord(0, 1, false), nullptr);
    EXPECT_EQ(sheet->GetRecord(0, 1, false)->size, 90);
    // The view shows the restored sheet.
    Save("restored_sheet.png");
    TSheetChunks again;
    ASSERT_TRUE(CopySheetChunks(again));
    EXPECT_EQ(again, saved);
    // Damaged chunks leave the sheet as it is.
    TSheetChunks damaged = saved;
    damaged[0].resize(10);
    TypeAt(1, 1, u"9");
    EXPECT_FALSE(RestoreSheetChunks(damaged));
    sheet = CurrentSheet();
    EXPECT_EQ(Value(1, 1), u"9");
    EXPECT_EQ(Value(2, 1), u"10");
}

} // namespace

} // namespace sheet_view_journeys_test
