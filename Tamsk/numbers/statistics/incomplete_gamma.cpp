// Series and continued fraction of the incomplete gamma function, and its
// inverse by Newton steps guarded with interval halving. Every loop is
// bounded: a series or fraction that has not converged within
// StatIterationLimit passes reports ErrUndefinedResult.
#include "Tamsk/numbers/statistics/incomplete_gamma.h"

#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

// Relative tolerance of the halving stage, set against both the width of the x bracket and the
// distance of y from its target.
constexpr TBcdReal kInverseThreshold = RealLiteral("5E-12");
constexpr TBcdReal kNine = RealLiteral("9");
constexpr TBcdReal kFirstStep = RealLiteral("0.0625");
// Newton gets few steps because failing here costs little: whatever it learned stays in the
// bracket, and the halving stage goes on from there.
constexpr int kGammaNewtonSteps = 10;
constexpr int kGammaHalvingSteps = 400;
// Growing the upper bracket doubles its step each time; past this many
// doublings x has left the internal range.
constexpr int kBracketSteps = 64;

// a ln x - x - ln Gamma(a), the logarithm of the common factor of P and Q.
TBcdReal LogFactor(const TBcdReal &a, const TBcdReal &x)
{
    TBcdReal lgm = RealZero;
    LnGammaReal(&a, &lgm);
    return Sub(Sub(Mul(a, Ln(x)), x), lgm);
}

// Arguments the series and the fraction cannot take: undefined ones, and the
// infinities, whose limits are settled here. True when out is written.
bool SettleSpecialArguments(const TBcdReal *a, const TBcdReal *x, bool complement, TBcdReal *out)
{
    if (a->kind == KindUndefined || x->kind == KindUndefined) {
        SetRealValue(out, &RealUndefined);
        return true;
    }
    const TBcdReal *p = nullptr;
    // For P, an infinite x with any other a gives 1 and an infinite a with finite x gives 0. With
    // both at plus infinity the limit depends on the path, so the result is undefined.
    if (x->kind == KindPlusInfinity && a->kind != KindPlusInfinity)
        p = &RealOne;
    else if (a->kind == KindPlusInfinity && IsFiniteReal(x))
        p = &RealZero;
    else if (a->kind == KindPlusInfinity)
        p = &RealUndefined;
    if (!p)
        return false;
    // p points at one of the shared constants, so comparing addresses is enough to swap 0 and 1
    // for Q. Undefined is its own complement.
    if (complement && p->kind != KindUndefined)
        p = p == &RealOne ? &RealZero : &RealOne;
    SetRealValue(out, p);
    return true;
}

} // namespace

TErrorCode IncGammaReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out)
{
    if (SettleSpecialArguments(a, x, false, out))
        return ErrNone;
    if (LessEqualReal(x, &RealZero) || a->kind < 0)
        return SetResult(out, RealZero);
    // The hand-over to IncGammaCReal cannot bounce back: it happens only for x > 1 and x > a,
    // while that function returns the work only for x < 1 or x < a. On the borders x = 1 or x = a
    // each function uses its own method.
    if (GreaterReal(x, &RealOne) && GreaterReal(x, a)) {
        TBcdReal q = RealZero;
        const TErrorCode code = IncGammaCReal(a, x, &q);
        if (!IsMathOk(code))
            return SetResult(out, RealUndefined, code);
        return SetResult(out, Sub(RealOne, q), code);
    }
    TBcdReal ax = LogFactor(*a, *x);
    // Tested before Exp, since a logarithm this low would underflow. The zero is reported as
    // ErrInexact to tell it from a true zero.
    if (Less(ax, StatMinLog))
        return SetResult(out, RealZero, ErrInexact);
    ax = Exp(ax);
    TBcdReal r = *a, c = RealOne, sum = RealOne;
    // Sums 1 + x/(a+1) + x^2/((a+1)(a+2)) + ..., each term made from the last. For a = 1, x = 1
    // the terms 1, 1/2, 1/6, 1/24 approach 1.71828; times the factor 0.367879 that is 0.632121,
    // which is 1 - 1/e.
    for (int pass = 0;; ++pass) {
        if (pass == StatIterationLimit)
            return SetResult(out, RealUndefined, ErrUndefinedResult);
        r = Add(r, RealOne);
        c = Div(Mul(c, *x), r);
        sum = Add(sum, c);
        if (LessEq(Div(c, sum), StatEpsilon))
            break;
    }
    const TBcdReal scaled = Mul(sum, ax);
    TBcdReal result = RealZero;
    // The division by a, left out of the series, is done through DivReal so that its status
    // reaches the caller.
    const TErrorCode code = DivReal(&scaled, a, &result);
    return SetResult(out, result, code);
}

