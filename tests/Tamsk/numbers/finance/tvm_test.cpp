// Time value of money: the reference problems of data/tvm_golden.txt (made
// by data/make_tvm_golden.py), the rate iteration, the input checks and
// their error codes.
#include "Tamsk/numbers/finance/tvm.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// Selects both the solver that SolveFor calls and the field it reads back. Failure messages in the
// reference test print it as a plain number, so the order matters when reading them: 0 is N, 1 PV,
// 2 PMT, 3 FV and 4 I%YR.
enum TUnknown { SolveN, SolvePV, SolvePMT, SolveFV, SolveIPYR };

// One row of the table. Numbers are kept as text so that R can read them directly as decimals, and
// so that a row can also give "inf" or "undef". The field of the unknown is filled in too, because
// the solvers receive all seven values whichever one is wanted.
struct TTvmCase {
    const char *name;
    TUnknown unknown;
    const char *n, *ipyr, *pv, *pmt, *fv, *ppyr, *cpyr;
    // True puts each payment at the start of its period. Two payments of 100 at 10 % are then
    // worth 100 + 100/1.1 = 190.909..., against 100/1.1 + 100/1.21 = 173.553... when they fall at
    // the end.
    bool beginning;
    TErrorCode code;          // ErrNone: success (0 or 1)
    const char *expected;     // 12-digit result, or "undef" on error
};

// The member order is relied on: Inputs and the tests below fill this struct by position, so two
// swapped members of the same type would still compile.
struct TTvmInputs {
    TBcdReal n, ipyr, pv, pmt, fv, ppyr, cpyr;
    std::uint8_t beginning;
};

// Takes the inputs by value because the solvers write their answer through the pointers they are
// given; the caller's copy stays intact for the next solve. The result is copied out whatever the
// code is, which lets the tests check that a failed solve leaves "undef".
TErrorCode SolveFor(TUnknown unknown, TTvmInputs v, TBcdReal *result, TvmProgressFn progress = nullptr,
                 int mode = TvmOddNone)
{
    TErrorCode code = ErrNone;
    const std::uint8_t b = v.beginning;
    switch (unknown) {
    case SolveN: code = SolveTvmN(&v.n, &v.ipyr, &v.pv, &v.pmt, &v.fv, &v.ppyr, &v.cpyr, b); *result = v.n; break;
    case SolvePV: code = SolveTvmPV(&v.n, &v.ipyr, &v.pv, &v.pmt, &v.fv, &v.ppyr, &v.cpyr, b); *result = v.pv; break;
    case SolvePMT: code = SolveTvmPMT(&v.n, &v.ipyr, &v.pv, &v.pmt, &v.fv, &v.ppyr, &v.cpyr, b); *result = v.pmt; break;
    case SolveFV: code = SolveTvmFV(&v.n, &v.ipyr, &v.pv, &v.pmt, &v.fv, &v.ppyr, &v.cpyr, b); *result = v.fv; break;
    // The rate is the one unknown that uses the progress callback and the mode; for the other four
    // both arguments are ignored.
    case SolveIPYR:
        code = SolveTvmIPYR(&v.n, &v.ipyr, &v.pv, &v.pmt, &v.fv, &v.ppyr, &v.cpyr, b, progress, mode);
        *result = v.ipyr;
        break;
    }
    return code;
}

TTvmInputs Inputs(const TTvmCase &c)
{
    return {R(c.n), R(c.ipyr), R(c.pv), R(c.pmt), R(c.fv), R(c.ppyr), R(c.cpyr), std::uint8_t(c.beginning ? 1 : 0)};
}

