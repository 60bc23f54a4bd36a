// Inference tests and intervals, chi-square tests and regression inference
// against data/inference_golden.txt (scipy, made by
// data/make_inference_golden.py), plus the input checks and edge cases.
#include "Tamsk/numbers/statistics/chi_square_tests.h"
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/statistics/inference_tests.h"
#include "Tamsk/numbers/statistics/regression_inference.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/Tamsk/numbers/statistics/stat_test_data.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads tokens such as "3:4" into pairs and stops at the bar, which it consumes, so the stream
// then stands at the expected values. End of input also ends the list. A token without a colon
// would give the same number twice, since npos + 1 wraps to 0.
TPairs ParsePairs(std::istringstream &in)
{
    TPairs pairs;
    std::string token;
    while (in >> token && token != "|") {
        const auto colon = token.find(':');
        pairs.push_back({R(token.substr(0, colon)), R(token.substr(colon + 1))});
    }
    return pairs;
}

// Reads numbers up to the end of the line or the first token that is not a number. A bar still in
// the stream would therefore give an empty list, which is why callers consume it first.
std::vector<double> ParseExpected(std::istringstream &in)
{
    std::vector<double> values;
    double v = 0;
    while (in >> v)
        values.push_back(v);
    return values;
}

// Agreement to about ten significant digits (the reference is a double; the
// calculator's distributions keep twelve).
void ExpectCloseAfterRounding(const TBcdReal &actual, double expected, const std::string &what)
{
    // Rounding works on a copy, so the caller's record keeps its full digits.
    TBcdReal rounded = actual;
    RoundReal12(ErrNone, &rounded, false);
    const double got = RealToDouble(&rounded);
    // The relative part rules for ordinary values: for 50 the margin is about 1E-8. The added
    // 1E-13 keeps a margin when the expected value is 0.
    EXPECT_NEAR(got, expected, 2e-10 * std::fabs(expected) + 1e-13) << what;
}

// The length of expected decides how many slots are compared, so record must have at least that
// many. An empty list would check nothing.
void ExpectRecord(const TBcdReal *record, const std::vector<double> &expected, const std::string &line)
{
    for (std::size_t k = 0; k < expected.size(); ++k)
        ExpectCloseAfterRounding(record[k], expected[k], line + " slot " + std::to_string(k));
}

