/*
 * Decimal arithmetic on reals whose mantissa holds 15 BCD digits in nibbles 14 to 0, with nibble
 * 15 free for a carry or guard digit. Workers take finite operands and develop 15 digits; wrappers
 * sort operands by kind and settle undefined and infinite ones; the rounded entry points finish
 * with 12 digits. The error code is passed along by value, so a loss noticed by a worker travels
 * through normalizing, saturation and rounding to the caller.
 */
#include "Tamsk/numbers/real/real_arithmetic.h"

#include "Tamsk/numbers/real/bcd_word_binary.h"
#include "Tamsk/numbers/real/real_rounded_binary.h"
#include "Tamsk/numbers/real/real_rounding_inline.h"

#include <algorithm>

namespace {

enum TKindClass { ClassUndefined, ClassFinite, ClassInfinite };

TKindClass ClassOf(const TBcdReal *x)
{
    if (IsFiniteReal(x))
        return ClassFinite;
    return IsInfiniteReal(x) ? ClassInfinite : ClassUndefined;
}

void Set(TBcdReal *out, const TBcdReal *value)
{
    SetRealValue(out, value);
}

// The infinite operand's record with the sign of a product or quotient.
void SignedInfinity(TBcdReal *out, const TBcdReal *infinite, bool negative)
{
    Set(out, infinite);
    out->kind = negative ? KindMinusInfinity : KindPlusInfinity;
}

// Intermediate results keep exponents within +-49999: beyond that a product
// or quotient is an infinity or zero, as the normaliser makes them.
TErrorCode SaturateInternal(TErrorCode code, TBcdReal *r)
{
    // An exponent of 49999 stays and 50000 becomes an infinity. A zero with a large exponent is
    // not turned into one. The sign is read as an argument before the infinity overwrites the
    // record.
    if (r->exponent > RealInternalMaxExponent && r->mantissa != 0) {
        SignedInfinity(r, &RealPlusInfinity, r->kind < 0);
        MarkNewReal(r);
    } else if (r->exponent < -RealInternalMaxExponent) {
        Set(r, &RealZero);
        MarkNewReal(r);
    }
    return code;
}

// Kind of y as seen by an addition: negated for a subtraction (a date value
// becomes a plain negative one).
std::int8_t AddendKind(const TBcdReal *y, bool subtract)
{
    if (!subtract)
        return y->kind;
    return y->kind > 0 ? KindNegative : KindPositive;
}

std::int8_t NegatedKind(std::int8_t kind)
{
    if (kind == KindDate)
        return KindNegative;
    return static_cast<std::int8_t>(-kind);
}

// AddSubReal15's body, inline for the rounded sum and difference.
inline TErrorCode AddSub15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract)
{
    const std::int8_t sy = AddendKind(y, subtract);
    if (IsZeroMantissa(x)) {
        const bool yZero = IsZeroMantissa(y);
        out->exponent = y->exponent;
        out->mantissa = y->mantissa;
        out->kind = yZero ? std::int8_t{KindPositive} : sy;
        out->type = y->type;
        MarkNewReal(out);
        return ErrNone;
    }
    if (IsZeroMantissa(y)) {
        Set(out, x);
        MarkNewReal(out);
        return ErrNone;
    }
    // The operand fields needed below are read into locals before out is written, so out may be
    // the same record as x or y.
    const bool xNegative = x->kind < 0;
    const bool yNegative = sy < 0;
    const std::int8_t xKind = x->kind;
    const std::int32_t ex = x->exponent, ey = y->exponent;
    const std::uint64_t mx = x->mantissa, my = y->mantissa;
    out->type = x->type;
    if (xNegative == yNegative) {
        out->kind = xKind;
        if (ex == ey) {
            out->exponent = ex;
            out->mantissa = BcdAdd64(mx, my);
        } else {
            const bool xLarger = ex > ey;
            const std::int64_t diff = xLarger ? std::int64_t{ex} - ey : std::int64_t{ey} - ex;
            out->exponent = xLarger ? ex : ey;
            const std::uint64_t big = xLarger ? mx : my, small = xLarger ? my : mx;
            // At a distance of 15 the smaller addend's leading digit sits just under the last kept
            // digit and can still round it up; from 16 on the addend is below a tenth of that
            // unit, so the larger stands as it is.
            if (diff > 15) {
                out->mantissa = big;
                return NormalizeRealInline(ErrInexact, out);
            }
            // The smaller addend rounded half up to the larger's digits, its
            // rounding unit carried into the one decimal sum.
            const int n = static_cast<int>(diff);
            // n is at least 1 here because equal exponents were handled above. The highest digit
            // to be dropped decides: for n = 2, dropped digits 50 round up and 49 do not.
            const bool roundUp = ((small >> (4 * (n - 1))) & 0xF) >= 5;
            out->mantissa = BcdAddCarry64(big, BcdShiftRight(small, n), roundUp);
        }
        return NormalizeRealInline(ErrNone, out);
    }
    if (ex == ey) {
        out->exponent = ex;
        // BcdSub64 takes the subtrahend first. Putting the smaller mantissa there keeps the
        // difference from going below zero, and the larger operand gives the sign.
        if (mx >= my) {
            out->kind = xKind;
            out->mantissa = BcdSub64(my, mx);
        } else {
            out->kind = sy;
            out->mantissa = BcdSub64(mx, my);
        }
        return NormalizeRealInline(ErrNone, out);
    }
    const bool xLarger = ex > ey;
    // The larger mantissa moves up one digit, so its exponent and the distance both drop by one.
    // For 1000 - 1 the distance 3 becomes 2, and 10.00 - 0.01 = 9.99 at exponent 2 gives 999 with
    // no digit lost.
    const std::int64_t d = (xLarger ? std::int64_t{ex} - ey : std::int64_t{ey} - ex) - 1;
    const std::uint64_t big = (xLarger ? mx : my) << 4;  // guard digit
    const std::uint64_t small = xLarger ? my : mx;
    out->kind = xLarger ? xKind : sy;
    out->exponent = (xLarger ? ex : ey) - 1;
    if (d > 15) {
        out->mantissa = big;
        NormalizeRealInline(ErrNone, out);
        return ErrInexact;
    }
    out->mantissa = BcdSub64(BcdShiftRightRound(small, static_cast<int>(d)), big);
    return NormalizeRealInline(ErrNone, out);
}

