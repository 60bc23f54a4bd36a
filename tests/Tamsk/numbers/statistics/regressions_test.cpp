/*
 * Fits regression models to small data sets whose answer is known and runs predictions both ways.
 * The fits take their points through the pair callbacks; in several tests the coefficients they
 * write go on to the prediction functions, so a wrong order or transform shows up as a wrong
 * point. Exact decimal results are compared as text, and data rounded from doubles or exponentials
 * within a tolerance. Refusals are checked by error code.
 */
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include "tests/Tamsk/numbers/statistics/stat_test_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPairData Sampled(double (*f)(double), double from, double step, int n)
{
    std::vector<StatPair> pairs;
    for (int i = 0; i < n; ++i) {
        StatPair p{};
        DoubleToReal(from + step * i, &p.first);
        DoubleToReal(f(from + step * i), &p.second);
        pairs.push_back(p);
    }
    return TPairData(pairs);
}

} // namespace

TEST(Regressions, LineThroughThreePoints)
{
    TPairData d{{"1", "3"}, {"2", "5"}, {"3", "7"}};
    TBcdReal m, b, r, r2, s, p;
    ASSERT_TRUE(IsMathOk(RegressionFit(&d, nullptr, 3, TPairData::Get, ModelLinear, &m, &b, &r, &r2, &s, &p)));
    // The deviations are -1, 0, 1 in x and -2, 0, 2 in y; their products sum to 4, and the last
    // two values are 4 / 2 and 4 / 3.
    const char *expected[] = {"2", "1", "1", "1", "2", "1.33333333333"};
    const TBcdReal *got[] = {&m, &b, &r, &r2, &s, &p};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Text(*got[i]), Text(R(expected[i]))) << i;
}

