// The form's rules on the state block, the amortization rows, and the bar
// chart of the Plot view.
#include "Tamsk/apps/finance/finance_bars.h"
#include "Tamsk/apps/finance/finance_form_rules.h"
#include "Tamsk/numbers/finance/amortization.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "tests/Tamsk/apps/finance/finance_test_support.h"

#include <gtest/gtest.h>

namespace finance_rules_test {

using namespace financeapp;

// Adds nothing to FinanceTest but a suite name of its own. Values set in the block stay there for
// the rest of the same test, so the loops below put back what an earlier case may have changed.
class FinanceRulesTest : public FinanceTest {};

TEST_F(FinanceRulesTest, GroupSizeIsAnIntegerFromOneToN)
{
    // Set writes the block directly and so bypasses the rule that moves the group size when N is
    // stored through the form.
    Set(OffsetN, 24);
    struct Case {
        double size;
        bool accepted;
    } cases[] = {{0, false}, {1.5, false}, {25, false}, {-1, false}, {1, true}, {24, true}, {6, true}};
    for (const Case &c : cases) {
        // Back to 12 before each case. No accepted size in the table is 12, so the value read
        // afterwards tells a stored size from a refused one.
        Set(OffsetGroupSize, 12);
        EXPECT_EQ(AcceptGroupSize(State(), RealFrom(c.size)), c.accepted) << c.size;
        EXPECT_EQ(Get(OffsetGroupSize), c.accepted ? c.size : 12.0) << c.size;
    }
}

TEST_F(FinanceRulesTest, NewNMovesTheGroupSize)
{
    // When the rule applies, the new group size is the smaller of P/YR and g, the integer part of
    // the new N, but at least 1. With P/YR 12, N 100 gives 12; with P/YR 24, N 10 gives 10; N 0.4
    // has integer part 0 and gives 1.
    struct Step {
        double ppyr, groupBefore, nBefore, nAfter, groupAfter;
    } steps[] = {
        {12, 12, 0, 5.7, 5},      // below the group size: its integer part
        {12, 12, 0, 0.4, 1},      // at least 1
        {12, 5, 5, 100, 12},      // rises above it: P/YR when g is not below it
        {24, 5, 5, 10, 10},       // ... else g
        {12, 12, 30, 100, 12},    // was above already: kept
        {12, 12, 12, 12, 12},     // not above: kept
    };
    for (const Step &s : steps) {
        // The starting values go in with Set, so the StoreFormField call below is the one step
        // that can apply the rule. It needs the old N still in the block to tell whether N was
        // above the group size before.
        Set(OffsetPPYR, s.ppyr);
        Set(OffsetGroupSize, s.groupBefore);
        Set(OffsetN, s.nBefore);
        StoreFormField(State(), FieldN, RealFrom(s.nAfter));
        EXPECT_EQ(Get(OffsetGroupSize), s.groupAfter) << s.nBefore << " -> " << s.nAfter;
        EXPECT_EQ(Get(OffsetN), s.nAfter);
    }
}

TEST_F(FinanceRulesTest, PaymentsPerYearSetCompoundingToo)
{
    // The coupling runs one way: storing P/YR overwrites C/YR as well, while storing C/YR
    // afterwards leaves P/YR at 4.
    StoreFormField(State(), FormPPYR, RealFrom(4));
    EXPECT_EQ(Get(OffsetPPYR), 4.0);
    EXPECT_EQ(Get(OffsetCPYR), 4.0);
    StoreFormField(State(), FormCPYR, RealFrom(2));
    EXPECT_EQ(Get(OffsetPPYR), 4.0);
    EXPECT_EQ(Get(OffsetCPYR), 2.0);
    StoreEndOfPeriod(State(), false);
    EXPECT_EQ(Get(OffsetBEG), 0.0);
}

TEST_F(FinanceRulesTest, SolveEachOfTheFiveValues)
{
    // One consistent loan in the order N, I%/YR, PV, PMT, FV, which is also the order of
    // TvmOffsets and of the field numbers. Any one value can therefore be solved from the other
    // four.
    const double known[5] = {360, 6, 200000, -1199.10105031, 0};
    for (int field = 0; field < 5; ++field) {
        SetTvm(known[0], known[1], known[2], known[3], known[4]);
        // The value to solve is first overwritten with a wrong one, so a solver that stored
        // nothing would fail the tolerance check. FV gets 77 because 1 would lie close to its
        // right answer, 0.
        Set(TvmOffsets[field], field == FieldFV ? 77 : 1);
        // Codes up to ErrInexact count as success: a rounded result is normal for these solves.
        EXPECT_TRUE(SolveFormField(State(), field) <= ErrInexact) << field;
        EXPECT_NEAR(Get(TvmOffsets[field]), known[field], 1e-4) << field;
    }
    // With C/YR 0 the solver reports an error and must leave PMT as the last SetTvm wrote it,
    // hence the exact comparison.
    Set(OffsetCPYR, 0);
    EXPECT_EQ(SolveFormField(State(), FieldPMT), ErrInvalidPaymentsPerYear);
    EXPECT_EQ(Get(OffsetPMT), known[3]);
}

TEST_F(FinanceRulesTest, AmortizationRowsAreTheRunningTotalsOfTheGroups)
{
    SetTvm(30, 6, 10000, 0, 0);
    Set(OffsetPPYR, 12);
    Set(OffsetCPYR, 12);
    // PMT went in as 0 and is solved here, so the rows are computed from a payment that fits the
    // loan.
    ASSERT_EQ(SolveFormField(State(), FieldPMT) <= ErrInexact, true);
    Set(OffsetGroupSize, 12);
    EXPECT_EQ(AmortizationCheck(State()), 0u);
    // 30 payments in groups of 12 make groups of 12, 12 and 6, so the short last group has a row
    // of its own.
    ASSERT_EQ(AmortizationRowCount(State()), 3);

    // The groups one by one, from the numeric library.
    struct TGroups {
        std::vector<double> balance, principal, interest;
    } groups;
    const TBcdReal one = RealOne, twelve = realv::Int(12), n = realv::Int(30), pv = realv::Int(10000);
    const TBcdReal ipyr = realv::Int(6);
    const TBcdReal pmt = financeapp::StateReal(State(), OffsetPMT);
    // The callback captures nothing and reaches the vectors through the user pointer, the last
    // argument. It runs once for each group, and the size check below relies on that.
    AmortizeReal(&one, &twelve, &n, &ipyr, &pv, &pmt, &twelve, &twelve, 0, 2,
                 [](void *user, const TBcdReal *, const TBcdReal *, const TBcdReal *balance, const TBcdReal *principal,
                    const TBcdReal *interest) {
                     auto &g = *static_cast<TGroups *>(user);
                     g.balance.push_back(RealToDouble(balance));
                     g.principal.push_back(RealToDouble(principal));
                     g.interest.push_back(RealToDouble(interest));
                     return ErrNone;
                 },
                 &groups);
    ASSERT_EQ(groups.balance.size(), 3u);
    double principal = 0, interest = 0;
    for (int row = 1; row <= 3; ++row) {
        // The library reports the principal and interest of each group alone, while a table row
        // holds the totals since the first payment, so they are summed here. The balance is
        // already the one left after the group and is compared as it is.
        principal += groups.principal[row - 1];
        interest += groups.interest[row - 1];
        TAmortRow r;
        ASSERT_LE(AmortizationRow(State(), row, 2, &r), ErrInexact);
        EXPECT_NEAR(RealToDouble(&r.principal), principal, 1e-6) << row;
        EXPECT_NEAR(RealToDouble(&r.interest), interest, 1e-6) << row;
        EXPECT_NEAR(RealToDouble(&r.balance), groups.balance[row - 1], 1e-6) << row;
        // AmortizationRow also leaves the row's principal in the state block, not just in the
        // result struct.
        EXPECT_NEAR(Get(OffsetPrincipal), principal, 1e-6);
    }
    // Payments rounded to cents leave a few cents at the end.
    EXPECT_NEAR(groups.balance.back(), 0, 0.05);
}

TEST_F(FinanceRulesTest, AmortizationChecks)
{
    // Each refused case spoils one value. The message is a string number, with 0 for values that
    // pass. A C/YR of 0 is reported with the P/YR message, and a rate of exactly -100 is already
    // refused.
    struct Case {
        double n, ipyr, ppyr, cpyr;
        std::uint32_t message;
    } cases[] = {
        {12, 5, 12, 12, 0},
        {12, 5, 1.5, 12, StringInvalidPPYR},
        {12, 5, 12, 0, StringInvalidPPYR},
        {0, 5, 12, 12, StringInvalidN},
        {12, -100, 12, 12, StringInvalidIPYR},
    };
    for (const Case &c : cases) {
        SetTvm(c.n, c.ipyr, 1000, -10, 0);
        Set(OffsetPPYR, c.ppyr);
        Set(OffsetCPYR, c.cpyr);
        EXPECT_EQ(AmortizationCheck(State()), c.message) << c.n << " " << c.ipyr << " " << c.ppyr;
    }
}

TEST_F(FinanceRulesTest, BarsDoubleTheGroupUntilTheyAreFourPixelsWide)
{
    // The group starts at P/YR and doubles while a bar would be under 4 pixels. For N 1200, groups
    // of 12 give 100 bars of 320 / 100 = 3 pixels, so the group becomes 24: 50 bars of 6 pixels.
    // The bar count rounds up: 100000 / 2048 gives 49 bars, and N 1 still gets one bar across the
    // full width.
    struct Case {
        std::int64_t n, ppyr;
        std::int64_t group, bars;
        int width;
    } cases[] = {{1200, 12, 24, 50, 6}, {360, 12, 12, 30, 10}, {1, 12, 12, 1, 320}, {100000, 1, 2048, 49, 6}};
    for (const Case &c : cases) {
        const TBarLayout l = LayoutBars(320, c.n, c.ppyr);
        EXPECT_EQ(l.groupSize, c.group) << c.n;
        EXPECT_EQ(l.bars, c.bars) << c.n;
        EXPECT_EQ(l.barWidth, c.width) << c.n;
    }
}

TEST_F(FinanceRulesTest, BarChartsOfLoansAndSavings)
{
    // A loan: the principal part grows from bar to bar.
    SetTvm(360, 6, 200000, -1199.10105031, 0);
    // One chart serves all the builds of this test, so each build must replace what the one before
    // left in it.
    TBarChart chart;
    ASSERT_LE(BuildBarChart(State(), 320, 150, 2, &chart), ErrInexact);
    EXPECT_FALSE(chart.saving);
    ASSERT_EQ(chart.bars.size(), 30u);
    for (std::size_t i = 1; i < chart.bars.size(); ++i) {
        // Neighbouring bars may share a split, since it is a whole number of pixels. The check
        // after the loop asks for real growth from the first bar to the last.
        EXPECT_LE(chart.bars[i - 1].split, chart.bars[i].split);
        EXPECT_GE(chart.bars[i].split, 0);
        EXPECT_LE(chart.bars[i].split, 150);
    }
    EXPECT_GT(chart.bars.back().split, chart.bars.front().split);

    // A saving: the balance grows; FV is solved first.
    SetTvm(120, 5, 0, -100, 0);
    ASSERT_LE(BuildBarChart(State(), 320, 150, 2, &chart), ErrInexact);
    EXPECT_TRUE(chart.saving);
    // Tops are counted downwards from the upper edge, so the largest balance, in the last bar, has
    // top 0 and the smaller first bar a greater value.
    EXPECT_EQ(chart.bars.back().top, 0);
    EXPECT_GT(chart.bars.front().top, chart.bars.back().top);

    // FV = 0 and PMT x g = 0 leave nothing to scale by: bars without a split.
    for (double pv : {0.0, -1000.0}) {
        SetTvm(24, 5, pv, 0, 0);
        ASSERT_LE(BuildBarChart(State(), 320, 150, 2, &chart), ErrInexact) << pv;
        // 24 payments at 12 a year make two bars, even where there is no amount to draw.
        ASSERT_EQ(chart.bars.size(), 2u);
        for (const TBar &bar : chart.bars)
            EXPECT_EQ(bar.split, bar.top);
    }

    // A solver error leaves the chart empty.
    SetTvm(24, 5, 0, -100, 0);
    // The chart still holds the two bars of the previous build, so the emptiness check shows that
    // a failed build clears them.
    Set(OffsetPPYR, 1.5);
    EXPECT_EQ(BuildBarChart(State(), 320, 150, 2, &chart), ErrInvalidPaymentsPerYear);
    EXPECT_TRUE(chart.bars.empty());
}

TEST_F(FinanceRulesTest, PlotChecks)
{
    // The rate limit lies between -99.5, which passes, and -100.5. A calculation type of 1 is
    // refused although the other values of that case are good.
    struct Case {
        double n, ipyr, ppyr;
        std::uint32_t calcType, message;
    } cases[] = {
        {12, 5, 12, 0, 0},
        {12, 5, 12, 1, StringNoPlotView},
        {12.5, 5, 12, 0, StringInvalidN},
        {0, 5, 12, 0, StringInvalidN},
        {12, -99.5, 12, 0, 0},
        {12, -100.5, 12, 0, StringInvalidIPYR},
        {12, 5, 0, 0, StringInvalidPPYR},
    };
    for (const Case &c : cases) {
        SetTvm(c.n, c.ipyr, 1000, -10, 0);
        Set(OffsetPPYR, c.ppyr);
        std::uint8_t *s = State();
        // The type is stored as four bytes, lowest first, so 1 becomes 1, 0, 0, 0. Writing all
        // four also clears the type of the case before.
        for (int i = 0; i < 4; ++i)
            s[OffsetCalcType + i] = static_cast<std::uint8_t>(c.calcType >> (8 * i));
        EXPECT_EQ(PlotCheck(State()), c.message) << c.n << " " << c.ipyr;
    }
}

} // namespace finance_rules_test
