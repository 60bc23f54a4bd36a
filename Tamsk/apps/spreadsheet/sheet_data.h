// The data of one sheet: three sorted record tables (column records with
// row 0, row records with column 0, cell records), the whole-sheet record,
// the used range, cursor and selection, the evaluation stack that detects
// reference cycles and the small ring that caches cell values between two
// changes. Only rows, columns and cells that carry something have a record.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_cell.h"

#include <cstdint>

// A table of records ordered by row, then column, without duplicates. Its
// capacity grows and shrinks by 10 records; count and capacity are 16-bit,
// so a table holds at most 65,530 records.
inline constexpr int SheetTableStep = 10;
inline constexpr int SheetTableLimit = 65530;

struct TSheetCellTable {
    std::uint16_t count = 0;
    std::uint16_t capacity = 0;
    TSheetCell *records = nullptr;

    // The record at (row, column). When missing and a sheet is given, a new
    // record is inserted at its sorted place (raising the sheet's used range
    // for a cell record); null when the table is full or memory runs out.
    TSheetCell *Find(int row, int column, TSheetAppData *sheet);
    // Releases the record's content and takes it out; the value cache is
    // cleared. A record outside the table does nothing.
    void Remove(TSheetCell *record, TSheetAppData *sheet);
    // Records stay once created: nothing is taken out here.
    void RemoveIfEmpty(TSheetCell *record, TSheetAppData *sheet) { (void)record, (void)sheet; }
    // Releases every content and frees the array.
    void FreeAll();
    bool Holds(const TSheetCell *record) const { return record && record >= records && record < records + count; }
};

struct TSheetEvaluation {
    std::uint16_t row;
    std::uint16_t column;
};

struct TSheetCacheEntry {
    std::int32_t key;      // row + column * 65536, -1 when free
    TVexaObj *value;       // holds one reference
};

// Bits of the modes byte.
inline constexpr std::uint8_t SheetModeGoDown = 0x1;
inline constexpr std::uint8_t SheetModeChanged = 0x2;
inline constexpr int SheetDefaultCacheCapacity = 100;
inline constexpr int SheetEvaluationStep = 16;
inline constexpr int SheetChartLimit = 20;

struct TSheetAppData {
    // View and cursor; row or column 0 name a whole column or row.
    std::int32_t topRow = 1;
    std::int32_t leftColumn = 1;
    std::int32_t cursorRow = 1;
    std::int32_t cursorColumn = 1;
    std::int32_t anchorRow = 0;
    std::int32_t anchorColumn = 0;
    std::int32_t cornerRow = 0;
    std::int32_t cornerColumn = 0;
    std::uint8_t selectionActive = 0;
    TSheetCell whole = TSheetCell::WholeSheet();
    std::int32_t usedRows = 1;
    std::int32_t usedColumns = 1;
    TSheetCellTable columnRecords;
    TSheetCellTable rowRecords;
    TSheetCellTable cellRecords;
    std::int32_t defaultColumnWidth = -1;
    std::int32_t defaultRowHeight = -1;
    std::int32_t evaluationDepth = 0;
    std::int32_t evaluationCapacity = 0;
    TSheetEvaluation *evaluations = nullptr;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::uint8_t modes = SheetModeGoDown;
    TSheetCacheEntry *cache = nullptr;
    std::uint8_t cacheCapacity = SheetDefaultCacheCapacity;
    std::uint8_t cacheCount = 0;
    std::uint8_t cacheNext = 0;
    void *charts = nullptr;          // chart records (std::malloc), 216 bytes each
    TVexaObj **chartSources = nullptr;   // each chart's data source (one reference) or null
    std::uint16_t chartCount = 0;
    std::uint16_t currentChart = 0;
    std::uint16_t secondChart = 0;

    TSheetAppData() = default;
    ~TSheetAppData() { FreeAll(); }
    TSheetAppData(const TSheetAppData &) = delete;
    TSheetAppData &operator=(const TSheetAppData &) = delete;

    // The table that holds records at (row, column); null for (0, 0).
    TSheetCellTable *TableFor(int row, int column);
    // The record at (row, column): the cell, row or column record, or the
    // whole-sheet record for (0, 0). With create, the value cache is
    // cleared first and a missing record is inserted (null when refused).
    TSheetCell *GetRecord(int row, int column, bool create);
    void RemoveRecord(int row, int column);
    void RemoveRange(int row1, int row2, int column1, int column2);
    // Contents go, formats stay; records are created where missing. False
    // when a record could not be made (positions before it are cleared).
    bool ClearRangeContents(int row1, int row2, int column1, int column2);
    void ClearSheet();
    // Everything the sheet holds: contents of every record (the whole
    // sheet's too), the tables, the evaluation stack, the cache and the
    // charts.
    void FreeAll();
    void RecomputeUsedRange();
    int GetUsedRowCount() const { return usedRows; }
    int GetUsedColumnCount() const { return usedColumns; }
    // Pixels of a column and of a row (row record or null).
    int ColumnWidth(int column);
    int RowHeight(const TSheetCell *rowRecord) const;

    // Selection and cursor. GetSelection answers false with the normalised
    // selection, true with the cursor cell as both corners.
    bool GetSelection(int *row1, int *column1, int *row2, int *column2) const;
    void ExtendSelection(int row, int column);
    void SetCursor(int row, int column, int how);
    bool InSelection(int row, int column) const;
    // The reference text of the selection as a call of a new identifier;
    // null without a selection.
    TVexaObj *SelectionReference() const;

    // Value cache.
    TVexaObj *CacheFind(int row, int column) const;
    void CachePut(int row, int column, TVexaObj *value);
    void ClearValueCache();
    void SetCacheCapacity(int n);

    // Evaluation stack: true (nothing pushed) when the position is on it.
    // A pop of an empty stack does nothing.
    bool PushEvaluation(int row, int column);
    void PopEvaluation();
    void ClearEvaluationStack();
    // Back to an earlier depth (never deeper than now).
    void TruncateEvaluations(int depth);
};

// SetCursor's how: bit 0 moves the cursor, bit 1 scrolls it into view.
inline constexpr int SheetCursorMove = 0x1;
inline constexpr int SheetCursorScroll = 0x2;
