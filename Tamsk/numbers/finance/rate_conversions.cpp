/*
 * Converts percent rates by turning them into fractions, working through ln(1 + x) and e^x - 1 so
 * that small rates keep their digits, then scaling back to percent and rounding. A period count of
 * zero hands the nominal conversions over to the continuous ones. The period count that links two
 * rates is found by iteration: the rates are checked against the range that compounding can reach,
 * then the root finder runs on CompoundingGap.
 */
#include "Tamsk/numbers/finance/rate_conversions.h"

#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/solvers/root_finder.h"
#include "Tamsk/numbers/finance/tvm.h"

using namespace tamsk::fin;

namespace {

TBcdReal Percent(const TBcdReal &x)
{
    TBcdReal r = x;
    DivideByHundredReal(&r);
    return r;
}

TErrorCode PutPercent(TBcdReal *out, TBcdReal fraction)
{
    TimesHundredReal(&fraction);
    return PutRounded(out, fraction);
}

// Periods per year: 0 (continuous) or a positive integer.
bool IsPeriodCount(const TBcdReal *c)
{
    return IsFiniteReal(c) && !IsNegative(*c) && IsIntegerReal(c);
}

// x ln(1 + a/x) - ln(1 + e) for the root finder.
struct TCompounding {
    TBcdReal a;
    TBcdReal target;
};

// The gap is the log form of (1 + a/x)^x = 1 + e. A zero x or a failed logarithm makes the value
// undefined, while the return stays 0.
int CompoundingGap(const TBcdReal *x, void *userData, TBcdReal *value)
{
    const auto *c = static_cast<const TCompounding *>(userData);
    TBcdReal l = RealUndefined;
    const TBcdReal q = Div(c->a, *x);
    if (IsZero(*x) || !IsMathOk(Lnp1Real(&q, &l)))
        l = RealUndefined;
    *value = Sub(Mul(*x, l), c->target);
    return 0;
}

}  // namespace

TErrorCode EffectiveToContinuous(const TBcdReal *rate, TBcdReal *out)
{
    TBcdReal l = RealZero;
    const TBcdReal r = Percent(*rate);
    const TErrorCode lnCode = Lnp1Real(&r, &l);
    // ErrInvalidInterest covers a logarithm that reports success but is not finite.
    if (!IsMathOk(lnCode) || !IsFiniteReal(&l))
        return Fail(out, IsMathOk(lnCode) ? ErrInvalidInterest : lnCode);
    return PutPercent(out, l);
}

TErrorCode ContinuousToEffective(const TBcdReal *rate, TBcdReal *out)
{
    const TBcdReal r = Percent(*rate);
    TBcdReal e = RealZero;
    ExpReal(&r, nullptr, &e);
    return PutPercent(out, e);
}

TErrorCode EffectiveToNominal(const TBcdReal *effective, const TBcdReal *periods, TBcdReal *out)
{
    if (!IsPeriodCount(periods))
        return Fail(out, ErrInvalidPaymentsPerYear);
    if (IsZero(*periods))
        return EffectiveToContinuous(effective, out);
    // 12.6825 effective with C = 12: ln(1.126825) / 12 is about 0.00995, e^x - 1 gives 0.01, and
    // 12 times that is a nominal 12.
    const TBcdReal e = Percent(*effective);
    TBcdReal l = RealZero, g = RealZero;
    const TErrorCode code = Lnp1Real(&e, &l);
    if (!IsMathOk(code) || !IsFiniteReal(&l))
        return Fail(out, IsMathOk(code) ? ErrInvalidInterest : code);
    l = Div(l, *periods);
    ExpReal(&l, nullptr, &g);
    return PutPercent(out, Mul(*periods, g));
}

TErrorCode NominalToEffective(const TBcdReal *nominal, const TBcdReal *periods, TBcdReal *out)
{
    if (!IsPeriodCount(periods))
        return Fail(out, ErrInvalidPaymentsPerYear);
    if (IsZero(*periods))
        return ContinuousToEffective(nominal, out);
    // Only the rate per period has to stay above -1, so with C = 12 a nominal -100 still passes.
    const TBcdReal r = Div(Percent(*nominal), *periods);
    TBcdReal l = RealZero, g = RealZero;
    const TErrorCode code = Lnp1Real(&r, &l);
    if (!IsMathOk(code) || !IsFiniteReal(&l))
        return Fail(out, IsMathOk(code) ? ErrInvalidInterest : code);
    l = Mul(*periods, l);
    ExpReal(&l, nullptr, &g);
    return PutPercent(out, g);
}

TErrorCode CompoundingFromRates(const TBcdReal *nominal, const TBcdReal *effective, TBcdReal *out)
{
    const TBcdReal a = Percent(*nominal), e = Percent(*effective);
    if (!IsFiniteReal(&a) || !IsFiniteReal(&e) || LessEqualReal(&a, &RealMinusOne) ||
        LessEqualReal(&e, &RealMinusOne) || IsNegative(a) != IsNegative(e))
        return Fail(out, ErrNoSolution);
    // e lies between a (once a year) and e^a - 1 (continuously), which is
    // the larger for either sign.
    TBcdReal limit = RealZero;
    // With a = 0.12 the limit is about 0.1275, so an effective 12.68 passes and 13 is refused.
    ExpReal(&a, nullptr, &limit);
    if (LessReal(&e, &a) || LessReal(&limit, &e))
        return Fail(out, ErrNoSolution);

    TCompounding problem{a, RealZero};
    Lnp1Real(&e, &problem.target);
    const TBcdReal once = RealOne, monthly = Int(12);
    TBcdReal x = RealZero, other = RealZero;
    const TErrorCode code = SolveRoot(&once, &monthly, CompoundingGap, nullptr, &problem, &x, &other);
    // A reported gap leaves two values, x and other; their midpoint is the answer.
    if (code == ErrGapFound)
        x = Div(Add(x, other), Int(2));
    else if (!IsMathOk(code))
        return Fail(out, ErrNoSolution);
    return PutRounded(out, x);
}
