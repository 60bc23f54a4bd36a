// The 15-digit product and quotient of BCD words on binary integers: the
// digits are unpacked, multiplied or divided exactly in 64 bits and packed
// again, giving the very digits (and the dropped-digit and remainder state)
// of the digit-by-digit forms. Inline for the real workers; each returns
// false, writing nothing, for words outside its contract.
#pragma once

#include "Tamsk/numbers/real/bcd_word.h"

namespace BcdBinary {

inline constexpr std::uint64_t Ten6 = 1000000ull;
inline constexpr std::uint64_t Ten8 = 100000000ull;
inline constexpr std::uint64_t Ten14 = 100000000000000ull;
inline constexpr TBcdWord FifteenDigits = 0x0FFFFFFFFFFFFFFFull;

// The binary values of the two 8-digit halves of a BCD word, the high half
// in bits 32-63.
inline std::uint64_t HalvesToBin(TBcdWord b)
{
    std::uint64_t v = (b & 0x0F0F0F0F0F0F0F0Full) + ((b >> 4) & 0x0F0F0F0F0F0F0F0Full) * 10;
    v = (v & 0x00FF00FF00FF00FFull) + ((v >> 8) & 0x00FF00FF00FF00FFull) * 100;
    return (v & 0x0000FFFF0000FFFFull) + ((v >> 16) & 0x0000FFFF0000FFFFull) * 10000;
}

} // namespace BcdBinary

// Binary value of a word of decimal nibbles: its halves, joined.
inline std::uint64_t DecimalWordToBin(TBcdWord b)
{
    const std::uint64_t halves = BcdBinary::HalvesToBin(b);
    return (halves >> 32) * BcdBinary::Ten8 + (halves & 0xFFFFFFFFu);
}

// BcdMulHigh15 for decimal words with no carry digit in b (a's is ignored).
inline bool BcdMulHigh15Binary(TBcdWord a, TBcdWord b, TBcdWord *top, bool *dropped)
{
    using namespace BcdBinary;
    a &= FifteenDigits;
    if (!IsBcdWord(a) || !IsBcdWord(b) || (b & ~FifteenDigits) != 0)
        return false;
    // Halves of eight digits: x y = high 10^16 + middle 10^8 + low, each
    // partial product within 64 bits.
    const std::uint64_t x = HalvesToBin(a), y = HalvesToBin(b);
    const std::uint64_t x1 = x >> 32, x0 = x & 0xFFFFFFFFu;
    const std::uint64_t y1 = y >> 32, y0 = y & 0xFFFFFFFFu;
    const std::uint64_t low = x0 * y0;
    const std::uint64_t middle = x1 * y0 + x0 * y1 + low / Ten8;
    const std::uint64_t high = x1 * y1 + middle / Ten8;
    const std::uint64_t middleDigits = middle % Ten8;
    *dropped = ((middleDigits % Ten6) | (low % Ten8)) != 0;
    // The result high x 100 + middleDigits / 10^6, packed half by half.
    const std::uint64_t upper = high / Ten6;
    const std::uint64_t lower = (high - upper * Ten6) * 100 + middleDigits / Ten6;
    *top = (TBcdWord{BinToBcd8Unchecked(static_cast<std::uint32_t>(upper))} << 32) |
           BinToBcd8Unchecked(static_cast<std::uint32_t>(lower));
    return true;
}

// BcdDivide15 for a decimal divisor without carry digit and a decimal dividend
// of at least the divisor and below ten times it; the remainder is binary and
// not yet shifted.
inline bool BcdQuotient15(TBcdWord dividend, TBcdWord divisor, TBcdWord *quotient, std::uint64_t *remainder)
{
    using namespace BcdBinary;
    if (!IsBcdWord(dividend) || !IsBcdWord(divisor) || (divisor & ~FifteenDigits) != 0)
        return false;
    const std::uint64_t x = BcdToBin64(dividend), y = BcdToBin64(divisor);
    if (y == 0 || x < y || x >= 10 * y)
        return false;
    // floor(x 10^14 / y) lies below 10^15. A double estimate is within one
    // unit of it, so the remainder against the estimate lies in (-y, 2y) and
    // its low 64 bits are exact; one step either way settles the last unit.
    std::uint64_t q = static_cast<std::uint64_t>(static_cast<double>(x) / static_cast<double>(y) * 1e14);
    auto r = static_cast<std::int64_t>(x * Ten14 - q * y);
    const bool over = r < 0;
    q -= over ? 1 : 0;
    r += over ? static_cast<std::int64_t>(y) : 0;
    const bool under = r >= static_cast<std::int64_t>(y);
    q += under ? 1 : 0;
    r -= under ? static_cast<std::int64_t>(y) : 0;
    *quotient = BinToBcd16(q);
    *remainder = static_cast<std::uint64_t>(r);
    return true;
}
