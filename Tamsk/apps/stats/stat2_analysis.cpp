/*
 * Turns the x and y expressions of the two-variable analyses into arrays of reals and maintains
 * their definitions, checks and fits. EvaluateAll goes through the analyses, and EvaluateAnalysis
 * evaluates x and then y with EvaluateExpr and reconciles their lengths. An array is either
 * borrowed from a column or owned by the analysis, and dataFlags records which, so the flags and
 * pointers must change together. The setters drop the cached text of the slot they store into and
 * keep an analysis checked only while both its expressions exist.
 */
#include "Tamsk/apps/stats/stat2_analysis.h"

#include "Tamsk/apps/stats/stat_list_reals.h"
#include "Tamsk/apps/stats/stat_reentry.h"

#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/language/printer.h"
#include "Tamsk/numbers/one_var_stats.h"

#include <cstdlib>

namespace stat2 {

namespace {

// Column index of a text "C0".."C9" (C0 is index 9); -1 otherwise.
int ColumnOfText(const char16_t *text)
{
    // The tests run left to right, so a short text stops at its terminator before the next
    // character is read. "C1" gives 0, "C0" gives 9, and "C10" gives -1 because a third character
    // follows.
    if (!text || text[0] != u'C' || text[1] < u'0' || text[1] > u'9' || text[2] != 0)
        return -1;
    return text[1] == u'0' ? 9 : text[1] - u'1';
}

// Returns a reference to the pointer itself, so that callers can replace the array of either side.
TCompactReal *&Side(TStat2Analysis &a, int which) { return which == 1 ? a.x : a.y; }

struct TColumnPairs {
    const TStatColumn *column;
    StatPair pair;
};

// Each call overwrites the one pair held in the context, so a returned pointer is good only until
// the next call. The value is put into both members.
const StatPair *ColumnPair(void *, void *data, std::int32_t, std::int32_t index)
{
    auto &p = *static_cast<TColumnPairs *>(data);
    UnpackCompactReal(p.column->elements[index], &p.pair.first);
    p.pair.second = p.pair.first;
    return &p.pair;
}

} // namespace

// Evaluates one side, x for which = 1 and y otherwise, and leaves that side's length in
// analysis.count. The count is shared, so a caller that needs both lengths must save the first
// before the second call.
TErrorCode EvaluateExpr(TStat2VarAppData &data, TVexaObj *obj, TStat2Analysis &analysis, int which)
{
    if (!obj)
        return ErrInvalidInput;
    const std::uint16_t owned = which == 1 ? DataXOwned : DataYOwned;
    const std::uint16_t single = which == 1 ? DataXSingle : DataYSingle;
    TCompactReal *&side = Side(analysis, which);
    // The old array is released and its flags reset before anything can fail, so a later error
    // leaves this side null and not pointing at freed memory.
    if (analysis.dataFlags & owned)
        std::free(side);
    side = nullptr;
    analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags & ~(owned | single));