// Money received is positive and money paid out negative, so a plain loan has a positive PV and a
// negative PMT. At rate zero the flows just add up: 600 - 10*50 - 100 = 0. Over one period at 10
// %, 100*1.1 - 50 - 60 = 0. With N of 0 a payment has no effect, so PV 100 with FV -100 fits any
// payment, while PV 100 with FV -50 fits none; the two get different codes. The first row is also
// used by index in the progress test and must stay a rate problem that iterates.
const TTvmCase kCases[] = {
    // name                        unknown    N           I%YR      PV        PMT               FV        P/YR    C/YR  beg    code                      expected
    {"loan rate",                  SolveIPYR, "12",       "0",      "1000",   "-100",           "0",      "1",    "1",  false, ErrNone,                  "2.92285407691"},
    {"loan rate from a guess",     SolveIPYR, "12",       "3",      "1000",   "-100",           "0",      "1",    "1",  false, ErrNone,                  "2.92285407691"},
    {"mortgage payment",           SolvePMT,  "360",      "6",      "200000", "0",              "0",      "12",   "12", false, ErrNone,                  "-1199.10105031"},
    {"mortgage rate",              SolveIPYR, "360",      "0",      "200000", "-1199.10105031", "0",      "12",   "12", false, ErrNone,                  "6.00000000003"},
    {"mortgage present value",     SolvePV,   "360",      "6",      "0",      "-1199.10105031", "0",      "12",   "12", false, ErrNone,                  "200000.000001"},
    {"mortgage term",              SolveN,    "0",        "6",      "200000", "-1199.10105031", "0",      "12",   "12", false, ErrNone,                  "359.999999996"},
    {"monthly on quarterly rate",  SolveIPYR, "360",      "0",      "200000", "-1195.27804334", "0",      "12",   "4",  false, ErrNone,                  "5.99999999997"},
    // A zero rate has the linear forms.
    {"zero rate present value",    SolvePV,   "10",       "0",      "0",      "-50",            "-100",   "12",   "12", false, ErrNone,                  "600"},
    {"zero rate future value",     SolveFV,   "10",       "0",      "600",    "-50",            "0",      "12",   "12", false, ErrNone,                  "-100"},
    {"zero rate payment",          SolvePMT,  "10",       "0",      "600",    "0",              "-100",   "12",   "12", false, ErrNone,                  "-50"},
    {"zero rate term",             SolveN,    "0",        "0",      "600",    "-50",            "-100",   "12",   "12", false, ErrNone,                  "10"},
    {"zero rate negative term",    SolveN,    "0",        "0",      "600",    "50",             "-100",   "12",   "12", false, ErrInvalidInput,          "undef"},
    {"negative term from a rate",  SolveN,    "0",        "10",     "-1000",  "0",              "100",    "1",    "1",  false, ErrNone,                  "-24.1588579281"},
    {"term zero",                  SolveN,    "0",        "5",      "100",    "-7",             "-100",   "1",    "1",  false, ErrNone,                  "0"},
    {"beginning payments",         SolvePV,   "2",        "10",     "0",      "-100",           "0",      "1",    "1",  true,  ErrNone,                  "190.909090909"},
    {"end payments",               SolvePV,   "2",        "10",     "0",      "-100",           "0",      "1",    "1",  false, ErrNone,                  "173.553719008"},
    // A growth factor beyond the internal range is an overflow, not a value.
    {"future value out of range",  SolveFV,   "1E9",      "5",      "1000",   "0",              "0",      "12",   "12", false, ErrOverflow,              "undef"},
    {"yearly future value, range", SolveFV,   "1E9",      "5",      "1000",   "-10",            "0",      "1",    "1",  false, ErrOverflow,              "undef"},
    {"present value out of range", SolvePV,   "-1E9",     "5",      "0",      "0",              "1000",   "12",   "12", false, ErrOverflow,              "undef"},
    {"payment out of range",       SolvePMT,  "-1E9",     "5",      "1000",   "0",              "0",      "12",   "12", false, ErrOverflow,              "undef"},
    // Input checks.
    {"P/YR zero",                  SolvePV,   "12",       "5",      "0",      "-1",             "0",      "0",    "1",  false, ErrInvalidPaymentsPerYear,"undef"},
    {"P/YR fractional",            SolveFV,   "12",       "5",      "0",      "-1",             "0",      "2.5",  "1",  false, ErrInvalidPaymentsPerYear,"undef"},
    {"P/YR negative",              SolvePMT,  "12",       "5",      "1",      "0",              "0",      "-12",  "12", false, ErrInvalidPaymentsPerYear,"undef"},
    {"P/YR infinite",              SolvePMT,  "12",       "5",      "1",      "0",              "0",      "inf",  "12", false, ErrInvalidPaymentsPerYear,"undef"},
    {"C/YR zero",                  SolveN,    "0",        "5",      "1",      "-1",             "0",      "12",   "0",  false, ErrInvalidPaymentsPerYear,"undef"},
    {"I%YR of -100",               SolvePV,   "12",       "-100",   "0",      "-1",             "0",      "1",    "1",  false, ErrInvalidInterest,       "undef"},
    {"I%YR undefined",             SolvePV,   "12",       "undef",  "0",      "-1",             "0",      "1",    "1",  false, ErrInvalidInterest,       "undef"},
    {"I%YR of -99.99",             SolvePV,   "1",        "-99.99", "0",      "0",              "-1",     "1",    "1",  false, ErrNone,                  "1E4"},
    {"payment over no periods",    SolvePMT,  "0",        "5",      "100",    "0",              "-50",    "1",    "1",  false, ErrNoSolution,            "undef"},
    {"payment over nothing",       SolvePMT,  "0",        "5",      "100",    "0",              "-100",   "1",    "1",  false, ErrManyOrNoSolutions,     "undef"},
    {"term with PMT equal i FV",   SolveN,    "0",        "10",     "50",     "10",             "100",    "1",    "1",  false, ErrManyOrNoSolutions,     "undef"},
    {"term with nothing to pay",   SolveN,    "0",        "10",     "100",    "10",             "-100",   "1",    "1",  false, ErrNone,                  "0"},
    {"term 0/0",                   SolveN,    "0",        "10",     "-100",   "10",             "100",    "1",    "1",  false, ErrNoSolution,            "undef"},
    {"term never reached",         SolveN,    "0",        "10",     "100",    "-5",             "0",       "1",    "1",  false, ErrNoSolution,            "undef"},
    // The rate: closed forms, N limits, signs.
    {"rate in one period",         SolveIPYR, "1",        "0",      "100",    "-50",            "-60",    "1",    "1",  false, ErrNone,                  "10"},
    {"rate without payments",      SolveIPYR, "10",       "0",      "-100",   "0",              "200",    "1",    "1",  false, ErrNone,                  "7.17734625363"},
    {"rate, nothing given",        SolveIPYR, "10",       "0",      "0",      "0",              "0",      "1",    "1",  false, ErrManyOrNoSolutions,     "undef"},
    {"rate, one sign",             SolveIPYR, "10",       "0",      "100",    "0",              "200",    "1",    "1",  false, ErrNoSolution,            "undef"},
    {"rate, no present value",     SolveIPYR, "1",        "0",      "0",      "-5",             "200",    "1",    "1",  false, ErrNoSolution,            "undef"},
    {"rate, all of one sign",      SolveIPYR, "10",       "0",      "100",    "5",              "200",    "1",    "1",  false, ErrManyOrNoSolutions,     "undef"},
    {"rate with N near 1",         SolveIPYR, "0.999995", "0",      "100",    "-50",            "-60",    "1",    "1",  false, ErrNone,                  "10"},
    {"rate with N 0.99999",        SolveIPYR, "0.99999",  "0",      "100",    "-50",            "-60",    "1",    "1",  false, ErrInvalidN,              "undef"},
    {"rate with N 0",              SolveIPYR, "0",        "0",      "100",    "0",              "-60",    "1",    "1",  false, ErrInvalidN,              "undef"},
    {"rate with N 1E9",            SolveIPYR, "1E9",      "0",      "100",    "-5",             "-60",    "1",    "1",  false, ErrInvalidN,              "undef"},
    {"rate with N 1E9, no PMT",    SolveIPYR, "1E9",      "0",      "-100",   "0",              "200",    "1",    "1",  false, ErrNone,                  "6.93147180800E-8"},
    {"rate with N undefined",      SolveIPYR, "undef",    "0",      "-100",   "0",              "200",    "1",    "1",  false, ErrInvalidN,              "undef"},
    {"rate with bad P/YR",         SolveIPYR, "12",       "-500",   "1000",   "-100",           "0",      "1.5",  "1",  false, ErrInvalidPaymentsPerYear,"undef"},
    {"rate from a wild guess",     SolveIPYR, "12",       "-500",   "1000",   "-100",           "0",      "1",    "1",  false, ErrNone,                  "2.92285407691"},
    {"rate, big payments",         SolveIPYR, "12",       "3",      "100000", "-10000",         "0",      "1",    "1",  false, ErrNone,                  "2.92285407691"},
    {"rate of a savings plan",     SolveIPYR, "20",       "0",      "-1000",  "-100",           "5000",   "1",    "1",  true,  ErrNone,                  "3.61562523761"},
};