// Each golden line starts with a procedure name that selects how the rest is read. Tests and
// intervals on means and proportions fill record and share the comparison at the end of the loop.
// The chi-square and regression branches have their own layouts, compare for themselves and
// continue.
TEST(Inference, AgreesWithTheScipyReference)
{
    const std::vector<std::string> goldenLines = ReadDataLines("inference_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing inference_golden.txt";
    int checked = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream f(line);
        std::string proc;
        f >> proc;
        TBcdReal record[9] = {};
        TErrorCode code = ErrNone;
        std::vector<TBcdReal> a;
        // Appends to a, which may move its elements. The branches take addresses into a only after
        // read has finished.
        auto read = [&](int count) {
            for (int k = 0; k < count; ++k) {
                std::string s;
                f >> s;
                a.push_back(R(s));
            }
        };
        auto flag = [&] {
            int v = 0;
            f >> v;
            return v;
        };
        if (proc == "ZTest1Mean") {
            read(5);
            // The flags are read into variables before the call, because the order in which
            // function arguments are evaluated is not fixed and the stream must be read from left
            // to right.
            const int alt = flag();
            code = ZTest1Mean(&a[0], &a[1], &a[2], &a[3], &a[4], alt, record);
        } else if (proc == "ZTest2Means") {
            read(7);
            const int alt = flag();
            code = ZTest2Means(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], alt, record);
        } else if (proc == "ZTest1Prop") {
            read(4);
            const int alt = flag();
            code = ZTest1Prop(&a[0], &a[1], &a[2], &a[3], alt, record);
        } else if (proc == "ZTest2Props") {
            read(5);
            const int alt = flag();
            code = ZTest2Props(&a[0], &a[1], &a[2], &a[3], &a[4], alt, record);
        } else if (proc == "TTest1Mean") {
            read(5);
            const int alt = flag();
            code = TTest1Mean(&a[0], &a[1], &a[2], &a[3], &a[4], alt, record);
        } else if (proc == "TTest2Means") {
            read(7);
            // Declarators in one declaration are evaluated in order, so pooled is read before alt,
            // as the golden line has them.
            const int pooled = flag(), alt = flag();
            code = TTest2Means(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], std::uint8_t(pooled), alt, record);
        } else if (proc == "ZInt1Mean") {
            read(4);
            code = ZInt1Mean(&a[0], &a[1], &a[2], &a[3], record);
        } else if (proc == "ZInt2Means") {
            read(7);
            code = ZInt2Means(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], record);
        } else if (proc == "ZInt1Prop") {
            read(3);
            code = ZInt1Prop(&a[0], &a[1], &a[2], record);
        } else if (proc == "ZInt2Props") {
            read(5);
            code = ZInt2Props(&a[0], &a[1], &a[2], &a[3], &a[4], record);
        } else if (proc == "TInt1Mean") {
            read(4);
            code = TInt1Mean(&a[0], &a[1], &a[2], &a[3], record);
        } else if (proc == "TInt2Means") {
            read(7);
            const int pooled = flag();
            code = TInt2Means(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], std::uint8_t(pooled), record);
        } else if (proc == "Chi2Gof") {
            const int probs = flag();
            TPairs pairs = ParsePairs(f);
            const auto expected = ParseExpected(f);
            // One slot per cell for the expected counts and the contributions. Neither array is
            // compared in this branch; only df, chi2 and p are.
            std::vector<TBcdReal> exp(pairs.size()), contrib(pairs.size());
            TBcdReal df, chi2, p;
            code = Chi2GofReal(nullptr, &pairs, std::int32_t(pairs.size()), PairAt, exp.data(), std::uint8_t(probs),
                               contrib.data(), &df, &chi2, &p);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            // The temporary vector lives until the end of the full expression, so the pointer from
            // data() is valid throughout the call.
            ExpectRecord(std::vector<TBcdReal>{df, chi2, p}.data(), expected, line);
            ++checked;
            continue;
        } else if (proc == "Chi2TwoWay") {
            std::string table, bar;
            f >> table >> bar;
            TPairs cells;
            std::int32_t rows = 1, columns = 0;
            std::string number;
            // The added slash closes the last row, so the loop needs no special step after it. For
            // "10,20/30,40" the first slash comes after two cells and sets columns to 2; the later
            // slash leaves it alone.
            for (char ch : table + "/") {
                if (ch == ',' || ch == '/') {
                    // A table cell is a single number, but PairAt serves pairs, so the second half
                    // is filled with zero.
                    cells.push_back({R(number), RealZero});
                    number.clear();
                    if (ch == '/' && rows++ && columns == 0)
                        columns = std::int32_t(cells.size());
                    if (ch == '/' && columns == 0)
                        columns = std::int32_t(cells.size());
                } else {
                    number += ch;
                }
            }
            // The row count is taken from the cells, 4 / 2 = 2, and replaces the loop's counter,
            // which has reached 3 by then. The division presumes rows of equal length.
            rows = std::int32_t(cells.size()) / columns;
            const auto expected = ParseExpected(f);
            std::vector<TBcdReal> exp(cells.size()), contrib(cells.size());
            TBcdReal df, chi2, p;
            code = Chi2TwoWayReal(nullptr, &cells, rows, columns, PairAt, exp.data(), contrib.data(), &df, &chi2, &p);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            std::vector<TBcdReal> got{df, chi2, p};
            // The golden line lists df, chi2 and p and then the expected counts, so these are
            // appended in the order the procedure wrote them.
            got.insert(got.end(), exp.begin(), exp.end());
            ExpectRecord(got.data(), expected, line);
            ++checked;
            continue;
        } else if (proc == "LinRegr") {
            std::string x0text;
            f >> x0text;
            const TBcdReal x0 = R(x0text), level = R("0.95");
            TPairs pairs = ParsePairs(f);
            const auto expected = ParseExpected(f);
            const std::int32_t n = std::int32_t(pairs.size());
            // Collects the outputs of four calls in golden order: 0 to 10 from the slope test, 11
            // to 15 from the slope interval, 16 to 19 from the first response interval and 20 to
            // 22 from the second. A change in one call's outputs shifts the slots that follow.
            TBcdReal v[23];
            code = LinRegrTTestReal(nullptr, &pairs, n, PairAt, AlternativeNotEqual, &v[0], &v[1], &v[2], &v[3],
                                    &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            // Takes its inputs from slots written by the slope test, so that call must come first
            // and must have succeeded; hence the assertion between them.
            code = LinRegrTConfSlopeReal(&v[0], &v[1], &v[8], &v[9], &v[6], &level, &v[11], &v[12], &v[13], &v[14],
                                         &v[15]);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            TBcdReal critical;
            code = LinRegrTMeanRespReal(nullptr, &pairs, n, PairAt, 0, &v[0], &v[1], &v[7], &v[10], &x0, &level,
                                        &v[16], &v[17], &critical, &v[18], &v[19]);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            // The second response call differs from the first in its flag, 1 instead of 0. Its
            // fitted value and both critical values go to locals that are not compared, as the
            // golden line has no place for them.
            TBcdReal yHat;
            code = LinRegrTMeanRespReal(nullptr, &pairs, n, PairAt, 1, &v[0], &v[1], &v[7], &v[10], &x0, &level,
                                        &yHat, &v[20], &critical, &v[21], &v[22]);
            ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
            ExpectRecord(v, expected, line);
            ++checked;
            continue;
        } else {
            // An unknown name is recorded as a failure but does not stop the loop, so the
            // remaining lines still run. It is not counted in checked.
            ADD_FAILURE() << "unknown procedure " << proc;
            continue;
        }
        ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
        // Consumes the bar between inputs and expected values; without this, ParseExpected would
        // stop at once and return nothing.
        std::string bar;
        f >> bar;
        const auto expected = ParseExpected(f);
        ASSERT_FALSE(expected.empty()) << line;
        // Slot 0 of a test is the decision: exact.
        if (proc.find("Test") != std::string::npos) {
            // The interval procedures have "Int" in their names and skip this check. The tolerance
            // used below would let a decision slightly off 0 or 1 pass.
            EXPECT_EQ(RealToDouble(&record[0]), expected[0]) << line;
        }
        ExpectRecord(record, expected, line);
        ++checked;
    }
    // Guards against a golden file that has lost lines: the loop alone would pass on however few
    // it found.
    EXPECT_GE(checked, 90);
}

}  // namespace

