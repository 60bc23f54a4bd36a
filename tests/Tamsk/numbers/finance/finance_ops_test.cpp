// The finance operations beside the TVM solvers: odd periods, compound
// growth, rate conversions, cash flows, depreciation and bonds against
// data/finance_golden.txt (made by data/make_finance_golden.py), plus the
// business calculations and the error cases.
#include "Tamsk/numbers/finance/bonds.h"
#include "Tamsk/numbers/finance/business_math.h"
#include "Tamsk/numbers/finance/cash_flows.h"
#include "Tamsk/numbers/finance/depreciation.h"
#include "Tamsk/numbers/finance/rate_conversions.h"
#include "Tamsk/numbers/finance/tvm_variants.h"

#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/numbers/functions/date_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/Tamsk/numbers/statistics/stat_test_data.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns tokens such as "60:2" into pairs of amount and frequency. Each token needs its colon:
// without one, npos + 1 wraps to 0 and both halves would receive the whole token.
TPairs Flows(const std::vector<std::string> &tokens)
{
    TPairs pairs;
    for (const std::string &t : tokens) {
        const auto colon = t.find(':');
        pairs.push_back({R(t.substr(0, colon)), R(t.substr(colon + 1))});
    }
    return pairs;
}

// The tolerance is relative plus a fixed 1e-9, which keeps it above zero when the expected value
// is 0. An expected 25 with 2e-11 allows 5e-10 + 1e-9 = 1.5e-9.
void ExpectCloseTo(const TBcdReal &actual, const std::string &expected, double relative, const std::string &what)
{
    const double e = std::stod(expected);
    EXPECT_NEAR(RealToDouble(&actual), e, relative * std::fabs(e) + 1e-9) << what;
}

