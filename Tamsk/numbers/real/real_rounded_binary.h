// The 12-digit product and quotient of two finite reals in one pass on binary
// integers: both mantissas are unpacked once, the 15-digit intermediate of the
// worker, its dropped-digit state and RoundReal12's rounding are settled in
// binary, and the finished digits are packed once. Each returns false, writing
// nothing, for operands it leaves to the composed worker-then-round path.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/bcd_word_binary.h"

#include <bit>

namespace RealRoundedBinary {

inline constexpr std::uint64_t Ten15 = 1000000000000000ull;
inline constexpr std::uint64_t Ten17 = 100000000000000000ull;
using TWide = unsigned __int128;
inline constexpr TWide Ten29 = TWide{Ten15} * BcdBinary::Ten14;

// Kind 1, -1 or 3 with a leading digit, no carry digit and decimal nibbles
// only, both of them; zeros, unnormalised records and everything else take
// the long way.
inline bool ArePlainFinite(const TBcdReal *x, const TBcdReal *y)
{
    const auto finiteKind = [](std::int8_t k) { return (k | 2) == 3 || k == KindNegative; };
    const std::uint64_t mx = x->mantissa, my = y->mantissa;
    const bool leading = mx - MantissaOne < 9 * MantissaOne && my - MantissaOne < 9 * MantissaOne;
    // With 6 added to nibbles 0-14 a nibble above 9 carries into the next;
    // the sixes have no bit at 4i, so there the sum differs from the word
    // exactly where a carry came in.
    constexpr std::uint64_t kSixes = 0x0666666666666666ull;
    const std::uint64_t carries = ((mx + kSixes) ^ mx) | ((my + kSixes) ^ my);
    return finiteKind(x->kind) && finiteKind(y->kind) && leading && (carries & 0x1111111111111111ull) == 0;
}

// Integer <-> double through the signed conversions, which need no fix-up
// sequence; every value handed over lies far below 2^63.
inline double ToDouble(std::uint64_t n) { return static_cast<double>(static_cast<std::int64_t>(n)); }
inline std::uint64_t ToInteger(double d) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(d)); }

// Selections by mask: a branch on a carry or a rounding direction would be
// mispredicted half the time on operands of no pattern.
inline std::uint64_t MaskOf(bool condition) { return std::uint64_t{0} - std::uint64_t{condition}; }
inline std::uint64_t Select(bool condition, std::uint64_t yes, std::uint64_t no)
{
    return no ^ ((yes ^ no) & MaskOf(condition));
}

// floor(n / d) from an estimate q within one unit of it, given r = n - q d
// (exact modulo 2^64, so in (-d, 2d)); sticky tells whether n mod d is
// non-zero. The estimate is right nearly always, so the check is a branch
// that lets the work on q run ahead rather than a select that waits for r.
inline void SettleQuotient(std::uint64_t *q, std::uint64_t r, std::uint64_t d, bool *sticky)
{
    if (static_cast<std::int64_t>(r) < 0) [[unlikely]] {
        --*q;
        r += d;
    } else if (r >= d) [[unlikely]] {
        ++*q;
        r -= d;
    }
    *sticky = r != 0;
}

// The finished record of the kept digits n, the 12-digit intermediate
// already rounded (10^11 <= n <= 10^12), at exponent e within the internal
// range. Writes it and returns its code.
inline TErrorCode Store(TBcdReal *out, bool negative, std::int32_t e, std::uint64_t n, bool inexact)
{
    TBcdWord m = BinToBcd16(n * 1000);
    if (m & MantissaCarryMask) {  // 9.99999999999 raised
        m = MantissaOne;
        ++e;
    }
    const TErrorCode code = inexact ? ErrInexact : ErrNone;
    if (e < -RealMaxExponent) {
        SetRealValue(out, &RealZero);
        return code;
    }
    const bool over = e > RealMaxExponent;
    out->kind = negative ? KindNegative : KindPositive;
    out->exponent = over ? RealMaxExponent : e;
    out->mantissa = over ? MantissaTwelveNines : m;
    MarkNewReal(out);
    return code;
}

// RoundReal12 on a 15-digit intermediate q, given in binary
// (10^14 <= q < 10^15), whose exponent e lies within the internal range;
// sticky tells whether the worker dropped non-zero digits below it. Writes
// the finished record and returns its code.
inline TErrorCode Finish(TBcdReal *out, bool negative, std::int32_t e, std::uint64_t q, bool sticky)
{
    // Up when d13-d15 are above 500, or at 500 with dropped digits or an odd
    // d12 (half to even).
    const std::uint64_t kept = q / 1000, tail = q - kept * 1000;
    const bool up = 2 * tail + ((kept | std::uint64_t{sticky}) & 1) > 1000;
    return Store(out, negative, e, kept + std::uint64_t{up}, sticky || up);
}

