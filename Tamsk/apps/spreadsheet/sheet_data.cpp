/*
 * Keeps a sheet's live state: its records, cursor and selection, a cache of computed values and
 * the stack of positions under evaluation. Rows and columns count from 1, and a 0 decides which
 * store a position belongs to, with (0, 0) for the whole-sheet record. Asking GetRecord to create
 * empties the value cache, which in turn refreshes the chart windows. A selection is kept as two
 * unordered ends, anchor and corner, that GetSelection puts in order. PopEvaluation belongs only
 * after a PushEvaluation that returned false.
 */
#include "Tamsk/apps/spreadsheet/sheet_data.h"

#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFallbackColumnWidth = 64;

int Clamp(int value, int high) { return std::clamp(value, 0, high); }

} // namespace

// Null means the whole-sheet record, which lives outside the tables; callers have to handle it
// before using the result.
TSheetCellTable *TSheetAppData::TableFor(int row, int column)
{
    if (row != 0 && column != 0)
        return &cellRecords;
    if (row != 0)
        return &rowRecords;
    if (column != 0)
        return &columnRecords;
    return nullptr;
}

TSheetCell *TSheetAppData::GetRecord(int row, int column, bool create)
{
    if (row < 0 || column < 0 || row > SheetRowCount || column > SheetColumnCount)
        return nullptr;
    // A caller that asks for creation is about to change the record, so cached values are dropped
    // even when the record already exists.
    if (create)
        ClearValueCache();
    TSheetCellTable *table = TableFor(row, column);
    if (!table)
        return &whole;
    return table->Find(row, column, create ? this : nullptr);
}

void TSheetAppData::RemoveRecord(int row, int column)
{
    TSheetCellTable *table = TableFor(row, column);
    if (!table) {
        // The content is let go through SetContent before the assignment overwrites the field that
        // refers to it.
        whole.SetContent(nullptr);
        whole = TSheetCell::WholeSheet();
        ClearValueCache();
        return;
    }
    table->Remove(table->Find(row, column, nullptr), this);
}

void TSheetAppData::RemoveRange(int row1, int row2, int column1, int column2)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c)
            RemoveRecord(r, c);
}

bool TSheetAppData::ClearRangeContents(int row1, int row2, int column1, int column2)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            // Only the content goes; names, sizes and formats stay. A false result part-way leaves
            // the earlier positions already cleared.
            TSheetCell *record = GetRecord(r, c, true);
            if (!record)
                return false;
            record->SetContent(nullptr);
        }
    return true;
}

void TSheetAppData::ClearSheet()
{
    columnRecords.FreeAll();
    rowRecords.FreeAll();
    cellRecords.FreeAll();
    whole.SetContent(nullptr);
    whole = TSheetCell::WholeSheet();
    usedRows = 1;
    usedColumns = 1;
    ClearValueCache();
}

void TSheetAppData::FreeAll()
{
    columnRecords.FreeAll();
    rowRecords.FreeAll();
    cellRecords.FreeAll();
    whole.SetContent(nullptr);
    whole.content = g_emptyValue;
    std::free(evaluations);
    // With a null pointer and zero capacity, a later PushEvaluation can start again, as realloc
    // then acts like malloc.
    evaluations = nullptr;
    evaluationDepth = 0;
    evaluationCapacity = 0;
    // This also refreshes the chart windows through ClearValueCache, and it runs while the chart
    // arrays still stand.
    SetCacheCapacity(0);
    // The objects are released before the array that refers to them is freed.
    for (int i = 0; chartSources && i < chartCount; ++i)
        ReleaseObjectRef(chartSources[i]);
    std::free(chartSources);
    chartSources = nullptr;
    std::free(charts);
    charts = nullptr;
    chartCount = 0;
}

void TSheetAppData::RecomputeUsedRange()
{
    usedRows = 1;
    usedColumns = 1;
    // Row records carry column 0 and column records row 0, so each can raise only its own bound. A
    // cell at (5, 3) and a record for row 9 give 9 rows and 3 columns.
    for (const TSheetCellTable *table : {&columnRecords, &rowRecords, &cellRecords})
        for (int i = 0; i < table->count; ++i) {
            usedRows = std::max<int>(usedRows, table->records[i].row);
            usedColumns = std::max<int>(usedColumns, table->records[i].column);
        }
}

int TSheetAppData::ColumnWidth(int column)
{
    const TSheetCell *record = columnRecords.Find(0, column, nullptr);
    // A size of -1 passes the choice on, from the column to the sheet's default and then to a
    // fifth of the desktop; a width of 320 gives 64. A stored 0 is a real size and is returned.
    if (record && record->size != -1)
        return record->size;
    if (defaultColumnWidth != -1)
        return defaultColumnWidth;
    return g_desktop ? g_desktop->width / 5 : kFallbackColumnWidth;
}

