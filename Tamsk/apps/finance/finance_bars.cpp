/*
 * Turns a TVM state into the bars of the Plot view. PlotCheck decides whether the values can be
 * plotted at all; BuildBarChart then chooses the grouping with LayoutBars, fixes a pixel scale,
 * lets AmortizeReal deliver one set of totals per group to CollectBar, and converts those totals
 * to pixel rows. The scale depends on whether the values describe a saving or a loan, and the
 * saving case first solves FV on a private copy, so the state is only read.
 */
#include "Tamsk/apps/finance/finance_bars.h"

#include "Tamsk/apps/finance/finance_form_rules.h"
#include "Tamsk/apps/finance/finance_solve.h"
#include "Tamsk/numbers/finance/amortization.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cmath>

using namespace realv;

namespace financeapp {

namespace {

// trunc(scale x value) as a pixel count, within 0..limit.
int ScaledPixels(const TBcdReal &scale, const TBcdReal &value, int limit)
{
    const TBcdReal product = Mul(scale, value);
    // The sign is dropped here, so a negative scale or amount still gives a height: -0.15 x 600 is
    // -90 and becomes 90 pixels. Clamping before the cast keeps a huge product from overflowing
    // int.
    const double d = std::trunc(std::fabs(RealToDouble(&product)));
    return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(limit)));
}

struct TCollect {
    std::vector<TBar> *bars;
    std::size_t most;
};

TErrorCode CollectBar(void *user, const TBcdReal *first, const TBcdReal *last, const TBcdReal *balance,
                      const TBcdReal *principal, const TBcdReal *interest)
{
    auto &c = *static_cast<TCollect *>(user);
    // Refuses a group beyond the number laid out, so the bars cannot run past the plot's width.
    if (c.bars->size() >= c.most)
        return ErrInvalidInput;
    TBar bar;
    bar.firstPayment = *first;
    bar.lastPayment = *last;
    bar.balance = *balance;
    bar.principal = Abs(*principal);
    bar.interest = Abs(*interest);
    c.bars->push_back(bar);
    return ErrNone;
}

bool IsIntegerReal(const TBcdReal &x)
{
    if (!IsFinite(x))
        return false;
    const double d = RealToDouble(&x);
    // The magnitude test comes first because it keeps the cast to int64 in range.
    return std::fabs(d) < 1e15 && Equal(Int(static_cast<std::int64_t>(std::trunc(d))), x);
}

} // namespace

std::uint32_t PlotCheck(const std::uint8_t *state)
{
    tamsk::TByteReader calc(state + OffsetCalcType, 4);
    if (calc.U32LE() != 0)
        return StringNoPlotView;
    const TBcdReal n = StateReal(state, OffsetN);
    if (!IsIntegerReal(n) || Less(n, RealOne))
        return StringInvalidN;
    const TBcdReal ipyr = StateReal(state, OffsetIPYR);
    // Truncation lets fractions just below -99 pass: -99.5 becomes -99 and is accepted, -100 is
    // refused.
    if (!IsFinite(ipyr) || std::trunc(RealToDouble(&ipyr)) < -99)
        return StringInvalidIPYR;
    const TBcdReal ppyr = StateReal(state, OffsetPPYR), cpyr = StateReal(state, OffsetCPYR);
    if (!IsFinite(ppyr) || !IsFinite(cpyr) || !Less(RealZero, ppyr) || !Less(RealZero, cpyr))
        return StringInvalidPPYR;
    return 0;
}

TBarLayout LayoutBars(int width, std::int64_t n, std::int64_t ppyr)
{
    TBarLayout l;
    l.groupSize = std::max<std::int64_t>(ppyr, 1);
    n = std::max<std::int64_t>(n, 1);
    for (;;) {
        // Rounds up so that a partial last group gets its own bar. With width 320, N 360 and P/YR
        // 1, the group size goes 1, 2, 4, 8, giving widths 0, 1, 3 and finally 7 for 45 bars.
        l.bars = (n + l.groupSize - 1) / l.groupSize;
        l.barWidth = static_cast<int>(width / l.bars);
        // One bar of the whole schedule is as wide as it gets.
        if (l.barWidth >= MinBarWidth || l.bars == 1)
            return l;
        l.groupSize *= 2;
    }
}

TErrorCode BuildBarChart(const std::uint8_t *state, int width, int height, std::uint32_t decimals, TBarChart *out)
{
    TBarChart &chart = *out;
    chart = TBarChart{};
    chart.height = std::max(height, 0);
    TTvmProblem p = ProblemOf(state);
    const TBcdReal &pv = p.tvm[FieldPV], &pmt = p.tvm[FieldPMT];
    const double n = RealToDouble(&p.tvm[FieldN]);
    const double ppyr = std::trunc(RealToDouble(&p.ppyr));
    // P/YR need not be an integer here: 0.5 truncates to 0 and is raised to 1, so the group size
    // starts positive.
    chart.layout = LayoutBars(width, static_cast<std::int64_t>(std::clamp(n, 1.0, 1e12)),
                              static_cast<std::int64_t>(std::clamp(ppyr, 1.0, 1e12)));
    // PV and PMT of the same sign, or no PV at all, mean money builds up towards FV; opposite
    // signs mean a loan being paid off.
    chart.saving = IsZero(pv) || IsNegative(pv) == IsNegative(pmt);
    TBcdReal scale{};
    bool split = false;
    if (chart.saving) {
        const TErrorCode code = SolveTvmField(p, FieldFV);
        if (!SolverSucceeded(code))
            return code;
        const TBcdReal fv = Abs(p.tvm[FieldFV]);
        split = !IsZero(fv);
        // For a saving, the full height stands for the absolute final value.
        if (split)
            scale = Div(Int(chart.height), fv);
    } else {
        // For a loan, the full height stands for one group's payments: PMT -100 in groups of 12
        // gives -1200, so principal of 600 fills half the bar.
        const TBcdReal divisor = Mul(pmt, Int(chart.layout.groupSize));
        split = IsFinite(divisor) && !IsZero(divisor);
        if (split)
            scale = Div(Int(chart.height), divisor);
    }
    std::vector<TBar> bars;
    TCollect collect{&bars, static_cast<std::size_t>(chart.layout.bars)};
    const TBcdReal group = Int(chart.layout.groupSize);
    const TErrorCode code =
        AmortizeReal(&RealOne, &group, &p.tvm[FieldN], &p.tvm[FieldIPYR], &pv, &pmt, &p.ppyr, &p.cpyr,
                     p.beginning ? 1 : 0, decimals, CollectBar, &collect);
    if (!SolverSucceeded(code))
        return code;
    for (TBar &bar : bars) {
        // Without a scale the bars have one part only.
        if (!split) {
            bar.top = bar.split = 0;
        } else if (chart.saving) {
            // A saving's bar stands on the bottom edge and is as tall as its balance. Interest
            // takes its upper part, clamped so that the split stays between the bar's top and the
            // bottom.
            bar.top = chart.height - ScaledPixels(scale, bar.balance, chart.height);
            bar.split = std::clamp(bar.top + ScaledPixels(scale, bar.interest, chart.height), bar.top, chart.height);
        } else {
            bar.top = 0;
            bar.split = ScaledPixels(scale, bar.principal, chart.height);
        }
    }
    // Bars reach the chart only after success; on an earlier return the layout and height are set
    // but the list stays empty.
    chart.bars = std::move(bars);
    return code;
}

} // namespace financeapp
