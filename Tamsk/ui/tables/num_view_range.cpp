/*
 * Keeps the settings and the owned value list of a numeric table, and converts that list to and
 * from calculator list objects. Insertion grows the block through ResizeList and then shifts the
 * tail, while erasure shifts the tail first and shrinks afterwards, so no value is cut off before
 * it has moved. SetNumIndep builds a complete new array before it touches the range, and the old
 * array is freed only once every item has been accepted.
 */
#include "Tamsk/ui/tables/num_view_range.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdlib>
#include <cstring>

void TNumViewRange::Init(int columns, const TBcdReal &previous)
{
    start = RealZero;
    step = RealOne;
    IntToReal(4, &zoomFactor);
    previousStart = previous;
    previousStep = RealOne;
    mode = kNumModeComputed;
    firstColumn = 0;
    columnCount = columns;
    listCount = 0;
    listValues = nullptr;
    synced = false;
}

TNumRangeSettings TNumViewRange::Settings() const
{
    // The order of the reals and words is the one SetSettings reads back by index, so the two must
    // be changed together.
    return {{start, step, zoomFactor, previousStart, previousStep}, {mode, firstColumn, columnCount}};
}

void TNumViewRange::SetSettings(const TNumRangeSettings &settings)
{
    start = settings.reals[0];
    step = settings.reals[1];
    zoomFactor = settings.reals[2];
    previousStart = settings.reals[3];
    previousStep = settings.reals[4];
    mode = settings.words[0];
    firstColumn = settings.words[1];
    columnCount = settings.words[2];
}

void TNumViewRange::FreeList()
{
    std::free(listValues);
    listValues = nullptr;
    listCount = 0;
}

bool TNumViewRange::ResizeList(int count)
{
    if (count < 0)
        return false;
    if (count == 0) {
        FreeList();
        return true;
    }
    void *grown = std::realloc(listValues, sizeof(TCompactReal) * std::size_t(count));
    if (!grown)
        return false;
    listValues = static_cast<TCompactReal *>(grown);
    // realloc leaves the added part uninitialised. Growing from 3 to 5 zeroes slots 3 and 4; when
    // the list shrinks, the loop makes no pass.
    for (int i = listCount; i < count; ++i)
        listValues[i] = 0;
    listCount = count;
    return true;
}

bool TNumViewRange::InsertListValues(int index, int n)
{
    if (index < 0 || index > listCount || n <= 0)
        return false;
    // ResizeList updates listCount, so the old count is kept to size the tail. With 5 values,
    // index 2 and n 3, slots 2 to 4 move to 5 to 7 and slots 2 to 4 become 0.
    const int old = listCount;
    if (!ResizeList(old + n))
        return false;
    std::memmove(listValues + index + n, listValues + index, sizeof(TCompactReal) * std::size_t(old - index));
    for (int i = 0; i < n; ++i)
        listValues[index + i] = 0;
    return true;
}

bool TNumViewRange::EraseListValues(int index, int n)
{
    if (index < 0 || n <= 0 || index + n > listCount)
        return false;
    std::memmove(listValues + index, listValues + index + n,
                 sizeof(TCompactReal) * std::size_t(listCount - index - n));
    // An emptied list goes through FreeList because its pointer must be null, which realloc with
    // size 0 does not guarantee.
    if (listCount - n == 0) {
        FreeList();
        return true;
    }
    // Shrinking cannot fail in a way that matters: the old block stays valid.
    if (void *shrunk = std::realloc(listValues, sizeof(TCompactReal) * std::size_t(listCount - n)))
        listValues = static_cast<TCompactReal *>(shrunk);
    listCount -= n;
    return true;
}

TBcdReal TNumViewRange::ListValue(int i) const
{
    if (i < 0 || i >= listCount || !listValues)
        return RealEmptyMarker;
    TBcdReal value{};
    UnpackCompactReal(listValues[i], &value);
    return value;
}

// ---- NumIndep ------------------------------------------------------------------------

TVexaObj *GetNumIndep(const TNumViewRange &range, bool pairs)
{
    const int perRow = pairs ? 2 : 1;
    // With pairs, an odd value at the end makes no row: 5 values give 2 rows.
    const int rows = range.listCount / perRow;
    TVexaObj *list = NewList(rows);
    if (IsErrorObject(list))
        return list;
    for (int r = 0; r < rows; ++r) {
        TVexaObj *item = pairs ? NewVectorFromCompact(range.listValues + 2 * r, 2)
                               : NewRealFromCompact(range.listValues[r]);
        // The partly filled list is released before leaving, and a null item is turned into a
        // memory error so that the caller gets an error object.
        if (!item || IsErrorObject(item)) {
            ReleaseObject(list);
            return item ? item : ErrorObject(ErrInsufficientMemory);
        }
        ListReplaceItem(list, r, item);
    }
    return list;
}

namespace {

// Both elements of a 1 x 2 real matrix (or two-element vector).
bool ReadPair(const TVexaObj *item, TCompactReal out[2])
{
    if (!IsObjectOfType(item, ObjMatrix))
        return false;
    const TVexaMatrice *m = MatrixOf(item);
    if ((m->head.type & MatrixComplexBit) || m->rows != 1 || m->columns != 2)
        return false;
    out[0] = MatrixWords(m)[0];
    out[1] = MatrixWords(m)[1];
    return true;
}

} // namespace

TVexaObj *SetNumIndep(TNumViewRange &range, const TVexaObj *list, bool pairs)
{
    if (!IsObjectOfType(list, ObjList))
        return ErrorObject(ErrInvalidInput);
    const int count = ListCount(list);
    const int perRow = pairs ? 2 : 1;
    // Stays null for an empty list, which then clears the range and keeps the rule of a null
    // pointer at count 0.
    TCompactReal *values = nullptr;
    if (count > 0) {
        values = static_cast<TCompactReal *>(std::malloc(sizeof(TCompactReal) * std::size_t(count) * perRow));
        if (!values)
            return ErrorObject(ErrInsufficientMemory);
    }
    for (int i = 0; i < count; ++i) {
        const TVexaObj *item = ListItems(list)[i];
        bool ok;
        if (pairs) {
            // Pair i fills slots 2i and 2i + 1, so item 3 goes to slots 6 and 7.
            ok = ReadPair(item, values + 2 * i);
        } else {
            TBcdReal value{};
            ok = GetRealValue(item, &value);
            values[i] = PackCompactReal(&value);
        }
        if (!ok) {
            std::free(values);
            return ErrorObject(ErrInvalidInput);
        }
    }
    // Only the values and their count are replaced; the mode and the scroll position stay as they
    // were.
    std::free(range.listValues);
    range.listValues = values;
    range.listCount = count * perRow;
    return nullptr;
}
