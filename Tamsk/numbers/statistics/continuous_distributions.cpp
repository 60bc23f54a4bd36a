// Student t, gamma and chi-square, and Fisher F: densities from the gamma
// function and its logarithm, cumulative functions and quantiles from the
// incomplete gamma and beta functions.
#include "Tamsk/numbers/statistics/distributions.h"

#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/statistics/incomplete_beta.h"
#include "Tamsk/numbers/statistics/incomplete_gamma.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

constexpr TBcdReal kQuarter = RealLiteral("0.25");
constexpr TBcdReal kTwoPi = RealLiteral("6.28318530717959");

// Rejects infinities and undefined values as well as zero, so callers may take logarithms and
// divide.
bool IsPositive(const TBcdReal &x) { return IsFinite(x) && x.kind != KindNegative && !IsZero(x); }

// Degrees of freedom of the Fisher family: integers of at least 1.
bool IsDegreeCount(const TBcdReal *d) { return IsFiniteReal(d) && IsIntegerReal(d) && !LessReal(d, &RealOne); }

} // namespace

// Accepts any positive n, fractions included, unlike the cumulative function and the quantile,
// which need n of at least 1.
TErrorCode StudentPdfReal(const TBcdReal *n, const TBcdReal *t, TBcdReal *out)
{
    if (n->kind == KindUndefined || LessEqualReal(n, &RealZero))
        return Invalid(out);
    // From n = 1000 on, and for infinite n, the standard normal density stands in for Student's.
    if (!IsFiniteReal(n) || n->exponent >= 3)
        return NormalPdfReal(t, &RealZero, &RealOne, out);
    const TBcdReal u = Add(RealOne, Div(Mul(*t, *t), *n));
    const TBcdReal halfN = Half(*n);
    // The gamma arguments are one higher than in the textbook formula, (n + 3)/2 and (n + 2)/2.
    // The factor sqrt(n/2) / ((n + 1)/2) in g undoes the shift, leaving Gamma((n + 1)/2) /
    // (Gamma(n/2) sqrt(n/2)).
    TBcdReal upper = Half(Add(*n, StatThree)), lower = Half(Add(*n, StatTwo));
    GammaReal(&upper, &upper);
    GammaReal(&lower, &lower);
    const TBcdReal g = Mul(Div(Sqrt(halfN), Half(Add(*n, RealOne))), Div(upper, lower));
    const TBcdReal numerator = Mul(g, Pow(u, Neg(halfN)));
    // Holds the remaining half power of u together with sqrt(2 pi). For n = 1 and t = 0, g is
    // about 0.7979 and the density 0.3183, which is 1/pi.
    const TBcdReal denominator = Sqrt(Mul(kTwoPi, u));
    TBcdReal result = RealZero;
    const TErrorCode code = DivReal(&numerator, &denominator, &result);
    return SetResult(out, result, code);
}

TErrorCode StudentCdfReal(const TBcdReal *n, const TBcdReal *t, TBcdReal *out)
{
    if (n->kind == KindUndefined || t->kind == KindUndefined || LessReal(n, &RealOne))
        return Invalid(out);
    if (IsRealZero(t))
        return SetResult(out, RealHalf);
    // I_z(n/2, 1/2) is the area of both tails beyond |t|, so half of it is one tail. For n = 1 and
    // t = 1, z is 0.5 and the tail 0.25, giving 0.75; t = -1 gives 0.25 directly, without a
    // subtraction.
    const TBcdReal z = Div(*n, Add(*n, Mul(*t, *t)));
    const TBcdReal a = Half(*n);
    TBcdReal w = RealZero;
    const TErrorCode code = IncBetaReal(&a, &RealHalf, &z, &w);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    w = Half(w);
    return SetRounded(out, t->kind < 0 ? w : Sub(RealOne, w));
}