// The rounded sum or difference: finite operands take the inline worker and
// rounding, everything else the kind wrapper.
TErrorCode AddRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract)
{
    if (IsFiniteReal(x) && IsFiniteReal(y))
        return RoundReal12Inline(AddSub15(x, y, out, subtract), out, false);
    return RoundReal12(AddReal(x, y, out, subtract), out, false);
}

} // namespace

TErrorCode AddSubReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract)
{
    return AddSub15(x, y, out, subtract);
}

// Sum of two finite reals with the digits past the fifteenth cut off instead of rounded, as
// AddRealTrunc uses it. It settles carry, leading zeros and exponent range itself rather than
// calling NormalizeReal.
TErrorCode AddSubRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    if (IsZeroMantissa(x)) {
        Set(out, y);
        return ErrNone;
    }
    if (IsZeroMantissa(y)) {
        Set(out, x);
        return ErrNone;
    }
    // Ordering by exponent and then by mantissa puts the larger magnitude in a, provided both
    // mantissas have a nonzero leading digit. The subtraction then cannot go negative and the
    // result has a's sign.
    const bool xFirst = x->exponent > y->exponent ||
                        (x->exponent == y->exponent && x->mantissa >= y->mantissa);
    const TBcdReal a = xFirst ? *x : *y;
    const TBcdReal b = xFirst ? *y : *x;
    const bool sameSign = (x->kind < 0) == (y->kind < 0);
    std::uint64_t ma = a.mantissa;
    std::int64_t ea = a.exponent;
    // A difference of unequal exponents gets a guard digit by filling the carry nibble, so that
    // one leading digit can cancel without losing precision. With equal exponents nothing is
    // shifted out and none is needed.
    if (!sameSign && a.exponent != b.exponent) {
        ma <<= 4;
        --ea;
    }
    const std::int64_t d = ea - b.exponent;
    out->type = a.type;
    out->kind = a.kind;
    if (d > 15) {
        out->exponent = a.exponent;
        out->mantissa = a.mantissa;
        return ErrInexact;
    }
    const int shift = static_cast<int>(d);
    std::uint64_t m = sameSign ? BcdAdd64(ma, BcdShiftRight(b.mantissa, shift))
                               : BcdSub64(BcdShiftRightSticky(b.mantissa, shift), ma);
    TErrorCode code = ErrNone;
    // The top nibble holds either a carry, as in 7 + 5 = 12, or a leading digit that did not
    // cancel after the guard shift; both shift back one place.
    if (m & MantissaCarryMask) {
        if (m & 0xF)
            code = ErrInexact;
        m >>= 4;
        if (++ea > RealInternalMaxExponent) {
            SignedInfinity(out, &RealPlusInfinity, a.kind < 0);
            return code;
        }
    }
    // Full cancellation must leave here: a zero mantissa would keep the loop below running without
    // end.
    if (m == 0) {
        Set(out, &RealZero);
        return code;
    }
    // Brings the first nonzero digit to nibble 14. For 1.23 - 1.22 the digit 1 sits two places
    // down, so two shifts give 1 with exponent -2.
    while ((m >> 56) == 0) {
        m <<= 4;
        --ea;
    }
    if (ea < -RealInternalMaxExponent) {
        Set(out, &RealZero);
        return code;
    }
    out->exponent = static_cast<std::int32_t>(ea);
    out->mantissa = m;
    return code;
}

