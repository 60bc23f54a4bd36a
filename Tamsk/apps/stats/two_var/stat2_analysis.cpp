/*
 * Turns the X and Y expressions of an analysis into paired data and edits the definitions and fits
 * behind them. Much of the work goes to the shared statistics core; what is handled here is
 * matching the sizes of the two sides, the cached-text bits and the fit flags. Slots 0, 1 and 2 of
 * an analysis hold X, Y and the fit, and slot j has bit 3 * analysis + j in cachedTexts.
 */
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"

#include "Tamsk/apps/stats/core/stat_analysis_core.h"
#include "Tamsk/language/objects/objects.h"

namespace stat2 {

TErrorCode EvaluateExpr(TStat2VarAppData &data, TVexaObj *obj, TStat2Analysis &analysis, int which)
{
    if (!obj)
        return ErrInvalidInput;
    const TStatSide side = which == 1 ? TStatSide{analysis.x, analysis.dataFlags, analysis.count, DataXOwned, DataXSingle}
                                      : TStatSide{analysis.y, analysis.dataFlags, analysis.count, DataYOwned, DataYSingle};
    // The side's old data goes first, so a failed evaluation cannot leave it in place.
    StatClearSide(side);
    return StatEvaluateSide(data.columns, u'C', obj, side, false);
}

TErrorCode EvaluateAnalysis(TStat2VarAppData &data, int i)
{
    TStat2Analysis &a = data.analyses[i];
    TVexaObj *x = data.Slot(i, 0).GetObject();
    TVexaObj *y = data.Slot(i, 1).GetObject();
    // An unchecked analysis is no error and just loses its data; a checked one without X or Y is
    // reported.
    if (!x || !y || !data.Checked(i)) {
        ClearAnalysisData(a);
        return data.Checked(i) ? ErrInsufficientStatData : ErrNone;
    }
    TErrorCode code = EvaluateExpr(data, x, a, 1);
    if (code != ErrNone && code != ErrInexact) {
        ClearAnalysisData(a);
        return code;
    }
    // Both sides report their size in a.count, so the size of X has to be saved before Y is
    // evaluated.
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
        // Sizes may differ only when Y alone is a single value: five X values with one Y give a
        // count of 5. Five against three is refused, and so is a single X with a list for Y.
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

TErrorCode EvaluateAll(TStat2VarAppData &data, int *failing) { return StatEvaluateAll(data, failing); }

bool HasDefinitions(TStat2VarAppData &data, int analysis)
{
    return data.Slot(analysis, 0).GetObject() && data.Slot(analysis, 1).GetObject();
}

// Y of analysis 2 has bit 3 * 2 + 1 = 7. The bit is cleared only after the object was stored, so a
// refused object keeps the cached text.
bool SetExpr(TStat2VarAppData &data, int analysis, int j, TVexaObj *obj)
{
    if (!StatStoreExpr(data, analysis, j, obj))
        return false;
    // A new definition's text is no longer the cached one.
    if (obj)
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * analysis + j)));
    return true;
}

bool SetExprText(TStat2VarAppData &data, int analysis, int j, const char16_t *text)
{
    return StatSetExprText(data, analysis, j, text);
}

// The first analysis returns to columns C1 and C2; the others become empty and unchecked.
void ResetExpr(TStat2VarAppData &data, int analysis, int j)
{
    if (analysis == 0)
        SetExprText(data, 0, j, j == 0 ? u"C1" : u"C2");
    else
        SetExpr(data, analysis, j, nullptr);
}

void ToggleCheck(TStat2VarAppData &data, int analysis) { StatToggleCheck(data, analysis); }

void SetUserFit(TStat2VarAppData &data, int analysis, TVexaObj *obj)
{
    TStat2Analysis &a = data.analyses[analysis];
    TExprDef &fit = data.Slot(analysis, 2);
    fit.Clear();
    data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * analysis + 2)));
    if (!obj || IsErrorObject(obj)) {
        // Only the two fit bits are cleared, so the chosen fit type survives.
        a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~(FitSet | FitUser));
        return;
    }
    // SetObject answers zero on success, and only then is the fit marked as set by the user.
    if (IsDefinitionObject(obj) && !fit.SetObject(obj))
        a.fitFlags = static_cast<std::uint16_t>(a.fitFlags | FitSet | FitUser);
}

void SetFitType(TStat2VarAppData &data, int analysis, int type)
{
    TStat2Analysis &a = data.analyses[analysis];
    // Shifted first and masked after, so a type that is too large cannot spill into the other
    // flags.
    a.fitFlags = static_cast<std::uint16_t>((a.fitFlags & ~FitTypeMask) | ((type << FitTypeShift) & FitTypeMask));
    // Passing null drops the old fit together with its flags and its cached-text bit.
    SetUserFit(data, analysis, nullptr);
    // Results of this analysis hold the old fit's coefficients, which the
    // new type would read as its own: they are computed again when read.
    if (data.results.Analysis() == analysis)
        data.SetFlags(0, FlagResultsValid);
}

TErrorCode CheckAnalysis(TStat2VarAppData &data, int n) { return StatCheckAnalysis(data, n); }

std::uint32_t ColumnItemCount(const TStat2VarAppData &data, int column)
{
    return StatColumnItemCount(data.columns, column);
}

bool ColumnSummary(const TStat2VarAppData &data, int column, TBcdReal *mean, TBcdReal *sampleSd, std::uint32_t *count)
{
    return StatColumnSummary(data.columns, column, mean, sampleSd, count);
}

} // namespace stat2
