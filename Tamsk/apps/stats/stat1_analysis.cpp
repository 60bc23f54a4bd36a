/*
 * Turns the expressions of the analyses into arrays of reals and edits the slots, plot types and
 * check marks behind them. EvaluateAll runs EvaluateAnalysis on the analyses in turn, which calls
 * EvaluateExpr for the data, then for the frequency, and reconciles their counts. An array is
 * either owned by the analysis, as a flag records, or borrowed from a column. The setters drop a
 * slot's cached text when they change it, and an analysis can be checked only while its data slot
 * is filled.
 */
#include "Tamsk/apps/stats/stat1_analysis.h"

#include "Tamsk/apps/stats/stat_list_reals.h"
#include "Tamsk/apps/stats/stat_reentry.h"

#include "Tamsk/apps/stats/stat1_texts.h"
#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/language/printer.h"
#include "Tamsk/numbers/one_var_stats.h"
#include "Tamsk/numbers/real_compare.h"
#include "Tamsk/numbers/real_convert.h"

#include <cstdlib>

namespace stat1 {

namespace {

// Column index of a text "D0".."D9" (D0 is index 9); -1 otherwise.
int ColumnOfText(const char16_t *text)
{
    // The text must be exactly two characters: D1 gives 0, D9 gives 8 and D0 gives 9, while D10 or
    // D1+1 gives -1.
    if (!text || text[0] != u'D' || text[1] < u'0' || text[1] > u'9' || text[2] != 0)
        return -1;
    return text[1] == u'0' ? 9 : text[1] - u'1';
}

TCompactReal *&Side(TStat1Analysis &a, int which) { return which == 1 ? a.data : a.freq; }

bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

// A new one-item array.
TCompactReal *Single(const TBcdReal &value)
{
    auto *one = static_cast<TCompactReal *>(std::malloc(sizeof(TCompactReal)));
    if (one)
        one[0] = PackCompactReal(&value);
    return one;
}

struct TColumnPairs {
    const TStatColumn *column;
    StatPair pair;
};

const StatPair *ColumnPair(void *, void *data, std::int32_t, std::int32_t index)
{
    auto &p = *static_cast<TColumnPairs *>(data);
    UnpackCompactReal(p.column->elements[index], &p.pair.first);
    p.pair.second = p.pair.first;
    return &p.pair;
}

} // namespace

TErrorCode EvaluateExpr(TStat1VarAppData &data, TVexaObj *obj, TStat1Analysis &analysis, int which, bool useDefault)
{
    const std::uint16_t owned = which == 1 ? DataOwned : FreqOwned;
    const std::uint16_t single = which == 1 ? DataSingle : FreqSingle;
    TCompactReal *&side = Side(analysis, which);
    // The flag must be tested before it is cleared below; a borrowed column array has no flag and
    // is only let go.
    if (analysis.dataFlags & owned)
        std::free(side);
    side = nullptr;
    analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags & ~(owned | single));
    TBcdReal value{};
    if (!obj) {
        if (!useDefault)
            return ErrInvalidInput;
        IntToReal(1, &value);
    } else {
        char16_t *text = ObjectToNewTextStd(obj);
        const int column = ColumnOfText(text);
        std::free(text);
        if (column >= 0) {
            // The column's own array is borrowed, neither copied nor marked as owned, so it must
            // not be freed through the analysis and is valid only while the column keeps it.
            side = data.columns[column].elements;
            analysis.count = data.columns[column].count;
            return ErrNone;
        }
        if (!GetRealValue(obj, &value)) {
            TVexaObj *result = EvalObject(obj);
            TErrorCode code = ErrNone;
            if (IsErrorObject(result)) {
                code = ErrorObjectCode(result);
                if (!Failed(code))
                    code = ErrInvalidInput;
            } else if (GetRealValue(result, &value)) {
                // An expression of one real counts as one item.
                ReleaseObject(result);
                side = Single(value);
                if (!side)
                    return ErrInsufficientMemory;
                analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags | owned | single);
                analysis.count = 1;
                return ErrNone;
            } else if (!IsObjectOfType(result, ObjList)) {
                code = ErrInvalidInput;
            } else {
                // A list hands over an array of n items, freed later through the owned flag. Even
                // a list of one item is not marked single, so it does not stretch to match a
                // longer side.
                TCompactReal *items = nullptr;
                std::uint32_t n = 0;
                code = StatListReals(result, &items, &n);
                if (code == ErrNone) {
                    side = items;
                    analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags | owned);
                    analysis.count = n;
                }
            }
            ReleaseObject(result);
            return code;
        }
    }
    side = Single(value);
    if (!side)
        return ErrInsufficientMemory;
    analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags | owned | single);
    analysis.count = 1;
    return ErrNone;
}

