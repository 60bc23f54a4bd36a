// Test helpers of the statistics tests: a vector of (first, second) pairs
// seen through the statistics callbacks, with the swap the sorting routines
// use; a real as a double; and how far a result lies from a reference.
#pragma once

#include "Tamsk/numbers/statistics/stat_data.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

struct TPairData {
    std::vector<StatPair> pairs;

    TPairData(std::initializer_list<std::pair<const char *, const char *>> items)
    {
        for (const auto &[first, second] : items)
            pairs.push_back({R(first), R(second)});
    }
    explicit TPairData(std::vector<StatPair> items) : pairs(std::move(items)) {}

    static const StatPair *Get(void *ctx, void *, std::int32_t, std::int32_t index)
    {
        return &static_cast<TPairData *>(ctx)->pairs.at(static_cast<std::size_t>(index));
    }
    static void Swap(void *ctx, std::int32_t, std::int32_t i, std::int32_t j)
    {
        auto &p = static_cast<TPairData *>(ctx)->pairs;
        std::swap(p.at(static_cast<std::size_t>(i)), p.at(static_cast<std::size_t>(j)));
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(pairs.size()); }
};

// Pairs seen through the data callback alone: data points to the vector.
using TPairs = std::vector<StatPair>;

inline const StatPair *PairAt(void *, void *data, std::int32_t, std::int32_t index)
{
    return &(*static_cast<TPairs *>(data))[static_cast<std::size_t>(index)];
}

inline double D(const TBcdReal &x) { return RealToDouble(&x); }

// How many units of the 12th significant digit of expected lie between got
// and expected (0 or infinite against a zero reference).
inline double UnitsApart(const TBcdReal &got, const TBcdReal &expected)
{
    const double g = RealToDouble(&got), e = RealToDouble(&expected);
    if (e == 0)
        return g == 0 ? 0 : HUGE_VAL;
    return std::fabs(g - e) / std::pow(10.0, std::floor(std::log10(std::fabs(e))) - 11);
}
