/*
 * Computes moments and order statistics of entries that are reached only through callbacks. The
 * moments take one pass for the sum and the weight total and, if squares or spread are wanted, a
 * second pass that needs the mean of the first. The order statistics sort the entries in place,
 * then read the values expanded by frequency, and the median call supplies the bounds from which
 * both quartiles are taken. Outputs may be null, and an early error return can leave some results
 * written and the others undefined.
 */
#include "Tamsk/numbers/statistics/one_var_stats.h"

#include "Tamsk/numbers/real/real_value_ops.h"

#include <initializer_list>
#include <utility>

using namespace realv;

namespace {

// The entry as seen by the moments: false when logSecond skips it.
bool ReadEntry(void *ctx, void *data, std::int32_t count, StatDataFn get, std::int32_t i, bool logSecond,
               StatPair *entry)
{
    *entry = *get(ctx, data, count, i);
    // The entry is a copy, so the logarithm put into it below never reaches the caller's data.
    if (!logSecond)
        return true;
    if (LessEqualReal(&entry->second, &RealZero))
        return false;
    entry->second = Ln(entry->second);
    return true;
}

// Relies on the numeric order of TMomentMode: every mode from MomentIntegerWeight upward
// multiplies by second.
bool IsWeighted(int mode) { return mode >= MomentIntegerWeight; }

const TBcdReal &ValueOf(const StatPair &entry, int mode)
{
    return mode == MomentSecond ? entry.second : entry.first;
}

const TBcdReal &SortedValue(void *ctx, void *data, std::int32_t count, StatDataFn get, std::int32_t i)
{
    return get(ctx, data, count, i)->first;
}

const TBcdReal &ExpandedValue(void *ctx, void *data, std::int64_t n, StatSortedFn get, std::int64_t k)
{
    return get(ctx, data, n, k)->first;
}

} // namespace

TErrorCode ColumnMoments(void *ctx, void *data, std::int32_t count, StatDataFn get, int mode, TBcdReal *sum,
                         TBcdReal *sumsq, TBcdReal *mean, TBcdReal *sampleSd, TBcdReal *sampleVar,
                         TBcdReal *popSd, TBcdReal *popVar, TBcdReal *sumSqDev, TBcdReal *stdErr,
                         TBcdReal *total, bool logSecond)
{
    TBcdReal *const outputs[] = {sum, sumsq, mean, sampleSd, sampleVar, popSd, popVar, sumSqDev, stdErr, total};
    for (TBcdReal *out : outputs)
        SetOptional(out, RealUndefined);

    // s is the sum of v or v x w, w the total weight, and used counts the entries where no weight
    // is summed.
    TBcdReal s = RealZero, w = RealZero;
    std::int64_t used = 0;
    StatPair entry{};
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadEntry(ctx, data, count, get, i, logSecond, &entry))
            continue;
        if (!IsWeighted(mode)) {
            s = Add(s, ValueOf(entry, mode));
            ++used;
            continue;
        }
        s = Add(s, Mul(entry.first, entry.second));
        if (mode == MomentProduct) {
            ++used;
            continue;
        }
        // Leaves before any result is stored, so one bad weight keeps all outputs undefined. A
        // fractional weight in integer mode gets the same error code as a negative one.
        if (entry.second.kind < 0 || (mode == MomentIntegerWeight && !IsIntegerReal(&entry.second)))
            return ErrNegativeWeight;
        w = Add(w, entry.second);
    }
    SetOptional(sum, s);
    // Entries skipped by logSecond are not in used, so the mean is taken over the accepted ones
    // only.
    if (!IsWeighted(mode) || mode == MomentProduct)
        w = Int(used);
    SetOptional(total, w);
    // Reached with no accepted entries or with weights that are all zero. The sum and the total
    // are already stored; the mean stays undefined.
    if (IsZero(w))
        return ErrInsufficientStatData;
    const TBcdReal m = Div(s, w);
    SetOptional(mean, m);

    const bool wantSpread = sampleSd || sampleVar || popSd || popVar || sumSqDev || stdErr;
    if (!wantSpread && !sumsq)
        return ErrNone;
    // Deviations are taken from the finished mean, which is why the entries are read again. Values
    // 2 and 6 with weights 3 and 1 give m = 12 / 4 = 3, squares = 48 and d = 3 + 9 = 12, hence a
    // population variance of 3, a sample variance of 4 and a standard error of 2 / 2 = 1.
    TBcdReal squares = RealZero, d = RealZero;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadEntry(ctx, data, count, get, i, logSecond, &entry))
            continue;
        const TBcdReal &v = ValueOf(entry, mode);
        TBcdReal square = Mul(v, v);
        if (IsWeighted(mode))
            square = Mul(square, entry.second);
        squares = Add(squares, square);
        if (wantSpread) {
            const TBcdReal dev = Sub(m, v);
            TBcdReal term = Mul(dev, dev);
            if (IsWeighted(mode))
                term = Mul(term, entry.second);
            d = Add(d, term);
        }
    }
    SetOptional(sumsq, squares);
    if (!wantSpread)
        return ErrNone;
    SetOptional(sumSqDev, d);
    const TBcdReal pv = Div(d, w);
    SetOptional(popVar, pv);
    SetOptional(popSd, Sqrt(pv));
    if (!sampleSd && !sampleVar && !stdErr)
        return ErrNone;
    // A total weight of 1 would divide by zero. The population results have been stored by now and
    // stay valid beside the error.
    if (Equal(w, RealOne))
        return ErrInsufficientStatData;
    const TBcdReal sv = Div(d, Sub(w, RealOne));
    const TBcdReal sd = Sqrt(sv);
    SetOptional(sampleVar, sv);
    SetOptional(sampleSd, sd);
    SetOptional(stdErr, Div(sd, Sqrt(w)));
    return ErrNone;
}

