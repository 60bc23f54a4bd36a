// The sheet in its app file: the chunks of an empty and of a one-cell
// sheet, a byte-exact round trip of a sheet with records, formats, names,
// sizes and charts, the restored arrays' capacities, and damaged files
// refused (the sheet then starts empty) or read up to where they end.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include <functional>
#include <limits>

namespace {

using spreadsheet::SheetChartBytes;
using spreadsheet::SheetRecordBytes;
using spreadsheet::SheetStateBytes;

constexpr std::size_t kHeaderBytes = 24;

using sheet_test::U32At;

void PutU16(Bytes &b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutI32(Bytes &b, std::size_t at, std::int32_t v)
{
    PutU16(b, at, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
    PutU16(b, at + 2, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
}

// The chunks after the header.
std::vector<Bytes> Chunks(const Bytes &file)
{
    std::vector<Bytes> out;
    std::size_t at = kHeaderBytes;
    while (at + 4 <= file.size()) {
        const std::uint32_t n = U32At(file, at);
        at += 4;
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return out;
}

Bytes Flat(const TVexaObj *obj)
{
    Bytes out(ObjectFlatSize(obj));
    FlattenObject(obj, out.data());
    return out;
}

// The files are the same; else the first chunk and byte that differ.
::testing::AssertionResult SameFile(const Bytes &a, const Bytes &b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    const std::vector<Bytes> x = Chunks(a), y = Chunks(b);
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
        if (x[i] != y[i]) {
            std::size_t at = 0;
            while (at < std::min(x[i].size(), y[i].size()) && x[i][at] == y[i][at])
                ++at;
            return ::testing::AssertionFailure() << "chunk " << i << " differs at byte " << at << " (sizes "
                                                 << x[i].size() << ", " << y[i].size() << ")";
        }
    return ::testing::AssertionFailure() << "chunk counts " << x.size() << " and " << y.size();
}

Bytes SheetFileHeader(const Bytes &file) { return Bytes(file.begin(), file.begin() + kHeaderBytes); }

Bytes FileOf(const Bytes &header, const std::vector<Bytes> &chunks)
{
    Bytes out = header;
    for (const Bytes &c : chunks)
        AppendChunk(out, c);
    return out;
}

class SheetStateFileTest : public SheetTest {
protected:
    Bytes Saved()
    {
        app->flags |= AppFlagStateChanged;
        app->Save();
        return FileBytes("&Spreadsheet.vexaapp");
    }
    // Loads the file as the app "Copy"; its sheet, or null.
    TSheetAppData *Load(const Bytes &file)
    {
        delete copy;
        WriteFile("Copy.vexaapp", file);
        copy = CApp::Load(u"Copy");
        return copy ? spreadsheet::SheetOf(copy) : nullptr;
    }
    Bytes SavedCopy()
    {
        copy->flags |= AppFlagStateChanged;
        copy->Save();
        return FileBytes("Copy.vexaapp");
    }
    void TearDown() override
    {
        delete copy;
        SheetTest::TearDown();
    }
    CApp *copy = nullptr;
};

TEST_F(SheetStateFileTest, AnEmptySheetSavesItsBlockAndEmptyArrays)
{
    const Bytes file = Saved();
    EXPECT_EQ(U32At(file, 0), static_cast<std::uint32_t>(AppSpreadsheet));
    EXPECT_EQ(U32At(file, 4), 6u);
    const std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 6u);
    const Bytes &block = chunks[0];
    ASSERT_EQ(block.size(), SheetStateBytes);
    EXPECT_EQ(block, Bytes(spreadsheet::DefaultSheetBlock(), spreadsheet::DefaultSheetBlock() + SheetStateBytes));
    // Initial values at their offsets: view and cursor at 1, the whole
    // sheet's flags, "Go down", the cache capacity, defaults -1.
    for (std::size_t at : {0u, 4u, 8u, 12u, 72u, 76u})
        EXPECT_EQ(U32At(block, at), 1u) << at;
    EXPECT_EQ(block[36 + 31], 0x6A);
    EXPECT_EQ(U32At(block, 104), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(block, 108), 0xFFFFFFFFu);
    EXPECT_EQ(block[132], 1);
    EXPECT_EQ(block[140], 100);
    EXPECT_EQ(chunks[1], Flat(g_emptyValue));
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(chunks[static_cast<std::size_t>(i)].empty()) << i;

    // A whole-sheet content cleared to null is the null marker.
    sheet->whole.SetContent(nullptr);
    EXPECT_EQ(Chunks(Saved())[1], (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SheetStateFileTest, OneCellSavesSevenChunksAndRestoresWithRoomForNineMore)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    const Bytes file = Saved();
    const std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 7u);
    EXPECT_TRUE(chunks[2].empty());
    EXPECT_TRUE(chunks[3].empty());
    ASSERT_EQ(chunks[4].size(), 360u);
    // The flat 5, written as a heap record that its cell counts once.
    Bytes five = Flat(StaticReal(5));
    five[0] = 1;
    five[2] |= ObjHeapBit;
    EXPECT_EQ(chunks[5], five);
    EXPECT_TRUE(chunks[6].empty());
    // The record: a zero content word, row 1, column 1, size -1, no name,
    // formats inherited, both colours 0x8000; the nine free slots are zeros.
    const Bytes record(chunks[4].begin(), chunks[4].begin() + SheetRecordBytes);
    Bytes expected(SheetRecordBytes, 0);
    PutU16(expected, 4, 1);
    PutU16(expected, 6, 1);
    PutU16(expected, 8, 0xFFFF);
    expected[28] = expected[29] = expected[30] = 0xFF;
    PutU16(expected, 32, 0x8000);
    PutU16(expected, 34, 0x8000);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(Bytes(chunks[4].begin() + SheetRecordBytes, chunks[4].end()), Bytes(360 - SheetRecordBytes, 0));
    // The block counts one cell record in ten.
    EXPECT_EQ(U32At(chunks[0], 96) & 0xFFFF, 1u);
    EXPECT_EQ(U32At(chunks[0], 96) >> 16, 10u);

    TSheetAppData *restored = Load(file);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->cellRecords.count, 1);
    EXPECT_EQ(restored->cellRecords.capacity, 10);
    for (int row = 2; row <= 10; ++row)
        ASSERT_NE(restored->GetRecord(row, 1, true), nullptr);
    EXPECT_EQ(restored->cellRecords.capacity, 10);
    ASSERT_NE(restored->GetRecord(11, 1, true), nullptr);
    EXPECT_EQ(restored->cellRecords.capacity, 20);
}

TEST_F(SheetStateFileTest, ARichSheetRoundTripsByteForByte)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"=A1*2", 2, 1));
    ASSERT_TRUE(Enter(u"\"text\"", 3, 2));
    ASSERT_TRUE(Enter(u"{1,2,3}", 7, 4));
    // A column formula for column E.
    sheet->GetRecord(0, 5, true)->SetContent(ParseText(u"B1*3", nullptr));
    TVexaObj *value = ParseAndEval(u"ColWidth(3):=50");
    ReleaseObject(value);
    value = ParseAndEval(u"RowHeight(9):=30");
    ReleaseObject(value);
    TSheetCell *named = sheet->GetRecord(2, 1, true);
    ASSERT_NE(named, nullptr);
    named->name[0] = u'p';
    named->name[1] = u'x';
    named->numberFormat = 2;
    named->digits = 4;
    named->fillColour = 0x1234;
    sheet->cursorRow = 7;
    sheet->cursorColumn = 4;
    sheet->selectionActive = 1;
    sheet->anchorRow = 2;
    sheet->cornerColumn = 3;
    sheet->defaultColumnWidth = 70;
    sheet->xOffset = -12;
    // The value cache and evaluation stack have been in use.
    EXPECT_EQ(Value(2, 1), u"10");
    // A chart with a data source.
    sheet->charts = std::calloc(2, SheetChartBytes);
    sheet->chartSources = static_cast<TVexaObj **>(std::calloc(2, sizeof(TVexaObj *)));
    sheet->chartCount = 2;
    static_cast<std::uint8_t *>(sheet->charts)[5] = 0x77;
    sheet->chartSources[1] = ParseText(u"{1,2,3}", nullptr);
    RetainObject(sheet->chartSources[1]);