namespace {

// Exponent sums and differences of records whose exponents lie beyond the
// internal range are held just past twice that range: they can neither
// overflow nor wrap back into it, and the saturation turns them into an
// infinity or zero. Operands within the range never come near the bound.
std::int32_t HeldExponent(std::int64_t e)
{
    constexpr std::int64_t kLimit = 2 * std::int64_t{RealInternalMaxExponent} + 1;
    return static_cast<std::int32_t>(std::clamp(e, -kLimit, kLimit));
}

// NormalizeReal for a result without a carry digit, skipped when the leading
// digit is already in place and the type byte marked (all it would do then).
TErrorCode NormalizeLeading(TErrorCode code, TBcdReal *r)
{
    // A carry digit would also pass this test and stay unshifted, so callers must have removed it
    // first.
    return (r->mantissa >> 56) != 0 ? code : NormalizeReal(code, r);
}

// The product and quotient workers over a choice of digit engine: the binary
// one of the library, or the digit-by-digit one that defines the results.
template <TBcdWord (*MulHigh)(TBcdWord, TBcdWord, bool *)>
TErrorCode MulCoreWith(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    if (IsZeroMantissa(x) || IsZeroMantissa(y)) {
        Set(out, &RealZero);
        return ErrNone;
    }
    const bool negative = (x->kind < 0) != (y->kind < 0);
    // Two mantissas from 1 up to 10 have a product below 100, whose tens digit lands in the carry
    // nibble: 5 x 5 gives 2 there and 5 in nibble 14, with the exponent sum unchanged. Callers
    // must shift that digit out.
    const std::int64_t exponent = std::int64_t{x->exponent} + y->exponent;
    bool dropped = false;
    const TBcdWord product = MulHigh(x->mantissa, y->mantissa, &dropped);
    out->kind = negative ? KindNegative : KindPositive;
    out->exponent = HeldExponent(exponent);
    out->mantissa = product;
    MarkNewReal(out);
    return dropped ? ErrInexact : ErrNone;
}

template <TBcdWord (*MulHigh)(TBcdWord, TBcdWord, bool *)>
TErrorCode Mul15With(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    const TErrorCode code = MulCoreWith<MulHigh>(x, y, out);
    // Normalizing has to come first, since the carry shift can still raise the exponent by one:
    // 5E-25000 x 5E-25000 starts at -50000 but ends as 2.5E-49999, which is in range.
    return SaturateInternal(NormalizeReal(code, out), out);
}

// BcdMulHigh15 with the binary engine inlined.
TBcdWord MulHighBinaryFirst(TBcdWord a, TBcdWord b, bool *dropped)
{
    TBcdWord top = 0;
    if (!BcdMulHigh15Binary(a, b, &top, dropped))
        return BcdMulHigh15Digitwise(a, b, dropped);
    return top;
}

// MulReal15 with the carry digit of the product shifted out without a branch
// before NormalizeReal, which then has nothing to shift right: the same digits,
// exponent and code. An exponent pushed past the internal range here is
// saturated by SaturateInternal just as after NormalizeReal's own shift.
TErrorCode MulReal15Binary(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TErrorCode code = MulRealCore(x, y, out);
    const std::uint64_t m = out->mantissa;
    const bool carry = (m & MantissaCarryMask) != 0;
    // The shift drops the last digit of a product with a carry; if that digit is not zero the
    // result becomes inexact, otherwise the code of the core multiplication stands.
    code = carry && (m & 0xF) != 0 ? ErrInexact : code;
    out->mantissa = carry ? m >> 4 : m;
    out->exponent = static_cast<std::int32_t>(static_cast<std::uint32_t>(out->exponent) + (carry ? 1u : 0u));
    return SaturateInternal(NormalizeLeading(code, out), out);
}

// A quotient never has a carry digit (15 digits are developed), so the
// binary worker may finish with NormalizeLeading.
template <TBcdWord (*Divide)(TBcdWord *, TBcdWord), bool kLeadingOnly>
TErrorCode Div15With(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // A zero divisor is checked before a zero dividend so that 0/0 stays apart from x/0. The
    // infinity takes its sign from x; the zero's own sign is not looked at.
    if (IsZeroMantissa(y)) {
        if (IsZeroMantissa(x)) {
            Set(out, &RealUndefined);
            return ErrZeroOverZero;
        }
        Set(out, x->kind > 0 ? &RealPlusInfinity : &RealMinusInfinity);
        return ErrDivideByZero;
    }
    if (IsZeroMantissa(x)) {
        Set(out, &RealZero);
        return ErrNone;
    }
    const bool negative = (x->kind < 0) != (y->kind < 0);
    std::int64_t exponent = std::int64_t{x->exponent} - y->exponent;
    std::uint64_t rem = x->mantissa;
    // Shifting a smaller dividend up one digit makes the first quotient digit nonzero and meets
    // the range BcdQuotient15 asks for. For 1/4 this divides 10 by 4, giving 2.5 with exponent -1.
    if (rem < y->mantissa) {
        rem <<= 4;
        --exponent;
    }
    out->kind = negative ? KindNegative : KindPositive;
    out->mantissa = Divide(&rem, y->mantissa);
    out->exponent = HeldExponent(exponent);
    const TErrorCode code = rem ? ErrInexact : ErrNone;
    if constexpr (kLeadingOnly) {
        MarkNewReal(out);
        return SaturateInternal(NormalizeLeading(code, out), out);
    }
    return SaturateInternal(NormalizeReal(code, out), out);
}

} // namespace