TErrorCode IncGammaCReal(const TBcdReal *a, const TBcdReal *x, TBcdReal *out)
{
    if (SettleSpecialArguments(a, x, true, out))
        return ErrNone;
    if (LessEqualReal(x, &RealZero) || a->kind < 0)
        return SetResult(out, RealOne);
    if (LessReal(x, &RealOne) || LessReal(x, a)) {
        TBcdReal p = RealZero;
        const TErrorCode code = IncGammaReal(a, x, &p);
        if (!IsMathOk(code))
            return SetResult(out, RealUndefined, code);
        return SetResult(out, Sub(RealOne, p), code);
    }
    TBcdReal ax = LogFactor(*a, *x);
    if (Less(ax, StatMinLog))
        return SetResult(out, RealZero, ErrInexact);
    ax = Exp(ax);
    // Sets up the first convergent (x + 1) / ((x + 2 - a) x). For a = 1, x = 2 it is 3/6 = 0.5;
    // the first pass gives 14/28, again 0.5, so the loop ends there and Q is 0.5 times 2 e^-2, or
    // e^-2.
    TBcdReal y = Sub(RealOne, *a);
    TBcdReal z = Add(Add(*x, y), RealOne);
    TBcdReal c = RealZero;
    TBcdReal pkm2 = RealOne, qkm2 = *x;
    TBcdReal pkm1 = Add(*x, RealOne), qkm1 = Mul(z, *x);
    TBcdReal ans = Div(pkm1, qkm1);
    for (int pass = 0;; ++pass) {
        if (pass == StatIterationLimit)
            return SetResult(out, RealUndefined, ErrUndefinedResult);
        c = Add(c, RealOne);
        y = Add(y, RealOne);
        z = Add(z, StatTwo);
        const TBcdReal yc = Mul(y, c);
        const TBcdReal pk = Sub(Mul(pkm1, z), Mul(pkm2, yc));
        const TBcdReal qk = Sub(Mul(qkm1, z), Mul(qkm2, yc));
        TBcdReal t = RealOne;
        // A zero denominator has no quotient: the previous convergent is kept, and t stays at 1 so
        // that the loop cannot take this pass for convergence.
        if (!IsZero(qk)) {
            const TBcdReal r = Div(pk, qk);
            t = Abs(Div(Sub(ans, r), r));
            ans = r;
        }
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        // Numerators and denominators grow with each pass. Scaling all four by the same factor
        // leaves pk/qk and the linear recurrence unchanged; scaling only some of them would spoil
        // the next convergent.
        if (Less(StatBig, Abs(pk))) {
            pkm2 = Mul(pkm2, StatBigInverse);
            pkm1 = Mul(pkm1, StatBigInverse);
            qkm2 = Mul(qkm2, StatBigInverse);
            qkm1 = Mul(qkm1, StatBigInverse);
        }
        if (LessEq(t, StatEpsilon))
            break;
    }
    TBcdReal result = RealZero;
    const TErrorCode code = MulReal(&ans, &ax, &result);
    return SetResult(out, result, code);
}

