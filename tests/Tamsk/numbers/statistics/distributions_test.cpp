/*
 * Exercises the distributions and the special functions beneath them at the points where a formula
 * alone does not settle the answer. One table fixes the error code and value at domain edges, and
 * another the limits of the error functions. Further tests use identities instead of stored
 * values: complements must add up to 1, and an inverse must lead back to its starting point. The
 * last one measures small lower tails by relative error. Operands are made from text by R, and
 * results are compared as 12-digit text or, through D, as doubles.
 */
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/statistics/incomplete_beta.h"
#include "Tamsk/numbers/statistics/incomplete_gamma.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/Tamsk/numbers/statistics/stat_test_data.h"

#include <gtest/gtest.h>

#include <cmath>

// Pins the boundary between a limit that is returned and an input that is refused. With variance 0
// the upper tail is 1 for x below the mean, yet x equal to the mean is refused. Binomial n = 0 is
// refused by the density but gives 1 from the cumulative function. Poisson accepts k = 2147483647,
// the largest 32-bit signed integer, and refuses the next one.
TEST(Distributions, DomainEdgesAndFixedResults)
{
    struct Case {
        const char *name;
        // The lambdas capture nothing, which lets them convert to a plain function pointer; each
        // one therefore builds its own operands from text.
        TErrorCode (*call)(TBcdReal *);
        TErrorCode code;
        const char *expected;
    } cases[] = {
        {"upper tail variance 0, equal", [](TBcdReal *o) { const TBcdReal m = R("1"), v = R("0"); return NormalUpperTailReal(&m, &v, &m, o); }, ErrInvalidInput, "undef"},
        {"upper tail variance 0, below", [](TBcdReal *o) { const TBcdReal m = R("1"), v = R("0"), x = R("0"); return NormalUpperTailReal(&m, &v, &x, o); }, ErrNone, "1"},
        {"upper tail variance inf", [](TBcdReal *o) { const TBcdReal m = R("1"), v = R("inf"); return NormalUpperTailReal(&m, &v, &m, o); }, ErrNone, "0.5"},
        {"upper tail x = -inf", [](TBcdReal *o) { const TBcdReal m = R("1"), v = R("1"), x = R("-inf"); return NormalUpperTailReal(&m, &v, &x, o); }, ErrNone, "1"},
        {"icdf 0", [](TBcdReal *o) { const TBcdReal z = R("0"), one = R("1"); return NormalIcdfReal(&z, &one, &z, o); }, ErrNone, "-inf"},
        {"icdf 1", [](TBcdReal *o) { const TBcdReal z = R("0"), one = R("1"); return NormalIcdfReal(&z, &one, &one, o); }, ErrNone, "inf"},
        {"icdf 0.5", [](TBcdReal *o) { const TBcdReal z = R("0"), one = R("1"), h = R("0.5"); return NormalIcdfReal(&z, &one, &h, o); }, ErrNone, "0"},
        {"gamma pdf (1, b, 0) = b", [](TBcdReal *o) { const TBcdReal a = R("1"), b = R("2.5"), x = R("0"); return GammaPdfReal(&a, &b, &x, o); }, ErrNone, "2.5"},
        {"chi-square pdf (1, 0)", [](TBcdReal *o) { const TBcdReal n = R("1"), x = R("0"); return ChiSquarePdfReal(&n, &x, o); }, ErrInfiniteResult, "inf"},
        {"chi-square pdf (4, 0)", [](TBcdReal *o) { const TBcdReal n = R("4"), x = R("0"); return ChiSquarePdfReal(&n, &x, o); }, ErrNone, "0"},
        {"chi-square cdf x = 0", [](TBcdReal *o) { const TBcdReal n = R("3"), x = R("0"); return ChiSquareCdfReal(&n, &x, o); }, ErrInvalidInput, "undef"},
        {"chi-square icdf p = 1", [](TBcdReal *o) { const TBcdReal n = R("3"), p = R("1"); return ChiSquareIcdfReal(&n, &p, o); }, ErrInvalidInput, "undef"},
        {"chi-square non-integral n", [](TBcdReal *o) { const TBcdReal n = R("2.5"), x = R("1"); return ChiSquareCdfReal(&n, &x, o); }, ErrInvalidInput, "undef"},
        {"fisher x = 0", [](TBcdReal *o) { const TBcdReal d = R("3"), x = R("0"); return FisherCdfReal(&d, &d, &x, o); }, ErrInvalidInput, "undef"},
        {"binomial pdf n = 0", [](TBcdReal *o) { const TBcdReal n = R("0"), p = R("0.5"); return BinomialPdfReal(&n, &p, &n, o); }, ErrInvalidInput, "undef"},
        {"binomial cdf n = 0", [](TBcdReal *o) { const TBcdReal n = R("0"), p = R("0.5"); return BinomialCdfReal(&n, &p, &n, o); }, ErrNone, "1"},
        {"binomial k > n", [](TBcdReal *o) { const TBcdReal n = R("3"), p = R("0.5"), k = R("4"); return BinomialPdfReal(&n, &p, &k, o); }, ErrInvalidInput, "undef"},
        {"binomial coefficient k = 0", [](TBcdReal *o) { const TBcdReal n = R("7"), k = R("0"); return BinomialCoefReal(&n, &k, o); }, ErrNone, "1"},
        {"poisson k = 0", [](TBcdReal *o) { const TBcdReal l = R("2"), k = R("0"); return PoissonPdfReal(&l, &k, o); }, ErrNone, "0.135335283237"},
        {"poisson lambda 200000", [](TBcdReal *o) { const TBcdReal l = R("200000"), k = R("3"); return PoissonPdfReal(&l, &k, o); }, ErrNone, "0"},
        {"poisson far k ends", [](TBcdReal *o) { const TBcdReal l = R("3"), k = R("2147483647"); return PoissonPdfReal(&l, &k, o); }, ErrNone, "0"},
        {"poisson k beyond 32 bits", [](TBcdReal *o) { const TBcdReal l = R("3"), k = R("2147483648"); return PoissonPdfReal(&l, &k, o); }, ErrInvalidInput, "undef"},
        {"student n < 1", [](TBcdReal *o) { const TBcdReal n = R("0.5"), t = R("1"); return StudentCdfReal(&n, &t, o); }, ErrInvalidInput, "undef"},
        {"incomplete beta x > 1", [](TBcdReal *o) { const TBcdReal a = R("2"), x = R("1.5"); return IncBetaReal(&a, &a, &x, o); }, ErrInvalidInput, "undef"},
        {"incomplete beta a < 0", [](TBcdReal *o) { const TBcdReal a = R("-2"), x = R("0.5"); return IncBetaReal(&a, &a, &x, o); }, ErrInvalidInput, "undef"},
        {"inverse beta y = 1", [](TBcdReal *o) { const TBcdReal a = R("2"), b = R("3"), y = R("1"); return IncBetaInvReal(&a, &b, &y, o); }, ErrNone, "1"},
        {"inverse beta y = 1, a and b below 1", [](TBcdReal *o) { const TBcdReal a = R("0.5"), y = R("1"); return IncBetaInvReal(&a, &a, &y, o); }, ErrNone, "1"},
        {"inverse beta y = 0", [](TBcdReal *o) { const TBcdReal a = R("2"), b = R("3"), y = R("0"); return IncBetaInvReal(&a, &b, &y, o); }, ErrNone, "0"},
        {"P(a, 0)", [](TBcdReal *o) { const TBcdReal a = R("2"), x = R("0"); return IncGammaReal(&a, &x, o); }, ErrNone, "0"},
        {"Q(a, 0)", [](TBcdReal *o) { const TBcdReal a = R("2"), x = R("0"); return IncGammaCReal(&a, &x, o); }, ErrNone, "1"},
        {"P of undefined", [](TBcdReal *o) { const TBcdReal a = R("2"), x = R("undef"); return IncGammaReal(&a, &x, o); }, ErrNone, "undef"},
        {"Q(a, inf)", [](TBcdReal *o) { const TBcdReal a = R("2"), x = R("inf"); return IncGammaCReal(&a, &x, o); }, ErrNone, "0"},
        {"inverse P of p = 0", [](TBcdReal *o) { const TBcdReal a = R("2"), p = R("0"); return IncGammaInvReal(&a, &p, o); }, ErrInvalidInput, "undef"},
        {"gamma 1777", [](TBcdReal *o) { const TBcdReal x = R("1777"); return GammaReal(&x, o); }, ErrNone, "inf"},
        {"ln gamma 1E1000", [](TBcdReal *o) { const TBcdReal x = R("1E400"); TBcdReal big; MulReal(&x, &x, &big); MulReal(&big, &x, &big); return LnGammaReal(&big, o); }, ErrNone, "inf"},
        {"gamma 5", [](TBcdReal *o) { const TBcdReal x = R("5"); return GammaReal(&x, o); }, ErrNone, "24"},
    };
    for (const Case &c : cases) {
        // Refused cases expect an undefined result, so this start value also fits a function that
        // returns its error without writing to out.
        TBcdReal out = RealUndefined;
        const TErrorCode code = c.call(&out);
        // ErrInexact is treated as success, so the table can say ErrNone for both exact and
        // rounded results. Other codes must match exactly.
        EXPECT_EQ(code == ErrInexact ? ErrNone : code, c.code) << c.name;
        EXPECT_EQ(Text12(out), Text12(R(c.expected))) << c.name;
    }
}