TErrorCode MulRealCore(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return MulCoreWith<MulHighBinaryFirst>(x, y, out);
}

TErrorCode MulReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return MulReal15Binary(x, y, out);
}

TErrorCode DivReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return Div15With<BcdDivide15, true>(x, y, out);
}

TErrorCode MulReal15Digitwise(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return Mul15With<BcdMulHigh15Digitwise>(x, y, out);
}

TErrorCode DivReal15Digitwise(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return Div15With<BcdDivide15Digitwise, false>(x, y, out);
}

namespace {

// 15-digit truncated square root of a positive finite x by the subtraction
// method on five times the radicand, two radicand digits per root digit.
TErrorCode SqrtFinite(const TBcdReal *x, TBcdReal *out)
{
    const std::int32_t e = x->exponent;
    // Radicand digits: an odd exponent puts two mantissa digits before the
    // point, an even one a single digit.
    std::uint64_t digits = x->mantissa;  // d1..d15 in nibbles 14..0
    // Starting at 15 makes the first take return 0, so the first pair is 0d1 for an even exponent
    // and d1d2 for an odd one.
    int next = (e & 1) ? 14 : 15;          // nibble of the next radicand digit
    auto take = [&]() -> std::uint64_t {
        const std::uint64_t d = next >= 0 && next <= 14 ? (digits >> (4 * next)) & 0xF : 0;
        --next;
        return d;
    };
    std::uint64_t r = 0;     // five times the remainder
    std::uint64_t root = 0;  // root digits so far, binary
    for (int k = 0; k < 15; ++k) {
        // The two calls stand in separate statements because take moves next, and the higher digit
        // must be read first.
        const std::uint64_t hi = take();
        const std::uint64_t pair = hi * 10 + take();
        r = r * 100 + 5 * pair;
        // Going from root p to 10p + d subtracts the odd numbers 20p + 1, 20p + 3 and so on; times
        // five these are 100p + 5, 100p + 15, hence the step of 10. For the root of 2 the first
        // pair gives r = 10 and digit 1, the next r = 500 and digit 4, so the root begins 14.
        std::uint64_t s = root * 100 + 5;
        unsigned digit = 0;
        while (r >= s) {
            r -= s;
            s += 10;
            ++digit;
        }
        root = root * 10 + digit;
    }
    out->kind = KindPositive;
    // Halves the exponent rounding down, which plain division would not do below zero: -3 gives
    // -2, matching the two digits taken before the point.
    out->exponent = e >= 0 ? e / 2 : -((1 - e) / 2);
    // The first pair of a normalized x is at least 1, so the root has its full 15 digits and needs
    // no normalizing.
    out->mantissa = BinToBcd64(root);
    MarkNewReal(out);
    return r ? ErrInexact : ErrNone;
}

} // namespace