bool HasFrequency(TStat1VarAppData &data, int analysis)
{
    return UsesFrequency(data.analyses[analysis].plotType) && data.Slot(analysis, 1).GetObject() != nullptr;
}

TErrorCode EvaluateAnalysis(TStat1VarAppData &data, int i)
{
    TStat1Analysis &a = data.analyses[i];
    TVexaObj *values = data.Slot(i, 0).GetObject();
    // An unchecked analysis loses its evaluated data without an error; a checked one with no data
    // expression is an error.
    if (!values || !data.Checked(i)) {
        ClearAnalysisData(a);
        return data.Checked(i) ? ErrInsufficientStatData : ErrNone;
    }
    TErrorCode code = EvaluateExpr(data, values, a, 1, false);
    if (Failed(code)) {
        ClearAnalysisData(a);
        return code;
    }
    // EvaluateExpr overwrites count on each call, so the data count is saved before the frequency
    // is evaluated.
    const std::uint32_t nd = a.count;
    TVexaObj *freq = UsesFrequency(a.plotType) ? data.Slot(i, 1).GetObject() : nullptr;
    code = EvaluateExpr(data, freq, a, 2, true);
    if (Failed(code)) {
        ClearAnalysisData(a);
        return code;
    }
    const std::uint32_t nf = a.count;
    // Counts must agree unless one side is single. Five values with an empty frequency slot give
    // nd 5 and nf 1, and the count becomes 5; five values against a list of three frequencies are
    // a mismatch.
    if (nd != 0 && (nd == nf || (a.dataFlags & (DataSingle | FreqSingle)))) {
        a.count = nd > nf ? nd : nf;
        return ErrNone;
    }
    ClearAnalysisData(a);
    return nd != 0 ? ErrStatDataSizeMismatch : ErrInsufficientStatData;
}

TErrorCode EvaluateAll(TStat1VarAppData &data, int *failing)
{
    *failing = -1;
    // Evaluating an expression can lead back here. The guard lasts until the function returns, and
    // a nested entry ends as a circular reference with *failing still -1.
    const TAnalysisReentry<TStat1VarAppData> reentry(data);
    if (!reentry.Entered())
        return ErrCircularReference;
    for (int i = 0; i < AnalysisCount; ++i) {
        const TErrorCode code = EvaluateAnalysis(data, i);
        if (Failed(code)) {
            *failing = i;
            return code;
        }
    }
    return ErrNone;
}

bool SetExpr(TStat1VarAppData &data, int analysis, int j, TVexaObj *obj)
{
    TExprDef &slot = data.Slot(analysis, j);
    DropText(data, analysis, j);
    if (!obj) {
        slot.Clear();
        data.SetChecked(analysis, false);
        return true;
    }
    if (!IsDefinitionObject(obj) || slot.SetObject(obj))
        return false;
    // The data slot alone decides: storing a frequency for an analysis without data leaves it
    // unchecked.
    data.SetChecked(analysis, data.Slot(analysis, 0).GetObject() != nullptr);
    return true;
}

