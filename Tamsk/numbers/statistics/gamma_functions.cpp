/*
 * Evaluates Gamma and ln |Gamma| by shifting the argument in whole steps into a short interval
 * where a fitted rational function holds. Both reducing functions work on a copy t and a factor z,
 * chosen so that |Gamma(x)| stays equal to |z Gamma(t)| at each step. Large arguments skip the
 * reduction and take an asymptotic formula, and a t that lands within 1/32 of zero goes to a
 * reciprocal series. The coefficient tables are constant and nothing is kept between calls, so the
 * functions can be called in any order.
 */
#include "Tamsk/numbers/statistics/gamma_functions.h"

#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

// Correction polynomial in w = 1/x for x up to 1024. The last two entries are close to 1/288 and
// 1/12, the leading Stirling terms; the higher powers depart from the series table below.
constexpr TBcdReal StirlingFit9[9] = {
    RealLiteral("7.14739137814361E-4"),  RealLiteral("-2.36384880950176E-5"),
    RealLiteral("-5.95023755405633E-4"), RealLiteral("6.98933226062319E-5"),
    RealLiteral("7.84033484274475E-4"),  RealLiteral("-2.29471974787319E-4"),
    RealLiteral("-2.6813271618763E-3"),  RealLiteral("3.47222222223008E-3"),
    RealLiteral("8.33333333333333E-2"),
};
// Above 1024 w is under 1E-3, so the first omitted term is of order w^7, below 1E-20, and six
// coefficients suffice for 15 digits.
constexpr TBcdReal StirlingSeries6[6] = {
    RealLiteral("6.97281375836586E-5"),  RealLiteral("7.84039221720067E-4"),
    RealLiteral("-2.29472093621399E-4"), RealLiteral("-2.68132716049383E-3"),
    RealLiteral("3.47222222222222E-3"),  RealLiteral("8.33333333333333E-2"),
};
constexpr TBcdReal ReciprocalGammaPos[9] = {
    RealLiteral("-1.19394505138151E-3"), RealLiteral("7.22059947803691E-3"),
    RealLiteral("-9.62202336040627E-3"), RealLiteral("-4.21977336070592E-2"),
    RealLiteral("1.66538611372081E-1"),  RealLiteral("-4.20026350340334E-2"),
    RealLiteral("-6.55878071520254E-1"), RealLiteral("5.77215664901533E-1"),
    RealLiteral("1"),
};
constexpr TBcdReal ReciprocalGammaNeg[9] = {
    RealLiteral("1.13337416724389E-3"),  RealLiteral("7.22083726189317E-3"),
    RealLiteral("9.62191115503598E-3"),  RealLiteral("-4.21977334373119E-2"),
    RealLiteral("-1.66538611394441E-1"), RealLiteral("-4.20026350340211E-2"),
    RealLiteral("6.55878071520254E-1"),  RealLiteral("5.77215664901533E-1"),
    RealLiteral("-1"),
};
// P(t) / Q(t) approximates Gamma(2 + t) for t between 0 and 1. Both tables end in 1, so the ratio
// meets Gamma(2) = 1 exactly at t = 0.
constexpr TBcdReal GammaRatioP[8] = {
    RealLiteral("4.21276048747162E-5"), RealLiteral("4.54293196060801E-4"),
    RealLiteral("4.09266682839404E-3"), RealLiteral("2.38536324346111E-2"),
    RealLiteral("1.11306281601936E-1"), RealLiteral("3.62951543664024E-1"),
    RealLiteral("8.37800430157313E-1"), RealLiteral("1"),
};
constexpr TBcdReal GammaRatioQ[9] = {
    RealLiteral("-1.39714851747617E-5"), RealLiteral("2.34658405916065E-4"),
    RealLiteral("-1.23779924665315E-3"), RealLiteral("-7.95593368249475E-4"),
    RealLiteral("2.77370656584007E-2"),  RealLiteral("-4.63388767124453E-2"),
    RealLiteral("-2.24351090567034E-1"), RealLiteral("4.15016095058847E-1"),
    RealLiteral("1"),
};
constexpr TBcdReal LnGammaSeries[7] = {
    RealLiteral("4.88502614243227E-3"),  RealLiteral("-1.88080193811938E-3"),
    RealLiteral("8.4127232973225E-4"),   RealLiteral("-5.95234585176569E-4"),
    RealLiteral("7.93650779585507E-4"),  RealLiteral("-2.77777777775035E-3"),
    RealLiteral("8.33333333333333E-2"),
};
// ln Gamma(2 + t) is taken as t B(t) / C(t). The factor t forces zero at t = 0, and B(0) / C(0) =
// 8875666.78 / 20993367.18 = 0.42278 is the slope of ln Gamma at 2.
constexpr TBcdReal LnGammaRatioB[7] = {
    RealLiteral("-2163.69082764381"),  RealLiteral("-87238.7152284351"),
    RealLiteral("-1104326.81469146"),  RealLiteral("-6111225.01200521"),
    RealLiteral("-16255680.625437"),   RealLiteral("-20039374.1810381"),
    RealLiteral("-8875666.7836507"),
};
// The leading 1 of this degree-7 polynomial is not stored, so the table must go through
// PolyEvalMonicReal; PolyEvalReal would take it for degree 6.
constexpr TBcdReal LnGammaRatioC[7] = {
    RealLiteral("-513.948148443537"),  RealLiteral("-34035.708405343"),
    RealLiteral("-622744.116406621"),  RealLiteral("-4814940.37941188"),
    RealLiteral("-17854332.8704507"),  RealLiteral("-31386464.0765618"),
    RealLiteral("-20993367.1775789"),
};

