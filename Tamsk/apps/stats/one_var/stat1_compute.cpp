#include "Tamsk/apps/stats/one_var/stat1_compute.h"

#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/numbers/statistics/one_var_stats.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include <algorithm>
#include <numeric>

namespace stat1 {

namespace {

bool ComputeFailed(TErrorCode code) { return code != ErrNone && code != ErrInexact; }

// The analysis's pairs (value, frequency) read through a permutation, and
// the k-th of the values expanded by their frequencies.
struct TAnalysisValues {
    const TStat1Analysis *analysis;
    std::vector<std::uint32_t> order;
    bool walk;   // frequencies are counts to walk over
    StatPair pair;
};

const StatPair *Weighted(void *ctx, void *, std::int32_t, std::int32_t index)
{
    auto &v = *static_cast<TAnalysisValues *>(ctx);
    const std::uint32_t i = v.order[static_cast<std::size_t>(index)];
    UnpackCompactReal(v.analysis->Value(i), &v.pair.first);
    UnpackCompactReal(v.analysis->Freq(i), &v.pair.second);
    return &v.pair;
}

void Swap(void *ctx, std::int32_t, std::int32_t i, std::int32_t j)
{
    auto &order = static_cast<TAnalysisValues *>(ctx)->order;
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
}

// Most values the quartiles walk over: a frequency total beyond it is out
// of bounds (the 15-digit sums have long lost the count by then).
constexpr std::int64_t kMostValues = 1'000'000'000'000'000'000;

// The whole number of times value i counts (frequencies are checked
// integers >= 0 before).
std::int64_t TimesOf(const TStat1Analysis &a, std::uint32_t i)
{
    TBcdReal f{};
    UnpackCompactReal(a.Freq(i), &f);
    return std::max<std::int64_t>(RealToInt64(&f), 0);
}

// The number of values the frequencies expand to; false beyond kMostValues.
bool ExpandedCount(const TStat1Analysis &a, std::int64_t *n)
{
    *n = 0;
    for (std::uint32_t i = 0; i < a.count; ++i) {
        const std::int64_t times = TimesOf(a, i);
        if (times > kMostValues - *n)
            return false;
        *n += times;
    }
    return true;
}

// The k-th (from 0) value of the ordered data: directly, or by walking the
// ordered values and taking each one's frequency off k.
const StatPair *KthValue(void *ctx, void *, std::int64_t, std::int64_t k)
{
    auto &v = *static_cast<TAnalysisValues *>(ctx);
    const std::uint32_t n = v.analysis->count;
    if (!v.walk)
        return Weighted(ctx, nullptr, 0, static_cast<std::int32_t>(std::min<std::int64_t>(k, n - 1)));
    std::int64_t left = k;
    for (std::uint32_t p = 0; p < n; ++p) {
        const std::int64_t times = TimesOf(*v.analysis, v.order[p]);
        if (left < times || p + 1 == n)
            return Weighted(ctx, nullptr, 0, static_cast<std::int32_t>(p));
        left -= times;
    }
    return Weighted(ctx, nullptr, 0, 0);
}

} // namespace

TErrorCode ComputeAnalysis(TStat1VarAppData &data, int i, int position, TStat1Results &out,
                           std::vector<std::uint32_t> *order)
{
    TStat1Analysis &a = data.analyses[i];
    if (a.count == 0 || !a.data || !a.freq)
        return ErrInsufficientStatData;
    const bool frequency = HasFrequency(data, i);
    if (frequency) {
        const std::uint32_t items = (a.dataFlags & FreqSingle) ? 1 : a.count;
        for (std::uint32_t k = 0; k < items; ++k) {
            TBcdReal f{};
            UnpackCompactReal(a.freq[k], &f);
            if (!IsIntegerReal(&f))
                return ErrNegativeWeight;
        }
    }
    const auto n = static_cast<std::int32_t>(a.count);
    TAnalysisValues values{&a, std::vector<std::uint32_t>(a.count), frequency, {}};
    std::iota(values.order.begin(), values.order.end(), 0u);

    // Sum, sum of squares, mean, s, sigma, standard error, weight total.
    TBcdReal v[7] = {};
    TErrorCode code = OneVarStats(&values, nullptr, n, Weighted, MomentWeight, &v[0], &v[1], &v[2], &v[3], nullptr,
                                  &v[4], nullptr, nullptr, &v[5], &v[6]);
    if (ComputeFailed(code) && code != ErrInsufficientStatData)
        return code;
    RoundRealArray(code, v, 7);
    TStat1Results r;
    r.slots[0] = static_cast<TCompactReal>(i);
    r.slots[SlotSum] = PackCompactReal(&v[0]);
    r.slots[SlotSumSq] = PackCompactReal(&v[1]);
    r.slots[SlotMean] = PackCompactReal(&v[2]);
    r.slots[SlotSampleSd] = PackCompactReal(&v[3]);
    r.slots[SlotPopSd] = PackCompactReal(&v[4]);
    r.slots[SlotStdErr] = PackCompactReal(&v[5]);
    r.slots[SlotCount12] = PackCompactReal(&v[6]);

    // The five-number summary over the values the frequencies expand to,
    // counted exactly.
    std::int64_t total = a.count;
    if (frequency && !ExpandedCount(a, &total))
        return ErrOutOfBounds;
    if (total < 1)
        return ErrInsufficientStatData;
    TBcdReal q[5] = {};
    code = OneVarQuantiles(&values, nullptr, n, Weighted, Swap, total, KthValue, &q[0], &q[1], &q[2], &q[3], &q[4]);
    if (ComputeFailed(code))
        return code;
    for (int k = 0; k < 5; ++k)
        r.slots[SlotMin + k] = PackCompactReal(&q[k]);
    out = r;
    if (order)
        *order = std::move(values.order);
    if (position == 0) {
        data.results = r;
        data.SetFlags(FlagResultsValid, 0);
    }
    return ErrNone;
}

TErrorCode ComputeAll(TStat1VarAppData &data, bool keepForView, int *failing)
{
    *failing = -1;
    int checked = 0;
    for (int i = 0; i < AnalysisCount; ++i) {
        if (!data.Checked(i))
            continue;
        if (data.analyses[i].count < 2) {
            *failing = i;
            return ErrInsufficientStatData;
        }
        ++checked;
    }
    if (checked == 0)
        return ErrNoDefinitionChecked;
    std::vector<TStat1Results> blocks(static_cast<std::size_t>(checked));
    int position = 0;
    for (int i = 0; i < AnalysisCount; ++i) {
        if (!data.Checked(i))
            continue;
        const TErrorCode code = ComputeAnalysis(data, i, position, blocks[static_cast<std::size_t>(position)]);
        if (ComputeFailed(code)) {
            *failing = i;
            return code;
        }
        ++position;
    }
    if (keepForView)
        data.viewResults = std::move(blocks);
    return ErrNone;
}

TErrorCode EnsureResults(TStat1VarAppData &data)
{
    if (data.Flags() & FlagResultsValid)
        return ErrNone;
    int failing = -1;
    const TErrorCode code = EvaluateAll(data, &failing);
    if (ComputeFailed(code))
        return code;
    return ComputeAll(data, false, &failing);
}

} // namespace stat1
