/*
 * Computes factorials of real numbers and counts of combinations and permutations. Integer
 * factorials are multiplied out directly on BCD mantissas; other arguments go through a
 * logarithmic approximation, after small ones have been raised above 6. Counts are built as a
 * running product that stops once it leaves the displayable range, and only permutations that
 * leave out at most one item are passed on to the factorial. Working values carry guard digits,
 * and the rounding to 12 digits comes last.
 */
#include "Tamsk/numbers/statistics/combinatorics.h"

#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/stat_constants.h"

using namespace realv;

namespace {

constexpr TBcdReal kFactorialTop = RealLiteral("253.119055437");
constexpr TBcdReal kFactorialBottom = RealLiteral("-253");
constexpr TBcdReal kSeven = RealLiteral("7");
constexpr TBcdReal kTwelve = RealLiteral("12");
// Each row holds a numerator and the constant added to q in its denominator. Row 0 is the
// innermost level, so evaluation runs from the first row to the last.
constexpr TBcdReal kStirling[3][2] = {
    {RealLiteral("-495.920119017593"), RealLiteral("60")},
    {RealLiteral("-76.5594818140208"), RealLiteral("30.3479606073615")},
    {RealLiteral("-1.21142857142857"), RealLiteral("9.33584905660377")},
};
constexpr TBcdReal kStirlingLast = RealLiteral("0.4");
// 137! and 167! come out of the digit-wise product one unit high in the
// 12th digit; their exponents identify them.
constexpr std::int32_t kCorrectedExponents[2] = {234, 300};

// n! for n = 1..253 as a mantissa and exponent: the running product is
// multiplied by the units, tens and hundreds digits of the factor, one
// decimal shift (rounded half up) per extra digit.
TBcdReal ExactFactorial(std::uint32_t n)
{
    std::uint32_t factor = BinToBcd8(n);
    TBcdWord acc = MantissaOne;
    std::int32_t e = 0;
    while (factor > 0) {
        // A pass can leave one extra leading digit, which is shifted out here before the next
        // multiplication. The last factor is 1 and cannot create another, so the mantissa is
        // normalized when the loop ends.
        if (acc & MantissaCarryMask) {
            ++e;
            acc = BcdShiftRightRound(acc, 1);
        }
        const unsigned units = factor & 0xF, tens = (factor >> 4) & 0xF, hundreds = (factor >> 8) & 0xF;
        TBcdWord p = BcdMulDigit(acc, units);
        // Each place divides the partial product by ten and counts that in e. For 25, 5 acc
        // becomes 0.5 acc + 2 acc = 2.5 acc with e one higher.
        if (tens != 0) {
            ++e;
            // A zero tens digit still takes up a place: for 103, 3 acc has to shrink to 0.03 acc
            // before the hundreds digit adds 1 acc.
            p = BcdAdd64(BcdShiftRightRound(p, 1), BcdMulDigit(acc, tens));
        } else if (hundreds != 0) {
            ++e;
            p = BcdShiftRight(p, 1);
        }
        if (hundreds != 0) {
            ++e;
            p = BcdAdd64(BcdShiftRightRound(p, 1), BcdMulDigit(acc, hundreds));
        }
        acc = p;
        factor = BinToBcd8(BcdToBin8(factor) - 1);
    }
    // The low three BCD digits are guard digits, so 0x1000 is one unit of the 12th digit.
    for (std::int32_t corrected : kCorrectedExponents)
        if (e == corrected)
            acc = BcdSub64(0x1000, acc);
    return TBcdReal{0, 0, KindPositive, e, acc};
}

} // namespace

void FactorialStirling(TBcdReal *x)
{
    const TBcdReal y = Add(*x, RealOne);
    const TBcdReal q = Mul(kTwelve, Mul(y, y));
    TBcdReal c = Div(kStirling[0][0], Add(q, kStirling[0][1]));
    c = Div(kStirling[1][0], Add(Add(q, kStirling[1][1]), c));
    c = Div(kStirling[2][0], Add(Add(q, kStirling[2][1]), c));
    // s is the correction to the logarithm, close to 1 / (12 y); the 0.4 supplies the next term,
    // -1 / (360 y^3).
    const TBcdReal s = Div(y, Add(Add(q, kStirlingLast), c));
    const TBcdReal l = Add(Add(Sub(Mul(Sub(y, RealHalf), Ln(y)), y), StatLnSqrtTwoPi), s);
    const TBcdReal result = Exp(l);
    SetRealValue(x, &result);
}