TErrorCode StudentIcdfReal(const TBcdReal *n, const TBcdReal *p, TBcdReal *out)
{
    if (n->kind == KindUndefined || p->kind == KindUndefined || LessReal(n, &RealOne) || p->kind < 0 ||
        GreaterReal(p, &RealOne))
        return Invalid(out);
    if (EqualReal(p, &RealHalf))
        return SetResult(out, RealZero);
    const TBcdReal halfN = Half(*n);
    TBcdReal z = RealZero;
    // Near the median t is small and n/z - n, used further down, would cancel. Here z stands for
    // t^2 / (n + t^2) instead, found from the central area |1 - 2p|. Exactly 0.25 and 0.75 take
    // the tail form.
    if (Less(kQuarter, *p) && Less(*p, StatThreeQuarters)) {
        const TBcdReal y = Abs(Sub(RealOne, Twice(*p)));
        IncBetaInvReal(&RealHalf, &halfN, &y, &z);
        TBcdReal t = Sqrt(Div(Mul(*n, z), Sub(RealOne, z)));
        if (Less(*p, RealHalf))
            t = Neg(t);
        return SetResult(out, t);
    }
    const bool lower = Less(*p, RealHalf);
    // Works with the smaller tail q and solves for z = n / (n + t^2) from the two-tailed area 2q;
    // the sign is restored at the end. For n = 1 and p = 0.75, 2q is 0.5, z is 0.5 and t =
    // sqrt(1/0.5 - 1) = 1.
    const TBcdReal q = lower ? *p : Sub(RealOne, *p);
    const TBcdReal y = Twice(q);
    IncBetaInvReal(&halfN, &RealHalf, &y, &z);
    TBcdReal t = Sqrt(Sub(Div(*n, z), *n));
    if (lower)
        t = Neg(t);
    return SetResult(out, t);
}

TErrorCode GammaPdfReal(const TBcdReal *a, const TBcdReal *b, const TBcdReal *x, TBcdReal *out)
{
    if (!IsPositive(*a) || !IsPositive(*b) || !IsFiniteReal(x) || x->kind == KindNegative)
        return Invalid(out);
    // ln x does not exist at 0, so the limit is given directly: infinite for a below 1, b for a
    // equal to 1, and 0 above.
    if (IsRealZero(x)) {
        if (LessReal(a, &RealOne))
            return SetResult(out, RealPlusInfinityShown, ErrInfiniteResult);
        return SetResult(out, EqualReal(a, &RealOne) ? *b : RealZero);
    }
    TBcdReal lga = RealZero;
    LnGammaReal(a, &lga);
    // Logarithm of b^a x^(a-1) e^(-bx) / Gamma(a), so b is a rate, not a scale. Summing logarithms
    // keeps large powers and gamma values from overflowing before they cancel.
    const TBcdReal exponent =
        Sub(Add(Sub(Mul(*a, Ln(*b)), lga), Mul(Sub(*a, RealOne), Ln(*x))), Mul(*b, *x));
    TBcdReal result = RealZero;
    const TErrorCode code = ExpReal(&exponent, &result, nullptr);
    return SetResult(out, result, code);
}

TErrorCode ChiSquarePdfReal(const TBcdReal *n, const TBcdReal *x, TBcdReal *out)
{
    // Chi-square is the gamma distribution with shape n/2 and rate 1/2. The domain check is left
    // to the gamma density, so fractional n is accepted here, though the cumulative function and
    // the quantile refuse it.
    const TBcdReal a = Half(*n);
    return GammaPdfReal(&a, &RealHalf, x, out);
}

TErrorCode ChiSquareCdfReal(const TBcdReal *n, const TBcdReal *x, TBcdReal *out)
{
    if (!IsDegreeCount(n) || x->kind == KindUndefined || LessEqualReal(x, &RealZero))
        return Invalid(out);
    // The rate 1/2 is absorbed by halving x. For n = 2 and x = 2 the result is 1 - e^-1, about
    // 0.632.
    const TBcdReal a = Half(*n), halfX = Half(*x);
    return IncGammaReal(&a, &halfX, out);
}