namespace {

// The sample mean is also passed as mu0, so Z is exactly 0. Half of the normal distribution then
// lies on either side, giving 0.5 for each one-sided alternative and 1 for the two-sided one. Slot
// 0 is 1, meaning not rejected.
TEST(Inference, EqualMeanGivesHalfOrWholeProbability)
{
    const TBcdReal mean = R("50"), n = R("16"), sigma = R("4"), alpha = R("0.05");
    struct {
        int alternative;
        const char *p;
    } const cases[] = {{AlternativeLess, "0.5"}, {AlternativeGreater, "0.5"}, {AlternativeNotEqual, "1"}};
    for (const auto &c : cases) {
        TBcdReal record[ZTestRecordSize];
        ASSERT_TRUE(IsMathOk(ZTest1Mean(&mean, &n, &mean, &sigma, &alpha, c.alternative, record)));
        EXPECT_EQ(Text12(record[0]), Text12(RealOne)) << c.alternative;
        EXPECT_EQ(Text12(record[1]), Text12(RealZero)) << c.alternative;
        EXPECT_EQ(Text12(record[3]), Text12(R(c.p))) << c.alternative;
    }
    // Two-sided at 5 %: the critical Z is the 2.5 % quantile, the bounds
    // lie either side of mu0.
    TBcdReal record[ZTestRecordSize];
    // The standard error is 4 / sqrt(16) = 1, so the bounds are simply 48 minus and plus the
    // critical value. They are centred on mu0, not on the sample mean 50.
    const TBcdReal mu0 = R("48");
    ASSERT_TRUE(IsMathOk(ZTest1Mean(&mean, &n, &mu0, &sigma, &alpha, AlternativeNotEqual, record)));
    EXPECT_NEAR(RealToDouble(&record[4]), -1.959963984540, 1e-11);
    EXPECT_NEAR(RealToDouble(&record[5]), 48 - 1.959963984540, 1e-11);
    EXPECT_NEAR(RealToDouble(&record[6]), 48 + 1.959963984540, 1e-11);
}

// The input checks come before anything is written.
TEST(Inference, RejectsInvalidInputsWithoutWriting)
{
    const TBcdReal one = R("1"), ten = R("10"), half = R("0.5"), zero = R("0"), minus = R("-1"), frac = R("2.5"),
                   big = R("11"), alpha = R("0.05"), level = R("0.95"), s = R("3"), mean = R("5");
    // The lambdas cannot capture and still convert to a function pointer, so the operands travel
    // as pointers in args. These point to the constants above, which outlive the table. A lambda's
    // indices must match the order of its own list: in the Z mean cases a[0] serves as both sample
    // mean and mu0.
    struct {
        const char *name;
        TErrorCode (*call)(TBcdReal *record, const TBcdReal *const *args);
        std::vector<const TBcdReal *> args;
    } const cases[] = {
        {"Z mean n 0", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Mean(a[0], a[1], a[0], a[2], a[3], 2, r); }, {&mean, &zero, &s, &alpha}},
        {"Z mean sigma 0", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Mean(a[0], a[1], a[0], a[2], a[3], 2, r); }, {&mean, &ten, &zero, &alpha}},
        {"Z mean alpha 1", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Mean(a[0], a[1], a[0], a[2], a[3], 2, r); }, {&mean, &ten, &s, &one}},
        {"Z mean bad alternative", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Mean(a[0], a[1], a[0], a[2], a[3], 3, r); }, {&mean, &ten, &s, &alpha}},
        {"Z prop x above n", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Prop(a[0], a[1], a[2], a[3], 2, r); }, {&big, &ten, &half, &alpha}},
        {"Z prop x negative", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Prop(a[0], a[1], a[2], a[3], 2, r); }, {&minus, &ten, &half, &alpha}},
        {"Z prop x fractional", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Prop(a[0], a[1], a[2], a[3], 2, r); }, {&frac, &ten, &half, &alpha}},
        {"Z prop pi0 0", [](TBcdReal *r, const TBcdReal *const *a) { return ZTest1Prop(a[0], a[1], a[2], a[3], 2, r); }, {&one, &ten, &zero, &alpha}},
        {"T mean n 1", [](TBcdReal *r, const TBcdReal *const *a) { return TTest1Mean(a[0], a[1], a[2], a[0], a[3], 2, r); }, {&mean, &s, &one, &alpha}},
        {"T mean s 0", [](TBcdReal *r, const TBcdReal *const *a) { return TTest1Mean(a[0], a[1], a[2], a[0], a[3], 2, r); }, {&mean, &zero, &ten, &alpha}},
        {"T two n 1", [](TBcdReal *r, const TBcdReal *const *a) { return TTest2Means(a[0], a[0], a[1], a[1], a[2], a[3], a[4], 0, 2, r); }, {&mean, &s, &one, &ten, &alpha}},
        {"T interval n 0", [](TBcdReal *r, const TBcdReal *const *a) { return TInt1Mean(a[0], a[1], a[2], a[3], r); }, {&mean, &s, &zero, &level}},
        {"T interval n 2.5", [](TBcdReal *r, const TBcdReal *const *a) { return TInt1Mean(a[0], a[1], a[2], a[3], r); }, {&mean, &s, &frac, &level}},
        {"Z interval C 1", [](TBcdReal *r, const TBcdReal *const *a) { return ZInt1Mean(a[0], a[1], a[2], a[3], r); }, {&mean, &ten, &s, &one}},
        {"Z prop interval n 0", [](TBcdReal *r, const TBcdReal *const *a) { return ZInt1Prop(a[0], a[1], a[2], r); }, {&zero, &zero, &level}},
    };
    // The cases fix the accepted ranges. A success count must be an integer from 0 to n, so 11 of
    // 10, -1 and 2.5 are refused. Significance and confidence levels must stay below 1, and the
    // two-sample T test refuses a sample of one.
    for (const auto &c : cases) {
        TBcdReal record[TTestRecordSize];
        // The marker 7 makes a write visible: after a refusal all the slots must still show it.
        for (TBcdReal &slot : record)
            slot = R("7");
        EXPECT_EQ(c.call(record, c.args.data()), ErrInvalidInput) << c.name;
        for (const TBcdReal &slot : record)
            EXPECT_EQ(Text(slot), Text(R("7"))) << c.name;
    }
}

