// Sorting the rows of a list-mode table by an x column or by a function
// column. Each row's key is computed once (a function key in one evaluation
// context, undefined once that context failed), then the rows are ordered
// stably: undefined keys first in both directions.
#include "Tamsk/ui/num_view.h"

#include "Tamsk/numbers/real_compare.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Gives the order of two sort keys as negative, zero or positive. Undefined operands are settled
// before direction is applied, which is why direction cannot move them. With direction -1,
// comparing 2 with 5 gives -1 and 2 comes first; with direction 1 it gives 1 and 2 comes after 5.
int CompareNumReals(const TBcdReal &a, const TBcdReal &b, int direction)
{
    const bool aUndefined = a.kind == KindUndefined, bUndefined = b.kind == KindUndefined;
    if (aUndefined)
        return bUndefined ? 0 : -1;
    if (bUndefined)
        return 1;
    if (EqualReal(&a, &b))
        return 0;
    return LessReal(&a, &b) ? direction : -direction;
}

void ABCNumView::Sort(bool ascending)
{
    if (!range || range->mode != kNumModeList || !range->listValues)
        return;
    const int per = std::max(1, GetValuesPerRow());
    const int rows = ListRowCount();
    if (rows < 2)
        return;
    const int direction = ascending ? -1 : 1;
    const bool byFunction = selectedColumn >= 1;
    // Columns from 1 up are functions, while the x columns are numbered so that the last one is 0.
    // With two values per row, column -1 gives key 0 and column 0 gives key 1.
    const int key = byFunction ? selectedColumn - 1 : per + selectedColumn - 1;
    struct TRowKey {
        TBcdReal key;
        int row;
    };
    std::vector<TRowKey> keys;
    std::vector<TCompactReal> sorted;
    // Both buffers are allocated before anything is changed, so running out of memory leaves the
    // list in its old order.
    try {
        keys.resize(std::size_t(rows));
        sorted.resize(std::size_t(rows) * std::size_t(per));
    } catch (const std::bad_alloc &) {
        return;
    }
    TNumEvalContext context;
    for (int r = 0; r < rows; ++r) {
        keys[std::size_t(r)].row = r;
        TBcdReal &k = keys[std::size_t(r)].key;
        if (!byFunction) {
            k = range->ListValue(r * per + std::clamp(key, 0, per - 1));
            continue;
        }
        const TBcdReal x = range->ListValue(r * per);
        if (context.failed || key >= GetFunctionColumnCount()) {
            k = RealUndefined;
            continue;
        }
        k = cellValue ? cellValue(this, key, x, context) : GetFunctionCellValue(key, x, context);
        if (k.kind == KindUndefined)
            context.failed = true;
        if (context.failed)
            k = RealUndefined;
    }
    context.Close();
    std::stable_sort(keys.begin(), keys.end(), [direction](const TRowKey &a, const TRowKey &b) {
        return CompareNumReals(a.key, b.key, direction) < 0;
    });
    // Rows move whole and in their stored compact form, so the values beside the key stay with it.
    // They are gathered in a second buffer because the list is still being read.
    for (int i = 0; i < rows; ++i)
        std::memcpy(&sorted[std::size_t(i) * std::size_t(per)], range->listValues + std::size_t(keys[std::size_t(i)].row) * per,
                    sizeof(TCompactReal) * std::size_t(per));
    std::memcpy(range->listValues, sorted.data(), sizeof(TCompactReal) * sorted.size());
    flags |= kFlagNeedsRepaint;
}
