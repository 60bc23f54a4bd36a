/*
 * Turns summary statistics into the slots of a test or interval record. A test checks its inputs,
 * forms a standard error and a statistic, and passes them to FinishZTest or FinishTTest, which get
 * the decision, P and critical value and lay out the record. An interval takes a critical value
 * from IntervalCritical and spreads it around the estimate with PutBounds. The Z intervals read
 * that value back from slot 0, so ZIntCritical has to run before the bounds are made. Nothing is
 * kept between calls.
 */
#include "Tamsk/numbers/statistics/inference_tests.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"

using namespace tamsk::fin;

namespace {

TBcdReal Square(const TBcdReal &x) { return Mul(x, x); }

// A count of observations: a finite integer of at least `least`.
bool IsCount(const TBcdReal *n, std::int32_t least)
{
    // The limit itself passes. Finiteness is tested first, so the integer and order tests see only
    // ordinary numbers.
    const TBcdReal min = Int(least);
    return IsFiniteReal(n) && IsIntegerReal(n) && LessEqualReal(&min, n);
}
bool IsPositive(const TBcdReal *x) { return IsFiniteReal(x) && !IsNegative(*x) && !IsZero(*x); }
bool IsProbability(const TBcdReal *p) { return IsFiniteReal(p) && !ProbabilityOutOfRange(p); }
// The alternative arrives as a plain integer, so any value can come in. The range test relies on
// the three codes following each other without a gap.
bool IsAlternative(InferenceAlternative a) { return a >= AlternativeLess && a <= AlternativeNotEqual; }
// Successes x out of n trials: integers with 0 <= x <= n, n >= 1.
bool IsSample(const TBcdReal *x, const TBcdReal *n)
{
    // Both x = 0 and x = n pass, so a sample proportion may be exactly 0 or 1, and its variance is
    // then zero.
    return IsCount(n, 1) && IsCount(x, 0) && LessEqualReal(x, n);
}

// Lower-tail quantile of (1 - C)/2 for an interval.
TBcdReal TailOf(const TBcdReal *level) { return Div(Sub(RealOne, *level), Int(2)); }

// Bounds of the estimate around the centre: centre + critical SE and, two
// sided, centre - critical SE.
void PutBounds(const TBcdReal &centre, const TBcdReal &critical, const TBcdReal &se,
               InferenceAlternative alternative, TBcdReal *first, TBcdReal *second)
{
    // The sign of critical decides which bound is which: centre 10, critical -1.96 and se 2 give
    // 6.08 first and 13.92 second. A one-sided alternative has a single bound, and both slots
    // receive it.
    const TBcdReal offset = Mul(critical, se);
    Put(first, Add(centre, offset));
    Put(second, alternative == AlternativeNotEqual ? Sub(centre, offset) : Add(centre, offset));
}

// Common end of the Z tests. centre is the hypothesised value for one sample and the observed
// difference for two. se serves only the bounds, as z comes in already divided, perhaps by another
// standard error.
TErrorCode FinishZTest(const TBcdReal &z, const TBcdReal &estimate, const TBcdReal &centre, const TBcdReal &se,
                       const TBcdReal &slot7, const TBcdReal *alpha, InferenceAlternative alternative,
                       TBcdReal *record)
{
    int flag = 0;
    // Preset so that a decision which leaves them unwritten puts undefined in the record. The
    // slots are filled whatever the status, which is handed on at the end.
    TBcdReal p = RealUndefined, critical = RealUndefined;
    const TErrorCode code = ZTestDecision(&z, alpha, alternative, &p, &critical, &flag);
    Put(&record[0], Int(flag));
    Put(&record[1], z);
    Put(&record[2], estimate);
    Put(&record[3], p);
    Put(&record[4], critical);
    PutBounds(centre, critical, se, alternative, &record[5], &record[6]);
    Put(&record[7], slot7);
    return code;
}

// Same flow as FinishZTest, but the degrees of freedom take slot 4, so the critical value and the
// bounds sit one slot later than in a Z record.
TErrorCode FinishTTest(const TBcdReal &t, const TBcdReal &df, const TBcdReal &estimate, const TBcdReal &centre,
                       const TBcdReal &se, const TBcdReal *alpha, InferenceAlternative alternative,
                       TBcdReal *record)
{
    int flag = 0;
    TBcdReal p = RealUndefined, critical = RealUndefined;
    const TErrorCode code = TTestDecision(&df, &t, alpha, alternative, &p, &critical, &flag);
    Put(&record[0], Int(flag));
    Put(&record[1], t);
    Put(&record[2], estimate);
    Put(&record[3], p);
    Put(&record[4], df);
    Put(&record[5], critical);
    PutBounds(centre, critical, se, alternative, &record[6], &record[7]);
    Put(&record[8], RealOne);
    return code;
}

// Standard error and degrees of freedom of two samples: pooled variance, or
// Welch-Satterthwaite.
void TwoSampleSpread(const TBcdReal *s1, const TBcdReal *s2, const TBcdReal *n1, const TBcdReal *n2,
                     std::uint8_t pooled, TBcdReal *se, TBcdReal *df)
{
    // The callers ask for at least two observations in each sample, which keeps both of these
    // positive; they are divisors in the Welch formula, and their sum is one in the pooled
    // formula.
    const TBcdReal m1 = Sub(*n1, RealOne), m2 = Sub(*n2, RealOne);
    if (pooled) {
        *df = Add(m1, m2);
        // Variances are weighted by their degrees of freedom. For s1 = 3, s2 = 5 and n1 = n2 = 10:
        // df = 18, sp^2 = (81 + 225)/18 = 17, and se = 4.123 sqrt(0.2) = 1.844.
        const TBcdReal sp = Sqrt(Div(Add(Mul(m1, Square(*s1)), Mul(m2, Square(*s2))), *df));
        *se = Mul(sp, Sqrt(Add(Div(RealOne, *n1), Div(RealOne, *n2))));
        return;
    }
    // Each term is the variance of one mean. The figures of the pooled case give a = 0.9, b = 2.5,
    // the same se of 1.844, but df = 11.56/0.7844 = 14.74. This df is usually not an integer and
    // is passed on unrounded.
    const TBcdReal a = Div(Square(*s1), *n1), b = Div(Square(*s2), *n2);
    *se = Sqrt(Add(a, b));
    *df = Div(Square(Add(a, b)), Add(Div(Square(a), m1), Div(Square(b), m2)));
}

TErrorCode IntervalCritical(const TBcdReal *level, const TBcdReal *df, TBcdReal *critical)
{
    // C = 0.95 gives a tail of 0.025 and a normal quantile near -1.96. Being negative, it makes
    // the first bound from PutBounds the lower one.
    const TBcdReal tail = TailOf(level);
    // A null df selects the normal distribution, so Student callers must pass a pointer even when
    // the value is zero.
    if (df)
        return StudentIcdfReal(df, &tail, critical);
    return NormalIcdfReal(&RealZero, &RealOne, &tail, critical);
}

// p (1 - p) / n
TBcdReal BinomialVariance(const TBcdReal &p, const TBcdReal &n) { return Div(Mul(p, Sub(RealOne, p)), n); }

}  // namespace