// Here the error code does not mean an empty record. With 0 of 20 the observed proportion sits at
// the end of its range, and the call reports ErrProbabilityRange but still fills in the values,
// unlike the refusals tested above.
TEST(Inference, ProportionIntervalOutOfRangeIsReportedWithTheRecord)
{
    const TBcdReal x = R("0"), n = R("20"), level = R("0.95");
    TBcdReal record[5];
    EXPECT_EQ(ZInt1Prop(&x, &n, &level, record), ErrProbabilityRange);
    EXPECT_EQ(Text12(record[4]), Text12(RealZero));
    EXPECT_EQ(Text12(record[1]), Text12(RealZero));
    EXPECT_EQ(Text12(record[2]), Text12(RealZero));
    const TBcdReal x1 = R("20"), x2 = R("0");
    EXPECT_EQ(ZInt2Props(&x1, &x2, &n, &n, &level, record), ErrProbabilityRange);
    // The difference of the two sample proportions, 20/20 - 0/20 = 1.
    EXPECT_EQ(Text12(record[3]), Text12(RealOne));
}

// Slot 4 holds the degrees of freedom, here for the unpooled test. Equal spreads and sizes give
// the pooled value, 10 + 10 - 2 = 18. With s = 2 and 5 the variances of the means are 0.4 and 2.5,
// and 2.9^2 / ((0.4^2 + 2.5^2) / 9) is about 11.81, so the result must not be rounded to an
// integer.
TEST(Inference, WelchDegreesOfFreedom)
{
    const TBcdReal m = R("10"), s = R("2"), s2 = R("5"), n = R("10"), alpha = R("0.05");
    TBcdReal record[TTestRecordSize];
    ASSERT_TRUE(IsMathOk(TTest2Means(&m, &m, &s, &s, &n, &n, &alpha, 0, AlternativeNotEqual, record)));
    EXPECT_EQ(Text12(record[4]), Text12(R("18")));
    ASSERT_TRUE(IsMathOk(TTest2Means(&m, &m, &s, &s2, &n, &n, &alpha, 0, AlternativeNotEqual, record)));
    EXPECT_FALSE(IsIntegerReal(&record[4]));
}

