/*
 * Sorts values into histogram bins with decimal arithmetic. BinLayoutFromData can derive the range
 * from the data, BinCount turns a range into a number of bins, and BuildHistogram then passes
 * ascending values through BinOf and AddToBin, which grow a sorted list of occupied bins.
 * FrequencyOf and BinAt read the finished histogram for the trace. Edge is the reference for where
 * a bin ends, so BinOf corrects its divided estimate against it.
 */
#include "Tamsk/apps/stats/one_var/stat1_histogram.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <algorithm>

namespace stat1 {

namespace {

constexpr std::uint64_t kMaxBins = std::uint64_t(1) << 62;
// Steps a value may move its first estimate of a bin by, where 12-digit
// edges round together.
constexpr int kEdgeSteps = 4;

TBcdReal Real(std::uint64_t n)
{
    TBcdReal r{};
    UInt64ToReal(n, &r);
    return r;
}

// x times a multiple, to 15 digits, rounded to 12.
TBcdReal Multiple(const TBcdReal &count, const TBcdReal &width)
{
    TBcdReal out{};
    RoundReal12(MulReal15(&count, &width, &out), &out, false);
    return out;
}

} // namespace

TBcdReal THistogram::Edge(std::uint64_t k) const
{
    // The product stays at 15 digits and the sum is rounded to 12. With Hmin 0 and Hwidth 0.5, bin
    // 2 ends at 3 x 0.5 = 1.5.
    const TBcdReal steps = Real(k + 1);
    TBcdReal product{}, sum{};
    MulReal15(&steps, &hwidth, &product);
    RoundReal12(AddSubReal15(&hmin, &product, &sum, false), &sum, false);
    return sum;
}

TBcdReal THistogram::FrequencyOf(std::uint64_t k) const
{
    // The search relies on ascending indices, which AddToBin keeps. Empty bins have no entry, so a
    // miss means frequency 0.
    const auto found = std::lower_bound(bins.begin(), bins.end(), k,
                                        [](const THistogramBin &b, std::uint64_t key) { return b.index < key; });
    if (found != bins.end() && found->index == k)
        return found->frequency;
    TBcdReal zero{};
    IntToReal(0, &zero);
    return zero;
}

// An edge counts for the lower bin here, unlike in BinOf: with Hmin 0 and Hwidth 1, x = 2 traces
// bin 1, while a data value 2 is counted in bin 2.
std::uint64_t THistogram::BinAt(const TBcdReal &x) const
{
    if (binCount == 0 || LessEqualReal(&x, &hmin))
        return 0;
    if (LessEqualReal(&hmax, &x))
        return binCount - 1;
    TBcdReal offset{}, quotient{}, whole{};
    SubRealRounded(&x, &hmin, &offset);
    DivReal15(&offset, &hwidth, &quotient);
    IntPartReal(&quotient, &whole);
    std::uint64_t k = static_cast<std::uint64_t>(std::max<std::int64_t>(0, RealToInt64(&whole)));
    // Exactly on an edge: the bin below it.
    if (k > 0 && EqualReal(&quotient, &whole))
        --k;
    return std::min(k, binCount - 1);
}

void BinLayoutFromData(const TBcdReal &min, const TBcdReal &max, TBcdReal *hwidth, TBcdReal *hmin, TBcdReal *hmax)
{
    // For min 1.2, max 4.7 and Hwidth 1 this gives Hmin 1, a top of 5 and Hmax 6. The extra width
    // keeps a maximum that lies exactly on an edge inside a bin, since bins are open at their
    // upper edge.
    static constexpr TBcdReal kSmallest = RealLiteral("0.001");
    if (LessReal(hwidth, &kSmallest))
        *hwidth = kSmallest;
    TBcdReal q{}, bound{};
    DivReal15(&min, hwidth, &q);
    FloorReal(&q, &bound);
    *hmin = Multiple(bound, *hwidth);
    DivReal15(&max, hwidth, &q);
    CeilReal(&q, &bound);
    const TBcdReal top = Multiple(bound, *hwidth);
    TBcdReal sum{};
    RoundReal12(AddSubReal15(&top, hwidth, &sum, false), &sum, false);
    *hmax = sum;
}

TErrorCode BinCount(const TBcdReal &hmin, const TBcdReal &hmax, const TBcdReal &hwidth, std::uint64_t *count)
{
    *count = 0;
    TBcdReal zero{};
    IntToReal(0, &zero);
    if (!LessReal(&zero, &hwidth) || !LessReal(&hmin, &hmax))
        return ErrNone;
    TBcdReal span{}, quotient{}, whole{};
    SubRealRounded(&hmax, &hmin, &span);
    DivReal15(&span, &hwidth, &quotient);
    IntPartReal(&quotient, &whole);
    const TBcdReal limit = Real(kMaxBins);
    // The limit is tested before the conversion to a 64-bit integer, which a larger quotient would
    // not fit. A part of a bin counts as a bin: 0 to 5 by 2 gives 2.5, so 3 bins.
    if (!LessReal(&whole, &limit))
        return ErrOutOfBounds;
    *count = static_cast<std::uint64_t>(RealToInt64(&whole)) + (EqualReal(&quotient, &whole) ? 0 : 1);
    return ErrNone;
}

bool BinOf(const THistogram &h, const TBcdReal &v, std::uint64_t *k)
{
    if (h.binCount == 0 || LessReal(&v, &h.hmin))
        return false;
    TBcdReal offset{}, quotient{}, whole{};
    AddSubReal15(&v, &h.hmin, &offset, true);
    DivReal15(&offset, &h.hwidth, &quotient);
    IntPartReal(&quotient, &whole);
    const TBcdReal limit = Real(h.binCount);
    // The estimate is capped at binCount, one past the last bin, so the conversion stays in range
    // and the downward steps can still reach the last bin.
    std::uint64_t bin = LessReal(&whole, &limit) ? static_cast<std::uint64_t>(RealToInt64(&whole)) : h.binCount;
    // The first bin whose edge lies above v.
    for (int step = 0; step < kEdgeSteps && bin > 0; ++step) {
        const TBcdReal below = h.Edge(bin - 1);
        if (!LessReal(&v, &below))
            break;
        --bin;
    }
    for (int step = 0; step < kEdgeSteps && bin < h.binCount; ++step) {
        const TBcdReal edge = h.Edge(bin);
        if (LessReal(&v, &edge))
            break;
        ++bin;
    }
    if (bin < h.binCount) {
        const TBcdReal edge = h.Edge(bin);
        if (LessReal(&v, &edge)) {
            *k = bin;
            return true;
        }
    }
    // The last bin is closed when Hmax is its edge.
    const TBcdReal last = h.Edge(h.binCount - 1);
    if (EqualReal(&v, &h.hmax) && EqualReal(&h.hmax, &last)) {
        *k = h.binCount - 1;
        return true;
    }
    return false;
}

void AddToBin(THistogram &h, std::uint64_t k, const TBcdReal &frequency)
{
    // With ascending input a bin can only repeat directly after itself, so looking at the last
    // entry is enough. A lower k would break the order FrequencyOf searches by.
    if (!h.bins.empty() && h.bins.back().index == k) {
        TBcdReal sum{};
        AddRealRounded(&h.bins.back().frequency, &frequency, &sum);
        h.bins.back().frequency = sum;
        return;
    }
    h.bins.push_back({k, h.Edge(k), frequency});
}

} // namespace stat1
