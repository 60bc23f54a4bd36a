// Powers and roots: the special operands first (infinities, zero, negative
// bases, exact powers of ten), then e^(y ln|x|).
#include "Tamsk/numbers/functions/real_functions.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_power_core.h"

namespace {

void SetNewReal(TBcdReal *out, const TBcdReal *value)
{
    SetRealValue(out, value);
    MarkNewReal(out);
}

// Writes Undefined before handing the code back, so callers can return the call directly and out
// is filled on every failure. ErrNone as the code passes an undefined operand through without
// raising an error.
TErrorCode FailUndefined(TBcdReal *out, TErrorCode code)
{
    SetNewReal(out, &RealUndefined);
    return code;
}

bool IsExactly(const TBcdReal *x, const TBcdReal *value) { return EqualReal(x, value); }

// Rules for an infinite base or exponent (the other operand defined).
TErrorCode PowInfinite(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // Reached from PowReal after exponents 2 and -1 have been answered, so neither arrives here.
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    // A zero mantissa alone does not prove a zero, hence the extra finite test.
    const bool xZero = x->mantissa == 0 && IsFiniteReal(x);
    // Splits the bases at -1 and 1: 2 grows to infinity, 0.5 and -0.5 shrink to 0, while 1 and
    // everything from -1 down have no limit.
    if (y->kind == KindPlusInfinity) {
        if (xZero)
            SetNewReal(out, &RealZero);
        else if (IsExactly(x, &RealOne))
            return FailUndefined(out, ErrOneToInfinity);
        else if (GreaterReal(x, &RealOne))
            SetNewReal(out, &RealPlusInfinity);
        else if (LessEqualReal(x, &RealMinusOne))
            return FailUndefined(out, ErrNegativeToInfinity);
        else
            SetNewReal(out, &RealZero);
        return ErrNone;
    }
    // The mirror case: 0.5 grows to infinity and 2 shrinks to 0. Minus infinity gives 0, but a
    // finite negative base is undefined.
    if (y->kind == KindMinusInfinity) {
        if (xZero)
            SetNewReal(out, &RealPlusInfinity);
        else if (IsExactly(x, &RealOne))
            return FailUndefined(out, ErrOneToInfinity);
        else if (x->kind > 0 && LessReal(x, &RealOne))
            SetNewReal(out, &RealPlusInfinity);
        else if (x->kind == KindMinusInfinity)
            SetNewReal(out, &RealZero);
        else if (x->kind < 0)
            return FailUndefined(out, ErrNegativeToInfinity);
        else
            SetNewReal(out, &RealZero);
        return ErrNone;
    }
    // Infinite base, finite exponent.
    if (y->mantissa == 0)
        return FailUndefined(out, ErrInfinityToZero);
    // Tested before the exponent's sign, so an infinite base to 0.5 or -0.5 fails alike.
    if (!IsIntegerReal(y))
        return FailUndefined(out, ErrInfinityToNonInteger);
    if (y->kind < 0) {
        SetNewReal(out, &RealZero);
    } else {
        SetNewReal(out, x);
        // An even exponent drops the sign: (-infinity)^4 is +infinity, (-infinity)^3 stays
        // negative.
        if (x->kind == KindMinusInfinity && ParitySignReal(y) == 1)
            out->kind = KindPlusInfinity;
    }
    return ErrNone;
}

} // namespace