// Each data line holds an operation, its arguments, a "|" and the expected outputs. The branches
// read arguments by position, so the order of tokens in a line is part of the contract with the
// data file. A failed ASSERT ends the whole test, while a failed EXPECT lets the remaining lines
// run.
TEST(FinanceOps, AgreesWithTheReferenceCases)
{
    const std::vector<std::string> goldenLines = ReadDataLines("finance_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing finance_golden.txt";
    int checked = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream f(line);
        std::vector<std::string> args, expected;
        std::string op, token;
        f >> op;
        bool right = false;
        while (f >> token) {
            // Everything after the bar goes to the expected values, everything before it to the
            // arguments.
            if (token == "|")
                right = true;
            else
                (right ? expected : args).push_back(token);
        }
        // Tolerance for results computed directly. Branches with odd periods, cash flows or a rate
        // solved back from a result pass looser limits of their own.
        const double close = 2e-11;
        if (op == "odd") {
            const bool compound = args[1] == "1";
            // The line names the unknown in args[0] and still carries a token for every variable.
            // The unknown's own token is parsed but not handed to the solver, which writes to out
            // instead.
            TBcdReal n = R(args[2]), i = R(args[3]), pv = R(args[4]), pmt = R(args[5]), fv = R(args[6]),
                     p = R(args[7]), out;
            TErrorCode code = ErrNone;
            if (args[0] == "pv")
                code = SolveTvmOddPV(&n, &i, &out, &pmt, &fv, &p, &p, 0, compound);
            else if (args[0] == "pmt")
                code = SolveTvmOddPMT(&n, &i, &pv, &out, &fv, &p, &p, 0, compound);
            else
                code = SolveTvmOddFV(&n, &i, &pv, &pmt, &out, &p, &p, 0, compound);
            ASSERT_TRUE(IsMathOk(code)) << line;
            ExpectCloseTo(out, expected[0], 1e-10, line);
            // Only the PMT lines take the way back: out now holds the solved payment and goes in
            // as PMT, with the other values unchanged, so the solver has to arrive at the rate in
            // args[3].
            if (args[0] == "pmt") {
                // The odd-period rate solver comes back to I%YR.
                TBcdReal rate = RealZero;
                ASSERT_TRUE(IsMathOk(SolveTvmOddIPYR(&n, &rate, &pv, &out, &fv, &p, &p, 0, compound, nullptr))) << line;
                ExpectCloseTo(rate, args[3], 1e-9, line + " rate");
            }
        } else if (op == "growth") {
            // These three are passed by non-const pointer because the selector decides which one
            // is overwritten. The same selector then picks the variable to compare.
            TBcdReal a = R(args[1]), b = R(args[2]), rate = R(args[3]);
            const TBcdReal n = R(args[4]);
            const int unknown = args[0] == "a" ? GrowthSolveA : args[0] == "b" ? GrowthSolveB : GrowthSolveRate;
            ASSERT_TRUE(IsMathOk(CompoundGrowth(&a, &b, &rate, &n, unknown))) << line;
            ExpectCloseTo(unknown == GrowthSolveA ? a : unknown == GrowthSolveB ? b : rate, expected[0], close, line);
        } else if (op == "rates") {
            // One rate goes through four conversions. Their order in out matches the order of the
            // expected values: continuous to effective, effective to continuous, nominal to
            // effective with 12 periods, effective to nominal with 4.
            const TBcdReal r = R(args[0]), twelve = R("12"), four = R("4");
            TBcdReal out[4];
            ASSERT_TRUE(IsMathOk(ContinuousToEffective(&r, &out[0])));
            ASSERT_TRUE(IsMathOk(EffectiveToContinuous(&r, &out[1])));
            ASSERT_TRUE(IsMathOk(NominalToEffective(&r, &twelve, &out[2])));
            ASSERT_TRUE(IsMathOk(EffectiveToNominal(&r, &four, &out[3])));
            for (int k = 0; k < 4; ++k)
                ExpectCloseTo(out[k], expected[k], close, line + " output " + std::to_string(k));
        } else if (op == "compounding") {
            const TBcdReal nominal = R(args[0]), effective = R(args[1]);
            TBcdReal c;
            ASSERT_TRUE(IsMathOk(CompoundingFromRates(&nominal, &effective, &c))) << line;
            ExpectCloseTo(c, expected[0], 1e-6, line);    // the effective rate is given to 12 digits only
        } else if (op == "cashflow") {
            const TBcdReal i = R(args[0]), p = R(args[1]), finance = R(args[2]), reinvest = R(args[3]);
            // The first four arguments are rates and periods per year; everything from the fifth
            // on is a flow.
            TPairs flows = Flows({args.begin() + 4, args.end()});
            const std::int32_t count = std::int32_t(flows.size());
            // irr is read as the starting guess before it is written, and an undefined value means
            // that no guess is given. The other results are outputs only.
            TBcdReal npv, nus, nfv, irr = RealUndefined, mirr, payback;
            ASSERT_TRUE(IsMathOk(CashFlowNpv(nullptr, &flows, count, PairAt, &i, &p, &npv, &nus, &nfv))) << line;
            ASSERT_TRUE(IsMathOk(CashFlowIrr(nullptr, &flows, count, PairAt, &p, &irr, nullptr))) << line;
            ASSERT_TRUE(IsMathOk(CashFlowMirr(nullptr, &flows, count, PairAt, &finance, &reinvest, &p, &mirr, nullptr)))
                << line;
            ASSERT_TRUE(IsMathOk(CashFlowPayback(nullptr, &flows, count, PairAt, &i, &p, &payback))) << line;
            // The order has to match the expected columns, since the loop compares by index.
            const TBcdReal got[] = {npv, nus, nfv, irr, mirr, payback};
            for (int k = 0; k < 6; ++k)
                ExpectCloseTo(got[k], expected[std::size_t(k)], 1e-10, line + " output " + std::to_string(k));
        } else if (op == "depr") {
            const TBcdReal cost = R(args[1]), salvage = R(args[2]), life = R(args[3]), factor = R(args[4]),
                           month = R(args[5]);
            // Month 1 means a full first year, which the plain functions cover. Any other month
            // goes to the variant that takes a partial first year.
            const bool firstYear = args[5] != "1";
            // The expected values come in threes per year: depreciation, remaining depreciable
            // value, book value. Year 2 reads indices 3, 4 and 5, and the loop ends with the last
            // complete triple.
            for (std::size_t y = 1; 3 * y <= expected.size(); ++y) {
                const TBcdReal year = R(std::to_string(y));
                TBcdReal d, rdv, bv;
                TErrorCode code = ErrNone;
                const std::string &m = args[0];
                if (m == "sl")
                    code = firstYear ? DeprSLFirstYear(&cost, &salvage, &life, &year, &month, &d, &rdv, &bv)
                                     : DeprSL(&cost, &salvage, &life, &year, &d, &rdv, &bv);
                else if (m == "soyd")
                    code = firstYear ? DeprSOYDFirstYear(&cost, &salvage, &life, &year, &month, &d, &rdv, &bv)
                                     : DeprSOYD(&cost, &salvage, &life, &year, &d, &rdv, &bv);
                else if (m == "db")
                    code = firstYear ? DeprDBFirstYear(&cost, &salvage, &life, &year, &factor, &month, &d, &rdv, &bv)
                                     : DeprDB(&cost, &salvage, &life, &year, &factor, &d, &rdv, &bv);
                else
                    code = firstYear
                               ? DeprDBSLFirstYear(&cost, &salvage, &life, &year, &factor, &month, &d, &rdv, &bv)
                               : DeprDBSL(&cost, &salvage, &life, &year, &factor, &d, &rdv, &bv);
                ASSERT_TRUE(IsMathOk(code)) << line;
                // The line also carries all yearly results, so only its first 40 characters go
                // into the message.
                const std::string what = line.substr(0, 40) + " year " + std::to_string(y);
                ExpectCloseTo(d, expected[3 * y - 3], close, what + " depreciation");
                ExpectCloseTo(rdv, expected[3 * y - 2], close, what + " RDV");
                ExpectCloseTo(bv, expected[3 * y - 1], close, what + " BV");
            }
        } else if (op == "bond") {
            // Flags in the data file: "1" selects 30/360 days and annual coupons, anything else
            // actual days and semiannual coupons.
            const int dayCount = args[0] == "1" ? Bond30360 : BondActualDays;
            const int frequency = args[1] == "1" ? BondAnnual : BondSemiannual;
            const TBcdReal settle = Date(args[2]), maturity = Date(args[3]), coupon = R(args[4]),
                           yield = R(args[5]), redemption = R(args[6]);
            TBcdReal price, accrued, modified, macaulay, back;
            ASSERT_TRUE(IsMathOk(BondPrice(&settle, &maturity, &price, &yield, &coupon, &redemption, frequency, 0,
                                           dayCount, false)))
                << line;
            ASSERT_TRUE(IsMathOk(BondAccrued(&settle, &maturity, &coupon, &accrued, frequency, 0, dayCount))) << line;
            ASSERT_TRUE(IsMathOk(BondDuration(&settle, &maturity, &yield, &coupon, &redemption, frequency, 0,
                                              dayCount, &modified, &macaulay)))
                << line;
            ExpectCloseTo(price, expected[0], close, line + " price");
            ExpectCloseTo(accrued, expected[1], close, line + " accrued");
            ExpectCloseTo(modified, expected[2], close, line + " modified duration");
            ExpectCloseTo(macaulay, expected[3], close, line + " duration");
            // Feeds the computed price back in, so the yield solver must return the yield that
            // produced it.
            ASSERT_TRUE(IsMathOk(BondYield(&settle, &maturity, &price, &back, &coupon, &redemption, frequency, 0,
                                           dayCount, nullptr)))
                << line;
            ExpectCloseTo(back, args[5], 1e-9, line + " yield");
        } else {
            // A misspelt operation counts as a failure instead of being skipped without notice.
            ADD_FAILURE() << "unknown operation " << op;
        }
        ++checked;
    }
    // Guards against a shortened data file that would still pass line by line.
    EXPECT_GE(checked, 40);
}