TErrorCode OneVarStats(void *ctx, void *data, std::int32_t count, StatDataFn get, int mode, TBcdReal *sum,
                       TBcdReal *sumsq, TBcdReal *mean, TBcdReal *sampleSd, TBcdReal *sampleVar, TBcdReal *popSd,
                       TBcdReal *popVar, TBcdReal *sumSqDev, TBcdReal *stdErr, TBcdReal *total)
{
    return ColumnMoments(ctx, data, count, get, mode, sum, sumsq, mean, sampleSd, sampleVar, popSd, popVar,
                         sumSqDev, stdErr, total, false);
}

void QuickSortByCallback(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                         std::int32_t lo, std::int32_t hi)
{
    // Hoare partition around the middle value; the smaller part recurses and
    // the larger one loops, so the depth stays logarithmic.
    while (lo < hi) {
        // Copied by value, because the swaps below may move the entry it was read from.
        const TBcdReal pivot = SortedValue(ctx, data, count, get, lo + (hi - lo) / 2);
        std::int32_t i = lo, j = hi;
        while (i <= j) {
            // Strict comparisons stop both scans at values equal to the pivot, so a run of equal
            // values is split near its middle instead of falling to one side. Equal entries may
            // change their order.
            while (i < hi && LessReal(&SortedValue(ctx, data, count, get, i), &pivot))
                ++i;
            while (j > lo && LessReal(&pivot, &SortedValue(ctx, data, count, get, j)))
                --j;
            if (i <= j) {
                // swap is not given data, so it has to reach the entries through ctx.
                if (i != j)
                    swap(ctx, count, i, j);
                ++i;
                --j;
            }
        }
        // Here lo..j holds nothing above the pivot and i..hi nothing below it. For 3, 1, 2 the
        // pivot 1 is swapped to the front, leaving j = 0 and i = 1, and the loop goes on with
        // 1..2.
        if (j - lo < hi - i) {
            QuickSortByCallback(ctx, data, count, get, swap, lo, j);
            lo = i;
        } else {
            QuickSortByCallback(ctx, data, count, get, swap, i, hi);
            hi = j;
        }
    }
}

void MedianOfRange(std::int64_t start, TBcdReal *out, void *ctx, void *data, std::int64_t end,
                   StatSortedFn getSorted, std::int64_t *lowerEnd, std::int64_t *upperStart)
{
    const std::int64_t d = end - start;
    const std::int64_t c = start + d / 2;
    // Five values from 0 give c = 2, a lower half ending at 1 and an upper one starting at 3. For
    // a single value both bounds stay at start, so the quartiles equal that value instead of
    // reading an empty range.
    if (d % 2 != 0) {
        SetOptional(out, ExpandedValue(ctx, data, end, getSorted, c));
        *lowerEnd = d == 1 ? start : c - 1;
        *upperStart = d == 1 ? start : c + 1;
        return;
    }
    // Copied before getSorted is called again, so it holds even if the callback reuses its
    // storage.
    const TBcdReal below = ExpandedValue(ctx, data, end, getSorted, c - 1);
    TBcdReal middle = Add(below, ExpandedValue(ctx, data, end, getSorted, c));
    middle = Half(middle);
    RoundReal12(ErrNone, &middle, false);
    SetOptional(out, middle);
    *lowerEnd = c - 1;
    *upperStart = c;
}

TErrorCode OneVarQuantiles(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                           std::int64_t n, StatSortedFn getSorted, TBcdReal *min, TBcdReal *q1, TBcdReal *median,
                           TBcdReal *q3, TBcdReal *max)
{
    if (n <= 0) {
        for (TBcdReal *out : {min, q1, median, q3, max})
            SetOptional(out, RealUndefined);
        return ErrInsufficientStatData;
    }
    // count is the number of stored entries, n the number of expanded values. Sorting has to come
    // first, since every read below goes by rank.
    QuickSortByCallback(ctx, data, count, get, swap, 0, count - 1);
    SetOptional(min, ExpandedValue(ctx, data, n, getSorted, 0));
    SetOptional(max, ExpandedValue(ctx, data, n, getSorted, n - 1));
    std::int64_t lowerEnd = 0, upperStart = 0, unused = 0;
    // Needed even when median is null, because the quartiles use its bounds. For the values 1 to 7
    // the median is 4, q1 comes from ranks 0..2 and is 2, and q3 comes from ranks 4..6 and is 6.
    MedianOfRange(0, median, ctx, data, n, getSorted, &lowerEnd, &upperStart);
    // The exclusive end is lowerEnd + 1, and getSorted receives that as its n rather than the full
    // number of values.
    MedianOfRange(0, q1, ctx, data, lowerEnd + 1, getSorted, &unused, &unused);
    MedianOfRange(upperStart, q3, ctx, data, n, getSorted, &unused, &unused);
    return ErrNone;
}