TEST(Regressions, RefusalsAndDegenerateData)
{
    TPairData same{{"2", "1"}, {"2", "5"}, {"2", "7"}};
    TBcdReal m, r;
    EXPECT_EQ(RegressionFit(&same, nullptr, 3, TPairData::Get, ModelLinear, &m, nullptr, &r, nullptr, nullptr,
                            nullptr),
              ErrInsufficientStatData);
    EXPECT_EQ(Text(r), Text(R("1"))) << "0/0 correlation";
    EXPECT_EQ(Text(m), "undef");
    TPairData one{{"1", "1"}};
    EXPECT_EQ(RegressionFit(&one, nullptr, 1, TPairData::Get, ModelLinear, &m, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              ErrInsufficientStatData);
    TPairData negative{{"-1", "1"}, {"2", "5"}, {"3", "7"}};
    EXPECT_EQ(RegressionFit(&negative, nullptr, 3, TPairData::Get, ModelLogarithmic, &m, nullptr, nullptr, nullptr,
                            nullptr, nullptr),
              ErrLnNegative);
    // Room for degree 4: five coefficients and (4 + 3) * (4 + 2) = 42 work cells.
    TBcdReal coef[5], work[42], out[4];
    int degree = 2;
    TPairData two{{"1", "1"}, {"2", "4"}};
    EXPECT_EQ(PolyRegressionFit(&two, nullptr, 2, TPairData::Get, coef, &degree, work, nullptr),
              ErrInsufficientStatData);
    // Three points are enough for a quadratic by count, but they share one x, so the error is
    // ErrNoSolution instead.
    TPairData flat{{"3", "1"}, {"3", "2"}, {"3", "4"}};
    EXPECT_EQ(PolyRegressionFit(&flat, nullptr, 3, TPairData::Get, coef, &degree, work, nullptr), ErrNoSolution);
    EXPECT_EQ(SineRegressionFit(&two, nullptr, 2, TPairData::Get, TPairData::Swap, out, AngleRadians),
              ErrInsufficientStatData);
    EXPECT_EQ(LogisticRegressionFit(&two, nullptr, 2, TPairData::Get, out), ErrInsufficientStatData);
    TBcdReal x;
    // two5 holds 2 and serves as both b and y, so the difference y - b, which the inverse model
    // divides by, is 0.
    const TBcdReal five = R("5"), two5 = R("2");
    EXPECT_EQ(PredictX(ModelInverse, &five, &two5, &x, &two5), ErrDivideByZero);
}

TEST(Regressions, ExponentialBackTransform)
{
    // These are e^0, e^1 and e^2, so ln y is a line of slope 1 and intercept 0; b comes back as
    // e^0 = 1, not as the intercept.
    TPairData d{{"0", "1"}, {"1", "2.71828182846"}, {"2", "7.38905609893"}};
    TBcdReal m, b;
    ASSERT_TRUE(IsMathOk(RegressionFit(&d, nullptr, 3, TPairData::Get, ModelExponential, &m, &b, nullptr, nullptr,
                                       nullptr, nullptr)));
    EXPECT_NEAR(D(m), 1, 1e-11);
    EXPECT_NEAR(D(b), 1, 1e-11);
}

TEST(Regressions, PredictionsInvertEachOther)
{
    // All three are positive, so models that take logarithms or powers stay defined.
    const TBcdReal m = R("1.5"), b = R("2.25"), x = R("3.5");
    for (int type = ModelLinear; type <= ModelInverse; ++type) {
        TBcdReal y, back;
        ASSERT_TRUE(IsMathOk(PredictY(type, &m, &b, &x, &y))) << type;
        ASSERT_TRUE(IsMathOk(PredictX(type, &m, &b, &back, &y))) << type;
        EXPECT_NEAR(D(back), 3.5, 1e-9) << "type " << type;
    }
    TBcdReal y;
    EXPECT_EQ(PredictY(11, &m, &b, &x, &y), ErrInvalidInput);
}

TEST(Regressions, QuadraticThroughThreePointsAndDegreeLowering)
{
    TPairData d{{"-1", "6"}, {"0", "1"}, {"2", "3"}};  // 1 - 3x + 2x^2
    TBcdReal coef[5], work[42], r2;
    int degree = 2;
    ASSERT_EQ(PolyRegressionFit(&d, nullptr, 3, TPairData::Get, coef, &degree, work, &r2), ErrNone);
    EXPECT_EQ(Text(coef[0]), Text(R("1")));
    EXPECT_EQ(Text(coef[1]), Text(R("-3")));
    EXPECT_EQ(Text(coef[2]), Text(R("2")));
    EXPECT_EQ(Text(r2), Text(R("1")));
    // The fit writes the constant term first, while PolyValueReal and PredictXBySolve take the
    // highest power first.
    const TBcdReal highFirst[3] = {coef[2], coef[1], coef[0]}, x = R("2"), target = R("3");
    TBcdReal value, root;
    PolyValueReal(3, highFirst, &x, &value);
    EXPECT_EQ(Text(value), Text(R("3")));
    ASSERT_TRUE(IsMathOk(PredictXBySolve(3, highFirst, &target, &root)));
    // 2x^2 - 3x + 1 = 3 holds at 2 and at -0.5, so the value at the root is checked, not the root.
    PolyValueReal(3, highFirst, &root, &value);
    EXPECT_NEAR(D(value), 3, 1e-9);

    // Five points on three x values make the quartic and the cubic exactly
    // singular: the fit drops to the degree the data hold.
    TPairData twoX{{"0", "1"}, {"1", "3"}, {"2", "2"}, {"0", "4"}, {"2", "9"}};
    // degree carries the request in and the fitted degree out; three distinct x values settle a
    // quadratic at most.
    degree = 4;
    ASSERT_EQ(PolyRegressionFit(&twoX, nullptr, 5, TPairData::Get, coef, &degree, work, nullptr), ErrNone);
    EXPECT_EQ(degree, 2);
}

TEST(Regressions, LogisticFitPredictsItsOwnData)
{
    // y = 50 / (1 + 8 e^(-0.7 x))
    TPairData d = Sampled([](double x) { return 50 / (1 + 8 * std::exp(-0.7 * x)); }, 0, 1, 12);
    TBcdReal coef[3];
    ASSERT_EQ(LogisticRegressionFit(&d, nullptr, d.Count(), TPairData::Get, coef), ErrNone);
    EXPECT_NEAR(D(coef[0]), 8, 1e-4) << "a";
    EXPECT_NEAR(D(coef[1]), 0.7, 1e-5) << "k";
    EXPECT_NEAR(D(coef[2]), 50, 1e-4) << "L";
    // The samples run from 50 / 9 = 5.56 at x = 0 to about 49.82 at x = 11, so both the rise and
    // the flat top near 50 are covered.
    for (const StatPair &p : d.pairs) {
        TBcdReal y, x;
        LogisticValueReal(coef, &p.first, &y);
        EXPECT_NEAR(D(y), D(p.second), 1e-4 * std::fabs(D(p.second)));
        ASSERT_TRUE(IsMathOk(LogisticPredictX(coef, &p.second, &x)));
        EXPECT_NEAR(D(x), D(p.first), 1e-4);
    }
}

TEST(Regressions, SineFitPredictsItsOwnDataInEveryAngleMode)
{
    // y = 3 sin(0.8 x + 0.4) + 1, the points given out of order.
    TPairData d = Sampled([](double x) { return 3 * std::sin(0.8 * x + 0.4) + 1; }, 0, 0.37, 40);
    std::swap(d.pairs[3], d.pairs[30]);
    for (TAngleMode mode : {AngleRadians, AngleDegrees, AngleGrads}) {
        // The fit can reorder its points through Swap, so each mode starts from a fresh unsorted
        // copy.
        TPairData copy = d;
        TBcdReal coef[4];
        ASSERT_TRUE(IsMathOk(SineRegressionFit(&copy, nullptr, copy.Count(), TPairData::Get, TPairData::Swap, coef,
                                               mode)));
        // Values are compared instead of coefficients, since one curve has many equivalent phases
        // and the angle unit changes the numbers.
        for (const StatPair &p : copy.pairs) {
            TBcdReal y;
            ASSERT_TRUE(IsMathOk(SineModelValueReal(coef, &p.first, &y, mode)));
            EXPECT_NEAR(D(y), D(p.second), 1e-6) << "mode " << mode;
        }
    }
    TPairData constant{{"1", "2"}, {"2", "2"}, {"3", "2"}, {"4", "2"}};
    TBcdReal coef[4];
    ASSERT_TRUE(IsMathOk(SineRegressionFit(&constant, nullptr, 4, TPairData::Get, TPairData::Swap, coef, AngleRadians)));
    // A constant is a sine of amplitude 0 around offset 2; frequency and phase are then arbitrary
    // and go unchecked.
    EXPECT_EQ(Text(coef[0]), Text(R("0")));
    EXPECT_EQ(Text(coef[3]), Text(R("2")));
}