// The error functions where no series runs: zero keeps a positive sign, the
// infinities and values whose square passes every calculator value give the
// limits, an undefined value stays undefined. The golden table holds the
// finite values.
TEST(Distributions, ErrorFunctionLimits)
{
    // The two columns are complements, erfc = 1 - erf: at -inf, erf is -1 and erfc is 1 - (-1) =
    // 2.
    struct Case {
        const char *x;
        const char *erf;
        const char *erfc;
    } cases[] = {
        {"0", "0", "1"},       {"inf", "1", "0"},    {"-inf", "-1", "2"},
        {"1E400", "1", "0"},   {"-1E400", "-1", "2"}, {"undef", "undef", "undef"},
    };
    for (const Case &c : cases) {
        const TBcdReal x = R(c.x);
        TBcdReal erf = RealZero, erfc = RealZero;
        EXPECT_TRUE(IsMathOk(ErfReal(&x, &erf))) << c.x;
        EXPECT_TRUE(IsMathOk(ErfcReal(&x, &erfc))) << c.x;
        EXPECT_EQ(Text12(erf), Text12(R(c.erf))) << "erf " << c.x;
        EXPECT_EQ(Text12(erfc), Text12(R(c.erfc))) << "erfc " << c.x;
    }
    const TBcdReal zero = R("0");
    TBcdReal erf = RealOne;
    ErfReal(&zero, &erf);
    // The sign is held in kind, so the check reads that field directly instead of relying on how a
    // zero is printed.
    EXPECT_NE(erf.kind, KindNegative) << "erf(0) is a positive zero";
}

