/*
 * Evaluates the data and frequency expressions of the 1Var analyses and applies edits to their
 * slots and plot types. An evaluation runs the data side, then the frequency side, and finally
 * reconciles their sizes; both sides write the same count field, so the order matters. Operations
 * that need nothing specific to this app are passed to the shared Stat functions.
 */
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"

#include "Tamsk/apps/stats/one_var/stat1_texts.h"
#include "Tamsk/apps/stats/core/stat_analysis_core.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

namespace stat1 {

namespace {

// Both sides share dataFlags and count, and differ in their array and flag bits. Any number other
// than 1 selects the frequency.
TStatSide SideOf(TStat1Analysis &a, int which)
{
    return which == 1 ? TStatSide{a.data, a.dataFlags, a.count, DataOwned, DataSingle}
                      : TStatSide{a.freq, a.dataFlags, a.count, FreqOwned, FreqSingle};
}

} // namespace

TErrorCode EvaluateExpr(TStat1VarAppData &data, TVexaObj *obj, TStat1Analysis &analysis, int which, bool useDefault)
{
    const TStatSide side = SideOf(analysis, which);
    // The old values go before anything can fail, so they are not mistaken for the result of the
    // new expression.
    StatClearSide(side);
    if (obj)
        return StatEvaluateSide(data.columns, u'D', obj, side, true);
    if (!useDefault)
        return ErrInvalidInput;
    TBcdReal one{};
    IntToReal(1, &one);
    return StatSingleSide(side, one);
}

bool HasFrequency(TStat1VarAppData &data, int analysis)
{
    return UsesFrequency(data.analyses[analysis].plotType) && data.Slot(analysis, 1).GetObject() != nullptr;
}

TErrorCode EvaluateAnalysis(TStat1VarAppData &data, int i)
{
    TStat1Analysis &a = data.analyses[i];
    TVexaObj *values = data.Slot(i, 0).GetObject();
    // An unchecked analysis is no error, it just keeps no data; a checked one with an empty slot
    // is reported.
    if (!values || !data.Checked(i)) {
        ClearAnalysisData(a);
        return data.Checked(i) ? ErrInsufficientStatData : ErrNone;
    }
    TErrorCode code = EvaluateExpr(data, values, a, 1, false);
    if (!IsMathOk(code)) {
        ClearAnalysisData(a);
        return code;
    }
    // Saved now because evaluating the frequency overwrites a.count.
    const std::uint32_t nd = a.count;
    TVexaObj *freq = UsesFrequency(a.plotType) ? data.Slot(i, 1).GetObject() : nullptr;
    // A null freq, from an empty slot or a plot type without frequencies, makes the side the
    // single value 1.
    code = EvaluateExpr(data, freq, a, 2, true);
    if (!IsMathOk(code)) {
        ClearAnalysisData(a);
        return code;
    }
    const std::uint32_t nf = a.count;
    // A single value stands for every item of the other side: 5 data items with one frequency give
    // a count of 5. Sizes 5 and 3 with no single value are a mismatch, and no data at all is
    // reported as insufficient.
    if (nd != 0 && (nd == nf || (a.dataFlags & (DataSingle | FreqSingle)))) {
        a.count = nd > nf ? nd : nf;
        return ErrNone;
    }
    ClearAnalysisData(a);
    return nd != 0 ? ErrStatDataSizeMismatch : ErrInsufficientStatData;
}

TErrorCode EvaluateAll(TStat1VarAppData &data, int *failing) { return StatEvaluateAll(data, failing); }

bool SetExpr(TStat1VarAppData &data, int analysis, int j, TVexaObj *obj)
{
    DropText(data, analysis, j);
    return StatStoreExpr(data, analysis, j, obj);
}

bool SetExprText(TStat1VarAppData &data, int analysis, int j, const char16_t *text)
{
    return StatSetExprText(data, analysis, j, text);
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
    // The old frequency and evaluated data go first, so they are lost even when the new object is
    // then refused.
    slot.Clear();
    DropText(data, analysis, 1);
    ClearAnalysisData(a);
    if (!obj || IsErrorObject(obj))
        return true;
    TBcdReal value{};
    // A frequency of 1 is what EvaluateExpr assumes for an empty slot, so nothing needs storing. A
    // 2 goes on to be stored as a definition.
    if (GetRealValue(obj, &value) && IsIntegerReal(&value) && RealToDouble(&value) == 1)
        return true;
    return IsDefinitionObject(obj) && !slot.SetObject(obj);
}

void SetPlotType(TStat1VarAppData &data, int analysis, int type)
{
    // An unknown type falls back to the histogram. The frequency slot is not touched by a change
    // of type; it is ignored while the type uses none and counts again afterwards.
    if (type < 0 || type >= PlotTypeCount)
        type = PlotHistogram;
    data.analyses[analysis].plotType = static_cast<std::uint16_t>(type);
}

bool HasDefinitions(TStat1VarAppData &data, int analysis) { return data.Slot(analysis, 0).GetObject() != nullptr; }

void ToggleCheck(TStat1VarAppData &data, int analysis) { StatToggleCheck(data, analysis); }

TErrorCode CheckAnalysis(TStat1VarAppData &data, int n) { return StatCheckAnalysis(data, n); }

int LowestChecked(const TStat1VarAppData &data) { return StatLowestChecked(data); }

int FindAnalysisOfType(const TStat1VarAppData &data, int type)
{
    // Goes by evaluated data, not by check marks, so the answer is only as current as the last
    // evaluation.
    for (int i = 0; i < AnalysisCount; ++i)
        if (data.analyses[i].count != 0 && data.analyses[i].plotType == type)
            return i;
    return -1;
}

std::uint32_t ColumnItemCount(const TStat1VarAppData &data, int column)
{
    return StatColumnItemCount(data.columns, column);
}

bool ColumnSummary(const TStat1VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd, std::uint32_t *count)
{
    return StatColumnSummary(data.columns, column, mean, sampleSd, count);
}

} // namespace stat1