int TSheetAppData::RowHeight(const TSheetCell *rowRecord) const
{
    // Explicit sizes come first, the row's before the sheet's default; a font decides only when
    // both are -1.
    if (rowRecord && rowRecord->size != -1)
        return rowRecord->size;
    if (defaultRowHeight != -1)
        return defaultRowHeight;
    if (rowRecord && rowRecord->font != -1)
        return GetFontHeight(rowRecord->font + 1);
    if (whole.font != -1)
        return GetFontHeight(whole.font);
    return GetFontHeight(g_system ? static_cast<int>(g_system->settings.fontSize) : 2);
}

bool TSheetAppData::GetSelection(int *row1, int *column1, int *row2, int *column2) const
{
    // The result is true for the lone cursor and false for a real selection. An anchor at (5, 2)
    // with a corner at (2, 4) gives rows 2..5 and columns 2..4.
    if (!selectionActive) {
        *row1 = *row2 = cursorRow;
        *column1 = *column2 = cursorColumn;
        return true;
    }
    *row1 = std::min(anchorRow, cornerRow);
    *row2 = std::max(anchorRow, cornerRow);
    *column1 = std::min(anchorColumn, cornerColumn);
    *column2 = std::max(anchorColumn, cornerColumn);
    return false;
}

namespace {

// Without a selection, one starts at (row, column) and the result is
// false. With one, the result is true and (row, column) becomes a corner
// that keeps a selection of whole rows (or columns) one.
bool KeptSelectionShape(TSheetAppData &d, int &row, int &column)
{
    if (!d.selectionActive) {
        d.anchorRow = d.cornerRow = row;
        d.anchorColumn = d.cornerColumn = column;
        d.selectionActive = 1;
        return false;
    }
    // A 0 at either end marks whole rows or columns and is forced onto the new position: with
    // whole columns selected, (7, 6) becomes (0, 6). In a selection of cells a 0 is raised to 1
    // instead, so (0, 4) becomes (1, 4).
    if (d.anchorColumn == 0 || d.cornerColumn == 0)
        column = 0;
    else if (column == 0)
        column = 1;
    if (d.anchorRow == 0 || d.cornerRow == 0)
        row = 0;
    else if (row == 0)
        row = 1;
    return true;
}

} // namespace

void TSheetAppData::ExtendSelection(int row, int column)
{
    row = Clamp(row, SheetRowCount);
    column = Clamp(column, SheetColumnCount);
    // When no selection was active, the helper has already put both ends here.
    if (!KeptSelectionShape(*this, row, column))
        return;
    cornerRow = row;
    cornerColumn = column;
}

void TSheetAppData::SetCursor(int row, int column, int how)
{
    row = Clamp(row, SheetRowCount);
    column = Clamp(column, SheetColumnCount);
    // The cursor takes the clamped position before the helper can force a 0 into it. With how at 0
    // the cursor stays and only the selection changes.
    if (how != 0) {
        cursorRow = row;
        cursorColumn = column;
    }
    if (!KeptSelectionShape(*this, row, column))
        return;
    // The anchor moves here and the corner stays, the reverse of ExtendSelection.
    anchorRow = row;
    anchorColumn = column;
}

bool TSheetAppData::InSelection(int row, int column) const
{
    // The cursor alone does not count as selected, although GetSelection reports its position.
    if (!selectionActive)
        return false;
    const bool allRows = anchorRow == -1, allColumns = anchorColumn == -1;
    const bool inRows = allRows || (row >= std::min(anchorRow, cornerRow) && row <= std::max(anchorRow, cornerRow));
    const bool inColumns =
        allColumns || (column >= std::min(anchorColumn, cornerColumn) && column <= std::max(anchorColumn, cornerColumn));
    return inRows && inColumns;
}

TVexaObj *TSheetAppData::SelectionReference() const
{
    if (!selectionActive)
        return nullptr;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    GetSelection(&r1, &c1, &r2, &c2);
    std::u16string text;
    auto corner = [&text](int row, int column) {
        char16_t letters[4];
        spreadsheet::ColumnLetters(column, letters);
        text += letters;
        // Row 0 adds no digits, so a selection of whole columns gives letters alone on both sides
        // of the colon.
        if (row > 0)
            for (char digit : std::to_string(row))
                text += static_cast<char16_t>(digit);
    };
    corner(r1, c1);
    text += u':';
    corner(r2, c2);
    TVexaObj *id = NewIdentifier(text.c_str(), static_cast<int>(text.size()), u'.');
    if (!id || IsErrorObject(id))
        return nullptr;
    TVexaObj *node = NewFunctionNode(id, nullptr, 0);
    if (!node || IsErrorObject(node)) {
        // Without a node to hold it, the identifier has to be released here.
        ReleaseObject(id);
        return nullptr;
    }
    RetainObject(node);
    return node;
}

