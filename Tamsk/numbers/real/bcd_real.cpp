/*
 * Checks, steps and packs decimal reals. Packing rounds a copy to 12 digits and folds kind,
 * mantissa and exponent into one 64-bit word; unpacking reverses this and repairs words whose
 * fields the arithmetic could not take. Stepping moves a finite value to its 12-digit neighbour in
 * place. Normalising and rounding are handed to the shared inline routines.
 */
#include "Tamsk/numbers/real/bcd_real.h"

#include "Tamsk/numbers/real/real_rounding_inline.h"

namespace {

void SetZero(TBcdReal *r) { SetRealValue(r, &RealZero); }

// Kind code of the compact form, by kind + 2 (kinds -2..3).
constexpr std::uint64_t kCompactCodeOfKind[6] = {2, 9, 4, 0, 6, 7};
// Kind by compact code; codes that no kind packs to read as undefined.
constexpr std::int8_t kKindOfCompactCode[16] = {
    KindPositive, KindUndefined, KindMinusInfinity, KindUndefined,
    KindUndefined, KindUndefined, KindPlusInfinity, KindDate,
    KindUndefined, KindNegative, KindUndefined, KindUndefined,
    KindUndefined, KindUndefined, KindUndefined, KindUndefined,
};

bool IsBcd(std::uint64_t m)
{
    // A nibble above 9 has bit 3 set together with bit 1 or 2.
    return ((m & 0x8888888888888888ull) >> 3 & ((m & 0x6666666666666666ull) >> 1 | (m & 0x6666666666666666ull) >> 2)) == 0;
}

} // namespace

bool IsValidReal(const TBcdReal *x)
{
    switch (x->kind) {
    case KindUndefined:
    case KindPositive:
    case KindNegative:
    case KindPlusInfinity:
    case KindMinusInfinity:
    case KindDate:
        break;
    default:
        return false;
    }
    if (!IsBcd(x->mantissa) || (x->mantissa & MantissaCarryMask))
        return false;
    // Zero has one finite form, the positive kind; undefined and infinite kinds may also carry an
    // empty mantissa.
    if (x->mantissa == 0)
        return x->kind != KindNegative && x->kind != KindDate;
    return (x->mantissa >> 56) != 0;
}

TErrorCode NormalizeReal(TErrorCode code, TBcdReal *r) { return NormalizeRealInline(code, r); }

TErrorCode RoundReal12(TErrorCode code, TBcdReal *r, bool keepType) { return RoundReal12Inline(code, r, keepType); }

// Works on the magnitude in units of the 12th digit (0x1000), so digits 13 to 15 should already be
// zero. Undefined and infinite values stay untouched.
void NextReal12(TBcdReal *r, bool up)
{
    if (!IsFiniteReal(r))
        return;
    MarkNewReal(r);
    if (r->mantissa == 0) {
        SetRealValue(r, up ? &RealSmallestInternal : &RealSmallestInternalNeg);
        // SetRealValue copied the constant's type byte too, so the mark is set again.
        MarkNewReal(r);
        return;
    }
    // Moving up enlarges a positive magnitude but shrinks a negative one.
    const bool grow = up == (r->kind > 0);
    if (grow) {
        r->mantissa = BcdAdd64(r->mantissa, 0x1000);
        if (r->mantissa & MantissaCarryMask) {
            if (r->exponent >= RealMaxExponent) {
                r->mantissa = MantissaFifteenNines;
                r->exponent = RealInternalMaxExponent;
            } else {
                r->mantissa >>= 4;
                ++r->exponent;
            }
        }
        return;
    }
    // The subtrahend comes first. From 1.00000000000 the result loses its leading digit, and the
    // neighbour is 9.99999999999E-1, a step ten times finer.
    r->mantissa = BcdSub64(0x1000, r->mantissa);
    if ((r->mantissa >> 56) == 0) {
        if (r->exponent <= -RealMaxExponent) {
            SetZero(r);
            MarkNewReal(r);
        } else {
            r->mantissa = MantissaTwelveNines;
            --r->exponent;
        }
    }
}

TCompactReal PackCompactReal(const TBcdReal *x)
{
    TBcdReal r = *x;
    RoundReal12(ErrNone, &r, false);
    const int kindIndex = r.kind + 2;
    // An unlisted kind packs as 4, the undefined code.
    const std::uint64_t code = kindIndex >= 0 && kindIndex < 6 ? kCompactCodeOfKind[kindIndex] : 4;
    return (code << 60) | (r.mantissa & 0x0FFFFFFFFFFFF000ull) |
           (static_cast<std::uint32_t>(r.exponent) & 0xFFFu);
}

std::int32_t CompactRealExponent(TCompactReal word)
{
    const std::int32_t e = static_cast<std::int32_t>(word & 0xFFF);
    // Sign-extends 12 bits: -3 is stored as 0xFFD, and 0xFFD - 0x1000 gives -3 back.
    return e >= 0x800 ? e - 0x1000 : e;
}

void UnpackCompactReal(TCompactReal word, TBcdReal *out)
{
    out->type = 0x10;
    out->kind = kKindOfCompactCode[word >> 60];
    out->exponent = CompactRealExponent(word);
    out->mantissa = word & 0x0FFFFFFFFFFFF000ull;
    if (!IsBcd(out->mantissa)) {
        SetRealValue(out, &RealUndefined);
        out->type = 0x10;
        return;
    }
    // A stored word may carry leading zero digits or a signed zero; the
    // arithmetic expects neither.
    if (IsFiniteReal(out)) {
        // Covers the negative and date kinds, which IsValidReal rejects with a zero mantissa.
        if (out->mantissa == 0) {
            out->kind = KindPositive;
            out->exponent = 0;
        } else if ((out->mantissa >> 56) == 0) {
            NormalizeReal(ErrNone, out);
        }
    } else if (IsInfiniteReal(out) && out->mantissa == 0) {
        out->mantissa = MantissaTwelveNines;
    }
}
