// The sorted record tables: binary search that checks the first and the
// last record before bisecting, insertion at the sorted place, removal.
#include "Tamsk/apps/spreadsheet/sheet_data.h"

#include "Tamsk/language/objects/objects.h"

#include <cstdlib>
#include <cstring>

namespace {

// Negative, 0 or positive as (row, column) sorts before, at or after the record.
int Compare(int row, int column, const TSheetCell &record)
{
    // The row decides before the column is looked at, so key (2, 9) against a record at (3, 1)
    // gives -1.
    if (row != record.row)
        return row < record.row ? -1 : 1;
    if (column != record.column)
        return column < record.column ? -1 : 1;
    return 0;
}

// If realloc fails, the old array and capacity stay as they were and the caller can give up
// without losing records. The capacity is not checked against count, so callers must never pass
// less than count.
bool Resize(TSheetCellTable &table, int capacity)
{
    if (capacity == 0) {
        std::free(table.records);
        table.records = nullptr;
        table.capacity = 0;
        return true;
    }
    auto *grown = static_cast<TSheetCell *>(std::realloc(table.records, sizeof(TSheetCell) * capacity));
    if (!grown)
        return false;
    table.records = grown;
    table.capacity = static_cast<std::uint16_t>(capacity);
    return true;
}

} // namespace

// With a null sheet this is a pure lookup. A returned pointer holds only until the next insertion
// or removal, since both move records.
TSheetCell *TSheetCellTable::Find(int row, int column, TSheetAppData *sheet)
{
    int at = 0;
    if (count > 0) {
        const int first = Compare(row, column, records[0]);
        if (first == 0)
            return &records[0];
        if (first > 0) {
            const int last = Compare(row, column, records[count - 1]);
            if (last == 0)
                return &records[count - 1];
            if (last > 0) {
                at = count;
            } else {
                // records[low] sorts before the key, records[high] after it.
                int low = 0, high = count - 1;
                while (high - low > 1) {
                    const int mid = low + (high - low) / 2;
                    const int c = Compare(row, column, records[mid]);
                    if (c == 0)
                        return &records[mid];
                    (c < 0 ? high : low) = mid;
                }
                // For rows 1, 3, 5 and key row 4, low ends at 1 and high at 2, so the new record
                // goes to index 2.
                at = low + 1;
            }
        }
    }
    if (!sheet || count >= SheetTableLimit)
        return nullptr;
    if (count == capacity && !Resize(*this, capacity + SheetTableStep))
        return nullptr;
    std::memmove(static_cast<void *>(&records[at + 1]), &records[at], sizeof(TSheetCell) * (count - at));
    records[at] = TSheetCell::New(row, column);
    ++count;
    // Records with row 0 or column 0 stand for whole columns or rows and do not widen the used
    // range.
    if (row != 0 && column != 0) {
        if (row > sheet->usedRows)
            sheet->usedRows = row;
        if (column > sheet->usedColumns)
            sheet->usedColumns = column;
    }
    return &records[at];
}

void TSheetCellTable::Remove(TSheetCell *record, TSheetAppData *sheet)
{
    if (!Holds(record))
        return;
    // The position is copied first because the memmove below overwrites this slot.
    const int row = record->row, column = record->column;
    record->SetContent(nullptr);
    const auto at = record - records;
    std::memmove(static_cast<void *>(&records[at]), &records[at + 1], sizeof(TSheetCell) * (count - at - 1));
    --count;
    // Shrinking waits until more than one step is spare, which still leaves a free slot
    // afterwards. Alternating insertions and removals therefore do not reallocate each time.
    if (capacity - count > SheetTableStep)
        Resize(*this, capacity - SheetTableStep);
    if (!sheet)
        return;
    // Only a record on the edge of the used range can make it smaller.
    if (row != 0 && column != 0 && (row >= sheet->usedRows || column >= sheet->usedColumns))
        sheet->RecomputeUsedRange();
    sheet->ClearValueCache();
}

void TSheetCellTable::FreeAll()
{
    for (int i = 0; i < count; ++i)
        records[i].SetContent(nullptr);
    std::free(records);
    records = nullptr;
    count = 0;
    capacity = 0;
}
