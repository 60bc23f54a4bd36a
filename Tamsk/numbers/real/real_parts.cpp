/*
 * Splits, rounds and divides decimal records by masking and shifting the four-bit digits of the
 * mantissa, with the exponent telling where the point lies. Floor and ceiling start from
 * truncation toward zero and add -1 or 1 where that went the wrong way. Remainders come from long
 * division on the digits and take the divisor's sign, so the matching quotient is rounded down,
 * not toward zero. Results that may start with zero digits pass through NormalizeReal, because the
 * comparisons and masks count from a non-zero first digit.
 */
#include "Tamsk/numbers/real/real_parts.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

namespace {

bool SignsDiffer(const TBcdReal *x, const TBcdReal *y)
{
    return x->kind == KindUndefined || y->kind == KindUndefined || (x->kind < 0) != (y->kind < 0);
}

// The top n digits of a mantissa (n = 0..15).
std::uint64_t TopDigitsMask(int n)
{
    // For n = 2 the mask is 0x0FF0000000000000. A negative n has to stop here, since the shift
    // below would reach 64 bits.
    if (n <= 0)
        return 0;
    const std::uint64_t low = (std::uint64_t{1} << (4 * (15 - n))) - 1;
    return 0x0FFFFFFFFFFFFFFFull & ~low;
}

enum : unsigned { RoundSignificant = 1, RoundTruncate = 2 };

// Returns true when non-zero digits were dropped, whether they were cut or rounded up. Undefined
// and infinite values are copied unchanged and give false.
bool RoundOrTruncate(const TBcdReal *x, int n, TBcdReal *out, unsigned flags)
{
    SetRealValue(out, x);
    if (!IsFiniteReal(out))
        return false;
    // The number of leading digits to keep. For 123.456 to one place it is 2 + 1 + 1 = 4, leaving
    // 123.4 before rounding.
    const std::int64_t keep = (flags & RoundSignificant) ? std::int64_t{n}
                                                         : std::int64_t{out->exponent} + n + 1;
    if (keep > 14)
        return false;
    // Zero must not be caught here: 0.7 to no places keeps no digit, yet its first dropped digit,
    // 7, still rounds it up to 1.
    if (keep < 0) {
        const bool nonZero = out->mantissa != 0;
        SetRealValue(out, &RealZero);
        return nonZero;
    }
    const int k = static_cast<int>(keep);
    const std::uint64_t mask = TopDigitsMask(k);
    const std::uint64_t dropped = out->mantissa & ~mask;
    std::uint64_t kept = out->mantissa & mask;
    if (!(flags & RoundTruncate)) {
        const unsigned firstDropped = static_cast<unsigned>((out->mantissa >> (4 * (14 - k))) & 0xF);
        if (firstDropped >= 5) {
            kept = BcdAdd64(kept, std::uint64_t{1} << (4 * (15 - k)));
            if (kept & MantissaCarryMask) {
                // 9.96 to one place: the carry adds a digit, so round again.
                out->mantissa = kept;
                NormalizeReal(ErrNone, out);
                RoundOrTruncate(out, n, out, flags);
                return true;
            }
        }
    }
    out->mantissa = kept;
    // Only zeros may be left; RealZero then gives them the positive kind and exponent 0.
    if (kept == 0)
        SetRealValue(out, &RealZero);
    return dropped != 0;
}

} // namespace

TErrorCode IntPartReal(const TBcdReal *x, TBcdReal *out)
{
    SetRealValue(out, x);
    if (!IsFiniteReal(out) || out->exponent >= 14)
        return ErrNone;
    if (out->exponent < 0) {
        SetRealValue(out, &RealZero);
        return ErrNone;
    }
    out->mantissa &= TopDigitsMask(out->exponent + 1);
    return ErrNone;
}

TErrorCode FracPartReal(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind == KindUndefined) {
        SetRealValue(out, x);
        return ErrNone;
    }
    if (!IsFiniteReal(x) || x->exponent >= 14) {
        SetRealValue(out, &RealZero);
        return ErrNone;
    }
    SetRealValue(out, x);
    if (x->exponent < 0)
        return ErrNone;
    // For 12.34 the shift by two digits moves the 1 out and the 2 into the carry position, which
    // the mask clears, leaving 34 to be read as 0.34. For 12.034 a zero comes first, so the result
    // needs normalising.
    out->mantissa = (x->mantissa << (4 * (x->exponent + 1))) & ~MantissaCarryMask;
    out->exponent = -1;
    NormalizeReal(ErrNone, out);
    return ErrNone;
}

namespace {

TErrorCode FloorOrCeil(const TBcdReal *x, TBcdReal *out, bool ceiling)
{
    TBcdReal t = *x;
    IntPartReal(x, &t);
    const bool exact = t.mantissa == x->mantissa;
    // Truncation already is the floor of a positive number and the ceiling of a negative one.
    // Otherwise one step is added: the floor of -2.3 is -2 + -1 = -3.
    if (exact || (!ceiling && x->kind >= 0) || (ceiling && x->kind <= 0)) {
        SetRealValue(out, &t);
        return ErrNone;
    }
    AddSubReal15(&t, ceiling ? &RealOne : &RealMinusOne, out, false);
    return ErrNone;
}

} // namespace

