/*
 * Solves the time-value equation for one unknown at a time. The closed forms check the rates, turn
 * I%YR into a rate per payment period, take the growth and annuity factors and finish with plain
 * algebra. The rate solver folds one payment into an end value, answers directly when there are no
 * payments or N is 1, and otherwise runs a Newton iteration in ln(1 + g) on a TRateProblem,
 * possibly with time reversed. It then undoes the reversal and converts the periodic rate back to
 * annual percent.
 */
#include "Tamsk/numbers/finance/tvm.h"

#include "Tamsk/numbers/finance/finance_values.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <utility>

using namespace tamsk::fin;

namespace {

// Guess and starting-point limits of the rate iteration.
constexpr std::int32_t GuessMinExponent = -11;
// Together with the lower limit this keeps a guess only when its size is at least 10^-11 and below
// 1.
constexpr std::int32_t GuessMaxExponent = -1;
// A payment of 1000 or more in size discards the guess, and the iteration starts from 0.
constexpr std::int32_t GuessMaxPaymentExponent = 2;
// N at or beyond 10^9 is refused when there are payments.
constexpr std::int32_t MaxPaymentCountExponent = 9;
// Stop rule: relative change below 10^-12, or sixteen times at 10^-12.
constexpr std::int32_t StopExponent = -12;
// The count runs over the whole iteration and is not reset by a larger change in between.
constexpr int StopRepeats = 16;

// With payments, N must exceed this; a value between it and 1 is taken as 1.
const TBcdReal kNearlyOne = [] {
    TBcdReal r = RealZero;
    r.exponent = -1;
    r.mantissa = 0x0999990000000000ull;    // 0.99999
    return r;
}();
// Lowest reversed iterate accepted: at j = -0.9999999999, i = -j / (1 + j) is already about 10^10.
const TBcdReal kMinusNearlyOne = [] {
    TBcdReal r = RealMinusOne;
    r.exponent = -1;
    r.mantissa = 0x0999999999900000ull;    // -0.9999999999
    return r;
}();
const TBcdReal kHundred = [] {
    TBcdReal r = RealOne;
    r.exponent = 2;
    return r;
}();

bool IsPositiveInteger(const TBcdReal *x)
{
    return IsFiniteReal(x) && !IsNegativeKind(x->kind) && !IsRealZero(x) && IsIntegerReal(x);
}

// The payment weight 1 + i b.
TBcdReal Timing(const TBcdReal &rate, std::uint8_t beginning)
{
    return beginning ? Add(RealOne, rate) : RealOne;
}

// r = (1 + v)^q - 1 through ln(1 + v) and e^x - 1, unrounded.
TBcdReal RescaleRate(const TBcdReal &v, const TBcdReal &q)
{
    // Monthly compounding with quarterly payments: v = 0.01 and q = 12 / 4 = 3 give 0.030301.
    TBcdReal l = RealZero, r = RealZero;
    Lnp1Real(&v, &l);
    l = Mul(q, l);
    ExpReal(&l, nullptr, &r);
    return r;
}

// e^x saturates at the largest internal magnitude instead of leaving the
// finite kinds, so a growth at that size has overflowed too.
bool GrowthOverflowed(const TBcdReal &g)
{
    return !IsFiniteReal(&g) || (g.mantissa != 0 && g.exponent >= RealInternalMaxExponent);
}

// ln(1 + z) for SolveTvmN; false when it fails or is not finite.
bool LogOnePlus(const TBcdReal &z, TBcdReal *out)
{
    return IsMathOk(Lnp1Real(&z, out)) && IsFiniteReal(out);
}

// The Newton iteration of SolveTvmIPYR on the problem prepared by its caller.
struct TRateProblem {
    // With mode TvmOddNone this is all of N, including any fraction.
    TBcdReal n;            // whole periods
    TBcdReal fraction;     // odd period (modes 1 and 2)
    // SolveTvmIPYR lowers this to TvmOddNone when N is whole or when a compounded odd period has
    // no payments.
    std::int32_t mode;
    // Kept apart from x and y because the odd period's growth is applied to it afresh on each
    // pass.
    TBcdReal pv;           // the PV argument
    TBcdReal pmt;
    std::uint8_t beginning;
    // Includes PMT for beginning payments; after a reversal it holds the future side instead.
    TBcdReal x;            // value in the present-value place
    TBcdReal y;            // value in the future-value place
    // Set when x and y were exchanged; the iterate is then j = -i / (1 + i), so 1 + j = 1 / (1 +
    // i).
    bool reversed;
};

// Seeks the g at which f + y = 0, where f is the value of x and the n - 1 unfolded payments.
// Newton's method is applied to ln f as a function of ln(1 + g), which gives 1 + g' = (1 + g) (-y
// / f)^(f / d).
TErrorCode IterateRate(TRateProblem &p, TBcdReal *g, TvmProgressFn progress)
{
    const TBcdReal nMinusOne = Sub(p.n, RealOne);
    int repeats = 0;
    for (std::int32_t k = 0;; ++k) {
        if (k >= TvmMaxIterations)
            return ErrNoSolution;
        if (progress && progress(k, g))
            return ErrUserAbort;
        TBcdReal g1 = RealZero, a1 = RealZero;
        TErrorCode code = TvmGrowthFactors(&nMinusOne, &g1, &a1, g, false);
        if (!IsMathOk(code))
            return code;
        const TBcdReal onePlusG = Add(RealOne, *g);
        // The odd period's growth depends on g, so the present side is rebuilt each pass. It lies
        // in y when reversed, and there growth by 1 + i means division by 1 + j.
        if (p.mode != TvmOddNone) {
            TBcdReal present = RealZero;
            if (p.mode == TvmOddCompound) {
                TBcdReal t = RealZero;
                code = PowRealMode1(&onePlusG, &p.fraction, &t);
                if (!IsMathOk(code))
                    return code;
                present = p.reversed ? Div(p.pv, t) : Mul(p.pv, t);
            } else {
                // Simple interest needs i itself, which is -j / (1 + j) in the reversed
                // orientation.
                const TBcdReal t = p.reversed ? Neg(Div(*g, onePlusG)) : *g;
                present = Mul(p.pv, Add(RealOne, Mul(t, p.fraction)));
            }
            // The beginning payment falls after the odd period, so it is added without that
            // growth.
            if (p.beginning)
                present = Add(present, p.pmt);
            (p.reversed ? p.y : p.x) = present;
        }
        const TBcdReal f = Mul(onePlusG, Add(Mul(p.pmt, a1), Mul(p.x, g1)));
        TBcdReal s = RealZero, slope = RealZero;
        // Only the annuity factor s of the full n is wanted here; g1 has already been used and
        // serves as scratch.
        code = TvmGrowthFactors(&p.n, &g1, &s, g, false);
        if (!IsMathOk(code))
            return code;
        TvmAnnuitySlope(&s, g, &slope, &p.n);
        // d is the derivative of f with respect to ln(1 + g), with x held constant.
        const TBcdReal d = Add(Mul(Mul(onePlusG, slope), p.pmt), Mul(p.n, f));
        if (IsZero(d))
            return ErrInfiniteResult;
        TBcdReal step = Div(f, d);
        if (!IsFiniteReal(&step))
            return ErrOverflow;
        if (IsZero(f))
            return ErrInfiniteResult;
        const TBcdReal ratio = Neg(Div(p.y, f));
        if (!IsFiniteReal(&ratio))
            return ErrOverflow;
        // On entry step holds the exponent f / d, on return the new iterate, so the change must be
        // taken before g is overwritten.
        code = TvmRateStep(&step, g, &ratio);
        if (!IsMathOk(code))
            return code;
        const TBcdReal delta = Sub(step, *g);
        *g = step;
        if (IsZero(delta))
            return ErrNone;
        if (!IsZero(*g)) {
            // With g = 0.005 a change of 4e-15 is 8e-13 relative, exponent -13, and stops at once;
            // 6e-15 gives 1.2e-12, exponent -12, and only counts towards the repeats. A zero g
            // skips this test because it would be the divisor.
            const std::int32_t e = Exponent(Div(delta, *g));
            if (e < StopExponent || (e == StopExponent && ++repeats >= StopRepeats))
                return ErrNone;
        }
    }
}

// The periodic rate i of the inputs and the factors G and A of n periods
// (of -n when negate is set), as the closed-form solvers take them.
TErrorCode CheckedGrowthFactors(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *ppyr, const TBcdReal *cpyr,
                                bool negate, TBcdReal *i, TBcdReal *g, TBcdReal *a)
{
    const TErrorCode code = CheckTvmInputs(ipyr, ppyr, cpyr, i);
    if (!IsMathOk(code))
        return code;
    return TvmGrowthFactors(n, g, a, i, negate);
}

}  // namespace

