/*
 * Turns a least-squares line into a slope test, confidence intervals for both coefficients and an
 * interval around the fitted value at a chosen x. LinRegrTTestReal fits the line and reads the
 * points again for the residual and x spreads. The interval functions take such results as inputs
 * instead of fitting again, so their arguments must come from the same data. Both get their
 * multiplier from CriticalT, and nothing is kept between calls.
 */
#include "Tamsk/numbers/statistics/regression_inference.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include <initializer_list>

using namespace tamsk::fin;

namespace {

// b1 x + b0, the sum rounded to 12 digits.
TErrorCode Predict(const TBcdReal &slope, const TBcdReal &intercept, const TBcdReal &x, TBcdReal *out)
{
    const TBcdReal product = Mul(slope, x);
    return AddRealRounded(&product, &intercept, out);
}

// Divides by count, so the caller must make sure there is at least one point.
TBcdReal MeanX(void *ctx, void *data, std::int32_t count, StatDataFn get)
{
    TBcdReal sum = RealZero;
    for (std::int32_t k = 0; k < count; ++k)
        sum = Add(sum, get(ctx, data, count, k)->first);
    return Div(sum, Int(count));
}

// |lower-tail Student-t quantile of (1 - C)/2|.
TErrorCode CriticalT(const TBcdReal *df, const TBcdReal *level, TBcdReal *critical)
{
    // level is a fraction such as 0.95, not a percentage.
    if (!IsFiniteReal(level) || ProbabilityOutOfRange(level))
        return ErrInvalidInput;
    // Level 0.95 leaves 0.025 in each tail. With 10 degrees of freedom the lower quantile is about
    // -2.228, and dropping its sign gives the multiplier.
    const TBcdReal tail = Div(Sub(RealOne, *level), Int(2));
    TBcdReal q = RealUndefined;
    const TErrorCode code = StudentIcdfReal(df, &tail, &q);
    if (!IsMathOk(code))
        return code;
    AbsRealInPlace(&q);
    *critical = q;
    return ErrNone;
}

}  // namespace

TErrorCode LinRegrTTestReal(void *ctx, void *data, std::int32_t count, StatDataFn get,
                            InferenceAlternative alternative, TBcdReal *slope, TBcdReal *intercept, TBcdReal *r,
                            TBcdReal *r2, TBcdReal *t, TBcdReal *p, TBcdReal *df, TBcdReal *s, TBcdReal *seSlope,
                            TBcdReal *seIntercept, TBcdReal *sxx)
{
    // slope, intercept, r and r2 are missing here because RegressionFit resets them; a rejected
    // alternative returns before they are touched.
    for (TBcdReal *out : {t, p, df, s, seSlope, seIntercept, sxx})
        PutUndefined(out);
    if (alternative < AlternativeLess || alternative > AlternativeNotEqual)
        return ErrInvalidInput;
    TErrorCode code = RegressionFit(ctx, data, count, get, ModelLinear, slope, intercept, r, r2, nullptr, nullptr);
    if (!IsMathOk(code))
        return code;
    // These are the rounded coefficients, so the residuals belong to the line the caller sees.
    const TBcdReal b1 = *slope, b0 = *intercept;
    const TBcdReal n = Int(count), freedom = Int(count - 2);

    TBcdReal sse = RealZero;
    for (std::int32_t k = 0; k < count; ++k) {
        const StatPair *pair = get(ctx, data, count, k);
        TBcdReal fitted = RealZero;
        code = Predict(b1, b0, pair->first, &fitted);
        if (!IsMathOk(code))
            return code;
        const TBcdReal d = Sub(pair->second, fitted);
        sse = Add(sse, Mul(d, d));
    }
    // Two fitted coefficients use up two degrees of freedom, so count must exceed 2 for a positive
    // divisor. Points (1, 1), (2, 2), (3, 4) give slope 1.5, sse 0.1667 and spread 0.408.
    const TBcdReal spread = Sqrt(Div(sse, freedom));

    const TBcdReal mean = MeanX(ctx, data, count, get);
    TBcdReal squares = RealZero;
    for (std::int32_t k = 0; k < count; ++k) {
        const TBcdReal d = Sub(get(ctx, data, count, k)->first, mean);
        squares = Add(squares, Mul(d, d));
    }
    // SE(b0) = s sqrt(1/n + mean^2 / ((n - 1) sx^2)) with (n - 1) sx^2 = Sxx.
    const TBcdReal nMinusOne = Sub(n, RealOne);
    const TBcdReal variance = Div(squares, nMinusOne);
    const TBcdReal se0 = Mul(spread, Sqrt(Add(Div(RealOne, n), Div(Mul(mean, mean), Mul(nMinusOne, variance)))));
    const TBcdReal se1 = Div(spread, Sqrt(squares));
    PutRounded(df, freedom, ErrNone);
    PutRounded(s, spread, ErrNone);
    PutRounded(seIntercept, se0, ErrNone);
    PutRounded(seSlope, se1, ErrNone);
    PutRounded(sxx, squares, ErrNone);
    TBcdReal statistic = RealZero;
    // Divides by the rounded error stored above, so that store must come first. In the example Sxx
    // is 2, the slope's error 0.2887 and t 5.196.
    code = DivRealRounded(&b1, seSlope, &statistic);
    Put(t, statistic);

    // Two-sided: twice the tail beyond |t|.
    TBcdReal at = statistic;
    if (alternative == AlternativeNotEqual) {
        AbsRealInPlace(&at);
        NegateRealInPlace(&at);
    }
    TBcdReal f = RealUndefined;
    code = StudentCdfReal(&freedom, &at, &f);
    if (!IsMathOk(code))
        return code;
    // f is the area below at. For the two-sided case at is -|t|, so f is one tail and doubling it
    // gives p: in the example 0.0605 becomes 0.121.
    switch (alternative) {
    case AlternativeLess: return PutRounded(p, f, ErrNone);
    case AlternativeGreater: return PutRounded(p, Sub(RealOne, f), ErrNone);
    default: return PutRounded(p, Add(f, f), ErrNone);
    }
}

