/*
 * Orders and tests decimal records by kind first, then exponent, then mantissa, with no arithmetic
 * on the values. The signed comparisons settle undefined and infinite operands, then pass the
 * magnitudes to the Abs routines. Exponent before mantissa is a valid order only for normalised
 * records, whose first digit is non-zero, so zero is tested separately there.
 */
#include "Tamsk/numbers/real/real_compare.h"

namespace {

// Order of the kinds: -2 < -1 < 1 (and the date kind 3) < 2.
int Rank(const TBcdReal *x) { return x->kind == KindDate ? int{KindPositive} : int{x->kind}; }

bool LessOrEqual(const TBcdReal *x, const TBcdReal *y, bool orEqual)
{
    if (x->kind == KindUndefined || y->kind == KindUndefined)
        return false;
    const int rx = Rank(x), ry = Rank(y);
    if (orEqual && rx == ry && (rx == KindPlusInfinity || rx == KindMinusInfinity))
        return true;
    if (rx == KindPlusInfinity || ry == KindMinusInfinity)
        return false;
    if (rx == KindMinusInfinity || ry == KindPlusInfinity)
        return true;
    if (rx != ry)
        return rx < ry;
    // Two negatives order the other way round by magnitude: for -5 < -3, small is y (3) and large
    // is x (5), and 3 < 5 gives true.
    const TBcdReal *small = rx > 0 ? x : y;
    const TBcdReal *large = rx > 0 ? y : x;
    return orEqual ? AbsLessEqualReal(small, large) : AbsLessReal(small, large);
}

} // namespace

bool LessReal(const TBcdReal *x, const TBcdReal *y) { return LessOrEqual(x, y, false); }
bool LessEqualReal(const TBcdReal *x, const TBcdReal *y) { return LessOrEqual(x, y, true); }

bool EqualReal(const TBcdReal *x, const TBcdReal *y)
{
    return x->kind != KindUndefined && x->kind == y->kind && x->exponent == y->exponent &&
           x->mantissa == y->mantissa;
}

bool NotEqualReal(const TBcdReal *x, const TBcdReal *y)
{
    // An undefined operand makes this false too, so it is not the plain negation of EqualReal.
    if (x->kind == KindUndefined || y->kind == KindUndefined)
        return false;
    return !EqualReal(x, y);
}

bool AbsLessReal(const TBcdReal *x, const TBcdReal *y)
{
    // Zero has exponent 0, and the exponent test below would put it above 0.05 (exponent -2), so
    // zeros are settled first.
    if (IsZeroMantissa(y))
        return false;
    if (IsZeroMantissa(x))
        return true;
    if (x->exponent != y->exponent)
        return x->exponent < y->exponent;
    return x->mantissa < y->mantissa;
}

bool AbsLessEqualReal(const TBcdReal *x, const TBcdReal *y)
{
    if (IsZeroMantissa(y))
        return IsZeroMantissa(x);
    if (IsZeroMantissa(x))
        return true;
    if (x->exponent != y->exponent)
        return x->exponent < y->exponent;
    return x->mantissa <= y->mantissa;
}

bool MagnitudeDiffersReal(const TBcdReal *x, const TBcdReal *y)
{
    return x->exponent != y->exponent || x->mantissa != y->mantissa;
}

bool SameSignReal(const TBcdReal *x, const TBcdReal *y)
{
    return x->kind != KindUndefined && y->kind != KindUndefined && (x->kind < 0) == (y->kind < 0);
}

bool IsIntegerReal(const TBcdReal *x)
{
    if (x->kind == KindUndefined)
        return false;
    if (!IsFiniteReal(x) || x->exponent > 14)
        return true;
    if (x->exponent < 0)
        return IsZeroMantissa(x);
    // The last 14 - exponent digits stand after the point: 12.5 has exponent 1, and its 13 low
    // digits hold the 5.
    return BcdLowDigits(x->mantissa, 14 - x->exponent) == 0;
}

int ParitySignReal(const TBcdReal *x)
{
    if (!IsFiniteReal(x))
        return 0;
    if (x->exponent > 14 || x->exponent < 0)
        return 1;
    // Digits count from 1 at the leading one, so exponent + 1 is the units digit: for 123 it is
    // the third, 3, giving -1.
    return (RealDigit(x, x->exponent + 1) & 1) ? -1 : 1;
}

TErrorCode MinReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    const TBcdReal *pick = (y->kind == KindUndefined || LessReal(x, y)) ? x : y;
    SetRealValue(out, pick);
    return ErrNone;
}

TErrorCode MaxReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    const TBcdReal *pick = (y->kind == KindUndefined || LessReal(y, x)) ? x : y;
    SetRealValue(out, pick);
    return ErrNone;
}

void ZeroIfNegligibleReal(TBcdReal *x, const TBcdReal *ref)
{
    if (IsZeroMantissa(ref))
        return;
    // With ref = 5 the limit is -6: x = 4E-6 is cleared by the mantissa test, while 5E-6 stays.
    const std::int64_t limit = std::int64_t{ref->exponent} - 6;
    if (x->exponent < limit || (x->exponent == limit && x->mantissa < ref->mantissa)) {
        const std::uint16_t spare = x->spare;
        *x = RealZero;
        x->spare = spare;
    }
}