void TimesHundredReal(TBcdReal *x)
{
    if (!IsFiniteReal(x) || IsRealZero(x))
        return;
    // An exponent that would pass the internal maximum becomes an infinity of the same sign.
    if (x->exponent > RealInternalMaxExponent - 2)
        SetRealValue(x, IsNegativeKind(x->kind) ? &RealMinusInfinity : &RealPlusInfinity);
    else
        x->exponent += 2;
}

void DivideByHundredReal(TBcdReal *x)
{
    if (!IsFiniteReal(x) || IsRealZero(x))
        return;
    // Below the smallest exponent the result becomes zero, without any status to tell the caller.
    if (x->exponent < -RealInternalMaxExponent + 2)
        SetRealValue(x, &RealZero);
    else
        x->exponent -= 2;
}

TErrorCode CheckTvmInputs(const TBcdReal *ipyr, const TBcdReal *ppyr, const TBcdReal *cpyr, TBcdReal *rate)
{
    if (!IsPositiveInteger(ppyr) || !IsPositiveInteger(cpyr))
        return ErrInvalidPaymentsPerYear;
    const TBcdReal minusHundred = Neg(kHundred);
    // The limit applies to the annual rate: -100 is refused even with C/YR = 12, where the rate
    // per period would be only about -0.083.
    if (!IsFiniteReal(ipyr) || LessEqualReal(ipyr, &minusHundred))
        return ErrInvalidInterest;
    if (rate) {
        Put(rate, *ipyr);
        TvmPeriodicRate(rate, ppyr, cpyr);
    }
    return ErrNone;
}

