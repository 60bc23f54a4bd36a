// Sorting the rows of a list-mode table by an x column or by a function
// column. Each row's key is computed once (a function key in one evaluation
// context, undefined once that context failed), then the rows are ordered
// stably: undefined keys first in both directions.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/numbers/real/real_compare.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

namespace {

// The key column of a sort, an x column or a function column.
struct TSortKeys {
    ABCNumView *view;
    int per, key;
    bool byFunction;
    TNumEvalContext context;
};

TBcdReal SortKey(void *source, int row)
{
    TSortKeys &s = *static_cast<TSortKeys *>(source);
    ABCNumView &v = *s.view;
    if (!s.byFunction)
        return v.range->ListValue(row * s.per + std::clamp(s.key, 0, s.per - 1));
    const TBcdReal x = v.range->ListValue(row * s.per);
    if (s.context.failed || s.key >= v.GetFunctionColumnCount())
        return RealUndefined;
    TBcdReal k = v.cellValue ? v.cellValue(&v, s.key, x, s.context) : v.GetFunctionCellValue(s.key, x, s.context);
    if (k.kind == KindUndefined)
        s.context.failed = true;
    if (s.context.failed)
        k = RealUndefined;
    return k;
}

} // namespace

void ABCNumView::SortListRows(int per, bool ascending, TBcdReal (*keyOf)(void *source, int row), void *source)
{
    const int rows = ListRowCount();
    struct TRowKey {
        TBcdReal key;
        int row;
    };
    std::vector<TRowKey> keys;
    std::vector<TCompactReal> sorted;
    try {
        keys.resize(std::size_t(rows));
        sorted.resize(std::size_t(rows) * std::size_t(per));
    } catch (const std::bad_alloc &) {
        return;
    }
    for (int r = 0; r < rows; ++r)
        keys[std::size_t(r)] = TRowKey{keyOf(source, r), r};
    const int direction = ascending ? -1 : 1;
    std::stable_sort(keys.begin(), keys.end(), [direction](const TRowKey &a, const TRowKey &b) {
        return CompareNumReals(a.key, b.key, direction) < 0;
    });
    for (int i = 0; i < rows; ++i)
        std::memcpy(&sorted[std::size_t(i) * std::size_t(per)], range->listValues + std::size_t(keys[std::size_t(i)].row) * per,
                    sizeof(TCompactReal) * std::size_t(per));
    std::memcpy(range->listValues, sorted.data(), sizeof(TCompactReal) * sorted.size());
    flags |= kFlagNeedsRepaint;
}

void ABCNumView::Sort(bool ascending)
{
    if (!range || range->mode != kNumModeList || !range->listValues)
        return;
    const int per = std::max(1, GetValuesPerRow());
    if (ListRowCount() < 2)
        return;
    const bool byFunction = selectedColumn >= 1;
    TSortKeys keys{this, per, byFunction ? selectedColumn - 1 : per + selectedColumn - 1, byFunction, {}};
    SortListRows(per, ascending, SortKey, &keys);
    keys.context.Close();
}