TErrorCode PowReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, int flags)
{
    if (x->kind == KindUndefined || y->kind == KindUndefined)
        return FailUndefined(out, ErrNone);
    // Entry 12 of the table is the integer 2. Squares and reciprocals go straight to the
    // arithmetic, before the infinity and zero tests, so MulReal and DivReal decide those cases
    // and their status codes.
    const TBcdReal two = *SmallIntegerReals[12];
    if (IsExactly(y, &two))
        return MulReal(x, x, out);
    if (IsExactly(y, &RealMinusOne))
        return DivReal(&RealOne, x, out);
    if (!IsFiniteReal(x) || !IsFiniteReal(y))
        return PowInfinite(x, y, out);
    const bool xZero = x->mantissa == 0, yZero = y->mantissa == 0;
    if ((flags & PowZeroToZeroIsError) && xZero && yZero)
        return FailUndefined(out, ErrUndefinedResult);
    // Must precede the zero-base test: without the flag, 0^0 gives 1.
    if (yZero) {
        SetNewReal(out, &RealOne);
        return ErrNone;
    }
    if (xZero) {
        if (y->kind < 0) {
            SetNewReal(out, &RealPlusInfinity);
            return ErrInfiniteResult;
        }
        SetNewReal(out, &RealZero);
        return ErrNone;
    }
    // A negative base needs an integer exponent. The work is then done on |x|, and an odd exponent
    // puts the sign back at the end: (-2)^3 = -(2^3).
    bool negative = false;
    if (x->kind < 0) {
        if (!IsIntegerReal(y))
            return FailUndefined(out, ErrNegativeToNonInteger);
        negative = ParitySignReal(y) == -1;
    }
    TBcdReal base = *x;
    AbsRealInPlace(&base);
    // A mantissa of exactly one makes the base 10^k, so only the exponent has to be computed:
    // 100^3 has k = 2 and ky = 6, giving 1E6.
    if (base.mantissa == MantissaOne && IsIntegerReal(y)) {
        // (10^k)^y = 10^(k y) exactly.
        const std::int64_t k = base.exponent;
        TBcdReal result = RealOne;
        if (k != 0) {
            // From |y| = 1E10 on, the product is not formed; with k non-zero it is out of range
            // anyway, and the signs of k and y tell which way. 0.1^(1E10) has k = -1 and y > 0, so
            // it goes to zero.
            const bool huge = y->exponent > 9;
            const std::int64_t ky = huge ? 0 : k * RealToInt64(y);
            const bool up = huge ? (k > 0) == (y->kind > 0) : ky > 49998;
            const bool down = huge ? !up : ky <= -RealInternalMaxExponent;
            if (up)
                result = RealPlusInfinity;
            else if (down)
                result = RealZero;
            else
                result.exponent = static_cast<std::int32_t>(ky);
        }
        // A result that fell to zero keeps its positive sign.
        if (negative && result.mantissa != 0)
            NegateRealInPlace(&result);
        SetNewReal(out, &result);
        return ErrNone;
    }
    // PowExpOfProduct requires a positive finite base, which the tests above and the absolute
    // value ensure. Every result from here is reported inexact, even 3^3.
    TBcdReal result{};
    PowExpOfProduct(&base, y, &result);
    if (negative)
        NegateRealInPlace(&result);
    SetNewReal(out, &result);
    return ErrInexact;
}

// Computes x^(1/n) through PowReal, after settling infinite operands and n = 0, where 1/n would be
// no use.
TErrorCode NthRootReal(const TBcdReal *x, const TBcdReal *n, TBcdReal *out)
{
    if (x->kind == KindUndefined || n->kind == KindUndefined)
        return FailUndefined(out, ErrNone);
    if (IsInfiniteReal(n)) {
        if (IsExactly(x, &RealOne))
            SetNewReal(out, &RealOne);
        else if (IsFiniteReal(x) && x->mantissa == 0)
            SetNewReal(out, n->kind > 0 ? &RealZero : &RealPlusInfinity);
        else
            return FailUndefined(out, ErrOutOfBounds);
        return ErrNone;
    }
    if (IsInfiniteReal(x)) {
        if (!IsExactly(n, &RealOne))
            return FailUndefined(out, ErrOutOfBounds);
        SetNewReal(out, x);
        return ErrNone;
    }
    TBcdReal magnitude = *x;
    AbsRealInPlace(&magnitude);
    // Takes 1/n as +infinity and goes by |x|: -5 gives +infinity, 0.5 gives 0, and 1 gives
    // Undefined, each with ErrNone.
    if (n->mantissa == 0) {
        if (magnitude.mantissa == 0)
            SetNewReal(out, &RealZero);
        else if (EqualReal(&magnitude, &RealOne))
            SetNewReal(out, &RealUndefined);
        else
            SetNewReal(out, LessReal(&RealOne, &magnitude) ? &RealPlusInfinity : &RealZero);
        return ErrNone;
    }
    TBcdReal inverse{};
    DivReal15(&RealOne, n, &inverse);
    // 1/3 is cut to 15 digits and is no integer, so PowReal would refuse a negative base. Odd
    // roots are therefore taken of |x| and negated: the cube root of -8 is -(8^0.333...). Even n
    // falls through, and n = 2 ends in ErrNegativeToNonInteger.
    if (x->kind < 0 && IsIntegerReal(n) && ParitySignReal(n) == -1) {
        PowReal(&magnitude, &inverse, out, PowInfiniteRules);
        NegateRealInPlace(out);
        return ErrInexact;
    }
    return PowReal(x, &inverse, out, PowInfiniteRules);
}

TErrorCode PowRealMode1(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return PowReal(x, y, out, PowInfiniteRules);
}

TErrorCode PowRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // The inner call finishes before RoundReal12 starts, so out already holds the unrounded power,
    // which is then rounded in place. Flags of 0 leave 0^0 as 1.
    return RoundReal12(PowReal(x, y, out, 0), out, false);
}

TErrorCode NthRootRealRounded(const TBcdReal *x, const TBcdReal *n, TBcdReal *out)
{
    return RoundReal12(NthRootReal(x, n, out), out, false);
}
