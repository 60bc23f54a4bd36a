/*
 * Compares cell values of mixed kinds and sorts the rows of a range by one column. SortSheetRange
 * evaluates the key cells first, orders them with CompareSheetValues, and turns the result into a
 * map from old row to new row. It then renumbers the cell records in place, shifts the relative
 * references of moved formulas, and puts the table back into row and column order. The used range
 * and the value cache are brought up to date last, once the records are settled.
 */
#include "Tamsk/apps/spreadsheet/sheet_sort.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_variables.h"

#include <cmath>

#include <algorithm>
#include <vector>

namespace {

// Lists deeper than this compare equal below it.
constexpr int kListDepthLimit = 32;

// The numeric order is the sort order between kinds, so moving an entry changes how sheets sort.
enum TValueRank : int { RankMissing, RankReal, RankString, RankList, RankOther };

TValueRank RankOf(const TVexaObj *v)
{
    if (IsEmptyValue(v))
        return RankMissing;
    // Integers and reals share a rank, so they are ordered together by value.
    if (IsObjectOfType(v, ObjReal) || IsObjectOfType(v, ObjInteger))
        return RankReal;
    if (IsObjectOfType(v, ObjString))
        return RankString;
    if (IsObjectOfType(v, ObjList))
        return RankList;
    return RankOther;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int CompareReals(const TVexaObj *a, const TVexaObj *b)
{
    TBcdReal x, y;
    if (!GetRealValue(a, &x) || !GetRealValue(b, &y))
        return 0;
    // Undefined reals follow every other real, so the order stays total.
    const bool nx = std::isnan(RealToDouble(&x)), ny = std::isnan(RealToDouble(&y));
    if (nx || ny)
        return Sign(int(nx) - int(ny));
    return LessReal(&x, &y) ? -1 : LessReal(&y, &x) ? 1 : 0;
}

int CompareStrings(const TVexaObj *a, const TVexaObj *b)
{
    const char16_t *x = StringText(a), *y = StringText(b);
    const int n = StringLength(a), m = StringLength(b);
    // Code units are compared, so B (66) comes before a (97). When one string begins the other,
    // the shorter comes first.
    for (int i = 0; i < n && i < m; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return Sign(n - m);
}

int Compare(const TVexaObj *a, const TVexaObj *b, int depth)
{
    const TValueRank ra = RankOf(a), rb = RankOf(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case RankReal: return CompareReals(a, b);
    case RankString: return CompareStrings(a, b);
    case RankList: {
        if (depth >= kListDepthLimit)
            return 0;
        const int n = ListCount(a), m = ListCount(b);
        // The first differing pair decides and length counts only after that: {1, 3} sorts after
        // {1, 2, 9}.
        for (int i = 0; i < n && i < m; ++i)
            if (const int c = Compare(ListItems(a)[i], ListItems(b)[i], depth + 1))
                return c;
        return Sign(n - m);
    }
    default: return 0;
    }
}

struct TSortRow {
    int row;
    // Held until the target map is built, then dropped there.
    TVexaObj *key;   // one reference
};

} // namespace

namespace spreadsheet {

int CompareSheetValues(const TVexaObj *a, const TVexaObj *b) { return Compare(a, b, 0); }

bool SortSheetRange(TSheetAppData &sheet, int row1, int column1, int row2, int column2, int key, bool descending)
{
    if (row1 > row2)
        std::swap(row1, row2);
    if (column1 > column2)
        std::swap(column1, column2);
    // Whole rows and columns, which carry 0 as a corner, are refused here.
    if (row1 < 1 || column1 < 1 || row2 > SheetRowCount || column2 > SheetColumnCount || key < column1 ||
        key > column2)
        return false;
    std::vector<TSortRow> rows;
    rows.reserve(row2 - row1 + 1);
    // The keys of one sort are read within one limit.
    {
        const CActionDeadline action(SystemEvalTimeLimit());
        // All keys are read before any record moves, because a key formula may depend on cells
        // inside the range.
        for (int r = row1; r <= row2; ++r)
            rows.push_back({r, EvaluateCell(r, key)});
    }
    std::stable_sort(rows.begin(), rows.end(), [descending](const TSortRow &a, const TSortRow &b) {
        const int c = CompareSheetValues(a.key, b.key);
        // Descending turns the comparison round instead of reversing the result, which would also
        // reverse rows with equal keys.
        return descending ? c > 0 : c < 0;
    });
    std::vector<int> target(row2 - row1 + 1);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // With keys 30, 10, 20 in rows 5 to 7 the sorted rows are 6, 7, 5, so target becomes 7, 5,
        // 6: old row 5 goes to row 7.
        target[rows[i].row - row1] = row1 + i;
        DropObjectRef(rows[i].key);
    }
    TSheetCellTable &table = sheet.cellRecords;
    for (int i = 0; i < table.count; ++i) {
        TSheetCell &cell = table.records[i];
        if (cell.row < row1 || cell.row > row2 || cell.column < column1 || cell.column > column2)
            continue;
        const int moved = target[cell.row - row1];
        const int distance = moved - cell.row;
        cell.row = static_cast<std::uint16_t>(moved);
        if (distance == 0 || !cell.HasContent() || !HasRelativeReference(cell.content, &sheet))
            continue;
        // ShiftReferences edits in place, so it gets a copy of its own and other holders of the
        // content see no change.
        TVexaObj *copy = CopyObject(cell.content);
        if (!copy || IsErrorObject(copy))
            continue;
        ShiftReferences(copy, distance, 0, &sheet);
        cell.SetContent(copy);
    }
    // Renumbering left the records out of order, and ReadTable refuses a stored table that is not
    // in row, then column order. Ties cannot occur, as each old row has its own target.
    std::sort(table.records, table.records + table.count, [](const TSheetCell &a, const TSheetCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    sheet.RecomputeUsedRange();
    // Values cached before the move may belong to cells that now hold something else.
    sheet.ClearValueCache();
    return true;
}

} // namespace spreadsheet
