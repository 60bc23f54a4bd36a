// Cell entry and cell text: values are evaluated once, formulas kept,
// lists and matrix literals spread from the cursor, blanks clear contents
// and keep formats, syntax errors store nothing; the desktop's entry
// points; the text of a clipboard list of cells.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"

#include <cstring>

namespace {

std::u16string Message()
{
    auto *box = g_desktop ? dynamic_cast<CMessageBox *>(g_desktop->Focus()) : nullptr;
    if (!box)
        return u"<none>";
    std::u16string text = box->Text();
    MessageBoxOk();
    return text;
}

class SheetEntry : public SheetTest {
protected:
    // Any selection is dropped first, so the text goes to the one cell at the cursor. Row and
    // column count from 1 here, and the store's result code is passed back.
    int Store(const char16_t *text, int row, int column, bool cas = false)
    {
        sheet->selectionActive = 0;
        sheet->cursorRow = row;
        sheet->cursorColumn = column;
        return spreadsheet::StoreCursorCellText(text, cas);
    }
    void Select(int row1, int column1, int row2, int column2)
    {
        sheet->selectionActive = 0;
        sheet->SetCursor(row1, column1, SheetCursorMove);
        sheet->ExtendSelection(row2, column2);
    }
};

TEST_F(SheetEntry, ValuesAndFormulas)
{
    struct Case {
        const char16_t *text;
        int result;
        const char16_t *stored;   // the content's text
        const char16_t *value;
    } cases[] = {
        {u"5", SheetStoredOne, u"5", u"5"},
        {u"=5", SheetStoredOne, u"5", u"5"},
        {u"1+2", SheetStoredOne, u"3", u"3"},
        {u"=A1+1", SheetStoredOne, u"=A1+1", u"1"},
        {u"\"text\"", SheetStoredOne, u"\"text\"", u"\"text\""},
        {u"=1+", 3, u"<null>", u"<empty>"},
        {u"1/0", SheetEvaluationFailed, u"<null>", u"<empty>"},
    };
    // Starting at B2 leaves A1 untouched for the whole run. The formula =A1+1 therefore reads an
    // empty cell and gives 1.
    int row = 2;
    for (const Case &c : cases) {
        EXPECT_EQ(Store(c.text, row, 2), c.result) << row;
        EXPECT_EQ(Text(row, 2), c.stored) << row;
        EXPECT_EQ(Value(row, 2), c.value) << row;
        ++row;
    }
    // The two failures showed their messages.
    EXPECT_EQ(Message(), u"Error: X/0");
    // Boxes come back newest first: 1/0 was stored last and was read above, and closing it gives
    // the focus back to the box of =1+.
    EXPECT_EQ(Message(), u"Error: Syntax Error");
    EXPECT_EQ(Message(), u"<none>");
}

TEST_F(SheetEntry, SelectionTakesOneValuePerCell)
{
    for (int r = 1; r <= 3; ++r)
        ASSERT_EQ(Store(std::u16string(1, static_cast<char16_t>(u'0' + r)).c_str(), r, 2), SheetStoredOne);
    Select(1, 1, 3, 1);
    // The reference moves with each cell: A1 takes B1*2 = 2, A2 takes B2*2 = 4 and A3 takes B3*2 =
    // 6.
    EXPECT_EQ(spreadsheet::StoreCursorCellText(u"B1*2", false), SheetStoredSeveral);
    EXPECT_EQ(Value(1, 1), u"2");
    EXPECT_EQ(Value(2, 1), u"4");
    EXPECT_EQ(Value(3, 1), u"6");
    // The values were computed once: changing B does not change A.
    ASSERT_EQ(Store(u"10", 1, 2), SheetStoredOne);
    EXPECT_EQ(Value(1, 1), u"2");
    // Row and Col name each cell as it is computed.
    Select(1, 3, 2, 4);
    EXPECT_EQ(spreadsheet::StoreCursorCellText(u"Row*10+Col", false), SheetStoredSeveral);
    // C1 is row 1, column 3, so 1*10+3 = 13; D2 gives 2*10+4 = 24.
    EXPECT_EQ(Value(1, 3), u"13");
    EXPECT_EQ(Value(2, 4), u"24");
}

TEST_F(SheetEntry, ListsAndMatricesSpreadFromTheCursor)
{
    EXPECT_EQ(Store(u"{1,2,3}", 2, 2), SheetSpread);
    EXPECT_EQ(Value(2, 2), u"1");
    EXPECT_EQ(Value(4, 2), u"3");
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The answer is false, yet the four coordinates are filled in with the area the list covered,
    // B2 to B4.
    EXPECT_FALSE(sheet->GetSelection(&r1, &c1, &r2, &c2));
    EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({2, 2, 4, 2}));
    EXPECT_TRUE(sheet->modes & SheetModeChanged);
    // Without this mode a list runs along the row instead of down the column: 4, 5 and 6 land in
    // B6, C6 and D6, and B7 stays empty.
    sheet->modes &= static_cast<std::uint8_t>(~SheetModeGoDown);
    EXPECT_EQ(Store(u"{4,5,6}", 6, 2), SheetSpread);
    EXPECT_EQ(Value(6, 3), u"5");
    EXPECT_EQ(Value(6, 4), u"6");
    EXPECT_EQ(Value(7, 2), u"<empty>");
    // Past the last column the spreading ends.
    EXPECT_EQ(Store(u"{7,8,9}", 8, SheetColumnCount - 1), SheetSpread);
    // Only two columns are left from the cursor, so 7 and 8 are stored and 9 is dropped, while the
    // result is still SheetSpread.
    EXPECT_EQ(Value(8, SheetColumnCount), u"8");
    sheet->modes |= SheetModeGoDown;
    EXPECT_EQ(Store(u"[[1,2],[3,4]]", 10, 1), SheetSpread);
    EXPECT_EQ(Value(10, 1), u"1");
    EXPECT_EQ(Value(10, 2), u"2");
    EXPECT_EQ(Value(11, 1), u"3");
    EXPECT_EQ(Value(11, 2), u"4");
    sheet->GetSelection(&r1, &c1, &r2, &c2);
    EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({10, 1, 11, 2}));
    // A matrix variable goes into its cell whole.
    TVexaObj *stored = ParseAndEval(u"[[1,2],[3,4]]▶M1");
    ReleaseObject(stored);
    // M1 evaluates to the same matrix as the literal above, but only the literal spreads. A13
    // holds all of it and B13 stays empty.
    EXPECT_EQ(Store(u"M1", 13, 1), SheetStoredOne);
    EXPECT_EQ(Value(13, 1), u"[[1,2],[3,4]]");
    EXPECT_EQ(Value(13, 2), u"<empty>");
}

