/*
 * Runs IntegrateReal on integrands with known integrals and on awkward ones, and checks the value,
 * the error estimate and where the samples fall. A test puts a formula in a probe, Integrate hands
 * the probe over as user data, and EvaluateIntegrand gets it back at each sample to count it, note
 * the extremes and call the formula. The sign of the error estimate carries a verdict of its own:
 * negative means that the tolerance was not met, although the code is still ErrNone.
 */
#include "Tamsk/numbers/solvers/numeric_integration.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TFormula = void (*)(const TBcdReal &x, TBcdReal *out);

using realv::Add;
using realv::Div;
using realv::Mul;
using realv::Sqrt;
using realv::Sub;

// The range starts inverted, so the first finite sample replaces both ends. Counts and extremes
// add up over the probe's life, so each integration needs a new probe.
struct TIntegrandProbe {
    explicit TIntegrandProbe(TFormula f) : formula(f) {}
    TFormula formula;
    int evaluations = 0;
    TBcdReal lowest = RealPlusInfinity;
    TBcdReal highest = RealMinusInfinity;
};

// The return value is 0 even when the formula stores an undefined or infinite result, so a bad
// sample shows in value alone.
int EvaluateIntegrand(const TBcdReal *x, void *userData, TBcdReal *value)
{
    auto *probe = static_cast<TIntegrandProbe *>(userData);
    ++probe->evaluations;
    if (LessReal(x, &probe->lowest))
        probe->lowest = *x;
    // Not an else branch: the first sample has to become the lowest and the highest at once.
    if (LessReal(&probe->highest, x))
        probe->highest = *x;
    probe->formula(*x, value);
    return 0;
}

struct TIntegral {
    TErrorCode code;
    TBcdReal value;
    TBcdReal error;
};

TIntegral Integrate(TIntegrandProbe *probe, const char *lower, const char *upper, const char *tolerance = "1E-10")
{
    const TBcdReal a = R(lower), b = R(upper), tol = R(tolerance);
    // The outputs start at 123 and 456, which lets a test tell an untouched output from a written
    // one.
    TIntegral r{ErrNone, R("123"), R("456")};
    r.code = IntegrateReal(EvaluateIntegrand, probe, &tol, &a, &b, &r.value, &r.error);
    return r;
}

void One(const TBcdReal &, TBcdReal *out) { *out = R("1"); }
void Cubic(const TBcdReal &x, TBcdReal *out) { *out = Sub(Mul(Mul(x, x), x), Mul(R("2"), x)); }
void ArcTanSlope(const TBcdReal &x, TBcdReal *out) { *out = Div(R("4"), Add(R("1"), Mul(x, x))); }
// Infinite at 0 and without a real value below it, so it serves both as a singular bound and as a
// failure inside the interval.
void InverseSqrt(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), Sqrt(x)); }
void Sqrt3(const TBcdReal &x, TBcdReal *out) { *out = Sqrt(x); }
void Runge(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), Add(R("1"), Mul(R("25"), Mul(x, x)))); }
// Undefined at 0 and outside [-1, 1].
void UndefinedAtZero(const TBcdReal &x, TBcdReal *out) { *out = IsRealZero(&x) ? RealUndefined : R("2"); }
void InfiniteAtZero(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), x); }
// Rough at x = 1/3: no extrapolation helps, so the levels run out.
void Kink(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal d = Sub(Mul(R("3"), x), R("1"));
    AbsRealInPlace(&d);
    *out = Sqrt(d);
}

// Transcendental integrands in the calculator's own arithmetic.
void SinIntegrand(const TBcdReal &x, TBcdReal *out) { TrigReal(&x, out, TrigSin, AngleRadians); }
void ExpIntegrand(const TBcdReal &x, TBcdReal *out) { ExpReal(&x, out, nullptr); }
void LnIntegrand(const TBcdReal &x, TBcdReal *out) { LnReal(&x, out); }
void LnSquared(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal l = RealZero;
    LnReal(&x, &l);
    *out = Mul(l, l);
}
void LnOfOneMinus(const TBcdReal &x, TBcdReal *out)
{
    // Lnp1Real of -x gives ln(1 - x) without rounding 1 - x first, which would drop digits of a
    // small x.
    TBcdReal minus = x;
    NegateRealInPlace(&minus);
    Lnp1Real(&minus, out);
}
void InverseSqrtBelowOne(const TBcdReal &x, TBcdReal *out) { *out = Div(R("1"), Sqrt(Sub(R("1"), x))); }