constexpr TBcdReal kThirteen = RealLiteral("13");
constexpr TBcdReal kSmallArgument = RealLiteral("0.03125");
constexpr TBcdReal kMinusSmallArgument = RealLiteral("-0.03125");
constexpr TBcdReal kStirlingFitLimit = RealLiteral("1024");
constexpr TBcdReal kLnGammaTop = RealLiteral("1E1000");
// At x = 1E10 the main Stirling part is about 2.2E11 and the correction 1/(12x) about 8E-12, far
// below the 15th digit, so beyond this the series is skipped.
constexpr TBcdReal kLnGammaPlainStirling = RealLiteral("1E10");

// Below -StatMaxGamma the reduction loops would run for |x| steps.
bool IsFarNegative(const TBcdReal &x)
{
    return x.kind == KindMinusInfinity || (x.kind == KindNegative && Less(x, Neg(StatMaxGamma)));
}

} // namespace

TErrorCode PolyEvalReal(const TBcdReal *x, const TBcdReal *coef, int n, TBcdReal *out)
{
    // Horner's scheme: with coefficients 2, 3, 4 and x = 10 the accumulator runs 2, 23, 234. n is
    // the degree, so coef must hold n + 1 entries.
    TBcdReal acc = coef[0];
    TErrorCode code = ErrNone;
    for (int i = 1; i <= n; ++i) {
        MulReal(&acc, x, &acc);
        // Only the status of the last addition survives; those of the products and earlier sums
        // are overwritten or dropped.
        code = AddReal(&acc, &coef[i], &acc, false);
    }
    return SetResult(out, acc, code);
}

TErrorCode PolyEvalMonicReal(const TBcdReal *x, const TBcdReal *coef, int n, TBcdReal *out)
{
    TBcdReal acc = RealZero;
    // Adding x to coef[0] stands for the first step with the implied leading 1: coefficients 3, 4
    // with x = 10 give 13, then 134. At least one entry is read even for n = 0.
    TErrorCode code = AddReal(x, &coef[0], &acc, false);
    for (int i = 1; i < n; ++i) {
        MulReal(&acc, x, &acc);
        code = AddReal(&acc, &coef[i], &acc, false);
    }
    return SetResult(out, acc, code);
}

TErrorCode GammaSmall(const TBcdReal *t, const TBcdReal *z, TBcdReal *out)
{
    // The reductions of 0, -1, -2 and so on end exactly here, which is how the small negative
    // integers are recognised as poles.
    if (IsRealZero(t))
        return SetResult(out, RealPlusInfinity);
    TBcdReal s = RealZero;
    if (t->kind == KindNegative) {
        const TBcdReal minusT = Neg(*t);
        PolyEvalReal(&minusT, ReciprocalGammaNeg, 8, &s);
    } else {
        PolyEvalReal(t, ReciprocalGammaPos, 8, &s);
    }
    const TBcdReal denominator = Mul(*t, s);
    TBcdReal result = RealZero;
    const TErrorCode code = DivReal(z, &denominator, &result);
    return SetResult(out, result, code);
}

TErrorCode GammaStirling(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal w = Div(RealOne, *x);
    // The power x^(x - 1/2) and e^(-x) are joined as one logarithm, so a single exponential gives
    // their product.
    const TBcdReal lnL = Sub(Mul(Sub(*x, RealHalf), Ln(*x)), *x);
    const TBcdReal l = Exp(lnL);
    TBcdReal s = RealZero;
    if (LessEq(*x, kStirlingFitLimit))
        PolyEvalReal(&w, StirlingFit9, 8, &s);
    else
        PolyEvalReal(&w, StirlingSeries6, 5, &s);
    TBcdReal result = RealZero;
    const TBcdReal factor = Add(RealOne, Mul(w, s));
    const TBcdReal scaled = Mul(StatSqrtTwoPi, l);
    const TErrorCode code = MulReal(&scaled, &factor, &result);
    return SetResult(out, result, code);
}