TEST(Tvm, SolvesTheTableOfCases)
{
    for (const TTvmCase &c : kCases) {
        TBcdReal out;
        const TErrorCode code = SolveFor(c.unknown, Inputs(c), &out);
        // A success may come back as either of two codes, so it is tested through IsMathOk, while
        // an error has to match the row exactly.
        if (c.code == ErrNone)
            EXPECT_TRUE(IsMathOk(code)) << c.name << ": code " << int(code);
        else
            EXPECT_EQ(int(code), int(c.code)) << c.name;
        // Also checked on the error rows, where the output must read "undef". The expected text is
        // parsed and printed again, so a row may spell a number in another form, such as 1E4.
        EXPECT_EQ(Text(out), Text12(R(c.expected))) << c.name;
    }
}

// Every unknown solved from the others agrees with the 40-digit reference.
TEST(Tvm, AgreesWithTheReferenceProblems)
{
    const std::vector<std::string> goldenLines = ReadDataLines("tvm_golden.txt");
    // Stops here, since the loop below would have nothing to check without any lines.
    ASSERT_FALSE(goldenLines.empty()) << "missing tvm_golden.txt";
    int cases = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream f(line);
        std::string n, ipyr, pv, pmt, fv, p, c, b, bar, rpv, rfv, rpmt, rn, ripyr, scale;
        // The columns are read by position: eight inputs, one column that is read just to keep the
        // rest aligned, the five reference answers and the scale for FV.
        f >> n >> ipyr >> pv >> pmt >> fv >> p >> c >> b >> bar >> rpv >> rfv >> rpmt >> rn >> ripyr >> scale;
        const TTvmInputs given{R(n), R(ipyr), R(pv), R(pmt), R(fv), R(p), R(c), std::uint8_t(b == "1")};
        // Pairs each unknown with its reference and the size its error is measured against. Four
        // of them use their own magnitude, which makes the tolerance relative; a reference of 0
        // would therefore demand an exact match. FV takes its scale from the data line, so its
        // tolerance does not shrink when FV itself is small.
        struct {
            TUnknown unknown;
            const std::string &reference;
            double scale;
        } const checks[] = {
            {SolvePV, rpv, std::fabs(std::stod(rpv))},
            {SolveFV, rfv, std::stod(scale)},
            {SolvePMT, rpmt, std::fabs(std::stod(rpmt))},
            {SolveN, rn, std::fabs(std::stod(rn))},
            {SolveIPYR, ripyr, std::fabs(std::stod(ripyr))},
        };
        for (const auto &check : checks) {
            TTvmInputs v = given;
            // Clears the known rate so that the solver has to find it without being handed the
            // answer as its input.
            if (check.unknown == SolveIPYR)
                v.ipyr = RealZero;
            TBcdReal out;
            const TErrorCode code = SolveFor(check.unknown, v, &out);
            ASSERT_TRUE(IsMathOk(code)) << line << " unknown " << check.unknown << " code " << int(code);
            // The allowed error is 2e-10 of the scale, for example 4e-5 on an amount of 200000.
            // That is far coarser than the precision of a double, so the conversion does not
            // disturb the comparison.
            EXPECT_NEAR(RealToDouble(&out), std::stod(check.reference), 2e-10 * check.scale)
                << line << " unknown " << check.unknown;
        }
        ++cases;
    }
    // Catches a data file that was cut short, which would otherwise pass with fewer problems
    // solved.
    EXPECT_GE(cases, 50);
}