    const Bytes file = Saved();
    const std::vector<Bytes> chunks = Chunks(file);
    // Block, sheet, 3 arrays, 2 column + 1 row + 6 cell contents (the
    // list spread down D7:D9), charts, 2 sources.
    ASSERT_EQ(chunks.size(), 17u);
    EXPECT_EQ(chunks[14].size(), 2 * SheetChartBytes);
    EXPECT_EQ(chunks[15], (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    TSheetAppData *restored = Load(file);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->cellRecords.count, 6);
    EXPECT_EQ(restored->cursorRow, 7);
    EXPECT_EQ(restored->columnRecords.Find(0, 3, nullptr)->size, 50);
    EXPECT_EQ(restored->cellRecords.Find(2, 1, nullptr)->name, std::u16string(u"px"));
    EXPECT_EQ(restored->usedRows, 9);
    EXPECT_EQ(restored->usedColumns, 4);
    EXPECT_EQ(restored->chartCount, 2);
    EXPECT_EQ(restored->chartSources[0], nullptr);
    ASSERT_NE(restored->chartSources[1], nullptr);
    EXPECT_TRUE(SameFile(SavedCopy(), file));
}

TEST_F(SheetStateFileTest, TheRestoredSheetComputes)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"=A1*2", 2, 1));
    TSheetAppData *restored = Load(Saved());
    ASSERT_NE(restored, nullptr);
    system->currentApp = copy;
    EXPECT_EQ(Value(2, 1), u"10");
    EXPECT_EQ(Text(2, 1), u"=A1*2");
    system->currentApp = app;
}