TErrorCode GammaReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined)
        return SetResult(out, RealUndefined);
    if (IsRealZero(x) || x->kind == KindPlusInfinity || GreaterReal(x, &StatMaxGamma))
        return SetResult(out, RealPlusInfinity);
    if (IsFarNegative(*x))
        return SetResult(out, IsIntegerReal(x) ? RealPlusInfinity : RealZero);
    if (GreaterReal(x, &kThirteen))
        return GammaStirling(x, out);
    TBcdReal z = RealOne, t = *x;
    t.type = 0;
    // Uses Gamma(t + 1) = t Gamma(t) downwards. For x = 5.5 t runs 4.5, 3.5, 2.5 and z becomes 4.5
    // * 3.5 * 2.5 = 39.375, leaving Gamma(5.5) = 39.375 Gamma(2.5).
    while (LessEq(StatThree, t)) {
        t = Sub(t, RealOne);
        z = Mul(z, t);
    }
    // The same identity upwards, dividing before t moves. It stops at -1/32 so that z is not
    // divided by a t at or next to zero.
    while (Less(t, kMinusSmallArgument)) {
        z = Div(z, t);
        t = Add(t, RealOne);
    }
    if (LessEq(t, kSmallArgument))
        return GammaSmall(&t, &z, out);
    while (Less(t, StatTwo)) {
        z = Div(z, t);
        t = Add(t, RealOne);
    }
    // Integers from 1 to 13 arrive at exactly 2, so z is already the factorial, for example 4 * 3
    // * 2 = 24 for x = 5, and no approximation touches it.
    if (Equal(t, StatTwo))
        return SetResult(out, z);
    t = Sub(t, StatTwo);
    TBcdReal p = RealZero, q = RealZero, result = RealZero;
    PolyEvalReal(&t, GammaRatioP, 7, &p);
    PolyEvalReal(&t, GammaRatioQ, 8, &q);
    const TBcdReal zp = Mul(z, p);
    const TErrorCode code = DivReal(&zp, &q, &result);
    return SetResult(out, result, code);
}

TErrorCode LnGammaStirling(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal q = Add(Sub(Mul(Sub(*x, RealHalf), Ln(*x)), *x), StatLnSqrtTwoPi);
    if (Less(kLnGammaPlainStirling, *x))
        return SetResult(out, q);
    const TBcdReal inverseSquare = Div(RealOne, Mul(*x, *x));
    TBcdReal series = RealZero, result = RealZero;
    PolyEvalReal(&inverseSquare, LnGammaSeries, 6, &series);
    const TBcdReal correction = Div(series, *x);
    const TErrorCode code = AddReal(&q, &correction, &result, false);
    return SetResult(out, result, code);
}

TErrorCode LnGammaReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined)
        return SetResult(out, RealUndefined);
    if (IsRealZero(x) || x->kind == KindPlusInfinity || LessEq(kLnGammaTop, *x))
        return SetResult(out, RealPlusInfinity);
    if (IsFarNegative(*x))
        return SetResult(out, RealUndefined, ErrInvalidInput);
    if (LessEq(kThirteen, *x))
        return LnGammaStirling(x, out);
    TBcdReal z = RealOne, t = *x;
    t.type = 0;
    while (LessEq(StatThree, t)) {
        t = Sub(t, RealOne);
        z = Mul(z, t);
    }
    while (Less(t, StatTwo)) {
        // Tested on every step, before the division below, since t = 0 would otherwise be a
        // divisor. For x = -0.98 one step gives t = 0.02, which leaves the loop here.
        if (LessEq(Abs(t), kSmallArgument)) {
            TBcdReal g = RealZero;
            GammaSmall(&t, &z, &g);
            const TBcdReal magnitude = Abs(g);
            TBcdReal result = RealZero;
            const TErrorCode code = LnReal(&magnitude, &result);
            return SetResult(out, result, code);
        }
        z = Div(z, t);
        t = Add(t, RealOne);
    }
    // Each negative divisor flips the sign of z, and only ln |Gamma| is wanted, so the sign goes
    // before the logarithm is taken.
    z = Abs(z);
    TBcdReal result = RealZero;
    if (Equal(t, StatTwo)) {
        const TErrorCode code = LnReal(&z, &result);
        return SetResult(out, result, code);
    }
    t = Sub(t, StatTwo);
    TBcdReal b = RealZero, c = RealZero;
    PolyEvalReal(&t, LnGammaRatioB, 6, &b);
    PolyEvalMonicReal(&t, LnGammaRatioC, 7, &c);
    const TBcdReal ratio = Div(Mul(t, b), c);
    const TBcdReal lnZ = Ln(z);
    const TErrorCode code = AddReal(&ratio, &lnZ, &result, false);
    return SetResult(out, result, code);
}