// Step receives no context argument, so its counter and its stop point are static. They are shared
// by every run that uses it and have to be set again before each solve.
struct TProgressLog {
    static inline int calls = 0;
    // Iterations are numbered from 0, so -1 matches none of them and lets the solve run to its
    // end.
    static inline int stopAt = -1;
    static std::uint8_t Step(std::int32_t iteration, const TBcdReal *)
    {
        ++calls;
        // A nonzero return asks the solver to stop.
        return iteration == stopAt ? 1 : 0;
    }
};

TEST(Tvm, ProgressCallbackStopsTheRateIteration)
{
    const TTvmInputs loan = Inputs(kCases[0]);
    TBcdReal out;
    TProgressLog::calls = 0;
    // Stops at the very first iteration. The count of 1 then shows two things: numbering starts at
    // 0, and the callback is not called again once it has asked to stop.
    TProgressLog::stopAt = 0;
    EXPECT_EQ(SolveFor(SolveIPYR, loan, &out, &TProgressLog::Step), ErrUserAbort);
    EXPECT_EQ(TProgressLog::calls, 1);
    // An aborted solve must not hand back the iterate it had reached.
    EXPECT_EQ(Text(out), "undef");

    // Without this reset the call from the aborted run would be included in the count below.
    TProgressLog::calls = 0;
    TProgressLog::stopAt = -1;
    EXPECT_TRUE(IsMathOk(SolveFor(SolveIPYR, loan, &out, &TProgressLog::Step)));
    // The bounds are loose on purpose: they show that the solve really iterates and that it
    // settles quickly, without fixing the exact number of steps.
    EXPECT_GT(TProgressLog::calls, 2);
    EXPECT_LT(TProgressLog::calls, 40);
}