TEST(FinanceOps, WholeNumberOfPayments)
{
    // At zero interest N is PV / 1000. 36.004 is taken as 36 but 36.006 becomes 37, so a tiny
    // remainder is dropped and a larger one costs a further payment. In the last row 1000 would
    // have to shrink to 100 at a positive rate, which needs a negative N.
    struct {
        const char *pv, *ipyr, *pmt, *fv;
        TErrorCode code;
        const char *n;
    } const cases[] = {
        {"36004", "0", "-1000", "0", ErrNone, "36"},
        {"36006", "0", "-1000", "0", ErrNone, "37"},
        {"36000", "0", "-1000", "0", ErrNone, "36"},
        {"-1000", "10", "0", "100", ErrInvalidN, "undef"},
    };
    for (const auto &c : cases) {
        TBcdReal n, i = R(c.ipyr), pv = R(c.pv), pmt = R(c.pmt), fv = R(c.fv), one = RealOne;
        EXPECT_EQ(SolveTvmNWhole(&n, &i, &pv, &pmt, &fv, &one, &one, 0), c.code) << c.pv;
        EXPECT_EQ(Text(n), Text12(R(c.n))) << c.pv;
    }
}

TEST(FinanceOps, RateWithoutPayments)
{
    // Money doubling in 10 periods needs 2^(1/10) - 1 = 7.177 % each. Over 120 monthly periods it
    // is 12 x (2^(1/120) - 1) = 6.952 % a year. PV and FV need opposite signs; if both are zero,
    // every rate fits and the code says so.
    struct {
        const char *n, *pv, *fv, *ppyr;
        TErrorCode code;
        const char *rate;
    } const cases[] = {
        {"10", "-100", "200", "1", ErrNone, "7.17734625363"},
        {"120", "-100", "200", "12", ErrNone, "6.95152928142"},
        {"0", "-100", "200", "1", ErrInvalidN, "undef"},
        {"10", "0", "0", "1", ErrManyOrNoSolutions, "undef"},
        {"10", "100", "200", "1", ErrNoSolution, "undef"},
        {"10", "-100", "200", "0", ErrInvalidPaymentsPerYear, "undef"},
    };
    for (const auto &c : cases) {
        const TBcdReal n = R(c.n), pv = R(c.pv), fv = R(c.fv), p = R(c.ppyr);
        TBcdReal rate;
        const TErrorCode code = SolveRateNoPayment(&n, &rate, &pv, &fv, &p);
        // Success is judged by IsMathOk and compared within a tolerance, whereas an error must
        // match its exact code and leave the rate undefined.
        if (c.code == ErrNone) {
            EXPECT_TRUE(IsMathOk(code)) << c.n;
            ExpectCloseTo(rate, c.rate, 2e-11, c.n);
        } else {
            EXPECT_EQ(code, c.code) << c.n << " " << c.pv;
            EXPECT_EQ(Text(rate), "undef");
        }
    }
}