TErrorCode ZTest1Mean(const TBcdReal *mean, const TBcdReal *n, const TBcdReal *mu0, const TBcdReal *sigma,
                      const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record)
{
    // sigma has to be above zero because the standard error made from it divides the statistic. A
    // single observation is enough, as the spread is given and not estimated.
    if (!IsCount(n, 1) || !IsPositive(sigma) || !IsProbability(alpha) || !IsAlternative(alternative))
        return ErrInvalidInput;
    // For mean 52, mu0 50, sigma 10 and n = 100, se is 1 and z is 2.
    const TBcdReal se = Div(*sigma, Sqrt(*n));
    const TBcdReal z = Div(Sub(*mean, *mu0), se);
    return FinishZTest(z, *mean, *mu0, se, se, alpha, alternative, record);
}

TErrorCode ZTest2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *n1, const TBcdReal *n2,
                       const TBcdReal *sigma1, const TBcdReal *sigma2, const TBcdReal *alpha,
                       InferenceAlternative alternative, TBcdReal *record)
{
    if (!IsCount(n1, 1) || !IsCount(n2, 1) || !IsPositive(sigma1) || !IsPositive(sigma2) ||
        !IsProbability(alpha) || !IsAlternative(alternative))
        return ErrInvalidInput;
    const TBcdReal d = Sub(*mean1, *mean2);
    // The variances of two independent means add. The hypothesised difference is zero, so z is
    // simply d / se, and the bounds are laid around d itself.
    const TBcdReal se = Sqrt(Add(Div(Square(*sigma1), *n1), Div(Square(*sigma2), *n2)));
    return FinishZTest(Div(d, se), d, d, se, RealOne, alpha, alternative, record);
}

