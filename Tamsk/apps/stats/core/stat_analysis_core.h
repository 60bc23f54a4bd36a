// The analyses of Statistics 1Var and 2Var evaluated and edited alike: a
// side (data, frequency, X or Y) from a column named in place, a real or a
// list, every analysis in order, a definition from its text, checking,
// and the columns' counts and summaries. The templates find the app's
// EvaluateAnalysis, SetExpr and HasDefinitions by the data's namespace.
#pragma once

#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/apps/stats/core/stat_reentry.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

// One side of an analysis being evaluated: its values, the analysis's data
// flags and count, and the side's owned and single flags.
struct TStatSide {
    TCompactReal *&values;
    std::uint16_t &dataFlags;
    std::uint32_t &count;
    std::uint16_t owned;
    std::uint16_t single;
};

// Frees the side's owned values; the side holds nothing.
void StatClearSide(const TStatSide &side);
// The side as the single value (owned); 18 when memory runs out.
TErrorCode StatSingleSide(const TStatSide &side, const TBcdReal &value);
// Evaluates obj (not null) into the cleared side: a column named
// letter0..letter9 is used in place, a real becomes a single value, anything
// else must evaluate to a list of reals (owned array) or, with
// realResultIsSingle, to a real (a single value); else error 24, as for a
// result that is no list or an item that is no real.
TErrorCode StatEvaluateSide(const TStatColumn *columns, char16_t letter, TVexaObj *obj, const TStatSide &side,
                            bool realResultIsSingle);

// Count of column c (0..9), and the mean, sample deviation and count of its
// values; false when the column has no values.
std::uint32_t StatColumnItemCount(const TStatColumn *columns, int column);
bool StatColumnSummary(const TStatColumn *columns, int column, TBcdReal *mean, TBcdReal *sampleSd,
                       std::uint32_t *count);

// Every analysis in order; the first failure stops, with its index in
// *failing (-1 when all pass).
template <class TData>
TErrorCode StatEvaluateAll(TData &data, int *failing)
{
    *failing = -1;
    const TAnalysisReentry<TData> reentry(data);
    if (!reentry.Entered())
        return ErrCircularReference;
    for (int i = 0; i < static_cast<int>(std::size(data.analyses)); ++i) {
        const TErrorCode code = EvaluateAnalysis(data, i);
        if (code != ErrNone && code != ErrInexact) {
            *failing = i;
            return code;
        }
    }
    return ErrNone;
}

// Slot j of an analysis takes obj (kept by the caller) when it may hold it;
// the analysis is then checked exactly when it has its definitions. Null
// clears the slot and unchecks the analysis (and answers true).
template <class TData>
bool StatStoreExpr(TData &data, int analysis, int j, TVexaObj *obj)
{
    TExprDef &slot = data.Slot(analysis, j);
    if (!obj) {
        slot.Clear();
        data.SetChecked(analysis, false);
        return true;
    }
    if (!IsDefinitionObject(obj) || slot.SetObject(obj))
        return false;
    data.SetChecked(analysis, HasDefinitions(data, analysis));
    return true;
}

// Slot j of an analysis from a text, as SetExpr stores an object; false
// when the text does not parse or the slot refuses it.
template <class TData>
bool StatSetExprText(TData &data, int analysis, int j, const char16_t *text)
{
    const char16_t *errorPosition = nullptr;
    TVexaObj *parsed = ParseText(text, &errorPosition, nullptr, nullptr, nullptr, false, true);
    if (!parsed || IsErrorObject(parsed)) {
        ReleaseObject(parsed);
        return false;
    }
    RetainObject(parsed);
    const bool stored = SetExpr(data, analysis, j, parsed);
    ReleaseObjectRef(parsed);
    return stored;
}

// Unchecks a checked analysis; checks one with its definitions.
template <class TData>
void StatToggleCheck(TData &data, int analysis)
{
    if (data.Checked(analysis))
        data.SetChecked(analysis, false);
    else if (HasDefinitions(data, analysis))
        data.SetChecked(analysis, true);
}

// CHECK n: 0 (checked), 64 (no definitions) or 18 (index out of range; n = 0
// stands for index 9).
template <class TData>
TErrorCode StatCheckAnalysis(TData &data, int n)
{
    const int index = n == 0 ? 9 : n - 1;
    if (n < 0 || index >= static_cast<int>(std::size(data.analyses)))
        return ErrOutOfBounds;
    if (!HasDefinitions(data, index))
        return ErrNoDefinition;
    data.SetChecked(index, true);
    return ErrNone;
}

// The lowest checked analysis, -1 when none.
template <class TData>
int StatLowestChecked(const TData &data)
{
    for (int i = 0; i < static_cast<int>(std::size(data.analyses)); ++i)
        if (data.Checked(i))
            return i;
    return -1;
}
