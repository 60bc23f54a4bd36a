// How the statistics, regression and inference routines read the caller's
// data: a callback hands out one (first, second) pair at a time by index,
// and another exchanges two entries when a routine must sort. ctx and data
// are the caller's own words, passed through untouched.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// first is the value (or x); second is the value in mode 0, the weight in
// the weighted modes, or y in the regressions.
struct StatPair {
    TBcdReal first;
    TBcdReal second;
};

// The pair at index (0..count-1); the pointer stays valid until the next call.
using StatDataFn = const StatPair *(*)(void *ctx, void *data, std::int32_t count, std::int32_t index);
// Exchanges entries i and j of the caller's data.
using StatSwapFn = void (*)(void *ctx, std::int32_t count, std::int32_t i, std::int32_t j);
