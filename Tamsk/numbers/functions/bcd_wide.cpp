/*
 * Moves values between decimal reals and 32-digit BCD integers whose scale the caller chooses, and
 * multiplies such integers by a digit through repeated addition. Both conversions place the
 * leading digit at index exponent + scale.
 */
#include "Tamsk/numbers/functions/bcd_wide.h"

#include <bit>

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
    // The zero case has already returned, so a leading digit exists.
    const int top = w.hi ? 31 - (std::countl_zero(w.hi) / 4) : 15 - (std::countl_zero(w.lo) / 4);
    const int drop = top - 14;  // digits below the 15th
    TBcdWide kept = WideShiftRight(w, drop > 0 ? drop : 0);
    if (drop < 0)
        kept = WideShiftLeft(w, -drop);
    TErrorCode code = ErrNone;
    if (drop > 0) {
        const TBcdWide back = WideShiftLeft(kept, drop);
        const TBcdWide below = WideSub(w, back);
        code = WideIsZero(below) ? ErrNone : ErrInexact;
        // Half a unit of the last kept digit: with six digits dropped, a 5 at digit index 5.
        const TBcdWide half = WideShiftLeft(TBcdWide{5, 0}, drop - 1);
        if (!WideLess(below, half))
            kept = WideAdd(kept, TBcdWide{1, 0});
    }
    std::int32_t exponent = top - scale;
    std::uint64_t m = kept.lo;
    // Fifteen nines rounded up become a 1 and fifteen zeros, stored as mantissa one with the
    // exponent raised.
    if (kept.hi || (m & MantissaCarryMask)) {  // rounding carried into a new digit
        m = MantissaOne;
        ++exponent;
    }
    out->kind = negative ? KindNegative : KindPositive;
    out->exponent = exponent;
    out->mantissa = m;
    return code;
}