TEST_F(SheetStateFileTest, DamagedFilesAreRefused)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"6", 2, 1));
    ASSERT_TRUE(Enter(u"7", 2, 2));
    const Bytes file = Saved();
    const Bytes header = SheetFileHeader(file);
    const std::vector<Bytes> good = Chunks(file);
    ASSERT_EQ(good.size(), 9u);
    struct Case {
        const char *what;
        std::function<void(std::vector<Bytes> &)> damage;
    } cases[] = {
        {"a short block", [](std::vector<Bytes> &c) { c[0].pop_back(); }},
        {"a cursor row past the sheet", [](std::vector<Bytes> &c) { PutU16(c[0], 8, 10001); }},
        {"a top row of 0", [](std::vector<Bytes> &c) { PutU16(c[0], 0, 0); }},
        {"a count above the capacity", [](std::vector<Bytes> &c) { PutU16(c[0], 96, 11); }},
        {"a capacity past the limit",
         [](std::vector<Bytes> &c) {
             PutU16(c[0], 98, 65531);
             c[4].resize(65531u * SheetRecordBytes, 0);
         }},
        {"an array shorter than its capacity", [](std::vector<Bytes> &c) { c[4].resize(c[4].size() - 1); }},
        {"an array longer than its capacity", [](std::vector<Bytes> &c) { c[4].push_back(0); }},
        {"records out of order", [](std::vector<Bytes> &c) { PutU16(c[4], 36 + 4, 1); }},
        {"a duplicate record",
         [](std::vector<Bytes> &c) {
             PutU16(c[4], 72 + 4, 2);
             PutU16(c[4], 72 + 6, 1);
         }},
        {"a cell in row 0", [](std::vector<Bytes> &c) { PutU16(c[4], 4, 0); }},
        {"a cell past column ZZ", [](std::vector<Bytes> &c) { PutU16(c[4], 72 + 6, 703); }},
        {"an unterminated name", [](std::vector<Bytes> &c) { PutU16(c[4], 10 + 16, u'x'); }},
        {"a whole-sheet record with a row", [](std::vector<Bytes> &c) { PutU16(c[0], 36 + 4, 3); }},
        {"21 charts",
         [](std::vector<Bytes> &c) {
             PutU16(c[0], 148, 21);
             c[8].resize(21 * SheetChartBytes, 0);
         }},
        {"a chart array of the wrong length", [](std::vector<Bytes> &c) { c[8].resize(10, 0); }},
    };
    for (const Case &c : cases) {
        std::vector<Bytes> chunks = good;
        c.damage(chunks);
        TSheetAppData *restored = Load(FileOf(header, chunks));
        ASSERT_NE(restored, nullptr) << c.what;
        EXPECT_EQ(restored->cellRecords.count, 0) << c.what;
        EXPECT_EQ(restored->cursorRow, 1) << c.what;
        // The state block is back to the defaults too.
        EXPECT_EQ(std::memcmp(copy->GetData(), spreadsheet::DefaultSheetBlock(), SheetStateBytes), 0) << c.what;
        EXPECT_EQ(Chunks(SavedCopy()).size(), 6u) << c.what;
    }
}

