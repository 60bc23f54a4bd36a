// The Plot view's model: the checks before it opens, the group size and bar
// width that fit the plot's width, and one bar per payment group with the
// pixel rows of its two parts.
#pragma once

#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>
#include <vector>

namespace financeapp {

// Bars are at least this wide; the group size doubles until they are.
inline constexpr int MinBarWidth = 4;

// 0 when the Plot view may open, else the string id of its message.
std::uint32_t PlotCheck(const std::uint8_t *state);

struct TBarLayout {
    std::int64_t groupSize = 1;
    std::int64_t bars = 0;
    int barWidth = 0;
};
// Group size from P/YR, doubled while trunc(width / ceil(N / g)) < 4.
TBarLayout LayoutBars(int width, std::int64_t n, std::int64_t ppyr);

struct TBar {
    TBcdReal firstPayment{}, lastPayment{};
    TBcdReal balance{}, principal{}, interest{};   // principal and interest absolute
    int top = 0;     // first row drawn in the first colour
    int split = 0;   // first row drawn in the second colour
};

struct TBarChart {
    TBarLayout layout;
    int height = 0;
    bool saving = false;
    std::vector<TBar> bars;
};
// The chart of a state for a bar area of width x height pixels. A status
// other than ErrNone or ErrInexact (from solving FV of a saving, or from
// the amortization) leaves the chart without bars.
TErrorCode BuildBarChart(const std::uint8_t *state, int width, int height, std::uint32_t decimals, TBarChart *out);

} // namespace financeapp