// Runs the goodness-of-fit procedure on literal cells, each an observed count with an expected
// count or probability. The outputs come in a different order here, chi2, p, df, than in
// Chi2GofReal, which takes df first.
TErrorCode Gof(const std::vector<std::pair<const char *, const char *>> &cells, bool probabilities, TBcdReal *chi2,
               TBcdReal *p, TBcdReal *df)
{
    TPairs pairs;
    for (const auto &c : cells)
        pairs.push_back({R(c.first), R(c.second)});
    // The extra element keeps data() a pointer to real storage even when there are no cells.
    std::vector<TBcdReal> e(pairs.size() + 1), contributions(pairs.size() + 1);
    return Chi2GofReal(nullptr, &pairs, std::int32_t(pairs.size()), PairAt, e.data(), probabilities ? 1 : 0,
                       contributions.data(), df, chi2, p);
}

TEST(Inference, GoodnessOfFitChecks)
{
    TBcdReal chi2, p, df;
    EXPECT_TRUE(IsMathOk(Gof({{"30", "0.3333333333"}, {"35", "0.3333333333"}, {"40", "0.3333333334"}}, true, &chi2, &p, &df)));
    // Three times 0.333 is 0.999, which is refused as a total, while the ten-digit probabilities
    // in the line above add up to exactly 1.
    EXPECT_EQ(Gof({{"30", "0.333"}, {"35", "0.333"}, {"40", "0.333"}}, true, &chi2, &p, &df), ErrProbabilityTotal);
    EXPECT_EQ(Gof({{"10", "10"}, {"20", "20"}}, false, &chi2, &p, &df), ErrInvalidInput);    // chi2 = 0
    // Reads what the preceding call left behind: the statistic is written even though that call
    // reports an error.
    EXPECT_EQ(Text12(chi2), Text12(RealZero));
    EXPECT_EQ(Gof({{"10", "12"}}, false, &chi2, &p, &df), ErrInvalidInput);    // no degree of freedom
    EXPECT_EQ(Gof({}, false, &chi2, &p, &df), ErrInsufficientStatData);
    // With no cells the outputs are set to undefined, replacing the values left by the earlier
    // calls.
    EXPECT_EQ(Text(chi2) + Text(p) + Text(df), "undefundefundef");
}