TEST(FinanceOps, CompoundGrowthRejectsBadCounts)
{
    // The number of periods must be whole and positive. Solving for the rate fails from 0 to 50,
    // which no finite rate reaches, and from 100 to -400 in two periods, where the ratio -4 has no
    // real square root. From 0 to 0 and from 100 to 0 are accepted.
    struct {
        const char *a, *b, *n;
        int unknown;
        TErrorCode code;
    } const cases[] = {
        {"100", "0", "0", GrowthSolveB, ErrInvalidInput},     {"100", "0", "2.5", GrowthSolveB, ErrInvalidInput},
        {"0", "50", "3", GrowthSolveRate, ErrInvalidInput},   {"100", "-400", "2", GrowthSolveRate, ErrInvalidInput},
        {"0", "0", "3", GrowthSolveRate, ErrNone},            {"100", "0", "3", GrowthSolveRate, ErrNone},
    };
    for (const auto &c : cases) {
        // The rate of 5 is an input when B is the unknown and is overwritten when the rate is.
        TBcdReal a = R(c.a), b = R(c.b), rate = R("5");
        const TBcdReal n = R(c.n);
        EXPECT_EQ(CompoundGrowth(&a, &b, &rate, &n, c.unknown), c.code) << c.a << " " << c.b << " " << c.n;
    }
    TBcdReal a = R("100"), b = R("0"), rate = R("5");
    const TBcdReal n = R("3");
    ASSERT_EQ(CompoundGrowth(&a, &b, &rate, &n, GrowthSolveRate), ErrNone);
    // Falling from 100 to 0 means 1 + rate = 0, hence -100 %.
    EXPECT_EQ(Text(rate), Text(R("-100")));
}

TEST(FinanceOps, RateConversionChecks)
{
    const TBcdReal r = R("10"), negative = R("-2"), fraction = R("1.5"), zero = RealZero;
    TBcdReal out, continuous;
    EXPECT_EQ(NominalToEffective(&r, &negative, &out), ErrInvalidPaymentsPerYear);
    EXPECT_EQ(EffectiveToNominal(&r, &fraction, &out), ErrInvalidPaymentsPerYear);
    // Checked after two refused calls: a failure leaves an undefined result, not an old one.
    EXPECT_EQ(Text(out), "undef");
    // Zero periods per year selects continuous compounding, so the result must equal that of
    // ContinuousToEffective for the same rate.
    ASSERT_TRUE(IsMathOk(NominalToEffective(&r, &zero, &out)));
    ASSERT_TRUE(IsMathOk(ContinuousToEffective(&r, &continuous)));
    EXPECT_EQ(Text(out), Text(continuous));
    const TBcdReal minus = R("-100");
    // Losing 100 % would require the logarithm of 0.
    EXPECT_FALSE(IsMathOk(EffectiveToContinuous(&minus, &out)));
    // The effective rate must lie between the nominal rate and its
    // continuous limit.
    const TBcdReal low = R("9"), high = R("11"), nominal = R("10");
    // For a nominal 10 % the effective rate runs from 10 % with one period a year up to e^0.1 - 1
    // = 10.517 %. 9 lies below that range and 11 above it.
    EXPECT_EQ(CompoundingFromRates(&nominal, &low, &out), ErrNoSolution);
    EXPECT_EQ(CompoundingFromRates(&nominal, &high, &out), ErrNoSolution);
    EXPECT_EQ(CompoundingFromRates(&nominal, &negative, &out), ErrNoSolution);
    // The lower end belongs to the range: equal rates mean one period per year.
    ASSERT_TRUE(IsMathOk(CompoundingFromRates(&nominal, &nominal, &out)));
    EXPECT_EQ(Text(out), Text(RealOne));
}