void TvmPeriodicRate(TBcdReal *rate, const TBcdReal *ppyr, const TBcdReal *cpyr)
{
    if (IsRealZero(rate))
        return;
    TBcdReal v = *rate;
    DivideByHundredReal(&v);
    // Equal counts need a plain division, 6 percent with 12 and 12 giving 0.005; only differing
    // counts go through the logarithm.
    if (EqualReal(ppyr, cpyr))
        v = Div(v, *ppyr);
    else
        v = RescaleRate(Div(v, *cpyr), Div(*cpyr, *ppyr));
    Put(rate, v);
}

// With m = 12, i = 0.01 and negate set, G is about 0.88745 and A about -11.2551: A carries the
// sign of m', which the solvers' formulas rely on. The rate is read again after growth is written,
// so the two must not share storage.
TErrorCode TvmGrowthFactors(const TBcdReal *m, TBcdReal *growth, TBcdReal *annuity, const TBcdReal *rate,
                            bool negate)
{
    TBcdReal periods = *m;
    if (negate && !IsRealZero(&periods))
        NegateRealInPlace(&periods);
    // At i = 0 the quotient (G - 1) / i would be 0 / 0; its limit is m'.
    if (IsRealZero(rate)) {
        Put(growth, RealOne);
        Put(annuity, periods);
        return ErrNone;
    }
    TBcdReal l = RealZero, g = RealZero, e = RealZero;
    Lnp1Real(rate, &l);
    l = Mul(periods, l);
    ExpReal(&l, &g, &e);
    TErrorCode code = ErrNone;
    if (GrowthOverflowed(g))
        code = ErrOverflow;
    else if (EqualReal(&e, &RealMinusOne))
        code = ErrUnderflow;
    if (code != ErrNone) {
        PutUndefined(growth);
        PutUndefined(annuity);
        return code;
    }
    Put(growth, g);
    Put(annuity, Div(e, *rate));
    return ErrNone;
}