TErrorCode FloorReal(const TBcdReal *x, TBcdReal *out) { return FloorOrCeil(x, out, false); }
TErrorCode CeilReal(const TBcdReal *x, TBcdReal *out) { return FloorOrCeil(x, out, true); }

bool RoundRealTo(const TBcdReal *x, int n, TBcdReal *out, bool sigFlag)
{
    return RoundOrTruncate(x, n, out, sigFlag ? unsigned{RoundSignificant} : 0u);
}

bool TruncRealTo(const TBcdReal *x, int n, TBcdReal *out, bool sigFlag)
{
    return RoundOrTruncate(x, n, out, RoundTruncate | (sigFlag ? unsigned{RoundSignificant} : 0u));
}

namespace {

// Long-division remainder of the digit strings: returns R aligned with y's
// mantissa, and counts the quotient digits into *quotient when asked (digits
// beyond the 15th are not kept). n is the quotient's exponent, at least 0.
std::uint64_t LongDivide(std::uint64_t r, std::uint64_t my, std::int64_t n, std::uint64_t *quotient)
{
    std::uint64_t q = 0;
    int position = 14;
    for (;;) {
        unsigned count = 0;
        while (r >= my) {
            // BcdSub64 takes the subtrahend first, so this is r - my. Callers pass r below ten
            // times my, which keeps count at 9 or less.
            r = BcdSub64(my, r);
            ++count;
        }
        if (quotient && position >= 0)
            q |= std::uint64_t{count} << (4 * position);
        --position;
        if (n == 0)
            break;
        --n;
        r <<= 4;
    }
    if (quotient)
        *quotient = q;
    return r;
}

} // namespace

TErrorCode ModRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // A zero divisor leaves x as the remainder, with no error.
    if (y->mantissa == 0 || x->mantissa == 0) {
        SetRealValue(out, x);
        return ErrNone;
    }
    const bool differ = SignsDiffer(x, y);
    if (AbsLessReal(x, y)) {
        if (differ)
            return AddRealTrunc(x, y, out);
        SetRealValue(out, x);
        return ErrNone;
    }
    std::int64_t n = std::int64_t{x->exponent} - y->exponent;
    // Aligns the digits so that r is at least y's mantissa: for 17 mod 5, 1.7 is below 5, so r
    // becomes 17 with n = 0, and taking off 5 three times leaves 2.
    std::uint64_t r = x->mantissa;
    if (r < y->mantissa) {
        r <<= 4;
        --n;
    }
    const TBcdReal yCopy = *y;
    r = LongDivide(r, yCopy.mantissa, n, nullptr);
    // With differing signs the remainder is measured from the next multiple: -17 mod 5 has r = 2,
    // which becomes 5 - 2 = 3. The sign and exponent then come from y.
    if (differ && r != 0)
        r = BcdSub64(r, yCopy.mantissa);
    SetRealValue(out, &yCopy);
    out->mantissa = r;
    NormalizeReal(ErrNone, out);
    return ErrNone;
}

TErrorCode ModReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    if (IsFiniteReal(x) && IsFiniteReal(y))
        return ModRealCore(x, y, out);
    SetRealValue(out, &RealUndefined);
    return ErrNone;
}

TErrorCode DivModReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *quotient, TBcdReal *remainder)
{
    // The operands are copied first, so either output may share a record with x or y.
    const TBcdReal xc = *x, yc = *y;
    // Tested before the zero divisor, so 0 divided by 0 gives quotient 0 and remainder 0 without
    // an error.
    if (xc.mantissa == 0) {
        SetRealValue(remainder, &xc);
        SetRealValue(quotient, &RealZero);
        return ErrNone;
    }
    if (yc.mantissa == 0) {
        SetRealValue(remainder, &xc);
        SetRealValue(quotient, &RealPlusInfinity);
        return ErrDivideByZero;
    }
    const bool differ = SignsDiffer(&xc, &yc);
    std::int64_t n = std::int64_t{xc.exponent} - yc.exponent;
    std::uint64_t r = xc.mantissa;
    if (r < yc.mantissa) {
        r <<= 4;
        --n;
    }
    if (n < 0) {
        if (!differ) {
            SetRealValue(quotient, &RealZero);
            SetRealValue(remainder, &xc);
            return ErrNone;
        }
        // Rounding down makes a small negative quotient -1: for -3 and 5 the remainder is -3 + 5 =
        // 2.
        SetRealValue(quotient, &RealMinusOne);
        return AddRealTrunc(&xc, &yc, remainder);
    }
    std::uint64_t q = 0;
    r = LongDivide(r, yc.mantissa, n, &q);
    SetRealValue(quotient, &RealZero);
    quotient->kind = differ ? KindNegative : KindPositive;
    quotient->exponent = static_cast<std::int32_t>(n);
    quotient->mantissa = q;
    NormalizeReal(ErrNone, quotient);
    SetRealValue(remainder, &yc);
    remainder->mantissa = r;
    NormalizeReal(ErrNone, remainder);
    // Steps from the truncated quotient to the one below: -17 by 5 first gives -3 and 2, then -4
    // and 5 - 2 = 3, and 5 x -4 + 3 is -17 again. An exact division needs no step.
    if (differ && r != 0) {
        TBcdReal t = *quotient;
        AddSubReal15(&t, &RealMinusOne, quotient, false);
        t = *remainder;
        AddSubReal15(&yc, &t, remainder, true);
    }
    return ErrNone;
}
