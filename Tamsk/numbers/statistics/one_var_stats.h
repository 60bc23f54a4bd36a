// One-variable summary statistics over data read through StatDataFn: sums,
// mean, sample and population deviation and variance, standard error,
// weight total, and the five order statistics (minimum, quartiles, median,
// maximum). Sums are 15-digit; callers round for display.
#pragma once

#include "Tamsk/numbers/statistics/stat_data.h"

// What the value v and the weight w of an entry are.
enum TMomentMode : int {
    MomentSecond = 0,          // v = second, w = 1
    MomentFirst = 1,           // v = first, w = 1
    MomentIntegerWeight = 2,   // v = first, w = second: integral and >= 0
    MomentWeight = 3,          // v = first, w = second >= 0
    MomentProduct = 4,         // v x w summed, divided by the entry count
};

// Every output is optional (null: not wanted) and starts as undefined.
// logSecond skips entries whose second is <= 0 and uses ln(second) in its
// place. Returns ErrNone, ErrInsufficientStatData (no entries, or one when a
// sample statistic is wanted) or ErrNegativeWeight.
TErrorCode ColumnMoments(void *ctx, void *data, std::int32_t count, StatDataFn get, int mode, TBcdReal *sum,
                         TBcdReal *sumsq, TBcdReal *mean, TBcdReal *sampleSd, TBcdReal *sampleVar,
                         TBcdReal *popSd, TBcdReal *popVar, TBcdReal *sumSqDev, TBcdReal *stdErr,
                         TBcdReal *total, bool logSecond);
// ColumnMoments without logarithms: the entry point of the apps and STAT1.
TErrorCode OneVarStats(void *ctx, void *data, std::int32_t count, StatDataFn get, int mode, TBcdReal *sum,
                       TBcdReal *sumsq, TBcdReal *mean, TBcdReal *sampleSd, TBcdReal *sampleVar, TBcdReal *popSd,
                       TBcdReal *popVar, TBcdReal *sumSqDev, TBcdReal *stdErr, TBcdReal *total);

// The k-th (from 0) of the n sorted values expanded by their frequencies:
// frequencies may add up to more values than 32 bits count.
using StatSortedFn = const StatPair *(*)(void *ctx, void *data, std::int64_t n, std::int64_t k);

// Sorts the count entries through get and swap, then reads the n expanded
// values (each value repeated by its frequency) through getSorted and
// writes the five order statistics (each optional). With an odd number of
// values the median belongs to neither half. ErrInsufficientStatData for
// n <= 0.
TErrorCode OneVarQuantiles(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                           std::int64_t n, StatSortedFn getSorted, TBcdReal *min, TBcdReal *q1, TBcdReal *median,
                           TBcdReal *q3, TBcdReal *max);
// Ascending in-place sort of entries lo..hi by first.
void QuickSortByCallback(void *ctx, void *data, std::int32_t count, StatDataFn get, StatSwapFn swap,
                         std::int32_t lo, std::int32_t hi);
// Median of the sorted values start..end-1; the lower half ends at
// *lowerEnd, the upper starts at *upperStart.
void MedianOfRange(std::int64_t start, TBcdReal *out, void *ctx, void *data, std::int64_t end,
                   StatSortedFn getSorted, std::int64_t *lowerEnd, std::int64_t *upperStart);
