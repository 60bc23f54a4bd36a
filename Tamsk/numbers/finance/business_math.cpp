/*
 * Solves small business formulas for whichever variable the caller names and prices European
 * options by Black-Scholes. In the solvers, unknown is the zero-based position of the parameter to
 * compute: the others are read, that one is overwritten, and any other index gives
 * ErrInvalidInput. Their results pass through Finish, which takes the divisor separately to tell a
 * division by zero from an ordinary result. Percentages go in and out on the scale of 100.
 */
#include "Tamsk/numbers/finance/business_math.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/finance/tvm.h"

using namespace tamsk::fin;

namespace {

TBcdReal Hundred() { return Int(100); }

// Rounds a solved value; a zero divisor gives the error of that division
// (0/0 leaves an undefined value, x/0 an infinite one).
TErrorCode Finish(TBcdReal *out, const TBcdReal &value, const TBcdReal &divisor)
{
    if (IsZero(divisor))
        return Fail(out, value.kind == KindUndefined ? ErrZeroOverZero : ErrDivideByZero);
    return PutRounded(out, value, ErrNone);
}

// P(Z <= d) of the standard normal distribution.
TBcdReal NormalCdf(const TBcdReal &d)
{
    // By symmetry P(Z <= d) equals the upper tail from -d, so the tail function serves for both
    // sides.
    const TBcdReal minus = Neg(d);
    TBcdReal p = RealUndefined;
    NormalUpperTailReal(&RealZero, &RealOne, &minus, &p);
    return p;
}

}  // namespace

TErrorCode PercentOfTotal(TBcdReal *percent, TBcdReal *part, TBcdReal *total, int unknown)
{
    switch (unknown) {
    case 0: return Finish(percent, Div(Mul(*part, Hundred()), *total), *total);
    // Dividing by the constant 100 cannot fail, so passing it as the divisor sends the value
    // straight to rounding.
    case 1: return Finish(part, Div(Mul(*total, *percent), Hundred()), Hundred());
    case 2: return Finish(total, Mul(Div(*part, *percent), Hundred()), *percent);
    default: return ErrInvalidInput;
    }
}

TErrorCode PercentChange(TBcdReal *percent, TBcdReal *oldValue, TBcdReal *newValue, int unknown)
{
    switch (unknown) {
    case 0: return Finish(percent, Mul(Div(Sub(*newValue, *oldValue), *oldValue), Hundred()), *oldValue);
    case 1: {
        // Undoes the change: a new value of 100 after +25% gives 100 / 125 * 100 = 80. A change of
        // -100% makes base zero, which Finish reports.
        const TBcdReal base = Add(*percent, Hundred());
        return Finish(oldValue, Mul(Div(*newValue, base), Hundred()), base);
    }
    case 2: return Finish(newValue, Add(Div(Mul(*oldValue, *percent), Hundred()), *oldValue), Hundred());
    default: return ErrInvalidInput;
    }
}

TErrorCode MarginOnPrice(TBcdReal *margin, TBcdReal *cost, TBcdReal *price, int unknown)
{
    switch (unknown) {
    case 0: return Finish(margin, Mul(Div(Sub(*price, *cost), *price), Hundred()), *price);
    case 1: return Finish(cost, Sub(*price, Div(Mul(*price, *margin), Hundred())), Hundred());
    case 2: {
        // The margin is a share of the price, so cost is the remaining share: cost 60 at 40% gives
        // 60 / 60 * 100 = 100.
        const TBcdReal rest = Sub(Hundred(), *margin);
        return Finish(price, Mul(Div(*cost, rest), Hundred()), rest);
    }
    default: return ErrInvalidInput;
    }
}

TErrorCode BreakEven(TBcdReal *profit, TBcdReal *unitCost, TBcdReal *unitPrice, TBcdReal *fixedCost,
                     TBcdReal *units, int unknown)
{
    // One of these two may be built from the unknown's incoming value; each case below uses only
    // the one that does not contain its unknown.
    const TBcdReal spread = Sub(*unitPrice, *unitCost);
    const TBcdReal needed = Add(*profit, *fixedCost);
    switch (unknown) {
    // There is no division here, so RealOne stands in as a divisor that is never zero.
    case 0: return Finish(profit, Sub(Mul(spread, *units), *fixedCost), RealOne);
    case 1: return Finish(unitCost, Sub(*unitPrice, Div(needed, *units)), *units);
    case 2: return Finish(unitPrice, Add(*unitCost, Div(needed, *units)), *units);
    case 3: return Finish(fixedCost, Sub(Mul(spread, *units), *profit), RealOne);
    // Profit 500, fixed cost 1000 and a spread of 5 need 1500 / 5 = 300 units.
    case 4: return Finish(units, Div(needed, spread), spread);
    default: return ErrInvalidInput;
    }
}

TErrorCode PercentOf(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TBcdReal r = Mul(*x, *y);
    DivideByHundredReal(&r);
    Put(out, r);
    return ErrNone;
}

TErrorCode BlackScholesReal(const TBcdReal *spot, const TBcdReal *strike, const TBcdReal *rate,
                            const TBcdReal *years, const TBcdReal *volatility, const TBcdReal *dividend,
                            TBcdReal *call, TBcdReal *put)
{
    PutUndefined(call);
    PutUndefined(put);
    TBcdReal r = *rate, sigma = *volatility, q = *dividend;
    DivideByHundredReal(&r);
    DivideByHundredReal(&sigma);
    DivideByHundredReal(&q);
    TBcdReal rootT = RealZero, lnRatio = RealZero;
    const TBcdReal ratio = Div(*spot, *strike);
    // Any failure of the root or the logarithm is reported as ErrInvalidInput.
    if (!IsMathOk(SqrtReal(years, &rootT)) || !IsMathOk(LnReal(&ratio, &lnRatio)))
        return ErrInvalidInput;
    const TBcdReal spread = Mul(sigma, rootT);
    // spread divides d1 below, so zero volatility or zero time is refused here.
    if (IsZero(spread) || !IsFiniteReal(&spread) || !IsFiniteReal(&lnRatio))
        return ErrInvalidInput;
    // With rate 5%, no dividend and volatility 20% the drift is 0.05 + 0.02 = 0.07; for spot equal
    // to strike and one year, d1 = 0.07 / 0.2 = 0.35 and d2 = 0.15.
    const TBcdReal drift = Add(Sub(r, q), Div(Mul(sigma, sigma), Int(2)));
    const TBcdReal d1 = Div(Add(lnRatio, Mul(drift, *years)), spread);
    const TBcdReal d2 = Sub(d1, spread);
    TBcdReal discountQ = RealZero, discountR = RealZero;
    // The dividend yield discounts the spot and the interest rate discounts the strike.
    const TBcdReal qt = Neg(Mul(q, *years)), rt = Neg(Mul(r, *years));
    ExpReal(&qt, &discountQ, nullptr);
    ExpReal(&rt, &discountR, nullptr);
    const TBcdReal spotPart = Mul(*spot, discountQ), strikePart = Mul(*strike, discountR);
    TErrorCode code = ErrNone;
    if (call)
        code = PutRounded(call, Sub(Mul(spotPart, NormalCdf(d1)), Mul(strikePart, NormalCdf(d2))));
    // The put is computed from the opposite tails rather than derived from the call, so it can be
    // requested alone.
    if (put)
        code = PutRounded(put, Sub(Mul(strikePart, NormalCdf(Neg(d2))), Mul(spotPart, NormalCdf(Neg(d1)))));
    return code;
}