// Multiplicative inverse of an odd m modulo 2^64 (each Newton step doubles
// the correct low bits; m itself is right to three).
constexpr std::uint64_t OddInverse(std::uint64_t m)
{
    std::uint64_t x = m;
    for (int i = 0; i < 5; ++i)
        x *= 2 - m * x;
    return x;
}

// Whether r is a multiple of 10^k, k = 14 or 15 (shift 0 or 1), by the
// inverse of 5^k and a rotation by k: the multiples are exactly the values
// that land at or below 2^64 / 10^k.
inline bool IsMultipleOfTen14Or15(std::uint64_t r, bool shift)
{
    static constexpr std::uint64_t kFive14 = 6103515625ull;
    static constexpr std::uint64_t kInverses[2] = {OddInverse(kFive14), OddInverse(5 * kFive14)};
    static constexpr std::uint64_t kLimits[2] = {~std::uint64_t{0} / BcdBinary::Ten14, ~std::uint64_t{0} / Ten15};
    return std::rotr(r * kInverses[shift], 14 + int{shift}) <= kLimits[shift];
}

} // namespace RealRoundedBinary

// RoundReal12(MulReal(x, y, out)) for plain finite operands whose exponent sum
// leaves the product inside the internal range.
inline bool TryMulRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, TErrorCode *code)
{
    using namespace RealRoundedBinary;
    if (!ArePlainFinite(x, y))
        return false;
    const std::int64_t sum = std::int64_t{x->exponent} + y->exponent;
    if (sum < -RealInternalMaxExponent || sum >= RealInternalMaxExponent)
        return false;
    // a, b in [10^14, 10^15); the worker keeps q = floor(a b / 10^14), or
    // floor(a b / 10^15) when the product has 30 digits (its carry digit
    // shifted out), and whether the remainder is non-zero. Rounding keeps
    // the 12 digits kept = floor(a b / d), d = 10^17 or 10^18, and looks at
    // r = a b - kept d alone: its top three digits are q's last three and
    // the rest is what the worker dropped. kept comes from a double estimate
    // within one unit, settled on the exact r (the low 64 bits suffice, as
    // r lies in (-d, 2d)).
    static constexpr double kScales[2] = {1e-17, 1e-18};
    const std::uint64_t a = DecimalWordToBin(x->mantissa), b = DecimalWordToBin(y->mantissa);
    const TWide product = TWide{a} * b;
    const bool carry = product >= Ten29;
    const std::uint64_t d = Select(carry, 10 * Ten17, Ten17);
    std::uint64_t kept = ToInteger(ToDouble(a) * ToDouble(b) * kScales[carry]);
    std::uint64_t r = static_cast<std::uint64_t>(product) - kept * d;
    if (static_cast<std::int64_t>(r) < 0) [[unlikely]] {
        --kept;
        r += d;
    } else if (r >= d) [[unlikely]] {
        ++kept;
        r -= d;
    }
    // Up when r is above half of d, or at half with an odd d12: the same as
    // above 500 in q's last three digits, or at 500 with dropped digits or
    // an odd d12.
    const bool up = 2 * r + (kept & 1) > d;
    const bool inexact = up || !IsMultipleOfTen14Or15(r, carry);
    const bool negative = (x->kind < 0) != (y->kind < 0);
    *code = Store(out, negative, static_cast<std::int32_t>(sum) + std::int32_t{carry}, kept + std::uint64_t{up},
                  inexact);
    return true;
}

// RoundReal12(DivReal(x, y, out)) for plain finite operands whose exponent
// difference leaves the quotient inside the internal range.
inline bool TryDivRealRounded(const TBcdReal *x, const TBcdReal *y, TBcdReal *out, TErrorCode *code)
{
    using namespace RealRoundedBinary;
    if (!ArePlainFinite(x, y))
        return false;
    const std::int64_t diff = std::int64_t{x->exponent} - y->exponent;
    if (diff <= -RealInternalMaxExponent || diff > RealInternalMaxExponent)
        return false;
    // The worker's 15 digits: floor(a 10^14 / b), or floor(a 10^15 / b) when
    // a's digits are below b's (the worker shifts them one place), from a
    // double estimate and one correction as in the word quotient. The scale
    // is chosen beside the conversions rather than in front of them.
    static constexpr double kScales[2] = {1e14, 1e15};
    const bool shifted = x->mantissa < y->mantissa;
    const std::uint64_t a = DecimalWordToBin(x->mantissa), b = DecimalWordToBin(y->mantissa);
    const std::uint64_t scale = Select(shifted, Ten15, BcdBinary::Ten14);
    std::uint64_t q = ToInteger(ToDouble(a) / ToDouble(b) * kScales[shifted]);
    bool sticky = false;
    SettleQuotient(&q, a * scale - q * b, b, &sticky);
    const bool negative = (x->kind < 0) != (y->kind < 0);
    *code = Finish(out, negative, static_cast<std::int32_t>(diff) - std::int32_t{shifted}, q,
                   sticky);
    return true;
}