void TvmAnnuitySlope(const TBcdReal *s, const TBcdReal *rate, TBcdReal *slope, const TBcdReal *n)
{
    const TBcdReal d = Sub(*n, *s);
    // The difference is used only while it keeps an exponent within 5 of n's; below that too many
    // digits have cancelled. At rate 0, S equals n, so the zero test also prevents a division by
    // zero.
    if (!IsZero(d) && Exponent(d) >= Exponent(*n) - 5) {
        Put(slope, Div(d, *rate));
        return;
    }
    // -(n (n - 1) / 2) (1 + ((n - 2) / 3) g (1 + ((n - 3) / 4) g))
    const TBcdReal &g = *rate;
    // First three terms of the expansion in g. For n = 12 and g = 0 the result is -(12 * 11 / 2) =
    // -66.
    const TBcdReal inner = Add(RealOne, Mul(Div(Sub(*n, Int(3)), Int(4)), g));
    const TBcdReal outer = Add(RealOne, Mul(Mul(Div(Sub(*n, Int(2)), Int(3)), g), inner));
    Put(slope, Neg(Mul(Div(Mul(*n, Sub(*n, RealOne)), Int(2)), outer)));
}

bool TvmRateStart(TBcdReal *rate, const TBcdReal *ppyr, const TBcdReal *cpyr, TBcdReal *presentSide,
                  TBcdReal *futureSide, const TBcdReal *pmt)
{
    TBcdReal g = *rate;
    if (IsFiniteReal(&g)) {
        TvmPeriodicRate(&g, ppyr, cpyr);
        if (!IsFiniteReal(&g) || LessEqualReal(&g, &RealMinusOne))
            g = RealZero;
    } else {
        g = RealZero;
    }
    // A loan with PV = 1000, PMT = -100 and FV = 0, paid at the end, arrives as 1000 and -100. The
    // present side opposes PMT, so the sides are exchanged; x then has the sign of PMT and the two
    // terms of f do not cancel.
    const bool reversed = !IsRealZero(presentSide) && IsNegative(*presentSide) != IsNegative(*pmt);
    if (reversed) {
        std::swap(*presentSide, *futureSide);
        // The guess must follow the exchange: i = 0.01 becomes j of about -0.0099. The range test
        // below sees the converted value.
        if (!IsZero(g))
            g = Neg(Div(g, Add(RealOne, g)));
    }
    if (IsZero(g) || !IsFiniteReal(&g) || Exponent(g) < GuessMinExponent || Exponent(g) > GuessMaxExponent ||
        Exponent(*pmt) > GuessMaxPaymentExponent)
        g = RealZero;
    Put(rate, g);
    return reversed;
}

TErrorCode TvmRateStep(TBcdReal *step, const TBcdReal *iterate, const TBcdReal *ratio)
{
    TBcdReal l = RealZero;
    // A ratio that is zero or negative has no finite real logarithm, so no step exists.
    if (!IsMathOk(LnReal(ratio, &l)) || !IsFiniteReal(&l))
        return ErrNoSolution;
    const TBcdReal x = Mul(*step, l);
    TBcdReal p = RealZero, e = RealZero;
    ExpReal(&x, &p, &e);
    if (GrowthOverflowed(e))
        return ErrOverflow;
    if (EqualReal(&e, &RealMinusOne))
        return ErrUnderflow;
    const TBcdReal onePlusG = Add(RealOne, *iterate);
    // For e below 0.1 in size, g' = g + (1 + g) e avoids subtracting 1 from a number near 1. With
    // g = 0.01 and e = 0.002 it gives 0.01202.
    if (IsZero(e) || Exponent(e) < -1)
        Put(step, Add(*iterate, Mul(onePlusG, e)));
    else
        Put(step, Sub(Mul(onePlusG, p), RealOne));
    return ErrNone;
}

TErrorCode SolveTvmPV(const TBcdReal *n, const TBcdReal *ipyr, TBcdReal *pv, const TBcdReal *pmt,
                      const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    TBcdReal i = RealZero, g = RealZero, a = RealZero;
    const TErrorCode code = CheckedGrowthFactors(n, ipyr, ppyr, cpyr, true, &i, &g, &a);
    if (!IsMathOk(code))
        return Fail(pv, code);
    // A is negative for a positive N, so PMT = 100 over 12 periods at 0.01 gives a PV of about
    // -1125.51.
    return PutRounded(pv, Sub(Mul(Mul(*pmt, Timing(i, beginning)), a), Mul(*fv, g)));
}