// The rate returned for one period convention solves back to the payment.
TEST(Tvm, RateRoundTripsThroughEveryCompoundingConvention)
{
    // Pairs of P/YR and C/YR: equal, compounding less often than paying, more often, and two
    // lopsided ones. Unequal pairs make the solver convert between the yearly rate and the rate
    // per payment period.
    const char *const conventions[][2] = {{"12", "12"}, {"12", "4"}, {"4", "12"}, {"1", "365"}, {"52", "1"}};
    for (const auto &pc : conventions) {
        for (std::uint8_t b : {0, 1}) {
            // PMT starts at zero and is filled in by the first solve. With PV negative and FV
            // positive, the payment comes out positive, so the flows change sign once and a single
            // rate fits them.
            TTvmInputs v{R("120"), R("7.5"), R("-25000"), RealZero, R("3000"), R(pc[0]), R(pc[1]), b};
            TBcdReal pmt, rate;
            ASSERT_TRUE(IsMathOk(SolveFor(SolvePMT, v, &pmt)));
            v.pmt = pmt;
            // Removes the 7.5 so that the second solve has to recover it from the payment alone.
            v.ipyr = RealZero;
            ASSERT_TRUE(IsMathOk(SolveFor(SolveIPYR, v, &rate))) << pc[0] << "/" << pc[1];
            EXPECT_NEAR(RealToDouble(&rate), 7.5, 1e-9) << pc[0] << "/" << pc[1] << " beginning " << int(b);
        }
    }
}