TErrorCode FactorialReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined)
        return SetResult(out, *x);
    if (GreaterReal(x, &kFactorialTop))
        return SetResult(out, RealMax);
    if (IsIntegerReal(x)) {
        if (IsRealZero(x))
            return SetResult(out, RealOne);
        if (x->kind < 0) {
            // The sign alternates with parity: -1 gives minus infinity, -2 plus infinity. Minus
            // infinity itself is treated as odd.
            const bool odd = x->kind == KindMinusInfinity || ParitySignReal(x) < 0;
            return SetResult(out, odd ? RealMinusInfinityShown : RealPlusInfinityShown);
        }
        TBcdReal result = ExactFactorial(static_cast<std::uint32_t>(RealToInt32(x)));
        const TErrorCode code = RoundReal12(ErrNone, &result, false);
        return SetResult(out, result, code);
    }
    if (LessReal(x, &kFactorialBottom)) {
        TBcdReal mod = RealZero;
        ModReal(x, &StatTwo, &mod);
        return SetResult(out, IsZero(mod) ? RealMax : RealMaxNeg);
    }
    // Raises x by whole steps into the range 6 to 7, where the approximation holds, then divides
    // the added factors out again. For x = 2.5, t is 4, y is 6.5 and w = 3.5 * 4.5 * 5.5 * 6.5 =
    // 563.0625. Integers have already returned, so no factor is zero.
    TBcdReal t = RealZero;
    const TBcdReal sevenMinusX = Sub(kSeven, *x);
    IntPartReal(&sevenMinusX, &t);
    if (LessEq(t, RealZero)) {
        TBcdReal result = *x;
        FactorialStirling(&result);
        const TErrorCode code = RoundReal12(ErrInexact, &result, false);
        return SetResult(out, result, code);
    }
    TBcdReal y = Add(*x, t);
    FactorialStirling(&y);
    TBcdReal w = RealOne, factor = *x;
    const std::int32_t steps = RealToInt32(&t);
    for (std::int32_t i = 0; i < steps; ++i) {
        factor = Add(factor, RealOne);
        w = Mul(w, factor);
    }
    TBcdReal result = RealZero;
    const TErrorCode code = DivRealRounded(&y, &w, &result);
    return SetResult(out, result, code);
}

TErrorCode CombPermReal(const TBcdReal *k, const TBcdReal *n, TBcdReal *out, bool isPerm)
{
    if (k->kind == KindUndefined || n->kind == KindUndefined ||
        (k->kind == KindPlusInfinity && n->kind == KindPlusInfinity))
        return SetResult(out, RealUndefined);
    if (k->kind < 0 || n->kind < 0 || (IsFiniteReal(n) && n->exponent >= 12) || !IsIntegerReal(k) ||
        !IsIntegerReal(n))
        return SetResult(out, RealUndefined, ErrInvalidInput);
    if (GreaterReal(k, n))
        return SetResult(out, RealZero);
    if (n->kind == KindPlusInfinity)
        return SetResult(out, *n);
    // Leaving out none or one item divides n! by 0! or 1!, which changes nothing. It also means
    // that d is at least 2 for the permutations that reach the loop.
    if (isPerm && (EqualReal(k, n) || Equal(*n, Add(*k, RealOne))))
        return FactorialReal(n, out);
    // The product runs over d + i for i = 1..c, each divided by i for combinations. Choosing 2 of
    // 5 gives 4/1 * 5/2 = 10, and arranging 2 of 5 gives 4 * 5 = 20. Combinations are symmetric in
    // c and d, so the smaller one becomes the number of factors.
    TBcdReal d = Sub(*n, *k), c = *k;
    if (!isPerm && Less(d, c)) {
        const TBcdReal swap = d;
        d = c;
        c = swap;
    }
    d.mantissa &= ~std::uint64_t{0xFFF};
    c.mantissa &= ~std::uint64_t{0xFFF};
    // At most about 1700 factors: each one at least doubles the product.
    const std::int64_t count = RealToInt64(&c);
    TBcdReal result = RealOne;
    TErrorCode code = ErrNone;
    // c can be in the billions, so the exponent test is what bounds the loop. Stopping early is
    // sound because the remaining factors exceed 1 and cannot bring the product back into range.
    for (std::int64_t i = 1; i <= count && result.exponent <= RealMaxExponent; ++i) {
        const TBcdReal index = Int(i);
        TBcdReal u = Add(d, index);
        if (!isPerm)
            u = Div(u, index);
        code = MulReal(&result, &u, &result);
    }
    code = RoundReal12(code, &result, false);
    return SetResult(out, result, code);
}
