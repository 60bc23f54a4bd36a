/*
 * Fills one side of an analysis from an object and summarises columns. An object is tried as a
 * column name, then as a plain real, and only then evaluated. The owned flag records whether the
 * side holds its own array or borrows a column's, and clearing a side relies on it to decide what
 * to free.
 */
#include "Tamsk/apps/stats/core/stat_analysis_core.h"

#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/apps/stats/core/stat_list_reals.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/statistics/one_var_stats.h"

#include <cstdlib>

namespace {

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

// Column index of a text "<letter>0".."<letter>9" (0 is index 9); -1 otherwise.
int ColumnOfText(const char16_t *text, char16_t letter)
{
    // The tests run left to right and stop at the first mismatch, so a text of one character ends
    // at its terminator and text[2] is not read.
    if (!text || text[0] != letter || text[1] < u'0' || text[1] > u'9' || text[2] != 0)
        return -1;
    // Digits 1 to 9 give indexes 0 to 8, and 0 comes last: with letter D, "D1" is 0, "D9" is 8 and
    // "D0" is 9.
    return text[1] == u'0' ? 9 : text[1] - u'1';
}

struct TColumnPairs {
    const TStatColumn *column;
    StatPair pair;
};

// Hands the statistics routine one column element at a time, unpacked into both halves of the
// pair. The same pair is reused, so each call overwrites the previous result.
const StatPair *ColumnPair(void *, void *data, std::int32_t, std::int32_t index)
{
    auto &p = *static_cast<TColumnPairs *>(data);
    UnpackCompactReal(p.column->elements[index], &p.pair.first);
    p.pair.second = p.pair.first;
    return &p.pair;
}

} // namespace

void StatClearSide(const TStatSide &side)
{
    // A borrowed column array lacks the owned flag and must not be freed here, since the column
    // still uses it. The count is left as it was.
    if (side.dataFlags & side.owned)
        std::free(side.values);
    side.values = nullptr;
    side.dataFlags = static_cast<std::uint16_t>(side.dataFlags & ~(side.owned | side.single));
}

TErrorCode StatSingleSide(const TStatSide &side, const TBcdReal &value)
{
    auto *one = static_cast<TCompactReal *>(std::malloc(sizeof(TCompactReal)));
    if (!one)
        return ErrInsufficientMemory;
    one[0] = PackCompactReal(&value);
    side.values = one;
    side.dataFlags = static_cast<std::uint16_t>(side.dataFlags | side.owned | side.single);
    side.count = 1;
    return ErrNone;
}

TErrorCode StatEvaluateSide(const TStatColumn *columns, char16_t letter, TVexaObj *obj, const TStatSide &side,
                            bool realResultIsSingle)
{
    char16_t *text = ObjectToNewTextStd(obj);
    const int column = ColumnOfText(text, letter);
    std::free(text);
    if (column >= 0) {
        // The side points into the column itself and gets no owned flag. This is why it must be
        // cleared beforehand: a leftover owned flag would make the next clearing free the column's
        // array.
        side.values = columns[column].elements;
        side.count = columns[column].count;
        return ErrNone;
    }
    TBcdReal value{};
    if (GetRealValue(obj, &value))
        return StatSingleSide(side, value);
    TVexaObj *result = EvalObject(obj);
    TErrorCode code = ErrNone;
    if (IsErrorObject(result)) {
        code = ErrorObjectCode(result);
        // An error object whose code counts as success still means there is no usable value, so it
        // is turned into a real error.
        if (!Failed(code))
            code = ErrInvalidInput;
    } else if (realResultIsSingle && GetRealValue(result, &value)) {
        // An expression of one real counts as one item.
        ReleaseObject(result);
        return StatSingleSide(side, value);
    } else if (!IsObjectOfType(result, ObjList)) {
        code = ErrInvalidInput;
    } else {
        TCompactReal *items = nullptr;
        std::uint32_t n = 0;
        code = StatListReals(result, &items, &n);
        if (code == ErrNone) {
            // The side takes over the array only on success; on failure its values, flags and
            // count stay untouched.
            side.values = items;
            side.dataFlags = static_cast<std::uint16_t>(side.dataFlags | side.owned);
            side.count = n;
        }
    }
    // Reached by the list and error paths alike; the single real path has already released the
    // result before returning.
    ReleaseObject(result);
    return code;
}

std::uint32_t StatColumnItemCount(const TStatColumn *columns, int column)
{
    return column >= 0 && column < StatColumnCount ? columns[column].count : 0;
}

bool StatColumnSummary(const TStatColumn *columns, int column, TBcdReal *mean, TBcdReal *sampleSd,
                       std::uint32_t *count)
{
    if (column < 0 || column >= StatColumnCount || columns[column].count == 0)
        return false;
    TColumnPairs pairs{&columns[column], {}};
    TBcdReal n{};
    const TErrorCode code =
        OneVarStats(nullptr, &pairs, static_cast<std::int32_t>(columns[column].count), ColumnPair, MomentFirst,
                    nullptr, nullptr, mean, sampleSd, nullptr, nullptr, nullptr, nullptr, nullptr, &n);
    *count = columns[column].count;
    // Too little data for the full statistics still counts as a summary, although Failed would
    // reject that code. The count comes from the column, not from the routine.
    return !Failed(code) || code == ErrInsufficientStatData;
}