TEST(Inference, TwoWayTableChecks)
{
    // Read as two rows of two, the first row sums to 0, so its expected counts are 0 and its
    // contributions are 0 / 0. Read as one row of four, the same cells leave (1 - 1) * (4 - 1) = 0
    // degrees of freedom.
    TPairs zeroRow{{R("0"), {}}, {R("0"), {}}, {R("4"), {}}, {R("6"), {}}};
    TBcdReal e[4], c[4], df, chi2, p;
    EXPECT_EQ(Chi2TwoWayReal(nullptr, &zeroRow, 2, 2, PairAt, e, c, &df, &chi2, &p), ErrZeroOverZero);
    EXPECT_EQ(Chi2TwoWayReal(nullptr, &zeroRow, 1, 4, PairAt, e, c, &df, &chi2, &p), ErrInsufficientStatData);
    EXPECT_EQ(Text(df), "undef");
}

// Two data sets with trends of opposite direction but the same |t| of 2.5 must give the same
// two-sided probability. With 12 points there are 12 - 2 = 10 degrees of freedom, and p is 2 *
// 0.0157 = 0.0314.
TEST(Inference, RegressionSlopeTestProbability)
{
    const char *const x[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    const char *const up[] = {"2.48982753492", "1.57965506985", "0.909482604772", "0.479310139696", "0.28913767462",
                              "0.338965209544", "0.628792744468", "1.15862027939", "1.92844781432", "2.93827534924",
                              "4.18810288416", "5.67793041909"};
    const char *const down[] = {"1.91017246508", "0.420344930152", "-0.829482604772", "-1.8393101397",
                                "-2.60913767462", "-3.13896520954", "-3.42879274447", "-3.47862027939",
                                "-3.28844781432", "-2.85827534924", "-2.18810288416", "-1.27793041909"};
    std::string pValues[2];
    for (int sign = 0; sign < 2; ++sign) {
        TPairs pairs;
        for (int k = 0; k < 12; ++k)
            pairs.push_back({R(x[k]), R(sign ? down[k] : up[k])});
        TBcdReal v[11];
        // The last output is passed as null, so v[10] stays unwritten in this loop and must not be
        // read.
        ASSERT_TRUE(IsMathOk(LinRegrTTestReal(nullptr, &pairs, 12, PairAt, AlternativeNotEqual, &v[0], &v[1], &v[2],
                                              &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], nullptr)));
        EXPECT_NEAR(std::fabs(RealToDouble(&v[4])), 2.5, 1e-9);
        EXPECT_EQ(Text(v[6]), Text(R("10")));
        TBcdReal four = v[5];
        RoundRealTo(&v[5], 4, &four, false);
        EXPECT_EQ(Text(four), Text(R("0.0314")));
        // The two data sets give |t| equal to about 11 digits.
        TBcdReal ten = v[5];
        RoundRealTo(&v[5], 10, &ten, true);
        pValues[sign] = Text(ten);
    }
    // The strings hold ten digits each, one fewer than the two |t| values share, so they can be
    // compared exactly.
    EXPECT_EQ(pValues[0], pValues[1]);

    // Two points leave no degree of freedom.
    TPairs two{{R("1"), R("2")}, {R("2"), R("5")}};
    TBcdReal v[11];
    EXPECT_EQ(LinRegrTTestReal(nullptr, &two, 2, PairAt, AlternativeNotEqual, &v[0], &v[1], &v[2], &v[3], &v[4],
                               &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]),
              ErrInvalidInput);
    TPairs one{{R("1"), R("2")}};
    EXPECT_EQ(LinRegrTTestReal(nullptr, &one, 1, PairAt, AlternativeNotEqual, &v[0], &v[1], &v[2], &v[3], &v[4],
                               &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]),
              ErrInsufficientStatData);
    const TBcdReal level = R("0.95");
    // The count passed is 0 although the vector holds one pair, so it is the count argument that
    // leads to the refusal.
    EXPECT_EQ(LinRegrTMeanRespReal(nullptr, &one, 0, PairAt, 0, &v[0], &v[1], &v[7], &v[10], &v[0], &level, &v[0],
                                   &v[1], &v[2], &v[3], &v[4]),
              ErrInsufficientStatData);
}

}  // namespace

// One observation: zero degrees of freedom, so no Student quantile (scipy's
// t.ppf((1 - C) / 2, 0) is nan); the interval is given with its critical T
// and bounds undefined.
TEST(Inference, OneSampleTIntervalOfOneObservation)
{
    // The T interval accepts n = 1, whereas the cases above refuse n = 0 for it and n = 1 for the
    // one-sample T test.
    const TBcdReal s = R("1"), n = R("1");
    const struct {
        const char *mean, *level;
    } cases[] = {{"5", "0.95"}, {"-2.5", "0.5"}};
    for (const auto &c : cases) {
        const TBcdReal mean = R(c.mean), level = R(c.level);
        TBcdReal record[TTestRecordSize];
        // The marker 7 shows that the slots checked below are really written, including those that
        // must become undefined.
        for (TBcdReal &slot : record)
            slot = R("7");
        ASSERT_TRUE(IsMathOk(TInt1Mean(&mean, &s, &n, &level, record))) << c.mean;
        EXPECT_EQ(Text12(record[0]), Text12(RealZero)) << c.mean;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(Text(record[k]), "undef") << c.mean << " slot " << k;
        EXPECT_EQ(Text12(record[4]), Text12(RealOne)) << c.mean;
    }
}