    char16_t *text = ObjectToNewTextStd(obj);
    const int column = ColumnOfText(text);
    std::free(text);
    if (column >= 0) {
        // The array is borrowed: without the owned flag it is not freed with the analysis, and it
        // is valid only as long as the column keeps its elements.
        side = data.columns[column].elements;
        analysis.count = data.columns[column].count;
        return ErrNone;
    }
    TBcdReal value{};
    // A plain number becomes an owned array of one item, flagged as single so that it can stand
    // for each item of the other side.
    if (GetRealValue(obj, &value)) {
        auto *one = static_cast<TCompactReal *>(std::malloc(sizeof(TCompactReal)));
        if (!one)
            return ErrInsufficientMemory;
        one[0] = PackCompactReal(&value);
        side = one;
        analysis.dataFlags = static_cast<std::uint16_t>(analysis.dataFlags | owned | single);
        analysis.count = 1;
        return ErrNone;
    }
    TVexaObj *result = EvalObject(obj);
    TErrorCode code = ErrNone;
    if (IsErrorObject(result)) {
        code = ErrorObjectCode(result);
        // An error object must not report success, or the caller would go on with a null array.
        if (code == ErrNone || code == ErrInexact)
            code = ErrInvalidInput;
    } else if (!IsObjectOfType(result, ObjList)) {
        code = ErrInvalidInput;
    } else {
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

TErrorCode EvaluateAnalysis(TStat2VarAppData &data, int i)
{
    TStat2Analysis &a = data.analyses[i];
    TVexaObj *x = data.Slot(i, 0).GetObject();
    TVexaObj *y = data.Slot(i, 1).GetObject();
    // An unchecked analysis is emptied without an error; a checked one that lacks an expression
    // reports insufficient data.
    if (!x || !y || !data.Checked(i)) {
        ClearAnalysisData(a);
        return data.Checked(i) ? ErrInsufficientStatData : ErrNone;
    }
    TErrorCode code = EvaluateExpr(data, x, a, 1);
    if (code != ErrNone && code != ErrInexact) {
        ClearAnalysisData(a);
        return code;
    }
    // Saved now because evaluating y overwrites the count.
    const std::uint32_t nx = a.count;
    code = EvaluateExpr(data, y, a, 2);
    if (code != ErrNone && code != ErrInexact) {
        ClearAnalysisData(a);
        return code;
    }
    const std::uint32_t ny = a.count;
    if (nx == 0) {
        ClearAnalysisData(a);
        return ErrInsufficientStatData;
    }
    if (nx != ny) {
        // Only y may be a single number beside a longer x: five x values with y = 3 give a count
        // of 5, but x = 3 with five y values is a mismatch. An empty y list is also a mismatch, as
        // it is not flagged single.
        const bool ySingle = (a.dataFlags & DataYSingle) != 0;
        if (!ySingle || (a.dataFlags & DataXSingle)) {
            ClearAnalysisData(a);
            return ErrStatDataSizeMismatch;
        }
        a.count = nx > ny ? nx : ny;
        return ErrNone;
    }
    a.count = nx;
    return ErrNone;
}

TErrorCode EvaluateAll(TStat2VarAppData &data, int *failing)
{
    *failing = -1;
    // Held until the function returns. A second entry for the same data, as when an expression
    // leads back here, ends with a circular reference, and failing stays -1.
    const TAnalysisReentry<TStat2VarAppData> reentry(data);
    if (!reentry.Entered())
        return ErrCircularReference;
    for (int i = 0; i < AnalysisCount; ++i) {
        const TErrorCode code = EvaluateAnalysis(data, i);
        // Stops at the first real error, so the analyses after it keep the data they had. An
        // inexact result is not passed on to the caller.
        if (code != ErrNone && code != ErrInexact) {
            *failing = i;
            return code;
        }
    }
    return ErrNone;
}

bool HasDefinitions(TStat2VarAppData &data, int analysis)
{
    return data.Slot(analysis, 0).GetObject() && data.Slot(analysis, 1).GetObject();
}

// A null object empties the slot and unchecks the analysis. An object that is not a definition, or
// that the slot refuses, returns false and leaves the check and the cached-text bit as they were.
bool SetExpr(TStat2VarAppData &data, int analysis, int j, TVexaObj *obj)
{
    TExprDef &slot = data.Slot(analysis, j);
    if (!obj) {
        slot.Clear();
        data.SetChecked(analysis, false);
        return true;
    }
    if (!IsDefinitionObject(obj) || slot.SetObject(obj))
        return false;
    // Three slots per analysis, x, y and fit: y of analysis 2 has bit 3 * 2 + 1 = 7.
    data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * analysis + j)));
    // Storing the second of the two expressions checks the analysis, and so does replacing one in
    // a complete but unchecked analysis.
    data.SetChecked(analysis, HasDefinitions(data, analysis));
    return true;
}