TErrorCode ZTest1Prop(const TBcdReal *x, const TBcdReal *n, const TBcdReal *pi0, const TBcdReal *alpha,
                      InferenceAlternative alternative, TBcdReal *record)
{
    if (!IsSample(x, n) || !IsProbability(pi0) || !IsProbability(alpha) || !IsAlternative(alternative))
        return ErrInvalidInput;
    const TBcdReal p = Div(*x, *n);
    // The statistic is judged under the null hypothesis, so it is divided by the spread that pi0
    // implies. With x = 60, n = 100, pi0 = 0.5: se0 = 0.05 and z = 2, while the sample's own error
    // is 0.049.
    const TBcdReal se0 = Sqrt(BinomialVariance(*pi0, *n));
    const TBcdReal z = Div(Sub(p, *pi0), se0);
    // The record's bounds use the sample's standard error, slot 7 the null one.
    return FinishZTest(z, p, *pi0, Sqrt(BinomialVariance(p, *n)), se0, alpha, alternative, record);
}

TErrorCode ZTest2Props(const TBcdReal *x1, const TBcdReal *x2, const TBcdReal *n1, const TBcdReal *n2,
                       const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record)
{
    if (!IsSample(x1, n1) || !IsSample(x2, n2) || !IsProbability(alpha) || !IsAlternative(alternative))
        return ErrInvalidInput;
    const TBcdReal p1 = Div(*x1, *n1), p2 = Div(*x2, *n2);
    const TBcdReal d = Sub(p1, p2);
    // Under the null hypothesis both samples share one proportion, estimated from all trials
    // together. 30 of 100 against 20 of 100 gives 0.25, seNull = 0.0612 and z = 1.63.
    const TBcdReal pooled = Div(Add(*x1, *x2), Add(*n1, *n2));
    const TBcdReal seNull =
        Sqrt(Mul(Mul(pooled, Sub(RealOne, pooled)), Add(Div(RealOne, *n1), Div(RealOne, *n2))));
    // The bounds do not assume equal proportions, so each sample keeps its own variance here:
    // 0.0608 for the same figures.
    const TBcdReal se = Sqrt(Add(BinomialVariance(p1, *n1), BinomialVariance(p2, *n2)));
    return FinishZTest(Div(d, seNull), d, d, se, RealOne, alpha, alternative, record);
}

TErrorCode TTest1Mean(const TBcdReal *mean, const TBcdReal *s, const TBcdReal *n, const TBcdReal *mu0,
                      const TBcdReal *alpha, InferenceAlternative alternative, TBcdReal *record)
{
    // Two observations at least: with one, n - 1 would leave zero degrees of freedom for the
    // decision.
    if (!IsCount(n, 2) || !IsPositive(s) || !IsProbability(alpha) || !IsAlternative(alternative))
        return ErrInvalidInput;
    const TBcdReal se = Div(*s, Sqrt(*n));
    const TBcdReal t = Div(Sub(*mean, *mu0), se);
    return FinishTTest(t, Sub(*n, RealOne), *mean, *mu0, se, alpha, alternative, record);
}