// Checks pairs of functions against each other, so an error shared by both halves of a pair would
// not show here; the fixed values in the other tests cover that side.
TEST(Distributions, SymmetriesAndRoundTrips)
{
    const char *xs[] = {"0.3", "1.96", "2.5", "3.2", "3.6", "6"};
    for (const char *s : xs) {
        TBcdReal x = R(s), minus = x, upper, lower;
        // Overwriting kind negates the number without arithmetic. It works because the listed
        // values are all positive and finite.
        minus.kind = KindNegative;
        NormalUpperTailReal(&RealZero, &RealOne, &x, &upper);
        NormalUpperTailReal(&RealZero, &RealOne, &minus, &lower);
        // The upper tails at x and -x of a distribution symmetric about 0 add up to 1. At 6 the
        // first is only about 1E-9, so nearly the whole sum comes from the second.
        EXPECT_NEAR(D(upper) + D(lower), 1, 1.5e-12) << s;
    }
    // For a = 2, b = 3, x = 0.4 the forward function gives y = 0.5248, and the inverse must bring
    // 0.4 back. With a = b = 1 the function is the identity, so y is 0.25 itself. The pair 0.5,
    // 0.5 covers parameters below 1, where the density is unbounded at both ends.
    struct Beta {
        const char *a, *b, *x;
    } betas[] = {{"2", "3", "0.4"}, {"0.5", "0.5", "0.9"}, {"30", "5", "0.8"}, {"1", "1", "0.25"}};
    for (const Beta &c : betas) {
        const TBcdReal a = R(c.a), b = R(c.b), x = R(c.x);
        TBcdReal y, back;
        IncBetaReal(&a, &b, &x, &y);
        IncBetaInvReal(&a, &b, &y, &back);
        EXPECT_NEAR(D(back), D(x), 1e-9) << c.a << " " << c.b << " " << c.x;
    }
    const TBcdReal a = R("3.5"), x = R("2.2");
    TBcdReal p, q, back;
    IncGammaReal(&a, &x, &p);
    IncGammaCReal(&a, &x, &q);
    EXPECT_NEAR(D(p) + D(q), 1, 1e-12);
    // The inverse receives p exactly as the forward call produced it, so rounding in p also counts
    // against the tolerance.
    IncGammaInvReal(&a, &p, &back);
    EXPECT_NEAR(D(back), 2.2, 1e-10);
}