TErrorCode LinRegrTConfSlopeReal(const TBcdReal *slope, const TBcdReal *intercept, const TBcdReal *seSlope,
                                 const TBcdReal *seIntercept, const TBcdReal *df, const TBcdReal *level,
                                 TBcdReal *critical, TBcdReal *slopeLow, TBcdReal *slopeHigh,
                                 TBcdReal *interceptLow, TBcdReal *interceptHigh)
{
    for (TBcdReal *out : {critical, slopeLow, slopeHigh, interceptLow, interceptHigh})
        PutUndefined(out);
    TBcdReal tc = RealUndefined;
    const TErrorCode code = CriticalT(df, level, &tc);
    if (!IsMathOk(code))
        return code;
    // One multiplier serves both intervals. Slope 1.5 with error 0.2887 and tc 12.706 gives a
    // half-width of 3.668, hence -2.168 to 5.168.
    const TBcdReal w1 = Mul(tc, *seSlope), w0 = Mul(tc, *seIntercept);
    PutRounded(critical, tc, ErrNone);
    PutRounded(slopeLow, Sub(*slope, w1), ErrNone);
    PutRounded(slopeHigh, Add(*slope, w1), ErrNone);
    PutRounded(interceptLow, Sub(*intercept, w0), ErrNone);
    return PutRounded(interceptHigh, Add(*intercept, w0), ErrNone);
}

TErrorCode LinRegrTMeanRespReal(void *ctx, void *data, std::int32_t count, StatDataFn get,
                                std::uint8_t prediction, const TBcdReal *slope, const TBcdReal *intercept,
                                const TBcdReal *s, const TBcdReal *sxx, const TBcdReal *x0, const TBcdReal *level,
                                TBcdReal *yHat, TBcdReal *se, TBcdReal *critical, TBcdReal *low, TBcdReal *high)
{
    for (TBcdReal *out : {yHat, se, critical, low, high})
        PutUndefined(out);
    // Guards the divisions by count in MeanX and in k.
    if (count <= 0)
        return ErrInsufficientStatData;
    TBcdReal fitted = RealZero;
    TErrorCode code = Predict(*slope, *intercept, *x0, &fitted);
    if (!IsMathOk(code))
        return code;
    Put(yHat, fitted);
    const TBcdReal mean = MeanX(ctx, data, count, get);
    // 1/n is the share of the mean's uncertainty; a single new observation adds its own scatter,
    // hence the extra one.
    TBcdReal k = Div(RealOne, Int(count));
    if (prediction)
        k = Add(k, RealOne);
    const TBcdReal d = Sub(*x0, mean);
    // The error is smallest at the mean of x and grows with distance. With n = 3, mean 2, Sxx 2, s
    // 0.408 and x0 = 3 it is 0.373, or 0.553 for a prediction.
    const TBcdReal error = Mul(*s, Sqrt(Add(Div(Mul(d, d), *sxx), k)));
    PutRounded(se, error, ErrNone);
    const TBcdReal freedom = Int(count - 2);
    TBcdReal tc = RealUndefined;
    // A refused level returns here with yHat and se already filled and the bounds still undefined.
    code = CriticalT(&freedom, level, &tc);
    if (!IsMathOk(code))
        return code;
    const TBcdReal w = Mul(tc, error);
    PutRounded(critical, tc, ErrNone);
    PutRounded(low, Sub(fitted, w), ErrNone);
    return PutRounded(high, Add(fitted, w), ErrNone);
}