TErrorCode TTest2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *s1, const TBcdReal *s2,
                       const TBcdReal *n1, const TBcdReal *n2, const TBcdReal *alpha, std::uint8_t pooled,
                       InferenceAlternative alternative, TBcdReal *record)
{
    if (!IsCount(n1, 2) || !IsCount(n2, 2) || !IsPositive(s1) || !IsPositive(s2) || !IsProbability(alpha) ||
        !IsAlternative(alternative))
        return ErrInvalidInput;
    TBcdReal se = RealZero, df = RealZero;
    // Fills both se and df, which the statistic and the decision below depend on. Any nonzero
    // pooled selects the pooled formula.
    TwoSampleSpread(s1, s2, n1, n2, pooled, &se, &df);
    const TBcdReal d = Sub(*mean1, *mean2);
    return FinishTTest(Div(d, se), df, d, d, se, alpha, alternative, record);
}

TErrorCode ZIntCritical(const TBcdReal *level, TBcdReal *record)
{
    TBcdReal critical = RealUndefined;
    // Does not check level itself; the Z intervals do so before calling. Slot 0 is written even
    // when the quantile fails, and the status is returned beside it.
    const TErrorCode code = IntervalCritical(level, nullptr, &critical);
    Put(&record[0], critical);
    return code;
}

TErrorCode ZInt1Mean(const TBcdReal *mean, const TBcdReal *n, const TBcdReal *sigma, const TBcdReal *level,
                     TBcdReal *record)
{
    if (!IsCount(n, 1) || !IsPositive(sigma) || !IsProbability(level))
        return ErrInvalidInput;
    // Writes slot 0, which PutBounds reads below. A failing status does not stop the rest of the
    // record from being filled; it is returned at the end.
    const TErrorCode code = ZIntCritical(level, record);
    const TBcdReal se = Div(*sigma, Sqrt(*n));
    // AlternativeNotEqual is passed to get two distinct bounds. Mean 50, sigma 10, n = 100 and C =
    // 0.95 give 48.04 and 51.96.
    PutBounds(*mean, record[0], se, AlternativeNotEqual, &record[1], &record[2]);
    Put(&record[3], se);
    return code;
}

TErrorCode ZInt2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *n1, const TBcdReal *n2,
                      const TBcdReal *sigma1, const TBcdReal *sigma2, const TBcdReal *level, TBcdReal *record)
{
    if (!IsCount(n1, 1) || !IsCount(n2, 1) || !IsPositive(sigma1) || !IsPositive(sigma2) || !IsProbability(level))
        return ErrInvalidInput;
    const TErrorCode code = ZIntCritical(level, record);
    const TBcdReal d = Sub(*mean1, *mean2);
    // Same standard error as in ZTest2Means, so a test and an interval on the same data agree on
    // the spread.
    const TBcdReal se = Sqrt(Add(Div(Square(*sigma1), *n1), Div(Square(*sigma2), *n2)));
    PutBounds(d, record[0], se, AlternativeNotEqual, &record[1], &record[2]);
    Put(&record[3], d);
    Put(&record[4], se);
    return code;
}

TErrorCode ZInt1Prop(const TBcdReal *x, const TBcdReal *n, const TBcdReal *level, TBcdReal *record)
{
    if (!IsSample(x, n) || !IsProbability(level))
        return ErrInvalidInput;
    const TErrorCode code = ZIntCritical(level, record);
    const TBcdReal p = Div(*x, *n);
    // An interval has no hypothesised proportion, so the spread comes from the sample. With x = 0
    // or x = n it is zero, and both bounds fall on p.
    const TBcdReal se = Sqrt(BinomialVariance(p, *n));
    PutBounds(p, record[0], se, AlternativeNotEqual, &record[1], &record[2]);
    Put(&record[3], p);
    Put(&record[4], se);
    // Checked after the slots are filled, and it takes precedence over the quantile's status. For
    // x = 1, n = 10, C = 0.95: p = 0.1, se = 0.0949, and the lower bound -0.086 triggers it.
    if (ProbabilityOutOfRange(&record[1]) || ProbabilityOutOfRange(&record[2]))
        return ErrProbabilityRange;
    return code;
}

