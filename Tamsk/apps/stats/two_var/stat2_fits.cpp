/*
 * Turns evaluated analyses into results blocks of packed reals, and reads the current fit forwards
 * or backwards from such a block. CheckPlotData and EnsureResults run EvaluateAll and then
 * ComputeAll, which calls ComputeAnalysis for the checked analyses in ascending order. The
 * analysis at position 0 also becomes the data's own results block, which FitValue, FitInverse and
 * CurrentFitType consult, so results must be computed before those are called. The numeric
 * routines fetch their pairs through a callback over a permutation, so swapping pairs leaves the
 * stored columns untouched.
 */
#include "Tamsk/apps/stats/two_var/stat2_fits.h"

#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/apps/stats/core/stat_analysis_core.h"
#include "Tamsk/numbers/statistics/one_var_stats.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <numeric>
#include <vector>

namespace stat2 {

namespace {

// The pairs of an analysis, read through a permutation that the sine fit
// may reorder.
struct TAnalysisPairs {
    const TStat2Analysis *analysis;
    std::vector<std::int32_t> order;
    StatPair pair;
};

// The returned pointer leads to the one pair buffer in the context, so the next call overwrites it
// and a caller has to use or copy the pair first. The index is not checked and must lie in 0 .. n
// - 1.
const StatPair *AnalysisPair(void *ctx, void *, std::int32_t, std::int32_t index)
{
    auto &p = *static_cast<TAnalysisPairs *>(ctx);
    const std::uint32_t i = static_cast<std::uint32_t>(p.order[static_cast<std::size_t>(index)]);
    UnpackCompactReal(p.analysis->X(i), &p.pair.first);
    UnpackCompactReal(p.analysis->Y(i), &p.pair.second);
    return &p.pair;
}

// Exchanges two entries of the permutation, not two data points. With order {0, 1, 2}, swapping 0
// and 2 gives {2, 1, 0}, and index 0 then reads stored pair 2.
void SwapPairs(void *ctx, std::int32_t, std::int32_t i, std::int32_t j)
{
    auto &order = static_cast<TAnalysisPairs *>(ctx)->order;
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
}

// An inexact result still carries a usable value, so it passes as success.
bool Failed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

TAngleMode AngleModeNow() { return static_cast<TAngleMode>(g_system ? g_system->GetAngleMode() : 0); }

// The minimum count a checked analysis must exceed.
std::uint32_t CountToExceed(int type)
{
    // The caller rejects a count equal to this number. Types 6 and 10 thus need 4 pairs, type 7
    // gives 7 - 5 = 2 and needs 3, type 9 needs 5, and the rest need 2.
    if (type == 6 || type == 10)
        return 3;
    if (type >= 7 && type <= 9)
        return static_cast<std::uint32_t>(type - 5);
    return 1;
}

// Whether an On key waits first in the input queue.
bool OnKeyWaiting(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *, int)
{
    if (!g_eventQueue)
        return false;
    const TQueueEntry *first = g_eventQueue->Peek();
    return first && first->event.IsKey() && first->event.KeyCode() == kKeyOn;
}

void Coefficients(const TStat2Results &results, TBcdReal *coef, int n)
{
    for (int k = 0; k < n; ++k)
        UnpackCompactReal(results.slots[SlotCoef + k], &coef[k]);
}

} // namespace

int LowestChecked(const TStat2VarAppData &data) { return StatLowestChecked(data); }

TErrorCode ComputeAnalysis(TStat2VarAppData &data, int i, int position, TStat2Results &out)
{
    TStat2Analysis &a = data.analyses[i];
    if (a.count == 0 || !a.x || !a.y)
        return ErrInsufficientStatData;
    const auto n = static_cast<std::int32_t>(a.count);
    TAnalysisPairs pairs{&a, std::vector<std::int32_t>(a.count), {}};
    std::iota(pairs.order.begin(), pairs.order.end(), 0);
    // The work goes into a copy, so a failure on the way leaves the caller's block as it was.
    TStat2Results r = out;
    r.slots[0] = static_cast<TCompactReal>(i);

    // X then Y: sum, sum of squares, mean, s, sigma, standard error.
    for (int side = 0; side < 2; ++side) {
        TBcdReal v[7] = {};
        const TErrorCode code =
            OneVarStats(&pairs, nullptr, n, AnalysisPair, side == 0 ? MomentFirst : MomentSecond, &v[0], &v[1], &v[2],
                        &v[3], nullptr, &v[4], nullptr, nullptr, &v[5], &v[6]);
        // Insufficient data does not end this step: what the routine left in v, cleared
        // beforehand, is still rounded and packed. The product sum below is stricter and returns
        // on that code.
        if (Failed(code) && code != ErrInsufficientStatData)
            return code;
        RoundRealArray(code, v, 7);
        // A side's slots run mean, s, sigma, standard error, sum, sum of squares, while v follows
        // the argument order of the routine, hence the crossed offsets below.
        const int base = side == 0 ? SlotMeanX : SlotMeanY;
        r.slots[base + 4] = PackCompactReal(&v[0]);   // sum
        r.slots[base + 5] = PackCompactReal(&v[1]);   // sum of squares
        r.slots[base + 0] = PackCompactReal(&v[2]);   // mean
        r.slots[base + 1] = PackCompactReal(&v[3]);   // s
        r.slots[base + 2] = PackCompactReal(&v[4]);   // sigma
        r.slots[base + 3] = PackCompactReal(&v[5]);   // standard error
    }
    {
        TBcdReal v[2] = {};
        const TErrorCode code = OneVarStats(&pairs, nullptr, n, AnalysisPair, MomentProduct, &v[0], nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v[1]);
        if (Failed(code))
            return code;
        RoundRealArray(code, v, 2);
        r.slots[SlotSumXY] = PackCompactReal(&v[0]);
        r.slots[SlotCount18] = PackCompactReal(&v[1]);
    }

    const int type = a.FitType();
    const bool user = (a.fitFlags & FitUser) != 0;
    const TCompactReal undefined = PackCompactReal(&RealUndefined);
    // r began as a copy of out, so these slots are overwritten to keep figures of an earlier fit
    // from showing beside a user-defined one.
    if (user || type == FitUserDefined) {
        for (int s : {SlotCorr, SlotCoefDet, SlotSCov, SlotPopCov})
            r.slots[s] = undefined;
        for (int k = 0; k < 5; ++k)
            r.slots[SlotCoef + k] = undefined;
    }
    if (!user) {
        TBcdReal coef[5] = {};
        TErrorCode code = ErrNone;
        if (type <= 5) {
            TBcdReal corr{}, det{}, sCov{}, pCov{};
            code = RegressionFit(&pairs, nullptr, n, AnalysisPair, type, &coef[0], &coef[1], &corr, &det, &sCov, &pCov);
            if (Failed(code))
                return code;
            r.slots[SlotCorr] = PackCompactReal(&corr);
            r.slots[SlotCoefDet] = PackCompactReal(&det);
            r.slots[SlotSCov] = PackCompactReal(&sCov);
            r.slots[SlotPopCov] = PackCompactReal(&pCov);
        } else if (type == 6) {
            code = LogisticRegressionFit(&pairs, nullptr, n, AnalysisPair, coef);
        } else if (type <= 9) {
            int degree = type - 5;
            // The work area has (degree + 1) * (degree + 2) reals: type 7 has degree 2 and takes 3
            // * 4 = 12, type 9 has degree 4 and takes 30.
            std::vector<TBcdReal> work(static_cast<std::size_t>((degree + 1) * (degree + 2)));
            TBcdReal det{};
            code = PolyRegressionFit(&pairs, nullptr, n, AnalysisPair, coef, &degree, work.data(), &det);
            if (!Failed(code))
                r.slots[SlotCoefDet] = PackCompactReal(&det);
        } else if (type == 10) {
            // This is the last use of pairs, so the order the sine fit leaves behind affects no
            // later step.
            code = SineRegressionFit(&pairs, nullptr, n, AnalysisPair, SwapPairs, coef, AngleModeNow());
        }
        if (Failed(code))
            return code;
        // These types yield no correlation or covariances. The polynomial types 7 to 9 keep the
        // coefficient of determination stored above.
        if (type >= 6 && type <= 10) {
            for (int s : {SlotCorr, SlotSCov, SlotPopCov})
                r.slots[s] = undefined;
            if (type == 6 || type == 10)
                r.slots[SlotCoefDet] = undefined;
        }
        // coef was cleared at the start, so for types 0 to 5, which fill two entries, the other
        // three slots are stored as zero.
        if (type != FitUserDefined)
            for (int k = 0; k < 5; ++k)
                r.slots[SlotCoef + k] = PackCompactReal(&coef[k]);

        char16_t text[FitTextUnits];
        BuildFitText(type, coef, text);
        TExprDef &fit = data.Slot(i, 2);
        // An analysis owns three bits, one for each slot. For i = 1 the fit is bit 3 * 1 + 2 = 5;
        // clearing it drops the cached text of the fit being replaced.
        data.cachedTexts = static_cast<std::uint16_t>(data.cachedTexts & ~(1u << (3 * i + 2)));
        // An empty text, or one the slot does not accept, leaves the analysis without a drawable
        // fit, yet the computed numbers are kept and the call still succeeds.
        if (text[0] && fit.TrySetText(text)) {
            a.fitFlags = static_cast<std::uint16_t>((a.fitFlags | FitSet) & ~FitUser);
        } else {
            fit.Clear();
            a.fitFlags = static_cast<std::uint16_t>(a.fitFlags & ~FitSet);
        }
    }
    out = r;
    // Position 0 is the lowest checked analysis. Its block is published after the last step that
    // can fail, so the valid flag is not set for a half-filled block.
    if (position == 0) {
        data.results = r;
        data.SetFlags(FlagResultsValid, 0);
    }
    return ErrNone;
}

TErrorCode ComputeAll(TStat2VarAppData &data, bool keepForView)
{
    int checked = 0;
    for (int i = 0; i < AnalysisCount; ++i) {
        if (!data.Checked(i))
            continue;
        ++checked;
        // The counts are tested in a pass of their own, so one short analysis is reported before
        // another's fit slot or results are changed.
        if (data.analyses[i].count <= CountToExceed(data.analyses[i].FitType()))
            return ErrInsufficientStatData;
    }
    if (checked == 0)
        return ErrNoDefinitionChecked;
    std::vector<TStat2Results> results(static_cast<std::size_t>(checked));
    int position = 0;
    for (int i = 0; i < AnalysisCount; ++i) {
        if (!data.Checked(i))
            continue;
        const TErrorCode code = ComputeAnalysis(data, i, position, results[static_cast<std::size_t>(position)]);
        if (Failed(code))
            return code;
        ++position;
    }
    // The view's set is replaced once the whole loop has succeeded. An earlier return leaves the
    // previous set in place.
    if (keepForView)
        data.viewResults = std::move(results);
    return ErrNone;
}

TErrorCode CheckPlotData(TStat2VarAppData &data, int *failing)
{
    *failing = -1;
    if ((data.analysisWord & 0x3FF) == 0)
        return ErrNoDefinitionChecked;
    TErrorCode code = EvaluateAll(data, failing);
    if (Failed(code))
        return code;
    code = ComputeAll(data, true);
    if (Failed(code))
        return code;
    bool any = false;
    for (int i = 0; i < AnalysisCount; ++i) {
        if (!data.Checked(i))
            continue;
        if (data.analyses[i].count == 0 && !(data.analyses[i].dataFlags & DataYSingle)) {
            *failing = i;
            return ErrStatDataSizeMismatch;
        }
        any = any || data.analyses[i].count != 0;
    }
    return any ? ErrNone : ErrInsufficientStatData;
}

TErrorCode EnsureResults(TStat2VarAppData &data)
{
    // ComputeAnalysis sets this flag at position 0, so repeated reads cost nothing until a change
    // to the data clears it.
    if (data.Flags() & FlagResultsValid)
        return ErrNone;
    int failing = -1;
    TErrorCode code = EvaluateAll(data, &failing);
    if (!Failed(code))
        code = ComputeAll(data, false);
    return Failed(code) ? code : ErrNone;
}

int CurrentFitType(const TStat2VarAppData &data)
{
    const int i = data.results.Analysis();
    // The range test stands first because it guards the index into analyses.
    if (i >= AnalysisCount || (data.analyses[i].fitFlags & FitUser))
        return FitUserDefined;
    return data.analyses[i].FitType();
}

TErrorCode FitValue(const TStat2VarAppData &data, const TBcdReal &x, TBcdReal *out)
{
    const int type = CurrentFitType(data);
    TBcdReal coef[5];
    Coefficients(data.results, coef, 5);
    if (type <= 5)
        return PredictY(type, &coef[0], &coef[1], &x, out);
    if (type == 6)
        return LogisticValueReal(coef, &x, out);
    if (type <= 9) {
        // The polynomial routines take the coefficients in reverse of their slot order. Type 7 has
        // n = 3, so high becomes coef[2], coef[1], coef[0].
        const int n = type - 4;
        TBcdReal high[5];
        for (int k = 0; k < n; ++k)
            high[k] = coef[n - 1 - k];
        return PolyValueReal(n, high, &x, out);
    }
    if (type == 10)
        return SineModelValueReal(coef, &x, out, AngleModeNow());
    return ErrInvalidInput;
}

TErrorCode FitInverse(const TStat2VarAppData &data, const TBcdReal &y, TBcdReal *out)
{
    const int type = CurrentFitType(data);
    TBcdReal coef[5];
    Coefficients(data.results, coef, 5);
    if (type <= 5)
        return PredictX(type, &coef[0], &coef[1], out, &y);
    if (type >= 7 && type <= 9) {
        const int n = type - 4;
        TBcdReal high[5];
        for (int k = 0; k < n; ++k)
            high[k] = coef[n - 1 - k];
        return PredictXBySolve(n, high, &y, out, OnKeyWaiting);
    }
    // Types 6, 10 and 11 end here: they have no inverse through this function, although FitValue
    // can evaluate 6 and 10.
    return ErrInvalidInput;
}

} // namespace stat2