TErrorCode IncGammaInvReal(const TBcdReal *a, const TBcdReal *p, TBcdReal *out)
{
    if (!IsFiniteReal(a) || LessEqualReal(a, &RealZero) || !IsFiniteReal(p))
        return SetResult(out, RealUndefined, ErrInvalidInput);
    const TBcdReal q0 = Sub(RealOne, *p);
    // The search follows a falling y(x) to y0: Q(a, x) = 1 - p above the
    // median, and -P(a, x) = -p below it, where 1 - p would have lost the
    // digits of a small p. Bracket: x1 <= x <= x0 with y(x1) = yh >= y0 >=
    // yl = y(x0).
    const bool lowerTail = LessReal(p, &RealHalf);
    const TBcdReal y0 = lowerTail ? Neg(*p) : q0;
    // The status of P or Q is dropped here. A failed evaluation comes back as undefined, which the
    // Newton loop catches with its IsFinite test on y.
    auto falling = [&](const TBcdReal &at) {
        TBcdReal v = RealZero;
        if (lowerTail) {
            IncGammaReal(a, &at, &v);
            return Neg(v);
        }
        IncGammaCReal(a, &at, &v);
        return v;
    };
    // The starting bracket spans the whole range of x, and yl and yh are the limits of y there. An
    // x0 still equal to RealLargestInternal later means that no upper bound has been found.
    TBcdReal x0 = RealLargestInternal, yl = lowerTail ? RealMinusOne : RealZero, x1 = RealZero;
    TBcdReal yh = lowerTail ? RealZero : RealOne;
    TBcdReal n = RealUndefined;
    NormalIcdfReal(&RealZero, &RealOne, &q0, &n);
    // No range test on p comes earlier: a p whose complement has no finite normal quantile is
    // turned away here.
    if (!IsFiniteReal(&n))
        return SetResult(out, RealUndefined, ErrInvalidInput);
    // Wilson-Hilferty start, a (1 - d - n sqrt d)^3 with d = 1/(9a). The minus sign belongs to n
    // being the quantile of 1 - p. For a = 1, p = 0.5: n = 0, d = 1/9, x = (8/9)^3 = 0.702, near
    // the true ln 2 = 0.693.
    TBcdReal d = Div(RealOne, Mul(kNine, *a));
    TBcdReal y = Sub(Sub(RealOne, d), Mul(n, Sqrt(d)));
    TBcdReal x = Mul(*a, Mul(y, Mul(y, y)));
    TBcdReal lgm = RealZero;
    LnGammaReal(a, &lgm);
    const TErrorCode finished = GreaterReal(p, &RealHalf) ? ErrInexact : ErrNone;

    for (int step = 0; step < kGammaNewtonSteps; ++step) {
        // A step outside the bracket means Newton is diverging, so it is given up with the bounds
        // found so far intact.
        if (!IsFinite(x) || Less(x0, x) || Less(x, x1))
            break;
        y = falling(x);
        if (!IsFinite(y) || Less(y, yl) || Less(yh, y))
            break;
        // y falls as x grows, so a y below the target marks x as too large and makes it the upper
        // end.
        if (Less(y, y0)) {
            x0 = x;
            yl = y;
        } else {
            x1 = x;
            yh = y;
        }
        // Logarithm of the density x^(a-1) e^-x / Gamma(a). Its negative is the slope of both
        // forms of y, so one Newton formula serves both tails. When it is too low the slope would
        // vanish as a divisor.
        d = Sub(Sub(Mul(Sub(*a, RealOne), Ln(x)), x), lgm);
        if (Less(d, StatMinLog))
            break;
        d = Neg(Exp(d));
        d = Div(Sub(y, y0), d);
        if (Less(Abs(Div(d, x)), StatEpsilon))
            return SetResult(out, x, finished);
        x = Sub(x, d);
    }

    // No Newton convergence: find an upper bound, then halve the bracket.
    d = kFirstStep;
    // Needed only when Newton never met an x that was too large. The factors applied to x run
    // 1.0625, 1.125, 1.25, 1.5, 2, 3, 5 and so on.
    if (Equal(x0, RealLargestInternal)) {
        // The cube above or a Newton step can give x <= 0, which multiplication could never bring
        // above zero.
        if (LessEq(x, RealZero))
            x = RealOne;
        for (int step = 0; step < kBracketSteps; ++step) {
            x = Mul(Add(RealOne, d), x);
            y = falling(x);
            if (Less(y, y0)) {
                x0 = x;
                yl = y;
                break;
            }
            d = Twice(d);
        }
    }
    d = RealHalf;
    int dir = 0;
    for (int step = 0; step < kGammaHalvingSteps; ++step) {
        // d is the fraction of the bracket, measured from the lower end x1, at which the next
        // trial is placed.
        x = Add(x1, Mul(d, Sub(x0, x1)));
        y = falling(x);
        if (Less(Abs(Div(Sub(x0, x1), Add(x1, x0))), kInverseThreshold) ||
            Less(Abs(Div(Sub(y, y0), y0)), kInverseThreshold) || LessEq(x, RealZero))
            break;
        // dir counts successive moves of the same end, positive for x1 and negative for x0. A
        // change of side resets d to one half. In a long run on this side d goes half way to 1
        // each time, as 0.5, 0.75, 0.875, to bring x0 in as well.
        if (LessEq(y0, y)) {
            x1 = x;
            yh = y;
            if (dir < 0) {
                d = RealHalf;
                dir = 1;
            } else {
                d = dir <= 1 ? Div(Sub(y0, yl), Sub(yh, yl)) : Add(Half(d), RealHalf);
                ++dir;
            }
        } else {
            x0 = x;
            yl = y;
            if (dir > 0) {
                d = RealHalf;
                dir = -1;
            } else {
                // Mirror of the case above: a long run of lowered x0 halves d, as 0.5, 0.25,
                // 0.125, pushing the trial toward x1.
                d = dir >= -1 ? Div(Sub(y0, yl), Sub(yh, yl)) : Half(d);
                --dir;
            }
        }
    }
    return SetResult(out, x, finished);
}

TErrorCode ErfReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined)
        return SetResult(out, RealUndefined);
    // Squaring takes both infinities to plus infinity, which the gamma functions settle as P = 1
    // and Q = 0.
    const TBcdReal square = Mul(*x, *x);
    TBcdReal p = RealZero;
    const TErrorCode code = IncGammaReal(&RealHalf, &square, &p);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    return SetResult(out, IsNegative(*x) && !IsZero(*x) ? Neg(p) : p, code);
}

TErrorCode ErfcReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined)
        return SetResult(out, RealUndefined);
    const TBcdReal square = Mul(*x, *x);
    const bool negative = IsNegative(*x) && !IsZero(*x);
    TBcdReal value = RealZero;
    // Below zero the result is a sum, 1 + P, so nothing cancels: erfc(-1) = 1 + 0.8427 = 1.8427.
    const TErrorCode code =
        negative ? IncGammaReal(&RealHalf, &square, &value) : IncGammaCReal(&RealHalf, &square, &value);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    return SetResult(out, negative ? Add(RealOne, value) : value, code);
}