TErrorCode SolveTvmPMT(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, TBcdReal *pmt,
                       const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    TBcdReal i = RealZero, g = RealZero, a = RealZero;
    const TErrorCode code = CheckedGrowthFactors(n, ipyr, ppyr, cpyr, true, &i, &g, &a);
    if (!IsMathOk(code))
        return Fail(pmt, code);
    const TBcdReal num = Add(*pv, Mul(*fv, g));
    const TBcdReal den = Mul(a, Timing(i, beginning));
    // N = 0 makes A zero: if PV + FV is zero too, every payment fits, otherwise none does.
    if (IsZero(den))
        return Fail(pmt, IsZero(num) ? ErrManyOrNoSolutions : ErrNoSolution);
    const TBcdReal value = Div(num, den);
    if (!IsFiniteReal(&value))
        return Fail(pmt, ErrNoSolution);
    return PutRounded(pmt, value);
}

TErrorCode SolveTvmFV(const TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                      TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    TBcdReal i = RealZero, g = RealZero, a = RealZero;
    // Not negated: the future value is found by compounding forward, not by discounting.
    const TErrorCode code = CheckedGrowthFactors(n, ipyr, ppyr, cpyr, false, &i, &g, &a);
    if (!IsMathOk(code))
        return Fail(fv, code);
    return PutRounded(fv, Neg(Add(Mul(Mul(*pmt, Timing(i, beginning)), a), Mul(*pv, g))));
}

TErrorCode SolveTvmN(TBcdReal *n, const TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                     const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning)
{
    TBcdReal i = RealZero;
    const TErrorCode code = CheckTvmInputs(ipyr, ppyr, cpyr, &i);
    if (!IsMathOk(code))
        return Fail(n, code);
    const TBcdReal p = Mul(*pmt, Timing(i, beginning));
    const TBcdReal sum = Add(*pv, *fv);
    const TBcdReal den = Sub(Mul(i, *fv), p);
    if (IsZero(den) && !IsZero(sum))
        return Fail(n, ErrManyOrNoSolutions);
    // At rate zero r is N itself: PV = 1000, PMT = -100, FV = 0 gives 1000 / 100 = 10.
    const TBcdReal r = Div(sum, den);
    if (IsZero(r)) {
        Put(n, RealZero);
        return ErrNone;
    }
    if (!IsFiniteReal(&r))
        return Fail(n, ErrNoSolution);
    if (IsZero(i)) {
        if (IsNegative(r))
            return Fail(n, ErrInvalidInput);
        Put(n, r);
        return ErrNone;
    }
    // N = ln((P - i FV) / (P + i PV)) / ln(1 + i), written as ln(1 + z) with
    // z >= 0 whichever way the signs fall.
    const TBcdReal x = Mul(i, r);
    TBcdReal z = RealZero;
    bool negate = true;
    // With the same loan at i = 0.01, x = 0.1, den2 = -90 and z = 0.1111, so N = ln(1.1111) /
    // ln(1.01), about 10.59. At i = 0.2 the interest of 200 exceeds the payment: z = -2, the
    // logarithm fails and the answer is ErrNoSolution.
    if (LessReal(&RealZero, &x)) {
        const TBcdReal den2 = Add(Mul(i, *pv), p);
        if (IsZero(den2))
            return Fail(n, ErrManyOrNoSolutions);
        const TBcdReal r2 = Div(sum, den2);
        if (!IsFiniteReal(&r2))
            return Fail(n, ErrNoSolution);
        z = Neg(Mul(i, r2));
        negate = false;
    } else {
        // Here 1 + z is the reciprocal of the wanted quotient, so the result changes sign at the
        // end.
        z = Neg(x);
    }
    TBcdReal top = RealZero, bottom = RealZero;
    if (!LogOnePlus(z, &top) || !LogOnePlus(i, &bottom))
        return Fail(n, ErrNoSolution);
    const TBcdReal value = Div(top, bottom);
    return PutRounded(n, negate ? Neg(value) : value);
}