TErrorCode HalveFinite(const TBcdReal *x, TBcdReal *out)
{
    if (IsZeroMantissa(x)) {
        Set(out, x);
        return ErrNone;
    }
    // Halving is multiplying by 5 and dividing by 10. 3 x 5 = 15 has a carry digit, and shifting
    // it out does the division, leaving 1.5; 1 x 5 = 5 has none, so the exponent drops instead,
    // giving 5E-1.
    std::uint64_t m = BcdMulDigit(x->mantissa, 5);
    std::int32_t exponent = x->exponent;
    TErrorCode code = ErrNone;
    if (m & MantissaCarryMask) {
        if (m & 0xF)
            code = ErrInexact;
        m >>= 4;
    } else {
        --exponent;
    }
    out->kind = x->kind;
    out->type = x->type;
    MarkNewReal(out);
    if (exponent < -RealInternalMaxExponent) {
        Set(out, &RealZero);
        MarkNewReal(out);
        return code;
    }
    out->exponent = exponent;
    out->mantissa = m;
    return code;
}

TErrorCode TwiceFinite(const TBcdReal *x, TBcdReal *out)
{
    if (IsZeroMantissa(x)) {
        Set(out, x);
        return ErrNone;
    }
    std::uint64_t m = BcdAdd64(x->mantissa, x->mantissa);
    std::int32_t exponent = x->exponent;
    TErrorCode code = ErrNone;
    out->kind = x->kind;
    out->type = x->type;
    MarkNewReal(out);
    if (m & MantissaCarryMask) {
        if (m & 0xF)
            code = ErrInexact;
        m >>= 4;
        if (++exponent > RealInternalMaxExponent)
            out->kind = x->kind < 0 ? KindMinusInfinity : KindPlusInfinity;
    }
    out->exponent = exponent;
    out->mantissa = m;
    return code;
}

TErrorCode AddReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, bool subtract)
{
    const TKindClass cx = ClassOf(x), cy = ClassOf(y);
    if (cx == ClassUndefined || cy == ClassUndefined) {
        Set(out, &RealUndefined);
        return ErrNone;
    }
    if (cx == ClassFinite && cy == ClassFinite)
        return AddSubReal15(x, y, out, subtract);
    if (cx == ClassFinite) {
        // The kind is worked out before the copy, which would overwrite y if out is the same
        // record.
        const std::int8_t kind = subtract ? NegatedKind(y->kind) : y->kind;
        Set(out, y);
        out->kind = kind;
        return ErrNone;
    }
    if (cy == ClassFinite) {
        Set(out, x);
        return ErrNone;
    }
    // Subtraction flips y's sign, so infinity minus minus infinity stays infinite, while infinity
    // minus infinity is undefined.
    const bool ySignNegative = (y->kind < 0) != subtract;
    if ((x->kind < 0) == ySignNegative)
        Set(out, x);
    else
        Set(out, &RealUndefined);
    return ErrNone;
}

TErrorCode MulReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    const TKindClass cx = ClassOf(x), cy = ClassOf(y);
    if (cx == ClassUndefined || cy == ClassUndefined) {
        Set(out, &RealUndefined);
        return ErrNone;
    }
    if (cx == ClassFinite && cy == ClassFinite)
        return MulReal15(x, y, out);
    const TBcdReal *finite = cx == ClassFinite ? x : cy == ClassFinite ? y : nullptr;
    if (finite && IsZeroMantissa(finite)) {
        Set(out, &RealUndefined);
        return ErrInfinityTimesZero;
    }
    const bool negative = (x->kind < 0) != (y->kind < 0);
    SignedInfinity(out, cx == ClassInfinite ? x : y, negative);
    return ErrNone;
}