TEST(Distributions, TestDecisions)
{
    const TBcdReal z = R("1.96"), alpha = R("0.05"), n = R("10"), t = R("2.5");
    TBcdReal p, critical;
    int flag = -1;
    // Both tails count here: 1.96 gives p near 0.05, and the critical value is the quantile of
    // alpha / 2 = 0.025, reported with its negative sign.
    ZTestDecision(&z, &alpha, AlternativeNotEqual, &p, &critical, &flag);
    EXPECT_NEAR(D(p), 0.05, 1e-4);
    EXPECT_NEAR(D(critical), -1.95996398454, 1e-10);
    // The first argument is the degrees of freedom: the upper tail beyond 2.5 with 10 of them is
    // 0.0157. That is below alpha = 0.05, so the flag becomes 0; it started at -1 to tell a
    // written value from an untouched one.
    TTestDecision(&n, &t, &alpha, AlternativeGreater, &p, &critical, &flag);
    EXPECT_NEAR(D(p), 0.0157, 1e-4);
    EXPECT_EQ(flag, 0) << "rejected";
    // Zero itself counts as out of range, so the lower bound of a valid probability is exclusive.
    EXPECT_EQ(ProbabilityOutOfRange(&RealZero), 1);
    EXPECT_EQ(ProbabilityOutOfRange(&alpha), 0);
}

// Tails that 1 - P and 1 - I would have left with only a few digits.
TEST(Distributions, LowerTailsKeepTheirDigits)
{
    const TBcdReal lambda = R("50"), k = R("10"), n = R("200"), p = R("0.3"), k2 = R("20"), d1 = R("5"),
                   d2 = R("7"), x = R("0.001"), small = R("1E-9"), three = R("3");
    TBcdReal out;
    PoissonCdfReal(&lambda, &k, &out);
    // Dividing by the reference makes the tolerance relative. An absolute 1E-10 would accept even
    // 0 for a value of 6.45E-12. Had the tail been taken from 1 - 6.45E-12 with 15 decimals,
    // 0.999999999993550, just four digits would remain.
    EXPECT_NEAR(D(out) / 6.450152918498e-12 - 1, 0, 1e-10);
    BinomialCdfReal(&n, &p, &k2, &out);
    EXPECT_NEAR(D(out) / 9.87688791121e-12 - 1, 0, 1e-10);
    FisherCdfReal(&d1, &d2, &x, &out);
    // Only the sign is checked: a tail lost to cancellation could come out as 0 or below.
    EXPECT_GT(D(out), 0);
    ChiSquareIcdfReal(&three, &small, &out);
    // For small x and 3 degrees of freedom the cumulative function is close to 0.266 * x^1.5, and
    // x = 2.418E-6 gives back 1E-9.
    EXPECT_NEAR(D(out) / 2.417989100359e-6 - 1, 0, 1e-10);
}