// Where the block keeps the default column width and row height and the
// grid's horizontal and vertical scroll offsets.
enum : std::size_t { kDefaultWidthAt = 104, kDefaultHeightAt = 108, kXOffsetAt = 124, kYOffsetAt = 128 };

TEST_F(SheetStateFileTest, SizesAndOffsetsOutOfRangeAreBroughtInRangeAndTheSheetKept)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    const Bytes file = Saved();
    const std::vector<Bytes> good = Chunks(file);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::size_t at;
        std::int32_t stored, read;
    } cases[] = {
        // A vertical offset of INT_MIN made the grid paint all 10000 rows
        // at every redraw; one near INT_MAX overflowed the paint's sums.
        {kYOffsetAt, kMin, -120}, {kYOffsetAt, kMax, 0},     {kYOffsetAt, -121, -120}, {kYOffsetAt, -120, -120},
        {kXOffsetAt, kMin, -300}, {kXOffsetAt, 1, 0},        {kXOffsetAt, -47, -47},   {kXOffsetAt, -301, -300},
        {kDefaultWidthAt, kMax, -1}, {kDefaultWidthAt, 301, -1}, {kDefaultWidthAt, 300, 300},
        {kDefaultWidthAt, -2, -1},   {kDefaultWidthAt, 0, 0},    {kDefaultHeightAt, 121, -1},
        {kDefaultHeightAt, kMin, -1}, {kDefaultHeightAt, 120, 120},
    };
    for (const Case &c : cases) {
        std::vector<Bytes> chunks = good;
        PutI32(chunks[0], c.at, c.stored);
        TSheetAppData *restored = Load(FileOf(SheetFileHeader(file), chunks));
        ASSERT_NE(restored, nullptr) << c.at << " " << c.stored;
        const std::int32_t read = c.at == kYOffsetAt        ? restored->yOffset
                                  : c.at == kXOffsetAt      ? restored->xOffset
                                  : c.at == kDefaultWidthAt ? restored->defaultColumnWidth
                                                            : restored->defaultRowHeight;
        EXPECT_EQ(read, c.read) << c.at << " " << c.stored;
        EXPECT_EQ(restored->cellRecords.count, 1) << c.at << " " << c.stored;
        // What is saved then reads back unchanged.
        const Bytes saved = SavedCopy();
        Load(saved);
        EXPECT_TRUE(SameFile(SavedCopy(), saved)) << c.at << " " << c.stored;
    }
}

TEST_F(SheetStateFileTest, ContentsMissingAtTheEndReadAsNone)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"6", 2, 1));
    const Bytes file = Saved();
    const std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 8u);
    for (std::size_t keep = 1; keep < chunks.size(); ++keep) {
        const std::vector<Bytes> some(chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(keep));
        TSheetAppData *restored = Load(FileOf(SheetFileHeader(file), some));
        ASSERT_NE(restored, nullptr) << keep;
        // Without the arrays there are no records; with them, the records
        // whose content chunk is missing have none.
        EXPECT_EQ(restored->cellRecords.count, keep >= 5 ? 2 : 0) << keep;
        for (int i = 0; i < restored->cellRecords.count; ++i)
            EXPECT_EQ(restored->cellRecords.records[i].HasContent(), static_cast<std::size_t>(5 + i) < keep) << keep;
        SavedCopy();
    }
    // A chunk past the charts ends reading; what was read stays.
    std::vector<Bytes> more = chunks;
    more.push_back(Flat(StaticReal(3)));
    TSheetAppData *restored = Load(FileOf(SheetFileHeader(file), more));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->cellRecords.count, 2);
    EXPECT_TRUE(SameFile(SavedCopy(), file));
}

} // namespace