bool SetExprText(TStat2VarAppData &data, int analysis, int j, const char16_t *text)
{
    const char16_t *errorPosition = nullptr;
    TVexaObj *parsed = ParseText(text, &errorPosition, nullptr, nullptr, nullptr, false, true);
    if (!parsed || IsErrorObject(parsed)) {
        ReleaseObject(parsed);
        return false;
    }
    // A reference is held while SetExpr works with the object and is dropped afterwards, whether
    // or not it was stored.
    RetainObject(parsed);
    const bool stored = SetExpr(data, analysis, j, parsed);
    ReleaseObjectRef(parsed);
    return stored;
}

// Only the first analysis has default columns to return to; for the others a reset also removes
// the check.
void ResetExpr(TStat2VarAppData &data, int analysis, int j)
{
    if (analysis == 0)
        SetExprText(data, 0, j, j == 0 ? u"C1" : u"C2");
    else
        SetExpr(data, analysis, j, nullptr);
}

void ToggleCheck(TStat2VarAppData &data, int analysis)
{
    if (data.Checked(analysis))
        data.SetChecked(analysis, false);
    else if (HasDefinitions(data, analysis))
        data.SetChecked(analysis, true);
}

void SetUserFit(TStat2VarAppData &data, int analysis, TVexaObj *obj)
{
    TStat2Analysis &a = data.analyses[analysis];
    TExprDef &fit = data.Slot(analysis, 2);
    // The old fit goes first in every case, so a null or error object serves to remove it,
    // together with its flags.
    fit.Clear();
    data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * analysis + 2)));
    if (!obj || IsErrorObject(obj)) {
        a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~(FitSet | FitUser));
        return;
    }
    if (IsDefinitionObject(obj) && !fit.SetObject(obj))
        a.fitFlags = static_cast<std::uint16_t>(a.fitFlags | FitSet | FitUser);
}

void SetFitType(TStat2VarAppData &data, int analysis, int type)
{
    TStat2Analysis &a = data.analyses[analysis];
    // The mask is applied to the old bits and to the shifted type, so an oversized type cannot
    // spill into the other fit flags.
    a.fitFlags = static_cast<std::uint16_t>((a.fitFlags & ~FitTypeMask) | ((type << FitTypeShift) & FitTypeMask));
    // A stored fit belongs to the previous type, so it is dropped with the change.
    SetUserFit(data, analysis, nullptr);
}

TErrorCode CheckAnalysis(TStat2VarAppData &data, int n)
{
    // n counts from 1, with 0 as the tenth: 1 gives index 0 and 0 gives 9, which the next test
    // rejects if there are fewer than ten analyses.
    const int index = n == 0 ? 9 : n - 1;
    if (n < 0 || index >= AnalysisCount)
        return ErrOutOfBounds;
    if (!HasDefinitions(data, index))
        return ErrNoDefinition;
    data.SetChecked(index, true);
    return ErrNone;
}

std::uint32_t ColumnItemCount(const TStat2VarAppData &data, int column)
{
    return column >= 0 && column < ColumnCount ? data.columns[column].count : 0;
}

// Returns false without touching the outputs for a column that is empty or out of range.
bool ColumnSummary(const TStat2VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd, std::uint32_t *count)
{
    if (column < 0 || column >= ColumnCount || data.columns[column].count == 0)
        return false;
    // Carries the column to ColumnPair, which unpacks one element per call, so no unpacked copy of
    // the whole column is needed.
    TColumnPairs pairs{&data.columns[column], {}};
    TBcdReal n{};
    const TErrorCode code =
        OneVarStats(nullptr, &pairs, static_cast<std::int32_t>(data.columns[column].count), ColumnPair, MomentFirst,
                    nullptr, nullptr, mean, sampleSd, nullptr, nullptr, nullptr, nullptr, nullptr, &n);
    *count = data.columns[column].count;
    // True also covers ErrInsufficientStatData, so it does not prove that both the mean and the
    // deviation were obtained.
    return code == ErrNone || code == ErrInexact || code == ErrInsufficientStatData;
}

} // namespace stat2
