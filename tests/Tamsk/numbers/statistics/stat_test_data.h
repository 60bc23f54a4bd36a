// Test helper: a vector of (first, second) pairs seen through the
// statistics callbacks, with the swap the sorting routines use.
#pragma once

#include "Tamsk/numbers/statistics/stat_data.h"

#include "tests/Tamsk/numbers/real/real_text.h"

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