TEST(FinanceOps, BusinessCalculations)
{
    // One table serves functions with three and with five variables. Each capture-free lambda
    // converts to a plain function pointer and spreads the array over the real parameters. The
    // slot of the unknown holds "0" and is overwritten. The break-even rows all describe (10 - 6)
    // x 800 - 2000 = 1200; with price equal to cost the spread is 0 and the units cannot be found.
    struct {
        const char *name;
        TErrorCode (*call)(TBcdReal *v, int unknown);
        std::vector<const char *> values;
        int unknown;
        TErrorCode code;
        const char *expected;
    } const cases[] = {
        {"percent change", [](TBcdReal *v, int u) { return PercentChange(&v[0], &v[1], &v[2], u); }, {"0", "80", "100"}, 0, ErrNone, "25"},
        {"old value", [](TBcdReal *v, int u) { return PercentChange(&v[0], &v[1], &v[2], u); }, {"25", "0", "100"}, 1, ErrNone, "80"},
        {"new value", [](TBcdReal *v, int u) { return PercentChange(&v[0], &v[1], &v[2], u); }, {"25", "80", "0"}, 2, ErrNone, "100"},
        {"change from 0", [](TBcdReal *v, int u) { return PercentChange(&v[0], &v[1], &v[2], u); }, {"0", "0", "100"}, 0, ErrDivideByZero, "undef"},
        {"margin", [](TBcdReal *v, int u) { return MarginOnPrice(&v[0], &v[1], &v[2], u); }, {"0", "80", "100"}, 0, ErrNone, "20"},
        {"cost", [](TBcdReal *v, int u) { return MarginOnPrice(&v[0], &v[1], &v[2], u); }, {"20", "0", "100"}, 1, ErrNone, "80"},
        {"price", [](TBcdReal *v, int u) { return MarginOnPrice(&v[0], &v[1], &v[2], u); }, {"20", "80", "0"}, 2, ErrNone, "100"},
        {"price at 100 %", [](TBcdReal *v, int u) { return MarginOnPrice(&v[0], &v[1], &v[2], u); }, {"100", "80", "0"}, 2, ErrDivideByZero, "undef"},
        {"percent of total", [](TBcdReal *v, int u) { return PercentOfTotal(&v[0], &v[1], &v[2], u); }, {"0", "30", "120"}, 0, ErrNone, "25"},
        {"part", [](TBcdReal *v, int u) { return PercentOfTotal(&v[0], &v[1], &v[2], u); }, {"25", "0", "120"}, 1, ErrNone, "30"},
        {"total", [](TBcdReal *v, int u) { return PercentOfTotal(&v[0], &v[1], &v[2], u); }, {"25", "30", "0"}, 2, ErrNone, "120"},
        {"bad selector", [](TBcdReal *v, int u) { return PercentOfTotal(&v[0], &v[1], &v[2], u); }, {"25", "30", "0"}, 3, ErrInvalidInput, "25"},
        {"profit", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"0", "6", "10", "2000", "800"}, 0, ErrNone, "1200"},
        {"unit cost", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1200", "0", "10", "2000", "800"}, 1, ErrNone, "6"},
        {"unit price", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1200", "6", "0", "2000", "800"}, 2, ErrNone, "10"},
        {"fixed cost", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1200", "6", "10", "0", "800"}, 3, ErrNone, "2000"},
        {"units", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1200", "6", "10", "2000", "0"}, 4, ErrNone, "800"},
        {"units, no spread", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1200", "6", "6", "2000", "0"}, 4, ErrDivideByZero, "undef"},
        {"bad break-even selector", [](TBcdReal *v, int u) { return BreakEven(&v[0], &v[1], &v[2], &v[3], &v[4], u); }, {"1", "6", "6", "2000", "0"}, 5, ErrInvalidInput, "1"},
    };
    for (const auto &c : cases) {
        // Five slots suit the longest call, BreakEven; the shorter ones leave the rest untouched.
        TBcdReal v[5];
        for (std::size_t k = 0; k < c.values.size(); ++k)
            v[k] = R(c.values[k]);
        const TErrorCode code = c.call(v, c.unknown);
        if (c.code == ErrNone)
            EXPECT_TRUE(IsMathOk(code)) << c.name;
        else
            EXPECT_EQ(code, c.code) << c.name;
        // A selector outside the range has no slot of its own, so the first value is compared
        // instead. It must still be the input, 25 or 1, which shows that nothing was overwritten.
        const int slot = c.unknown < int(c.values.size()) ? c.unknown : 0;
        EXPECT_EQ(Text(v[slot]), Text12(R(c.expected))) << c.name;
    }
    const TBcdReal x = R("15"), y = R("80");
    TBcdReal out;
    EXPECT_EQ(PercentOf(&x, &y, &out), ErrNone);
    EXPECT_EQ(Text(out), Text(R("12")));
}

TEST(FinanceOps, OptionValues)
{
    // Reference: scipy.stats.norm with S 100, K 95, r 5 %, T 0.5, sigma 20 %, q 2 %.
    const TBcdReal s = R("100"), k = R("95"), r = R("5"), t = R("0.5"), sigma = R("20"), q = R("2");
    TBcdReal call, put;
    ASSERT_TRUE(IsMathOk(BlackScholesReal(&s, &k, &r, &t, &sigma, &q, &call, &put)));
    EXPECT_NEAR(RealToDouble(&call), 9.15904042839, 1e-9);
    EXPECT_NEAR(RealToDouble(&put), 2.80849869616, 1e-9);
    const TBcdReal zero = RealZero;
    EXPECT_EQ(BlackScholesReal(&s, &k, &r, &zero, &sigma, &q, &call, &put), ErrInvalidInput);
    // call held a valid price from the first run, so this shows that the refused call resets it.
    EXPECT_EQ(Text(call), "undef");
}

TEST(FinanceOps, DepreciationCases)
{
    // 900 is to be written off over 5 years, and the years' digits add up to 15. Year 1 takes 5/15
    // = 300 and year 5 takes 1/15 = 60. Year 0 shows the state before any depreciation, and years
    // beyond the life add nothing.
    const TBcdReal cost = R("1000"), salvage = R("100"), life = R("5");
    struct {
        const char *year;
        TErrorCode code;
        const char *d, *rdv, *bv;
    } const soyd[] = {
        {"1", ErrNone, "300", "600", "700"},
        {"5", ErrNone, "60", "0", "100"},
        {"6", ErrNone, "0", "0", "100"},
        {"0", ErrNone, "0", "900", "1000"},
        {"1.5", ErrInvalidInput, "undef", "undef", "undef"},
    };
    for (const auto &c : soyd) {
        const TBcdReal year = R(c.year);
        TBcdReal d, rdv, bv;
        EXPECT_EQ(DeprSOYD(&cost, &salvage, &life, &year, &d, &rdv, &bv), c.code) << c.year;
        EXPECT_EQ(Text(d) + " " + Text(rdv) + " " + Text(bv),
                  Text12(R(c.d)) + " " + Text12(R(c.rdv)) + " " + Text12(R(c.bv)))
            << c.year;
    }
    const TBcdReal one = RealOne, half = R("0.5"), cheap = R("50"), zeroFactor = RealZero;
    TBcdReal d;
    // Refused inputs: a life below one year here, and a cost below the salvage value in the next
    // call. The null pointers stand for outputs the caller does not need.
    EXPECT_EQ(DeprSL(&cost, &salvage, &half, &one, &d, nullptr, nullptr), ErrInvalidInput);
    EXPECT_EQ(DeprSL(&cheap, &salvage, &life, &one, &d, nullptr, nullptr), ErrInvalidInput);
    // A factor of 0 depreciates nothing until the last year, which takes it all.
    const TBcdReal four = R("4"), five = R("5");
    ASSERT_TRUE(IsMathOk(DeprDB(&cost, &salvage, &life, &four, &zeroFactor, &d, nullptr, nullptr)));
    EXPECT_EQ(Text(d), Text(RealZero));
    ASSERT_TRUE(IsMathOk(DeprDB(&cost, &salvage, &life, &five, &zeroFactor, &d, nullptr, nullptr)));
    EXPECT_EQ(Text(d), Text(R("900")));
    // A rate above 1 takes everything in the first year.
    const TBcdReal steep = R("600"), two = R("2");
    ASSERT_TRUE(IsMathOk(DeprDB(&cost, &salvage, &life, &one, &steep, &d, nullptr, nullptr)));
    EXPECT_EQ(Text(d), Text(R("900")));
    ASSERT_TRUE(IsMathOk(DeprDB(&cost, &salvage, &life, &two, &steep, &d, nullptr, nullptr)));
    EXPECT_EQ(Text(d), Text(RealZero));
    const TBcdReal badMonth = R("13");
    EXPECT_EQ(DeprSLFirstYear(&cost, &salvage, &life, &one, &badMonth, &d, nullptr, nullptr), ErrInvalidInput);
}

TEST(FinanceOps, FrenchDepreciation)
{
    // Linear: acquired 1 April (270 days of 360 in the first year).
    const TBcdReal cost = R("12000"), salvage = R("0"), life = R("5"), acquired = Date("4.012024");
    struct {
        const char *year, *linear;
    } const linear[] = {{"1", "1800"}, {"2", "2400"}, {"5", "2400"}, {"6", "600"}, {"7", "0"}};
    for (const auto &c : linear) {
        const TBcdReal year = R(c.year);
        TBcdReal d, rdv, bv;
        ASSERT_TRUE(IsMathOk(DeprFrenchLinear(&cost, &salvage, &life, &year, &acquired, &d, &rdv, &bv, 0))) << c.year;
        EXPECT_EQ(Text(d), Text12(R(c.linear))) << c.year;
    }
    // Declining over 5 years (coefficient 2, rate 40 %), acquired in April:
    // 12000 x 0.4 x 9/12 = 3600, 3360, 2016, then from year
    // ceil(5 - 5/2 + 1) = 4 the remaining 3024 evenly over two years.
    struct {
        const char *year, *d;
    } const declining[] = {{"1", "3600"}, {"2", "3360"}, {"3", "2016"}, {"4", "1512"}, {"5", "1512"}, {"6", "0"}};
    // Unlike the linear method, nothing moves into a sixth year: the even split over years 4 and 5
    // already uses up the remaining value.
    for (const auto &c : declining) {
        const TBcdReal year = R(c.year);
        TBcdReal d, rdv, bv;
        ASSERT_TRUE(IsMathOk(DeprFrenchDeclining(&cost, &salvage, &life, &year, &acquired, &d, &rdv, &bv, 0)))
            << c.year;
        EXPECT_EQ(Text(d), Text12(R(c.d))) << c.year;
    }
    // The declining method takes no fractional life.
    const TBcdReal badLife = R("4.5"), year = RealOne;
    TBcdReal d;
    EXPECT_EQ(DeprFrenchDeclining(&cost, &salvage, &badLife, &year, &acquired, &d, nullptr, nullptr, 0),
              ErrInvalidInput);
    // Month 13 does not exist, so the date is refused before any amount is worked out.
    const TBcdReal badDate = Date("13.012024");
    EXPECT_EQ(DeprFrenchLinear(&cost, &salvage, &life, &year, &badDate, &d, nullptr, nullptr, 0), ErrInvalidInput);
}

TEST(FinanceOps, CashFlowCases)
{
    const TBcdReal zero = RealZero, one = RealOne;
    // One outflow of 100 and two inflows of 60. At a zero rate nothing is discounted, so the NPV
    // is the plain sum, 20.
    TPairs simple = Flows({"-100:1", "60:2"});
    TBcdReal npv;
    ASSERT_TRUE(IsMathOk(CashFlowNpv(nullptr, &simple, 2, PairAt, &zero, &one, &npv, nullptr, nullptr)));
    EXPECT_EQ(Text(npv), Text(R("20")));

    // A single sign change gives one rate, negative when the inflows (3 x 30) do not cover the
    // 100. The flows -100, 230, -132 have two roots, 10 % and 20 %; without a guess the search
    // settles on 10.
    struct {
        const char *name;
        std::vector<std::string> flows;
        TErrorCode code;
        const char *rate;
    } const irr[] = {
        {"break even", {"-100:1", "50:2"}, ErrNone, "0"},
        {"no sign change", {"100:1", "50:2"}, ErrNoSolution, "undef"},
        {"two changes", {"-100:1", "230:1", "-132:1"}, ErrNone, "10"},
        {"negative, unique", {"-100:1", "30:3"}, ErrNone, "-5.08854413726"},
        {"nothing", {"0:1", "0:3"}, ErrInsufficientStatData, "undef"},
        // Signs change three times but the NPV stays below zero: the
        // iteration gives up after its step limit.
        {"no root", {"-605.649:1", "752.15:2", "-463.651:3", "-526.124:1", "-254.814:2"}, ErrNoSolution, "undef"},
    };
    for (const auto &c : irr) {
        TPairs flows = Flows(c.flows);
        // Must be reset for each case, because the function reads it as the guess.
        TBcdReal rate = RealUndefined;
        const TErrorCode code = CashFlowIrr(nullptr, &flows, std::int32_t(flows.size()), PairAt, &one, &rate, nullptr);
        if (c.code == ErrNone) {
            EXPECT_TRUE(IsMathOk(code)) << c.name << " code " << int(code);
            ExpectCloseTo(rate, c.rate, 1e-10, c.name);
        } else {
            EXPECT_EQ(code, c.code) << c.name;
            EXPECT_EQ(Text(rate), "undef") << c.name;
        }
    }
    // A guess at or below -100 % per period is refused; a given guess finds
    // the root next to it.
    TPairs two = Flows({"-100:1", "230:1", "-132:1"});
    TBcdReal rate = R("-100");
    EXPECT_EQ(CashFlowIrr(nullptr, &two, 3, PairAt, &one, &rate, nullptr), ErrInvalidInterest);
    // From 25 the search reaches the other root: -100 + 230 / 1.2 - 132 / 1.44 = 0.
    rate = R("25");
    ASSERT_TRUE(IsMathOk(CashFlowIrr(nullptr, &two, 3, PairAt, &one, &rate, nullptr)));
    ExpectCloseTo(rate, "20", 1e-10, "guess 25");

    TBcdReal periods;
    // Three inflows of 10 recover only 30 of the 100.
    TPairs never = Flows({"-100:1", "10:3"});
    EXPECT_EQ(CashFlowPayback(nullptr, &never, 2, PairAt, &zero, &one, &periods), ErrNoPayback);
    TPairs none = Flows({"0:2"});
    // The count argument decides how many pairs are read; 0 means no data although the list holds
    // one.
    EXPECT_EQ(CashFlowNpv(nullptr, &none, 0, PairAt, &zero, &one, &npv, nullptr, nullptr), ErrInsufficientStatData);
    const TBcdReal badRate = R("-100");
    EXPECT_EQ(CashFlowNpv(nullptr, &simple, 2, PairAt, &badRate, &one, &npv, nullptr, nullptr), ErrInvalidInterest);
    TBcdReal total, count;
    ASSERT_TRUE(IsMathOk(CashFlowTotals(nullptr, &simple, 2, PairAt, &total, &count)));
    // The count adds up the frequencies, 1 + 2 = 3, and is not the number of pairs.
    EXPECT_EQ(Text(total) + Text(count), Text(R("20")) + Text(R("3")));
}

TEST(FinanceOps, BondErrors)
{
    const TBcdReal settle = Date("3.152024"), maturity = Date("9.152031"), coupon = R("5"), yield = R("6"),
                   redemption = R("100"), badYield = R("-200"), negative = R("-5");
    TBcdReal out;
    // Settlement and maturity are swapped, so the bond would have matured before it is bought.
    EXPECT_EQ(BondPrice(&maturity, &settle, &out, &yield, &coupon, &redemption, BondAnnual, 0, BondActualDays, false),
              ErrInvalidInput);
    EXPECT_EQ(BondPrice(&settle, &maturity, &out, &badYield, &coupon, &redemption, BondAnnual, 0, BondActualDays,
                        false),
              ErrInvalidInterest);
    // A negative price is refused before any search for a yield.
    EXPECT_EQ(BondYield(&settle, &maturity, &negative, &out, &coupon, &redemption, BondAnnual, 0, BondActualDays,
                        nullptr),
              ErrInvalidInput);
    // 30 February has the right form but is not a calendar day.
    const TBcdReal bad = Date("2.302024");
    EXPECT_EQ(BondAccrued(&bad, &maturity, &coupon, &out, BondAnnual, 0, BondActualDays), ErrInvalidInput);
    EXPECT_EQ(Text(out), "undef");
}

}  // namespace
