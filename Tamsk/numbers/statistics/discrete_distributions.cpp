// Binomial and Poisson probabilities: products of ratios for the masses,
// the incomplete beta and gamma functions for the cumulative values.
#include "Tamsk/numbers/statistics/distributions.h"

#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/statistics/incomplete_beta.h"
#include "Tamsk/numbers/statistics/incomplete_gamma.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

// From this many factors on, C(n, k) >= C(2m, m) lies beyond the internal
// range (9.99999999999999E49999), so the product is not formed.
constexpr std::int32_t kBinomialFactorLimit = 100000;
constexpr TBcdReal kInt32Max = RealLiteral("2147483647");

bool IsIntegral(const TBcdReal *x) { return IsFiniteReal(x) && IsIntegerReal(x); }

bool IsBinomialDomain(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k)
{
    return IsIntegral(n) && IsIntegral(k) && n->kind != KindNegative && IsFiniteReal(p) &&
           p->kind != KindNegative && !GreaterReal(p, &RealOne) && !GreaterReal(k, n);
}

// C(n, k) at 15 digits, for 0 <= k <= n integral: n (n-1)/2 (n-2)/3 ...
// over min(k, n-k) factors, rounded to the nearest integer. Beyond the
// internal range it is plus infinity with ErrOverflow.
TErrorCode BinomialCoefUnrounded(const TBcdReal &n, const TBcdReal &k, TBcdReal *out)
{
    if (IsZero(k) || Equal(k, n))
        return SetResult(out, RealOne);
    const TBcdReal rest = Sub(n, k);
    const TBcdReal &smaller = Less(rest, k) ? rest : k;
    const std::int32_t m = RealToInt32(&smaller);
    if (m == 1)
        return SetResult(out, n);
    if (m > kBinomialFactorLimit)
        return SetResult(out, RealPlusInfinity, ErrOverflow);
    const TBcdReal nPlusOne = Add(n, RealOne);
    TBcdReal result = n;
    for (std::int32_t i = 2; i <= m && IsFinite(result); ++i) {
        const TBcdReal real = Int(i);
        result = Mul(result, Div(Sub(nPlusOne, real), real));
    }
    if (!IsFinite(result))
        return SetResult(out, RealPlusInfinity, ErrOverflow);
    TBcdReal whole = RealZero;
    const TBcdReal shifted = Add(result, RealHalf);
    IntPartReal(&shifted, &whole);
    return SetResult(out, whole);
}

// C(n, k) p^k (1-p)^(n-k) through logarithms, for masses whose coefficient
// or powers leave the internal range although the product does not.
TBcdReal BinomialMassByLogs(const TBcdReal &n, const TBcdReal &p, const TBcdReal &k)
{
    const TBcdReal rest = Sub(n, k);
    TBcdReal lgn = Add(n, RealOne), lgk = Add(k, RealOne), lgr = Add(rest, RealOne);
    LnGammaReal(&lgn, &lgn);
    LnGammaReal(&lgk, &lgk);
    LnGammaReal(&lgr, &lgr);
    TBcdReal l = Sub(Sub(lgn, lgk), lgr);
    l = Add(Add(l, Mul(k, Ln(p))), Mul(rest, Ln(Sub(RealOne, p))));
    return Less(l, StatMinLog) ? RealZero : Exp(l);
}

// The cases the mass and the cumulative value share: arguments outside the
// domain (for the mass also n = 0), a negative k, and k = 0, which gives
// (1 - p)^n. True when one of them answered into out and *code.
bool BinomialCommonCase(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k, bool refuseNoTrials, TBcdReal *out,
                        TErrorCode *code)
{
    if (!IsBinomialDomain(n, p, k) || (refuseNoTrials && IsRealZero(n)))
        *code = Invalid(out);
    else if (k->kind == KindNegative)
        *code = SetResult(out, RealZero);
    else if (IsRealZero(k))
        *code = SetRounded(out, Pow(Sub(RealOne, *p), *n));
    else
        return false;
    return true;
}

} // namespace

TErrorCode BinomialCoefReal(const TBcdReal *n, const TBcdReal *k, TBcdReal *out)
{
    if (!IsIntegral(n) || !IsIntegral(k) || n->kind == KindNegative || GreaterReal(k, n))
        return Invalid(out);
    if (k->kind == KindNegative)
        return SetResult(out, RealZero);
    TBcdReal result = RealZero;
    const TErrorCode code = BinomialCoefUnrounded(*n, *k, &result);
    return SetRounded(out, result, code == ErrOverflow ? ErrNone : code);
}