TVexaObj *TSheetAppData::CacheFind(int row, int column) const
{
    // The key packs the column above 16 bits of row: row 3, column 2 gives 131075. The value found
    // is not retained for the caller, so it must be retained to outlast an eviction or a clearing.
    const std::int32_t key = row + column * 65536;
    for (int i = 0; i < cacheCount && cache; ++i)
        if (cache[i].key == key)
            return cache[i].value;
    return nullptr;
}

void TSheetAppData::CachePut(int row, int column, TVexaObj *value)
{
    // Errors and empty values are not cached, so CacheFind reports them as a miss.
    if (cacheCapacity == 0 || !value || IsErrorObject(value) || IsEmptyValue(value))
        return;
    if (!cache) {
        // The array is made on first use. If that fails, the value just goes uncached.
        cache = static_cast<TSheetCacheEntry *>(std::malloc(sizeof(TSheetCacheEntry) * cacheCapacity));
        if (!cache)
            return;
        cacheCount = 0;
        cacheNext = 0;
    }
    // Retaining comes before the eviction below, so a value survives even if it is the one being
    // evicted. The key is not looked up, so a position should be put only after CacheFind missed
    // it.
    RetainObject(value);
    const std::int32_t key = row + column * 65536;
    if (cacheCount < cacheCapacity) {
        cache[cacheCount++] = {key, value};
        return;
    }
    // A full cache is reused as a ring, oldest slot first: with a capacity of 4 the fifth value
    // replaces slot 0, and after slot 3 the index wraps to 0.
    ReleaseObjectRef(cache[cacheNext].value);
    cache[cacheNext] = {key, value};
    cacheNext = static_cast<std::uint8_t>((cacheNext + 1) % cacheCapacity);
}

void TSheetAppData::ClearValueCache()
{
    for (int i = 0; i < cacheCount && cache; ++i) {
        ReleaseObjectRef(cache[i].value);
        // No position has the key -1, as rows and columns are not negative.
        cache[i] = {-1, nullptr};
    }
    cacheCount = 0;
    cacheNext = 0;
    // Runs on each call, even when the cache was already empty.
    spreadsheet::RefreshChartWindows();
}

void TSheetAppData::SetCacheCapacity(int n)
{
    // The values must be released while the array still exists. The next CachePut allocates one of
    // the new capacity.
    ClearValueCache();
    std::free(cache);
    cache = nullptr;
    // The capacity is held in 8 bits, so 300 becomes 255; 0 turns caching off.
    cacheCapacity = static_cast<std::uint8_t>(std::clamp(n, 0, 255));
}

// True means that the evaluation must not go on: the position is already being evaluated, as when
// two cells refer to each other, or memory ran out. Nothing was pushed then, so nothing may be
// popped.
bool TSheetAppData::PushEvaluation(int row, int column)
{
    for (int i = 0; i < evaluationDepth; ++i)
        if (evaluations[i].row == row && evaluations[i].column == column)
            return true;
    if (evaluationDepth == evaluationCapacity) {
        const int capacity = evaluationCapacity + SheetEvaluationStep;
        // The result goes into its own pointer because a failed realloc leaves the old block valid
        // and still in use.
        auto *grown = static_cast<TSheetEvaluation *>(std::realloc(evaluations, sizeof(TSheetEvaluation) * capacity));
        if (!grown)
            return true;
        evaluations = grown;
        evaluationCapacity = capacity;
    }
    evaluations[evaluationDepth++] = {static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)};
    return false;
}

void TSheetAppData::PopEvaluation()
{
    if (evaluationDepth == 0)
        return;
    // Memory from a deep evaluation is given back only once the stack is empty. If the shrink
    // fails, the larger block and its capacity stay as they are.
    if (--evaluationDepth == 0 && evaluationCapacity > SheetEvaluationStep) {
        if (auto *shrunk = static_cast<TSheetEvaluation *>(
                std::realloc(evaluations, sizeof(TSheetEvaluation) * SheetEvaluationStep))) {
            evaluations = shrunk;
            evaluationCapacity = SheetEvaluationStep;
        }
    }
}

void TSheetAppData::ClearEvaluationStack() { TruncateEvaluations(0); }

void TSheetAppData::TruncateEvaluations(int depth)
{
    // Unwinds to a depth noted earlier, through PopEvaluation so that the block shrinks too. A
    // depth at or above the current one changes nothing, and a negative one counts as 0.
    while (evaluationDepth > std::max(depth, 0))
        PopEvaluation();
}