TEST_F(SheetEntry, BlanksClearContentsAndKeepFormats)
{
    ASSERT_EQ(Store(u"5", 1, 1), SheetStoredOne);
    TVexaObj *two = NewRealFromInt(2, false);
    ASSERT_TRUE(sheet->GetRecord(1, 1, false)->SetAttribute(two, SheetAttrDigits, sheet));
    ReleaseObject(two);
    EXPECT_EQ(Store(u"  ", 1, 1), SheetClearedOne);
    // Passing false does not create a record, so a non-null answer shows that the record outlived
    // its content and still carries the digits format.
    const TSheetCell *a1 = sheet->GetRecord(1, 1, false);
    ASSERT_NE(a1, nullptr);
    EXPECT_FALSE(a1->HasContent());
    EXPECT_EQ(a1->digits, 2);
    EXPECT_EQ(Value(1, 1), u"<empty>");
    Select(1, 1, 2, 2);
    EXPECT_EQ(spreadsheet::StoreCursorCellText(u"", false), SheetClearedSeveral);
    EXPECT_EQ(spreadsheet::StoreCursorCellText(nullptr, false), SheetClearedSeveral);
}

TEST_F(SheetEntry, CasFormulasKeepTheirText)
{
    ASSERT_TRUE(CasAvailable());
    // The hooks are shared by the whole test program, so the installed ones are kept here and put
    // back at the end.
    const TCasParseHooks saved = CasParseHooks();
    TCasParseHooks hooks;
    hooks.parse = sheet_test::ParseForCas;
    SetCasParseHooks(hooks);
    EXPECT_EQ(Store(u"=x^2", 1, 1, true), SheetStoredOne);
    bool cas = false;
    char16_t *text = spreadsheet::GetCellText(true, &cas, nullptr, 1, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"=x^2");
    EXPECT_TRUE(cas);
    std::free(text);
    // This call counts rows and columns from 0, unlike GetCellText above, which was given 1, 1 for
    // the same cell A1. Both texts are freed by the caller.
    char16_t *shown = spreadsheet::GetCellDisplayText(0, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::u16string(shown), u"=x^2");
    std::free(shown);
    // A CAS value is computed once and kept as its CAS text.
    EXPECT_EQ(Store(u"1/3+1/6", 2, 1, true), SheetStoredOne);
    EXPECT_EQ(Value(2, 1).substr(0, 4), u"0.5");
    EXPECT_EQ(Store(u"=x^", 3, 1, true), 3);
    EXPECT_EQ(Message(), u"Error: Syntax Error");
    SetCasParseHooks(saved);   // the reader installed at load, for the tests after this one
}