// e^x saturates at the largest internal magnitude; the growth factors and
// the rate step must report that as an overflow rather than carry it on.
TEST(Tvm, SaturatedGrowthIsAnOverflow)
{
    // The second value is 5 % a year per month, 0.05/12. Over 1E9 periods the exponent is about
    // 1E9 * ln(1.0041667), or 4.16 million, which is a growth near 10 to the power 1.8 million and
    // far beyond the range.
    const TBcdReal billion = R("1E9"), monthly = R("0.004166666666667");
    // Both start as valid numbers, so the "undef" checks below prove that the failing call
    // overwrote them.
    TBcdReal g = RealOne, a = RealOne;
    EXPECT_EQ(TvmGrowthFactors(&billion, &g, &a, &monthly, false), ErrOverflow);
    EXPECT_EQ(Text(g), "undef");
    EXPECT_EQ(Text(a), "undef");
    // With the last argument true, the same inputs must fail at the small end of the range
    // instead, and that too is reported as an error rather than returned as zero.
    EXPECT_EQ(TvmGrowthFactors(&billion, &g, &a, &monthly, true), ErrUnderflow);
    const TBcdReal thousand = R("1000");
    // The same rate over 1000 periods stays in range: e^(1000 * 0.004158) is about 63.94.
    ASSERT_TRUE(IsMathOk(TvmGrowthFactors(&thousand, &g, &a, &monthly, false)));
    EXPECT_EQ(Text12(g), Text12(R("63.9441565569")));

    // In these rows the code follows the sign of exponent * ln(ratio). 1E10 * ln(10) and -1E10 *
    // ln(0.1) are both about +2.3E10 and overflow; -1E10 * ln(10) is as far below zero and
    // underflows. The last row is an ordinary step, since 1.05^2 = 1.1025, and shows that normal
    // values still pass.
    struct {
        const char *exponent, *iterate, *ratio;
        TErrorCode code;
    } const steps[] = {
        {"1E10", "0.05", "10", ErrOverflow},
        {"-1E10", "0.05", "0.1", ErrOverflow},
        {"-1E10", "0.05", "10", ErrUnderflow},
        {"2", "0.05", "1.1025", ErrNone},
    };
    for (const auto &c : steps) {
        // The exponent goes in through a pointer to a non-const value, so each row parses a fresh
        // one.
        TBcdReal step = R(c.exponent);
        const TBcdReal iterate = R(c.iterate), ratio = R(c.ratio);
        EXPECT_EQ(int(TvmRateStep(&step, &iterate, &ratio)), int(c.code)) << c.exponent << " " << c.ratio;
    }
}

// Zero, "undef" and infinity have to come through both functions unchanged, while ordinary values
// keep their digits and move by two decimal places.
TEST(Tvm, HundredScalingStaysExact)
{
    struct {
        const char *in, *times, *over;
    } const cases[] = {
        {"1.5", "150", "0.015"}, {"-2", "-200", "-0.02"}, {"0", "0", "0"}, {"undef", "undef", "undef"},
        {"inf", "inf", "inf"},
    };
    for (const auto &c : cases) {
        // Both functions work in place, so each gets its own copy of the input.
        TBcdReal up = R(c.in), down = R(c.in);
        TimesHundredReal(&up);
        DivideByHundredReal(&down);
        EXPECT_EQ(Text(up), Text(R(c.times))) << c.in;
        EXPECT_EQ(Text(down), Text(R(c.over))) << c.in;
    }
    // Values two decimal places from the ends of the range. -5E49998 times 100 no longer fits and
    // becomes infinity with its sign kept; 5E-49998 over 100 is too small and becomes zero.
    TBcdReal huge = R("-5E49998"), tiny = R("5E-49998");
    TimesHundredReal(&huge);
    DivideByHundredReal(&tiny);
    EXPECT_EQ(Text(huge), "-inf");
    EXPECT_EQ(Text(tiny), Text(RealZero));
}

}  // namespace