double ToDouble(const TBcdReal &x) { return RealToDouble(&x); }

} // namespace

// References: exact values, worked out by hand or by a CAS.
TEST(NumericIntegration, AgreesWithReferences)
{
    struct Case {
        const char *name;
        TFormula formula;
        const char *lower, *upper;
        double reference;
    };
    // Two references worked out: x^4/4 - x^2 is 11.25 at 3 and -0.75 at -1, which makes 12;
    // 1/(1+25x^2) integrates to atan(5x)/5, which makes 2/5 atan 5.
    const Case cases[] = {
        {"1 on [0, 2]", One, "0", "2", 2.0},
        {"x^3-2x on [-1, 3]", Cubic, "-1", "3", 12.0},
        {"4/(1+x^2) on [0, 1]", ArcTanSlope, "0", "1", 3.14159265358979324},
        {"1/sqrt x on [0, 1]", InverseSqrt, "0", "1", 2.0},
        {"sqrt x on [0, 4]", Sqrt3, "0", "4", 16.0 / 3.0},
        {"1/(1+25x^2) on [-1, 1]", Runge, "-1", "1", 0.4 * 1.37340076694501587},
        {"4/(1+x^2) on [1E-3, 2E-3]", ArcTanSlope, "1E-3", "2E-3", 4 * (std::atan(2e-3) - std::atan(1e-3))},
        {"sin on [0, pi]", SinIntegrand, "0", "3.14159265359", 2.0},
        {"sin on [-pi, 2]", SinIntegrand, "-3.14159265359", "2", -1.0 - std::cos(2.0)},
        {"e^x on [0, 1]", ExpIntegrand, "0", "1", 1.71828182845904524},
        {"e^x on [-30, 0]", ExpIntegrand, "-30", "0", 1.0 - std::exp(-30.0)},
        {"ln x on [0, 1]", LnIntegrand, "0", "1", -1.0},
        {"ln^2 x on [0, 1]", LnSquared, "0", "1", 2.0},
        {"ln(1-x) on [0, 1]", LnOfOneMinus, "0", "1", -1.0},
    };
    for (const Case &c : cases) {
        TIntegrandProbe probe(c.formula);
        const TIntegral r = Integrate(&probe, c.lower, c.upper);
        ASSERT_EQ(r.code, ErrNone) << c.name;
        // The margin is relative, twice the default tolerance: 2.4E-9 for the reference 12. A new
        // case with reference 0 would demand an exact match.
        EXPECT_NEAR(ToDouble(r.value), c.reference, 2e-10 * std::fabs(c.reference)) << c.name << ": " << Text(r.value);
        EXPECT_GE(r.error.kind, 0) << c.name << " did not converge";
        EXPECT_LE(probe.evaluations, 65535) << c.name;
        // Never on a bound.
        const TBcdReal a = R(c.lower), b = R(c.upper);
        // The comparison is strict because several integrands are infinite at a bound, where a
        // single sample would fail the whole integral.
        EXPECT_TRUE(LessReal(&a, &probe.lowest) && LessReal(&probe.highest, &b)) << c.name;
    }
}

TEST(NumericIntegration, ConstantIsExact)
{
    TIntegrandProbe probe(One);
    const TIntegral r = Integrate(&probe, "0", "2");
    EXPECT_EQ(Text(r.value), Text(R("2")));
    // Seven is 2^3 - 1, against the 2^16 - 1 samples of a run that reaches the level limit.
    EXPECT_LE(probe.evaluations, 7);
}

TEST(NumericIntegration, EqualBoundsNeverCallTheIntegrand)
{
    TIntegrandProbe probe(InverseSqrt);
    const TIntegral r = Integrate(&probe, "3", "3");
    EXPECT_EQ(r.code, ErrNone);
    // Zero must replace the presets 123 and 456, so equal bounds still write both outputs.
    EXPECT_EQ(Text(r.value), Text(RealZero));
    EXPECT_EQ(Text(r.error), Text(RealZero));
    EXPECT_EQ(probe.evaluations, 0);
}