TEST_F(SheetEntry, DesktopEntryPoints)
{
    // A selection is ended: only the addressed cell is written.
    Select(1, 1, 3, 3);
    // The desktop's entry points count from 0, so 1, 1 is B2. A1 stays empty although the
    // selection started there.
    EXPECT_TRUE(spreadsheet::SetCellText(u"7", 1, 1));
    EXPECT_EQ(Value(2, 2), u"7");
    EXPECT_EQ(Value(1, 1), u"<empty>");
    EXPECT_TRUE(spreadsheet::SetCellText(u"=B2+1", 2, 2));
    char16_t *text = spreadsheet::GetCellDisplayText(2, 2);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"=B2+1");
    std::free(text);
    EXPECT_EQ(spreadsheet::GetCellDisplayText(5, 5), nullptr);
    // The counts reach to the last used row and column, not just over filled cells: B2 and C3 give
    // 3 and 3 although row 1 and column A are empty.
    EXPECT_EQ(spreadsheet::GetUsedRowCount(), 3);
    EXPECT_EQ(spreadsheet::GetUsedColumnCount(), 3);
    EXPECT_TRUE(app->flags & AppFlagStateChanged);
    // Failures answer false.
    EXPECT_FALSE(spreadsheet::SetCellText(u"=1+", 0, 0));
    EXPECT_EQ(Message(), u"Error: Syntax Error");
    EXPECT_EQ(Value(1, 1), u"<empty>");
    EXPECT_TRUE(spreadsheet::SetCellText(u"  ", 1, 1));
    // Row -1 would be row 0 of the sheet, which stands for a whole column, and it is refused.
    EXPECT_FALSE(spreadsheet::SetCellText(u"1", -1, 0));
    // Without a Spreadsheet app current there is nothing to read.
    system->currentApp = system->apps[0] == app ? system->apps[1] : system->apps[0];
    EXPECT_EQ(spreadsheet::GetUsedRowCount(), 0);
    EXPECT_EQ(spreadsheet::GetCellDisplayText(1, 1), nullptr);
    EXPECT_FALSE(spreadsheet::SetCellText(u"1", 0, 0));
}

// A clipboard entry: a name, then a list of items in flat form.
std::vector<std::uint8_t> ListEntry(const std::vector<TVexaObj *> &items, bool second)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t c : std::u16string(u"cells"))
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
    // "cells" takes 10 bytes and its terminator 2, which is already a multiple of 4; a four-letter
    // name would need 2 bytes of padding.
    while (bytes.size() % 4)
        bytes.push_back(0);
    // The count is written as a single byte, so the helper can describe at most 255 items.
    const auto n = static_cast<std::uint8_t>(items.size());
    bytes.insert(bytes.end(), {0, ObjList | ObjHeapBit, 0, 0, n, 0, 0, 0});
    bytes.insert(bytes.end(), 4u * items.size(), 0);
    for (TVexaObj *item : items) {
        // The leading byte tells how many objects follow: 1 for one, 3 for two. In the second case
        // the same item is written twice, and the text still shows it once.
        bytes.push_back(second ? 3 : 1);
        for (int k = 0; k < (second ? 2 : 1); ++k) {
            std::uint32_t size = 0;
            std::uint8_t *flat = nullptr;
            FlattenObjectChecked(item, &size, &flat);
            bytes.insert(bytes.end(), flat, flat + size);
            std::free(flat);
        }
        // The helper takes over the caller's reference, so the items can be created right in the
        // call.
        ReleaseObject(item);
    }
    return bytes;
}

TEST_F(SheetEntry, ClipboardListText)
{
    auto text = [](std::vector<std::uint8_t> bytes, std::size_t cut = 0) {
        // A cut only lowers the size in the record; the bytes themselves stay, so the reader has
        // to go by the stated size.
        TClipboardRecord record{ClipboardCells, ClipboardCellsList, static_cast<std::uint32_t>(bytes.size() - cut),
                                bytes.data()};
        bool owned = false;
        const char16_t *out = ClipboardRecordText(&record, &owned);
        std::u16string shown = out ? out : u"<null>";
        // The text has been copied into shown by now, so it can be freed when the call reported it
        // as owned by the caller.
        if (owned)
            std::free(const_cast<char16_t *>(out));
        return shown;
    };
    EXPECT_EQ(text(ListEntry({NewRealFromInt(1, false), NewStringFromText(u"a", -1, false)}, false)), u"{ 1, \"a\" }");
    EXPECT_EQ(text(ListEntry({NewRealFromInt(4, false)}, true)), u"{ 4 }");
    EXPECT_EQ(text(ListEntry({}, false)), u"{  }");
    // A damaged entry gives nothing, whatever its length.
    const auto whole = ListEntry({NewRealFromInt(12345, false), NewRealFromInt(2, false)}, false);
    for (std::size_t cut = 1; cut < whole.size(); ++cut)
        EXPECT_EQ(text(whole, cut), u"<null>") << cut;
    // The loop closes any boxes still open so that they do not reach a later test. Its body is
    // empty because Message does the closing.
    while (Message() != u"<none>") {
    }
}

} // namespace
