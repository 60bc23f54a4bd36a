// NormalizeReal and RoundReal12 for the hot paths that want them inline (the
// rounded sum, say); the library's entry points are these very bodies.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/bcd_word.h"

#include <bit>

// Leading zero digits of a non-zero mantissa below the carry digit.
inline int RealLeadingZeroDigits(std::uint64_t m) { return (std::countl_zero(m) - 4) / 4; }

inline TErrorCode NormalizeRealInline(TErrorCode code, TBcdReal *r)
{
    MarkNewReal(r);
    if (r->mantissa & MantissaCarryMask) {
        if (r->mantissa & 0xF)
            code = ErrInexact;
        r->mantissa >>= 4;
        if (++r->exponent > RealInternalMaxExponent)
            r->kind = r->kind > 0 ? KindPlusInfinity : KindMinusInfinity;
        return code;
    }
    if (r->mantissa == 0) {
        r->exponent = 0;
        r->kind = KindPositive;
        return code;
    }
    const int shift = RealLeadingZeroDigits(r->mantissa);
    if (shift) {
        r->mantissa <<= 4 * shift;
        r->exponent -= shift;
        if (r->exponent < -RealInternalMaxExponent)
            SetRealValue(r, &RealZero);
    }
    return code;
}

inline TErrorCode RoundReal12Inline(TErrorCode code, TBcdReal *r, bool keepType)
{
    if (!keepType)
        MarkNewReal(r);
    if (!IsFiniteReal(r))
        return code;
    std::uint64_t m = r->mantissa;
    if (m & MantissaCarryMask) {
        m = BcdShiftRightRound(m, 1);
        ++r->exponent;
        if (m & MantissaCarryMask) {  // 9.999...95 rounded into a new digit
            m >>= 4;
            ++r->exponent;
        }
    }
    const std::uint64_t tail = m & 0xFFF;
    // Exact 12-digit values (counters, sums of integers) have nothing to
    // round and skip the decimal addition the others wait for.
    if (tail != 0) {
        const bool d12Odd = (m >> 12) & 1;
        m &= ~std::uint64_t{0xFFF};
        // Selected rather than branched on: half of all results round up.
        const bool up = tail > 0x500 || (tail == 0x500 && (code == ErrInexact || d12Odd));
        const std::uint64_t raised = BcdAdd64(m, 0x1000);
        m = up ? raised : m;
        code = up ? ErrInexact : code;
        if (m & MantissaCarryMask) {  // only a raised 9.99999999999 carries
            m = MantissaOne;
            ++r->exponent;
        }
    }
    r->mantissa = m;
    if (m == 0) {
        r->exponent = 0;
        r->kind = KindPositive;
    } else if (r->exponent > RealMaxExponent) {
        r->mantissa = MantissaTwelveNines;
        r->exponent = RealMaxExponent;
    } else if (r->exponent < -RealMaxExponent) {
        SetRealValue(r, &RealZero);
    }
    return code;
}