// The mass uses the 15-digit coefficient, and logarithms when a factor
// leaves the internal range: the coefficient rounded to 12 digits saturates
// at 9.99999999999E499 from n of about 1700 on, which made every central
// mass of a large n come out as 0.
TErrorCode BinomialPdfReal(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k, TBcdReal *out)
{
    TErrorCode common = ErrNone;
    if (BinomialCommonCase(n, p, k, true, out, &common))
        return common;
    if (EqualReal(k, n))
        return SetRounded(out, Pow(*p, *n));
    if (IsRealZero(p) || EqualReal(p, &RealOne))
        return SetResult(out, RealZero);
    const TBcdReal q = Sub(RealOne, *p);
    TBcdReal coef = RealZero;
    const TErrorCode coefCode = BinomialCoefUnrounded(*n, *k, &coef);
    const TBcdReal pk = Pow(*p, *k), qk = Pow(q, Sub(*n, *k));
    if (!IsMathOk(coefCode) || IsZero(pk) || IsZero(qk) || !IsFinite(pk) || !IsFinite(qk))
        return SetRounded(out, BinomialMassByLogs(*n, *p, *k));
    const TBcdReal product = Mul(coef, pk);
    TBcdReal result = RealZero;
    const TErrorCode code = MulReal(&product, &qk, &result);
    return SetRounded(out, result, code);
}

// P(K <= k) = 1 - I_p(k + 1, n - k), computed as the equal I_(1-p)(n - k,
// k + 1) so that a small lower tail keeps all its digits.
TErrorCode BinomialCdfReal(const TBcdReal *n, const TBcdReal *p, const TBcdReal *k, TBcdReal *out)
{
    TErrorCode common = ErrNone;
    if (BinomialCommonCase(n, p, k, false, out, &common))
        return common;
    const TBcdReal q = Sub(RealOne, *p);
    if (EqualReal(k, n))
        return SetResult(out, RealOne);
    const TBcdReal a = Sub(*n, *k), b = Add(*k, RealOne);
    TBcdReal result = RealZero;
    const TErrorCode code = IncBetaReal(&a, &b, &q, &result);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    return SetRounded(out, result, code);
}

TErrorCode PoissonPdfReal(const TBcdReal *lambda, const TBcdReal *k, TBcdReal *out)
{
    if (!IsFiniteReal(lambda) || lambda->kind == KindNegative || IsRealZero(lambda) || !IsFiniteReal(k) ||
        k->kind == KindNegative || GreaterReal(k, &kInt32Max))
        return Invalid(out);
    const TBcdReal minusLambda = Neg(*lambda);
    if (Less(minusLambda, StatMinLog))
        return SetResult(out, RealZero);
    const TBcdReal e = Exp(minusLambda);
    if (IsRealZero(k))
        return SetResult(out, e);
    const std::int32_t m = RealToInt32(k);
    TBcdReal f = *lambda;
    // The factors fall below 1 once i passes lambda, so f reaches zero long
    // before i nears the 32-bit limit; the bound only guards that promise.
    for (std::int32_t i = 2; i <= m && !IsZero(f); ++i) {
        if (i - 2 == StatIterationLimit)
            return SetResult(out, RealUndefined, ErrUndefinedResult);
        f = Div(Mul(f, *lambda), Int(i));
    }
    return SetResult(out, Mul(e, f));
}

// P(K <= k) = 1 - P(k + 1, lambda), computed as the equal Q(k + 1, lambda)
// so that a small lower tail keeps all its digits.
TErrorCode PoissonCdfReal(const TBcdReal *lambda, const TBcdReal *k, TBcdReal *out)
{
    if (!IsFiniteReal(lambda) || lambda->kind == KindNegative || IsRealZero(lambda) || !IsFiniteReal(k) ||
        k->kind == KindNegative)
        return Invalid(out);
    const TBcdReal minusLambda = Neg(*lambda);
    if (IsRealZero(k))
        return SetResult(out, Less(minusLambda, StatMinLog) ? RealZero : Exp(minusLambda));
    const TBcdReal a = Add(*k, RealOne);
    TBcdReal result = RealZero;
    const TErrorCode code = IncGammaCReal(&a, lambda, &result);
    if (!IsMathOk(code))
        return SetResult(out, RealUndefined, code);
    return SetResult(out, result, ErrNone);
}