TErrorCode SolveTvmIPYR(const TBcdReal *n, TBcdReal *ipyr, const TBcdReal *pv, const TBcdReal *pmt,
                        const TBcdReal *fv, const TBcdReal *ppyr, const TBcdReal *cpyr, std::uint8_t beginning,
                        TvmProgressFn progress, std::int32_t oddMode)
{
    TBcdReal g = *ipyr;    // the starting guess
    // A zero rate stands in for the guess, so the check can fail only on P/YR or C/YR and never on
    // an unusable guess.
    Put(ipyr, RealZero);
    const TErrorCode check = CheckTvmInputs(ipyr, ppyr, cpyr, nullptr);
    if (!IsMathOk(check))
        return Fail(ipyr, check);
    // From here on the plain error returns leave the output undefined, as it is written again only
    // at the end.
    PutUndefined(ipyr);
    if (oddMode < TvmOddNone || oddMode > TvmOddSimple)
        return ErrInvalidInput;
    if (!IsFiniteReal(n))
        return ErrInvalidN;

    TRateProblem p{*n, RealZero, oddMode, *pv, *pmt, beginning, *pv, *fv, false};
    const bool noPayment = IsZero(*pmt);
    // With no payments a compounded odd period is the plain problem on the
    // whole of N.
    if (p.mode == TvmOddCompound && noPayment)
        p.mode = TvmOddNone;
    if (p.mode != TvmOddNone) {
        // N = 10.5 splits into 10 whole periods and a fraction of 0.5; a whole N drops back to the
        // plain problem.
        IntPartReal(n, &p.n);
        FracPartReal(n, &p.fraction);
        if (IsZero(p.fraction))
            p.mode = TvmOddNone;
    }
    // One payment coincides with an end of the term: the first with PV or the last with FV.
    // Folding it in leaves n - 1 payments for the iteration.
    if (beginning)
        p.x = Add(*pv, *pmt);
    else
        p.y = Add(*fv, *pmt);

    if (LessEqualReal(&p.n, &RealZero))
        return ErrInvalidN;
    if (!noPayment) {
        if (LessEqualReal(&p.n, &kNearlyOne) || Exponent(p.n) >= MaxPaymentCountExponent)
            return ErrInvalidN;
        if (LessReal(&p.n, &RealOne))
            p.n = RealOne;
    }

    // With N = 1 the only payment is already folded in, leaving x (1 + i) + y = 0, which needs no
    // iteration.
    if (EqualReal(n, &RealOne) || (noPayment && p.mode == TvmOddNone)) {
        if (IsZero(p.x) && IsZero(p.y))
            return ErrManyOrNoSolutions;
        if (IsZero(p.x) || IsZero(p.y) || SameSignReal(&p.x, &p.y))
            return ErrNoSolution;
        // (-FV'/PV')^(1/n) - 1, taken as e^(ln(ratio) / n) - 1 so that the
        // small rates of long terms keep their digits.
        const TBcdReal ratio = Neg(Div(p.y, p.x));
        TBcdReal l = RealZero;
        const TErrorCode code = LnReal(&ratio, &l);
        if (!IsMathOk(code))
            return code;
        l = Div(l, p.n);
        ExpReal(&l, nullptr, &g);
    } else {
        if (!IsZero(p.x) && !IsZero(p.y) && SameSignReal(&p.x, &p.y))
            return ErrManyOrNoSolutions;
        p.reversed = TvmRateStart(&g, ppyr, cpyr, &p.x, &p.y, pmt);
        const TErrorCode code = IterateRate(p, &g, progress);
        if (!IsMathOk(code))
            return code;
        if (p.reversed) {
            if (LessEqualReal(&g, &kMinusNearlyOne))
                return ErrOverflow;
            const TBcdReal onePlusG = Add(RealOne, g);
            if (IsZero(onePlusG))
                return ErrInfiniteResult;
            // Turns the reversed iterate back into the rate i.
            g = Neg(Div(g, onePlusG));
            if (!IsFiniteReal(&g))
                return ErrOverflow;
        }
    }

    TBcdReal annual = RealZero;
    if (EqualReal(ppyr, cpyr)) {
        annual = Mul(g, *ppyr);
    } else {
        // Inverse of TvmPeriodicRate: 0.030301 per quarter with q = 4 / 12 returns 0.01 per month,
        // hence 0.12 a year and 12 percent.
        g = RescaleRate(g, Div(*ppyr, *cpyr));
        annual = Mul(g, *cpyr);
    }
    TimesHundredReal(&annual);
    return PutRounded(ipyr, annual);
}
