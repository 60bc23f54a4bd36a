// The spreadsheet block of the clipboard: copy and paste round-trip in every
// paste mode, one-row blocks repeat over a taller target, the block's head
// and entries are laid out as the clipboard keeps them, and damaged blocks
// are refused without changing the sheet.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>
#include <vector>

namespace {

using Block = std::vector<std::uint8_t>;
using spreadsheet::TSheetArea;

using sheet_test::U32At;

class SheetClipboardBlockTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // A1 5, B1 =A1+1 (green fill), A2 "x" named "nm".
        ASSERT_TRUE(Enter(u"5", 1, 1));
        ASSERT_TRUE(Enter(u"=A1+1", 1, 2));
        ASSERT_TRUE(Enter(u"\"x\"", 2, 1));
        sheet->GetRecord(1, 2, true)->fillColour = 0x03E0;
        sheet->GetRecord(2, 1, true)->name[0] = u'n';
        sheet->GetRecord(2, 1, false)->name[1] = u'm';
    }
    Block Copy(int r1, int c1, int r2, int c2)
    {
        Block block;
        EXPECT_TRUE(spreadsheet::BuildSheetBlock(*sheet, {r1, c1, r2, c2}, block));
        return block;
    }
    spreadsheet::TSheetPasteResult Paste(const Block &block, int mode, int row, int column,
                                         const TSheetArea *selection = nullptr)
    {
        TSheetArea pasted{};
        return spreadsheet::PasteSheetBlock(*sheet, block.data(), block.size(), mode, row, column, selection, &pasted);
    }
};

TEST_F(SheetClipboardBlockTest, TheHeadHoldsKindSizeTextAndRectangle)
{
    const Block block = Copy(1, 1, 2, 2);
    EXPECT_EQ(U32At(block, 0), 2u);
    EXPECT_EQ(U32At(block, 4), 0u);
    EXPECT_EQ(U32At(block, 8), block.size());
    EXPECT_EQ(block.size() % 4, 0u);
    // The text of the values, then the rectangle after its even padding.
    std::size_t at = 12;
    while (block[at] | block[at + 1])
        at += 2;
    at += 2;
    if ((at - 12) / 2 % 2)
        at += 2;
    EXPECT_EQ(block[at] | block[at + 1] << 8, 2);        // columns
    EXPECT_EQ(block[at + 2] | block[at + 3] << 8, 2);    // rows
    EXPECT_EQ(block[at + 4] | block[at + 5] << 8, 1);    // first row
    EXPECT_EQ(block[at + 6] | block[at + 7] << 8, 1);    // first column
    EXPECT_EQ(block[at + 8] | block[at + 9] << 8, 3);    // B2 holds nothing
}

TEST_F(SheetClipboardBlockTest, EveryModeRoundTrips)
{
    struct TCase {
        int choice;
        const char16_t *d3Text;   // where B1's formula lands when pasting at C3
        const char16_t *d3Value;
        bool fill;
        bool content;
    };
    const TCase cases[] = {
        {0, u"6", u"6", false, true},                 // values
        {1, u"=C3+1", u"6", false, true},             // contents, references moved
        {2, u"<null>", u"<empty>", true, false},      // formats only
        {3, u"6", u"6", true, true},                  // values and formats
        {4, u"=C3+1", u"6", true, true},              // contents and formats
    };
    const Block block = Copy(1, 1, 2, 2);
    for (const TCase &c : cases) {
        sheet->RemoveRange(3, 4, 3, 4);
        ASSERT_EQ(Paste(block, spreadsheet::PasteModeForChoice(c.choice), 3, 3), spreadsheet::SheetPasteDone);
        EXPECT_EQ(Text(3, 4), c.d3Text) << c.choice;
        EXPECT_EQ(Value(3, 4), c.d3Value) << c.choice;
        const TSheetCell *d3 = sheet->GetRecord(3, 4, false);
        EXPECT_EQ(d3 && d3->fillColour == 0x03E0, c.fill) << c.choice;
        EXPECT_EQ(Value(3, 3) == u"5", c.content) << c.choice;
        // Names are never pasted.
        const TSheetCell *c4 = sheet->GetRecord(4, 3, false);
        EXPECT_TRUE(!c4 || c4->name[0] == 0) << c.choice;
    }
}

TEST_F(SheetClipboardBlockTest, OneRowRepeatsAndMissingEntriesClearTheTarget)
{
    const Block row = Copy(1, 1, 1, 2);
    ASSERT_TRUE(Enter(u"7", 12, 3));
    const TSheetArea target{10, 1, 12, 3};
    ASSERT_EQ(Paste(row, spreadsheet::PasteContents, 1, 1, &target), spreadsheet::SheetPasteDone);
    for (int r = 10; r <= 12; ++r) {
        EXPECT_EQ(Value(r, 1), u"5") << r;
        EXPECT_EQ(Value(r, 2), u"6") << r;
    }
    // Column C lies outside the block: its cell loses its content.
    EXPECT_EQ(Value(12, 3), u"<empty>");
}

TEST_F(SheetClipboardBlockTest, TheClipboardRecordGivesTheBlockBack)
{
    const Block block = Copy(1, 1, 2, 2);
    TClipboardRecord *record = spreadsheet::NewBlockClipboardRecord(block);
    ASSERT_NE(record, nullptr);
    Block back;
    EXPECT_TRUE(spreadsheet::BlockFromClipboardRecord(record, back));
    EXPECT_EQ(back, block);
    std::free(record->data);
    std::free(record);
}

TEST_F(SheetClipboardBlockTest, DamagedBlocksChangeNothing)
{
    const Block good = Copy(1, 1, 2, 2);
    auto with = [&good](std::size_t at, std::uint32_t v) {
        Block b = good;
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
        return b;
    };
    struct TCase {
        const char *what;
        Block block;
    };
    const TCase cases[] = {
        {"kind", with(0, 3)},
        {"total past the bytes", with(8, static_cast<std::uint32_t>(good.size() + 4))},
        {"total inside the head", with(8, 4)},
        {"cut in an entry", with(8, static_cast<std::uint32_t>(good.size() - 6))},
        {"empty", Block{}},
    };
    for (const TCase &c : cases) {
        EXPECT_NE(Paste(c.block, spreadsheet::PasteContents | spreadsheet::PasteFormats, 20, 1),
                  spreadsheet::SheetPasteDone)
            << c.what;
        EXPECT_EQ(sheet->GetRecord(20, 1, false), nullptr) << c.what;
    }
}

} // namespace
