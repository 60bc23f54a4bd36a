// The cell store: sorted tables searched and grown, the used range, the cap
// of a table, attributes of records, the value cache ring, the evaluation
// stack and the release of everything a sheet holds.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/parser/parser.h"

namespace {

// Exercises the sheet's storage directly, below the level of formulas. Records sit in tables
// sorted by row and then column; Find searches them and, when given a sheet, inserts what is
// missing. The used range, attributes and names are checked on such records, and the value cache,
// evaluation stack and selection on the sheet itself. Inserting and removing shift or reallocate
// the records, so positions are checked by index, and the last test drops the whole sheet and
// continues with a new one.
TEST_F(SheetTest, FindSearchesAndInsertsInOrder)
{
    TSheetCellTable &cells = sheet->cellRecords;
    EXPECT_EQ(cells.Find(2, 2, nullptr), nullptr);
    for (auto [r, c] : {std::pair{5, 5}, {2, 3}, {9, 1}, {5, 2}, {2, 1}})
        ASSERT_NE(cells.Find(r, c, sheet), nullptr);
    ASSERT_EQ(cells.count, 5);
    const std::pair<int, int> sorted[] = {{2, 1}, {2, 3}, {5, 2}, {5, 5}, {9, 1}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((std::pair<int, int>(cells.records[i].row, cells.records[i].column)), sorted[i]) << i;
    // First, last, inside, before, between and past the end; without a sheet
    // nothing is inserted.
    struct Case {
        int row, column;
        int index;   // -1: missing
    } cases[] = {{2, 1, 0}, {9, 1, 4}, {5, 2, 2}, {1, 1, -1}, {5, 3, -1}, {9, 2, -1}, {2, 2, -1}};
    for (const Case &c : cases) {
        // The distance from the table's start turns the found record into its sorted index, which
        // also shows that the pointer lies inside the table.
        TSheetCell *found = cells.Find(c.row, c.column, nullptr);
        EXPECT_EQ(found ? static_cast<int>(found - cells.records) : -1, c.index) << c.row << "," << c.column;
    }
    EXPECT_EQ(cells.count, 5);
    // Found again, not duplicated.
    EXPECT_EQ(cells.Find(5, 5, sheet), &cells.records[3]);
    EXPECT_EQ(cells.count, 5);
}

TEST_F(SheetTest, UsedRangeRisesWithCellsAndFallsBack)
{
    TSheetCell *cell = sheet->GetRecord(7, 3, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(sheet->GetUsedRowCount(), 7);
    EXPECT_EQ(sheet->GetUsedColumnCount(), 3);
    // The free functions take no sheet and must agree with the members called on this one.
    EXPECT_EQ(spreadsheet::GetUsedRowCount(), 7);
    EXPECT_EQ(spreadsheet::GetUsedColumnCount(), 3);
    sheet->RemoveRecord(7, 3);
    // An empty sheet reports a used range of 1 by 1, not 0 by 0.
    EXPECT_EQ(sheet->GetUsedRowCount(), 1);
    EXPECT_EQ(sheet->GetUsedColumnCount(), 1);
    // A column record does not raise the range; it counts on recomputation.
    sheet->GetRecord(7, 3, true);
    ASSERT_NE(sheet->GetRecord(0, 9, true), nullptr);
    EXPECT_EQ(sheet->GetUsedColumnCount(), 3);
    sheet->RemoveRecord(7, 3);
    EXPECT_EQ(sheet->GetUsedRowCount(), 1);
    // Removing the cell at the edge triggers a recomputation, which now takes in the column record
    // at column 9.
    EXPECT_EQ(sheet->GetUsedColumnCount(), 9);
    sheet->RemoveRecord(0, 9);
    EXPECT_EQ(sheet->GetUsedColumnCount(), 9) << "removing a column record recomputes nothing";
    sheet->RecomputeUsedRange();
    EXPECT_EQ(sheet->GetUsedColumnCount(), 1);
    // A cell inside the used range leaves it as it is.
    sheet->GetRecord(4, 4, true);
    sheet->GetRecord(2, 2, true);
    sheet->RemoveRecord(2, 2);
    // Removing the inner cell leaves the corner at row 4, column 4, which still sets both limits.
    EXPECT_EQ(sheet->GetUsedRowCount(), 4);
    EXPECT_EQ(sheet->GetUsedColumnCount(), 4);
}

TEST_F(SheetTest, FullTableRefusesTheNextRecord)
{
    // The table starts one growth step below the cap (growing 10 at a time
    // from empty takes thousands of copies of a megabyte-sized array).
    TSheetCellTable &cells = sheet->cellRecords;
    constexpr int kStart = SheetTableLimit - SheetTableStep;
    cells.records = static_cast<TSheetCell *>(std::malloc(sizeof(TSheetCell) * kStart));
    ASSERT_NE(cells.records, nullptr);
    // Filled in ascending order, as the search in a sorted table requires: index 699 is row 1,
    // column 700 and index 700 is row 2, column 1. Using 700 columns a row stays within the
    // sheet's 702.
    for (int i = 0; i < kStart; ++i)
        cells.records[i] = TSheetCell::New(1 + i / 700, 1 + i % 700);
    // With count equal to capacity, the first insertion below has to grow the table.
    cells.count = cells.capacity = kStart;
    // Continues the same numbering, so each new record belongs at the end and the earlier ones
    // keep their places.
    for (int i = kStart; i < SheetTableLimit; ++i)
        ASSERT_NE(cells.Find(1 + i / 700, 1 + i % 700, sheet), nullptr) << i;
    EXPECT_EQ(cells.count, SheetTableLimit);
    EXPECT_EQ(cells.capacity, SheetTableLimit);
    // A new key in a full table gives null, and the count below must not have moved.
    EXPECT_EQ(cells.Find(9999, 1, sheet), nullptr);
    EXPECT_EQ(cells.count, SheetTableLimit);
    // The store reports the refusal; existing records are still found.
    sheet->cursorRow = 9999;
    sheet->cursorColumn = 1;
    // With no active selection the store goes to the cursor's cell, which has no record and cannot
    // get one.
    sheet->selectionActive = 0;
    EXPECT_EQ(spreadsheet::StoreCursorCellText(u"5", false), SheetEvaluationFailed);
    EXPECT_FALSE(Enter(u"5", 9999, 1));
    // Row 1, column 1 was filled at index 0, so this store needs no new record and succeeds in the
    // full table.
    EXPECT_TRUE(Enter(u"5", 1, 1));
    EXPECT_EQ(Value(1, 1), u"5");
    // Removing records shrinks the capacity 10 at a time.
    for (int i = 0; i < 25; ++i)
        cells.Remove(&cells.records[cells.count - 1], sheet);
    EXPECT_EQ(cells.count, SheetTableLimit - 25);
    // After 25 removals the spare room is at most one growth step, so the table gives memory back
    // as it empties.
    EXPECT_LE(cells.capacity - cells.count, SheetTableStep);
}

TEST_F(SheetTest, AttributesReadAndWriteInTheirRanges)
{
    TSheetCell *cell = sheet->GetRecord(3, 2, true);
    auto set = [&](int n, int value) {
        TVexaObj *obj = NewRealFromInt(value, false);
        const bool ok = cell->SetAttribute(obj, n, sheet);
        ReleaseObject(obj);
        return ok;
    };
    auto get = [&](int n) {
        TVexaObj *obj = cell->GetAttribute(n);
        std::u16string out = Show(obj);
        ReleaseObject(obj);
        return out;
    };
    EXPECT_TRUE(set(SheetAttrHorizontal, 2));
    // Flag fields hold the value plus one: 2 is kept as 3, and -1 as 0. A zeroed field thus means
    // inherit.
    EXPECT_EQ(cell->flags >> SheetHorizontalShift, 3);
    EXPECT_EQ(get(SheetAttrHorizontal), u"2");
    EXPECT_TRUE(set(SheetAttrHorizontal, -1));
    EXPECT_EQ(cell->FlagField(SheetHorizontalShift), 0);
    struct Case {
        // Pairs sit on the edges of the accepted ranges, such as 11 and 12 for digits. The colour
        // 32768 is 0x8000, which a fresh record carries, and 32769 is one past it. The last two
        // numbers name no writable attribute.
        int n, value;
        bool accepted;
    } cases[] = {
        {SheetAttrDigits, 12, false},    {SheetAttrDigits, 11, true},    {SheetAttrNumberFormat, 6, false},
        {SheetAttrFont, -2, false},      {SheetAttrTextColour, 32768, true}, {SheetAttrFillColour, 32769, false},
        {SheetAttrVertical, 3, false},   {SheetAttrQuotes, 2, false},    {SheetAttrTextbook, 1, true},
        {12, 0, false},                  {-2, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(set(c.n, c.value), c.accepted) << c.n << " " << c.value;
    EXPECT_EQ(cell->digits, 11) << "a refused write leaves the record";
    // The empty value stands for inherit; a fraction is refused.
    EXPECT_TRUE(cell->SetAttribute(g_emptyValue, SheetAttrNumberFormat, sheet));
    EXPECT_EQ(cell->numberFormat, -1);
    TVexaObj *half = ParseAndEval(u"1.5");
    EXPECT_FALSE(cell->SetAttribute(half, SheetAttrDigits, sheet));
    ReleaseObject(half);
    // Reading an attribute number that does not exist gives 0, not an error.
    EXPECT_EQ(get(42), u"0");
    // Reset of 1..11 keeps the record in its table.
    EXPECT_TRUE(cell->SetAttribute(g_emptyValue, SheetAttrAll, sheet));
    // The reset returns plain fields to -1 and flag fields to 0, the two forms of inherit.
    EXPECT_EQ(cell->digits, -1);
    EXPECT_EQ(cell->flags, 0);
    EXPECT_NE(sheet->GetRecord(3, 2, false), nullptr);
}

TEST_F(SheetTest, NamesOfRecordsAreChecked)
{
    TSheetCell *cell = sheet->GetRecord(2, 2, true);
    // A column record, kept in a different table from the cell, so the check for a taken name has
    // to reach across tables.
    TSheetCell *other = sheet->GetRecord(0, 4, true);
    auto name = [&](TSheetCell *record, const char16_t *text) {
        TVexaObj *s = NewStringFromText(text, -1, false);
        const bool ok = record->SetAttribute(s, SheetAttrName, sheet);
        ReleaseObject(s);
        return ok;
    };
    const struct {
        const char16_t *text;
        // Refused are texts that read as a cell or as bare column letters, function names, a
        // leading digit and a space. The record stores at most 8 characters, so the 9 of verylong9
        // are too many. G1 is refused too, although a capital G5 does not parse as a reference.
        bool valid;
    } cases[] = {
        {u"price", true},     {u"A1", false},      {u"B", false},       {u"AB", false},  {u"zz", false},
        {u"b7", false},       {u"verylong9", false}, {u"1st", false},   {u"SIN", false}, {u"Row", false},
        {u"x y", false},      {u"total_2", true},  {u"Zähler", true},   {u"G1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(name(cell, c.text), c.valid) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // Taken by another record; a record may keep its own name.
    EXPECT_FALSE(name(other, u"Zähler"));
    EXPECT_TRUE(name(cell, u"Zähler"));
    // Writing -1 instead of a string takes the name away, which frees it for the column record
    // below.
    TVexaObj *minusOne = NewRealFromInt(-1, false);
    EXPECT_TRUE(cell->SetAttribute(minusOne, SheetAttrName, sheet));
    ReleaseObject(minusOne);
    EXPECT_EQ(cell->name[0], 0);
    EXPECT_TRUE(name(other, u"Zähler"));
}

TEST_F(SheetTest, ValueCacheIsARingThatKeepsNoErrors)
{
    sheet->SetCacheCapacity(3);
    TVexaObj *values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = NewRealFromInt(100 + i, true);
        // Three slots take four values, so the fourth, for column 4, overwrites the first, for
        // column 1.
        sheet->CachePut(1, i + 1, values[i]);
    }
    EXPECT_EQ(sheet->CacheFind(1, 1), nullptr) << "the oldest entry was replaced";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(sheet->CacheFind(1, i + 1), values[i]);
    // Errors and the empty value are not stored, so they take no slot and a later read evaluates
    // the cell again.
    sheet->CachePut(2, 1, ErrorObject(ErrInvalidInput));
    sheet->CachePut(2, 2, g_emptyValue);
    EXPECT_EQ(sheet->CacheFind(2, 1), nullptr);
    EXPECT_EQ(sheet->CacheFind(2, 2), nullptr);
    // The test releases only the value that was pushed out; the three still in the ring are left
    // to ClearValueCache.
    ReleaseObject(values[0]);
    sheet->ClearValueCache();
    EXPECT_EQ(sheet->CacheFind(1, 2), nullptr);
    // Capacity 0 switches caching off.
    sheet->SetCacheCapacity(0);
    TVexaObj *seven = NewRealFromInt(7, true);
    sheet->CachePut(1, 1, seven);
    EXPECT_EQ(sheet->CacheFind(1, 1), nullptr);
    ReleaseObject(seven);
}

TEST_F(SheetTest, EvaluationStackFindsRepeatsAndNeverUnderflows)
{
    for (int i = 1; i <= 40; ++i)
        ASSERT_FALSE(sheet->PushEvaluation(i, 1));
    // A true result means the cell is already being evaluated, which is how a formula that depends
    // on itself is noticed. The repeat is not pushed, so the depth stays at 40.
    EXPECT_TRUE(sheet->PushEvaluation(17, 1));
    EXPECT_EQ(sheet->evaluationDepth, 40);
    EXPECT_EQ(sheet->evaluationCapacity, 48);
    sheet->ClearEvaluationStack();
    EXPECT_EQ(sheet->evaluationDepth, 0);
    // Clearing also shrinks the grown stack back to a single step.
    EXPECT_EQ(sheet->evaluationCapacity, SheetEvaluationStep);
    // Popping an empty stack has no effect; a depth of -1 would make the next push write before
    // the array.
    sheet->PopEvaluation();
    EXPECT_EQ(sheet->evaluationDepth, 0);
    EXPECT_FALSE(sheet->PushEvaluation(17, 1));
}

TEST_F(SheetTest, SelectionAndCursor)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    sheet->cursorRow = 4;
    sheet->cursorColumn = 2;
    // With nothing selected, the cursor's cell is returned as a one-cell range and the result is
    // true; a real selection returns false.
    EXPECT_TRUE(sheet->GetSelection(&r1, &c1, &r2, &c2));
    EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({4, 2, 4, 2}));
    sheet->SetCursor(5, 3, SheetCursorMove);
    // The anchor is row 5, column 3. Extending upwards to row 2 gives ordered corners 2 and 5, and
    // column 20000 is held at the last one, 702.
    sheet->ExtendSelection(2, 20000);
    EXPECT_FALSE(sheet->GetSelection(&r1, &c1, &r2, &c2));
    EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({2, 3, 5, SheetColumnCount}));
    EXPECT_TRUE(sheet->InSelection(3, 100));
    EXPECT_FALSE(sheet->InSelection(6, 100));
    TVexaObj *reference = sheet->SelectionReference();
    char16_t *text = ObjectToNewText(reference, nullptr, 0);
    EXPECT_EQ(std::u16string(text), u"C2:ZZ5");
    std::free(text);
    DropObjectRef(reference);
    // Whole rows stay whole rows.
    sheet->selectionActive = 0;
    sheet->SetCursor(3, 0, SheetCursorMove);
    // The selection began at column 0, so the target's column 4 is ignored and only the rows grow,
    // from 3 to 6.
    sheet->ExtendSelection(6, 4);
    sheet->GetSelection(&r1, &c1, &r2, &c2);
    EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({3, 0, 6, 0}));
}

TEST_F(SheetTest, ResetReleasesTheWholeSheetContentAndEverything)
{
    ASSERT_TRUE(Enter(u"{1,2,3}", 1, 1));
    sheet->selectionActive = 0;
    // Cursor row and column 0 together address the whole-sheet record, so the text stored next
    // becomes the content for the entire sheet.
    sheet->cursorRow = 0;
    sheet->cursorColumn = 0;
    ASSERT_EQ(spreadsheet::StoreCursorCellText(u"=\"whole\"", false), SheetStoredOne);
    ASSERT_TRUE(sheet->whole.HasContent());
    sheet->charts = std::malloc(216);
    sheet->chartCount = 1;
    // This cell has no content of its own, so it shows the whole-sheet formula.
    ASSERT_EQ(Value(9, 9), u"\"whole\"");
    // Reset drops the state and the sheet with it; the leak guard and
    // LeakSanitizer see whatever stays behind.
    app->Reset();
    // Reset ends the old sheet, so the fixture's pointer is stale until it is set to the new one
    // below.
    TSheetAppData *fresh = spreadsheet::SheetOf(app);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->cellRecords.count, 0);
    EXPECT_FALSE(fresh->whole.HasContent());
    // Clearing the sheet releases the whole-sheet content too.
    sheet = fresh;
    sheet->selectionActive = 0;
    sheet->cursorRow = 0;
    sheet->cursorColumn = 0;
    ASSERT_EQ(spreadsheet::StoreCursorCellText(u"={4}", false), SheetStoredOne);
    sheet->ClearSheet();
    EXPECT_FALSE(sheet->whole.HasContent());
    // The whole-sheet record is a member, not a table entry: clearing cannot remove it and has to
    // put its initial flags back.
    EXPECT_EQ(sheet->whole.flags, SheetInitialFlags);
}

} // namespace