TEST(NumericIntegration, SwappedBoundsNegate)
{
    TIntegrandProbe forward(ArcTanSlope), backward(ArcTanSlope);
    const TIntegral f = Integrate(&forward, "0", "1");
    const TIntegral b = Integrate(&backward, "1", "0");
    TBcdReal negated = f.value;
    NegateRealInPlace(&negated);
    EXPECT_EQ(Text(b.value), Text(negated));
    // The estimate keeps its sign when the bounds are swapped; negating it too would turn "met"
    // into "not met".
    EXPECT_EQ(Text(b.error), Text(f.error));
}

// The centre of [-1, 3] is 1, where 1/sqrt x is fine, so the third case fails at a later sample,
// unlike the first two.
TEST(NumericIntegration, NonFiniteSamplesFail)
{
    const struct {
        const char *name;
        TFormula formula;
        const char *lower, *upper;
    } cases[] = {
        {"undefined at the centre", UndefinedAtZero, "-1", "1"},
        {"infinite at the centre", InfiniteAtZero, "-1", "1"},
        {"undefined off centre", InverseSqrt, "-1", "3"},
    };
    for (const auto &c : cases) {
        TIntegrandProbe probe(c.formula);
        const TIntegral r = Integrate(&probe, c.lower, c.upper);
        EXPECT_EQ(r.code, ErrInfiniteResult) << c.name;
        EXPECT_EQ(Text(r.value), Text(R("123"))) << c.name << ": outputs left alone";
        EXPECT_EQ(Text(r.error), Text(R("456"))) << c.name;
    }
    TIntegrandProbe centre(UndefinedAtZero);
    Integrate(&centre, "-1", "1");
    // One evaluation shows that the centre is sampled first and that the first bad value ends the
    // run.
    EXPECT_EQ(centre.evaluations, 1);
}

TEST(NumericIntegration, ToleranceIsClamped)
{
    // The error estimate is |b - a| x mean|f| x tolerance, so for f = 1 on
    // [0, 2] it shows the tolerance in use.
    const struct {
        const char *given, *used;
    } cases[] = {{"10", "1"}, {"1", "1"}, {"1E-5", "1E-5"}, {"1E-12", "1E-12"}, {"1E-20", "1E-12"}};
    // With the factor 2 from the interval, a given 10 is cut to 1 and shows 2, while 1E-20 is
    // raised to 1E-12 and shows 2E-12.
    for (const auto &c : cases) {
        TIntegrandProbe probe(One);
        const TIntegral r = Integrate(&probe, "0", "2", c.given);
        EXPECT_EQ(Text(r.error), Text(Mul(R("2"), R(c.used)))) << c.given;
    }
}

TEST(NumericIntegration, LevelLimitGivesNegativeEstimate)
{
    TIntegrandProbe probe(Kink);
    const TIntegral r = Integrate(&probe, "0", "1", "1E-12");
    // Running out of levels is no error code, so a caller has to look at the sign of the estimate.
    ASSERT_EQ(r.code, ErrNone);
    EXPECT_EQ(probe.evaluations, 65535);
    EXPECT_EQ(r.error.kind, KindNegative);
    // Exactly 2/9 (1 + 2 sqrt 2).
    const double exact = 2.0 / 9.0 * (1.0 + 2.0 * std::sqrt(2.0));
    // The margin is far wider than the requested 1E-12, since this run stops without converging.
    EXPECT_NEAR(ToDouble(r.value), exact, 1e-6);
}

TEST(NumericIntegration, SingularityAtUpperBound)
{
    // Samples closer to 1 than half a unit of the 12th digit round onto the
    // bound; they are taken one unit inside instead of failing there. The
    // stretch within 1E-12 of the bound holds 2E-6 of the integral, beyond
    // what 12-digit abscissae can resolve, so the estimate says "not met".
    TIntegrandProbe probe(InverseSqrtBelowOne);
    const TIntegral r = Integrate(&probe, "0", "1");
    ASSERT_EQ(r.code, ErrNone);
    // The margin is the part that cannot be resolved: 1/sqrt(1 - x) over the last 1E-12 integrates
    // to 2 sqrt(1E-12) = 2E-6.
    EXPECT_NEAR(ToDouble(r.value), 2.0, 2e-6) << Text(r.value);
    EXPECT_EQ(r.error.kind, KindNegative);
    const TBcdReal one = R("1");
    EXPECT_TRUE(LessReal(&probe.highest, &one)) << Text(probe.highest);
}