TErrorCode ZInt2Props(const TBcdReal *x1, const TBcdReal *x2, const TBcdReal *n1, const TBcdReal *n2,
                      const TBcdReal *level, TBcdReal *record)
{
    if (!IsSample(x1, n1) || !IsSample(x2, n2) || !IsProbability(level))
        return ErrInvalidInput;
    const TErrorCode code = ZIntCritical(level, record);
    const TBcdReal p1 = Div(*x1, *n1), p2 = Div(*x2, *n2);
    const TBcdReal d = Sub(p1, p2);
    // Unpooled, unlike the statistic of ZTest2Props, because the interval does not suppose that
    // the proportions are equal.
    const TBcdReal se = Sqrt(Add(BinomialVariance(p1, *n1), BinomialVariance(p2, *n2)));
    PutBounds(d, record[0], se, AlternativeNotEqual, &record[1], &record[2]);
    Put(&record[3], d);
    Put(&record[4], se);
    // A difference of proportions can run from -1 to 1, so the probability test of ZInt1Prop does
    // not fit. A bound exactly at either limit also counts as outside.
    for (int k = 1; k <= 2; ++k)
        if (LessEqualReal(&record[k], &RealMinusOne) || LessEqualReal(&RealOne, &record[k]))
            return ErrProbabilityRange;
    return code;
}

TErrorCode TInt1Mean(const TBcdReal *mean, const TBcdReal *s, const TBcdReal *n, const TBcdReal *level,
                     TBcdReal *record)
{
    // A single observation is let through here, unlike in TTest1Mean, and is dealt with after the
    // quantile.
    if (!IsCount(n, 1) || !IsPositive(s) || !IsProbability(level))
        return ErrInvalidInput;
    const TBcdReal df = Sub(*n, RealOne);
    TBcdReal critical = RealUndefined;
    TErrorCode code = IntervalCritical(level, &df, &critical);
    // One observation leaves no degrees of freedom: the interval is still
    // given, its critical T and bounds undefined.
    if (!IsMathOk(code)) {
        // The condition looks at the status and not at n, so every failed quantile ends this way.
        // The undefined value also clears anything the call may have written.
        critical = RealUndefined;
        code = ErrNone;
    }
    Put(&record[0], df);
    Put(&record[1], critical);
    PutBounds(*mean, critical, Div(*s, Sqrt(*n)), AlternativeNotEqual, &record[2], &record[3]);
    Put(&record[4], RealOne);
    return code;
}

TErrorCode TInt2Means(const TBcdReal *mean1, const TBcdReal *mean2, const TBcdReal *s1, const TBcdReal *s2,
                      const TBcdReal *n1, const TBcdReal *n2, const TBcdReal *level, std::uint8_t pooled,
                      TBcdReal *record)
{
    if (!IsCount(n1, 2) || !IsCount(n2, 2) || !IsPositive(s1) || !IsPositive(s2) || !IsProbability(level))
        return ErrInvalidInput;
    TBcdReal se = RealZero, df = RealZero, critical = RealUndefined;
    TwoSampleSpread(s1, s2, n1, n2, pooled, &se, &df);
    // df is passed by address, and a fractional Welch value goes to the Student quantile as it is.
    const TErrorCode code = IntervalCritical(level, &df, &critical);
    const TBcdReal d = Sub(*mean1, *mean2);
    Put(&record[0], df);
    Put(&record[1], critical);
    // The critical value is in slot 1 here, so it is taken from the local variable and the bounds
    // go to slots 2 and 3.
    PutBounds(d, critical, se, AlternativeNotEqual, &record[2], &record[3]);
    Put(&record[4], d);
    Put(&record[5], RealOne);
    return code;
}