TErrorCode ChiSquareIcdfReal(const TBcdReal *n, const TBcdReal *p, TBcdReal *out)
{
    if (!IsDegreeCount(n) || p->kind == KindUndefined || p->kind < 0 || GreaterReal(p, &RealOne))
        return Invalid(out);
    const TBcdReal a = Half(*n);
    TBcdReal x = RealZero;
    const TErrorCode code = IncGammaInvReal(&a, p, &x);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    // The inverse yields x/2, so it is doubled: n = 2 and p = 0.5 give 0.693147 and then 1.386294.
    return SetResult(out, Twice(x), code);
}

TErrorCode FisherPdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *x, TBcdReal *out)
{
    if (!IsDegreeCount(d1) || !IsDegreeCount(d2) || !IsPositive(*x))
        return Invalid(out);
    // The density is summed as logarithms, since the three gamma values can be huge while their
    // quotient is moderate. For d1 = d2 = 2 and x = 1 only -2 ln 2 remains, giving 0.25.
    const TBcdReal r = Div(*d1, *d2), a = Half(*d1), b = Half(*d2), s = Add(a, b);
    TBcdReal lgs = RealZero, lga = RealZero, lgb = RealZero;
    LnGammaReal(&s, &lgs);
    LnGammaReal(&a, &lga);
    LnGammaReal(&b, &lgb);
    TBcdReal l = Sub(Sub(lgs, lga), lgb);
    l = Add(Add(l, Mul(a, Ln(r))), Mul(Sub(a, RealOne), Ln(*x)));
    l = Sub(l, Mul(s, Ln(Add(RealOne, Mul(r, *x)))));
    TBcdReal result = RealZero;
    const TErrorCode code = ExpReal(&l, &result, nullptr);
    return SetRounded(out, result, code);
}

// P(F <= x) = 1 - I_w(d2/2, d1/2) with w = d2 / (d2 + d1 x), computed as
// the equal I_(1-w)(d1/2, d2/2): the difference from 1 would leave only a
// few correct digits in the lower tail.
TErrorCode FisherCdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *x, TBcdReal *out)
{
    if (!IsDegreeCount(d1) || !IsDegreeCount(d2) || !IsPositive(*x))
        return Invalid(out);
    const TBcdReal d1x = Mul(*d1, *x);
    // This is the complement 1 - w of the formula above, formed without a subtraction. For d1 = d2
    // = 2 and x = 3 it is 6/8, and the probability is 0.75.
    const TBcdReal w = Div(d1x, Add(*d2, d1x));
    const TBcdReal a = Half(*d1), b = Half(*d2);
    TBcdReal result = RealZero;
    const TErrorCode code = IncBetaReal(&a, &b, &w, &result);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    return SetRounded(out, result, code);
}

TErrorCode FisherIcdfReal(const TBcdReal *d1, const TBcdReal *d2, const TBcdReal *p, TBcdReal *out)
{
    if (!IsDegreeCount(d1) || !IsDegreeCount(d2) || p->kind == KindUndefined || p->kind < 0 ||
        GreaterReal(p, &RealOne))
        return Invalid(out);
    // x = (d2 - d2 w) / (d1 w) with I_w(d2/2, d1/2) = 1 - p. Below the
    // median w is close to 1 and 1 - w would keep few digits, so there the
    // equal I_v(d1/2, d2/2) = p with v = 1 - w is solved instead.
    if (Less(*p, RealHalf)) {
        const TBcdReal a = Half(*d1), b = Half(*d2);
        TBcdReal v = RealZero;
        IncBetaInvReal(&a, &b, p, &v);
        // Inverts v = d1 x / (d2 + d1 x). With d1 = d2 = 2 and p = 0.25, v is 0.25 and x =
        // 0.5/1.5, one third.
        return SetResult(out, Div(Mul(*d2, v), Mul(*d1, Sub(RealOne, v))));
    }
    // The parameters swap places here, because w belongs to the upper tail q. With d1 = d2 = 2 and
    // p = 0.75, w is 0.25 and x = (2 - 0.5)/0.5 = 3.
    const TBcdReal a = Half(*d2), b = Half(*d1), q = Sub(RealOne, *p);
    TBcdReal w = RealZero;
    IncBetaInvReal(&a, &b, &q, &w);
    return SetResult(out, Div(Sub(*d2, Mul(*d2, w)), Mul(*d1, w)));
}