bool SetExprText(TStat1VarAppData &data, int analysis, int j, const char16_t *text)
{
    const char16_t *errorPosition = nullptr;
    TVexaObj *parsed = ParseText(text, &errorPosition, nullptr, nullptr, nullptr, false, true);
    if (!parsed || IsErrorObject(parsed)) {
        ReleaseObject(parsed);
        return false;
    }
    // Holds the object through SetExpr; ReleaseObjectRef gives this reference back whether or not
    // the object was stored.
    RetainObject(parsed);
    const bool stored = SetExpr(data, analysis, j, parsed);
    ReleaseObjectRef(parsed);
    return stored;
}

void ResetData(TStat1VarAppData &data, int analysis)
{
    if (analysis == 0)
        SetExprText(data, 0, 0, u"D1");
    else
        SetExpr(data, analysis, 0, nullptr);
}

bool SetFrequency(TStat1VarAppData &data, int analysis, TVexaObj *obj)
{
    TStat1Analysis &a = data.analyses[analysis];
    if (!UsesFrequency(a.plotType))
        return false;
    TExprDef &slot = data.Slot(analysis, 1);
    // The old frequency goes before the new one is tested, so a refused object leaves the slot
    // empty.
    slot.Clear();
    DropText(data, analysis, 1);
    ClearAnalysisData(a);
    if (!obj || IsErrorObject(obj))
        return true;
    TBcdReal value{};
    // A frequency of exactly 1 is not stored, because an empty slot already means 1. The integer
    // test keeps out reals that only round to 1 as a double.
    if (GetRealValue(obj, &value) && IsIntegerReal(&value) && RealToDouble(&value) == 1)
        return true;
    return IsDefinitionObject(obj) && !slot.SetObject(obj);
}

void SetPlotType(TStat1VarAppData &data, int analysis, int type)
{
    if (type < 0 || type >= PlotTypeCount)
        type = PlotHistogram;
    // The frequency expression stays in its slot when the new type does not use it, and counts
    // again once a histogram or box plot is chosen.
    data.analyses[analysis].plotType = static_cast<std::uint16_t>(type);
}

void ToggleCheck(TStat1VarAppData &data, int analysis)
{
    if (data.Checked(analysis))
        data.SetChecked(analysis, false);
    else if (data.Slot(analysis, 0).GetObject())
        data.SetChecked(analysis, true);
}

TErrorCode CheckAnalysis(TStat1VarAppData &data, int n)
{
    // A 0 becomes index 9, which lies past the five analyses, so it is refused just as 6 and above
    // are.
    const int index = n == 0 ? 9 : n - 1;
    if (n < 0 || index >= AnalysisCount)
        return ErrOutOfBounds;
    if (!data.Slot(index, 0).GetObject())
        return ErrNoDefinition;
    data.SetChecked(index, true);
    return ErrNone;
}

int LowestChecked(const TStat1VarAppData &data)
{
    for (int i = 0; i < AnalysisCount; ++i)
        if (data.Checked(i))
            return i;
    return -1;
}

int FindAnalysisOfType(const TStat1VarAppData &data, int type)
{
    // A count of 0 marks an analysis without evaluated data, so the search is meaningful only
    // after an evaluation.
    for (int i = 0; i < AnalysisCount; ++i)
        if (data.analyses[i].count != 0 && data.analyses[i].plotType == type)
            return i;
    return -1;
}

std::uint32_t ColumnItemCount(const TStat1VarAppData &data, int column)
{
    return column >= 0 && column < ColumnCount ? data.columns[column].count : 0;
}

bool ColumnSummary(const TStat1VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd, std::uint32_t *count)
{
    if (column < 0 || column >= ColumnCount || data.columns[column].count == 0)
        return false;
    TColumnPairs pairs{&data.columns[column], {}};
    TBcdReal n{};
    const TErrorCode code =
        OneVarStats(nullptr, &pairs, static_cast<std::int32_t>(data.columns[column].count), ColumnPair, MomentFirst,
                    nullptr, nullptr, mean, sampleSd, nullptr, nullptr, nullptr, nullptr, nullptr, &n);
    *count = data.columns[column].count;
    // Too few items for some statistic still counts as success, as a single item has a mean but no
    // sample deviation; *count is set in either case.
    return !Failed(code) || code == ErrInsufficientStatData;
}

} // namespace stat1