TErrorCode DivReal(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    const TKindClass cx = ClassOf(x), cy = ClassOf(y);
    if (cx == ClassUndefined || cy == ClassUndefined) {
        Set(out, &RealUndefined);
        return ErrNone;
    }
    if (cx == ClassFinite && cy == ClassFinite)
        return DivReal15(x, y, out);
    if (cx == ClassFinite) {
        Set(out, &RealZero);
        return ErrNone;
    }
    // An infinite x over a finite y, zero included, is an infinity; no divide-by-zero code is
    // raised here.
    if (cy == ClassFinite) {
        SignedInfinity(out, x, (x->kind < 0) != (y->kind < 0));
        return ErrNone;
    }
    Set(out, &RealUndefined);
    return ErrInfinityOverInfinity;
}

TErrorCode SqrtReal(const TBcdReal *x, TBcdReal *out)
{
    // The sign test comes first, so minus infinity is refused along with negative numbers. Plus
    // infinity and a positive zero then pass through unchanged.
    if (x->kind < 0) {
        Set(out, &RealUndefined);
        return ErrSqrtNegative;
    }
    if (!IsFiniteReal(x) || IsZeroMantissa(x)) {
        Set(out, x);
        return ErrNone;
    }
    return SqrtFinite(x, out);
}

TErrorCode HalveReal(const TBcdReal *x, TBcdReal *out)
{
    if (IsFiniteReal(x))
        return HalveFinite(x, out);
    Set(out, x->kind == KindUndefined ? &RealUndefined : x);
    return ErrNone;
}

TErrorCode TwiceReal(const TBcdReal *x, TBcdReal *out)
{
    if (IsFiniteReal(x))
        return TwiceFinite(x, out);
    Set(out, x->kind == KindUndefined ? &RealUndefined : x);
    return ErrNone;
}

TErrorCode AddRealTrunc(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    if (IsFiniteReal(x) && IsFiniteReal(y))
        return AddSubRealCore(x, y, out);
    return AddReal(x, y, out, false);
}

TErrorCode NegReal(const TBcdReal *x, TBcdReal *out)
{
    Set(out, x);
    return NegateRealInPlace(out);
}

TErrorCode NegateRealInPlace(TBcdReal *r)
{
    // A date becomes a plain positive first, so its negation is an ordinary negative number. A
    // positive zero keeps its kind, so no negative zero arises from it.
    if (r->kind == KindDate)
        r->kind = KindPositive;
    if (!(r->kind == KindPositive && IsZeroMantissa(r)))
        r->kind = static_cast<std::int8_t>(-r->kind);
    return ErrNone;
}

TErrorCode AbsRealInPlace(TBcdReal *r)
{
    if (r->kind == KindDate || r->kind < 0)
        r->kind = static_cast<std::int8_t>(r->kind == KindDate ? KindPositive : -r->kind);
    return ErrNone;
}

TErrorCode AbsReal(const TBcdReal *x, TBcdReal *out)
{
    Set(out, x);
    return AbsRealInPlace(out);
}

namespace {

template <typename Op>
TErrorCode Rounded(Op op, const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(op(x, y, out), out, false);
}

} // namespace

TErrorCode AddRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return AddRounded(x, y, out, false);
}

TErrorCode SubRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return AddRounded(x, y, out, true);
}

TErrorCode MulRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TErrorCode code = ErrNone;
    if (TryMulRealRounded(x, y, out, &code))
        return code;
    return Rounded(MulReal, x, y, out);
}

TErrorCode DivRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TErrorCode code = ErrNone;
    if (TryDivRealRounded(x, y, out, &code))
        return code;
    return Rounded(DivReal, x, y, out);
}

TErrorCode SqrtRealRounded(const TBcdReal *x, TBcdReal *out)
{
    return RoundReal12(SqrtReal(x, out), out, false);
}

TErrorCode SubtractReal15(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // No kind check is made, so both operands have to be finite; SubRealRounded handles the other
    // kinds.
    return AddSubReal15(x, y, out, true);
}

TErrorCode SubtractReal15Rounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(AddSubReal15(x, y, out, true), out, false);
}
