/*
 * Does arithmetic on 32-digit packed decimals held as two 16-digit halves, and converts them from
 * and to the calculator's reals. In both conversions scale is the index of the digit worth 10^0,
 * so a value must go back with the scale that fits it.
 */
#include "Tamsk/numbers/bcd_wide.h"

#include <bit>

TBcdWide WideAdd(TBcdWide a, TBcdWide b)
{
    TBcdWide r;
    r.lo = BcdAdd64(a.lo, b.lo);
    const bool carry = r.lo < a.lo;  // the sum wrapped past 10^16
    r.hi = BcdAdd64(a.hi, b.hi);
    if (carry)
        r.hi = BcdAdd64(r.hi, 1);
    return r;
}

TBcdWide WideSub(TBcdWide a, TBcdWide b)
{
    TBcdWide r;
    // BcdSub64 subtracts its first argument from its second.
    r.lo = BcdSub64(b.lo, a.lo);
    const bool borrow = a.lo < b.lo;
    r.hi = BcdSub64(b.hi, a.hi);
    if (borrow)
        r.hi = BcdSub64(1, r.hi);
    return r;
}

TBcdWide WideShiftRight(TBcdWide a, int digits)
{
    if (digits <= 0)
        return a;
    if (digits >= 32)
        return {0, 0};
    if (digits >= 16)
        return {BcdShiftRight(a.hi, digits - 16), 0};
    // Here digits is 1 to 15; 0 and 16 must be caught above, since they would shift a half by 64
    // bits.
    return {(a.lo >> (4 * digits)) | (a.hi << (64 - 4 * digits)), a.hi >> (4 * digits)};
}

TBcdWide WideShiftLeft(TBcdWide a, int digits)
{
    if (digits <= 0)
        return a;
    if (digits >= 32)
        return {0, 0};
    if (digits >= 16)
        return {0, BcdShiftLeft(a.lo, digits - 16)};
    return {a.lo << (4 * digits), (a.hi << (4 * digits)) | (a.lo >> (64 - 4 * digits))};
}

TBcdWide WideMulDigit(TBcdWide a, unsigned digit)
{
    TBcdWide r{0, 0};
    for (unsigned i = 0; i < digit; ++i)
        r = WideAdd(r, a);
    return r;
}

TBcdWide WideFromReal(const TBcdReal *x, int scale)
{
    // d1 sits at digit index exponent + scale; the mantissa's nibble 14 is d1.
    const int shift = x->exponent + scale - 14;
    const TBcdWide m{x->mantissa, 0};
    // With exponent 2 and scale 10 the shift is -2: the last two mantissa digits are cut off, not
    // rounded.
    return shift >= 0 ? WideShiftLeft(m, shift) : WideShiftRight(m, -shift);
}

TErrorCode WideToReal(TBcdWide w, int scale, bool negative, TBcdReal *out)
{
    out->type = 0x10;
    if (WideIsZero(w)) {
        out->kind = KindPositive;
        out->exponent = 0;
        out->mantissa = 0;
        return ErrNone;
    }
    // Index of the highest non-zero digit: hi = 5 has 15 leading zero digits, which gives 16.
    const int top = w.hi ? 31 - (std::countl_zero(w.hi) / 4) : 15 - (std::countl_zero(w.lo) / 4);
    const int drop = top - 14;  // digits below the 15th
    TBcdWide kept = WideShiftRight(w, drop > 0 ? drop : 0);
    if (drop < 0)
        kept = WideShiftLeft(w, -drop);
    TErrorCode code = ErrNone;
    if (drop > 0) {
        // Shifting back and subtracting leaves just the dropped digits. For drop = 2 half is 50,
        // so 49 rounds down and 50 rounds up in magnitude.
        const TBcdWide back = WideShiftLeft(kept, drop);
        const TBcdWide below = WideSub(w, back);
        code = WideIsZero(below) ? ErrNone : ErrInexact;
        const TBcdWide half = WideShiftLeft(TBcdWide{5, 0}, drop - 1);
        if (!WideLess(below, half))
            kept = WideAdd(kept, TBcdWide{1, 0});
    }
    std::int32_t exponent = top - scale;
    std::uint64_t m = kept.lo;
    // Fifteen nines rounded up become 10^15, stored as mantissa one with the next exponent.
    if (kept.hi || (m & MantissaCarryMask)) {  // rounding carried into a new digit
        m = MantissaOne;
        ++exponent;
    }
    out->kind = negative ? KindNegative : KindPositive;
    out->exponent = exponent;
    out->mantissa = m;
    return code;
}
