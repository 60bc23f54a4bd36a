// Packed-BCD word primitives under the decimal arithmetic. A BCD word is an
// unsigned 64-bit value of 16 decimal nibbles, the least significant digit in
// bits 0-3. Everything here is branch-light integer work on whole words; the
// caller guarantees that every nibble of an operand is a decimal digit.
#pragma once

#include <array>
#include <cstdint>

using TBcdWord = std::uint64_t;

// a + b modulo 10^16.
constexpr TBcdWord BcdAdd64(TBcdWord a, TBcdWord b)
{
    // With 6 added to every nibble, a decimal carry becomes a binary one;
    // nibbles that did not carry get their 6 back.
    constexpr TBcdWord kSixes = 0x6666666666666666ull, kOnes = 0x1111111111111111ull;
    const TBcdWord biased = a + kSixes;
    const TBcdWord sum = biased + b;
    const TBcdWord carryIn = sum ^ biased ^ b;
    const TBcdWord topCarry = sum < biased ? 1 : 0;
    const TBcdWord carried = ((carryIn >> 4) & (kOnes >> 4)) | (topCarry << 60);
    const TBcdWord noCarry = ~carried & kOnes;
    return sum - ((noCarry << 1) | (noCarry << 2));
}
// a + b + carry modulo 10^16 for a carry of 0 or 1: the carry comes in at the
// lowest nibble as in BcdAdd64's binary sum, one decimal addition where a
// rounding unit added first would take two.
constexpr TBcdWord BcdAddCarry64(TBcdWord a, TBcdWord b, bool carry)
{
    constexpr TBcdWord kSixes = 0x6666666666666666ull, kOnes = 0x1111111111111111ull;
    const TBcdWord biased = a + kSixes;
    const TBcdWord sum = biased + b + TBcdWord{carry};
    // Bit 0 of the carries may hold the incoming unit; only bits 4i count.
    const TBcdWord carryIn = sum ^ biased ^ b;
    const TBcdWord topCarry = sum < biased ? 1 : 0;
    const TBcdWord carried = ((carryIn >> 4) & (kOnes >> 4)) | (topCarry << 60);
    const TBcdWord noCarry = ~carried & kOnes;
    return sum - ((noCarry << 1) | (noCarry << 2));
}
// a - b modulo 10^16 (the subtrahend comes first).
constexpr TBcdWord BcdSub64(TBcdWord b, TBcdWord a)
{
    constexpr TBcdWord kOnes = 0x1111111111111111ull;
    const TBcdWord diff = a - b;
    const TBcdWord borrowIn = a ^ b ^ diff;
    const TBcdWord topBorrow = a < b ? 1 : 0;
    const TBcdWord borrowed = ((borrowIn >> 4) & (kOnes >> 4)) | (topBorrow << 60);
    return diff - ((borrowed << 1) | (borrowed << 2));
}
// a shifted right by n digits, plus one unit when any digit shifted out is
// non-zero.
TBcdWord BcdShiftRightSticky(TBcdWord a, int n);
// a x d for a digit d of 0..9 (modulo 10^16).
TBcdWord BcdMulDigit(TBcdWord a, unsigned d);
// multiples[k] = k x a for k = 0..9 (modulo 10^16).
void FillBcdMultiples(TBcdWord a, TBcdWord multiples[10]);
// 15-digit quotient of rem / divisor; rem holds a dividend of at least the
// divisor and below ten times it, and on return the remainder shifted one
// digit left. Computed on binary integers; words outside that contract go to
// the digit-by-digit division, which defines every result.
TBcdWord BcdDivide15(TBcdWord *rem, TBcdWord divisor);
TBcdWord BcdDivide15Digitwise(TBcdWord *rem, TBcdWord divisor);
// The 15 (or 16) high digits of the 30-digit product of the low 15 digits of
// a with b: floor(a x b / 10^14) modulo 10^16; dropped tells whether any of
// the 14 digits below was non-zero. Binary, with the shift-and-add form for
// words with non-decimal nibbles or a carry digit in b.
TBcdWord BcdMulHigh15(TBcdWord a, TBcdWord b, bool *dropped);
TBcdWord BcdMulHigh15Digitwise(TBcdWord a, TBcdWord b, bool *dropped);
// True when every nibble of a is a decimal digit.
inline bool IsBcdWord(TBcdWord a)
{
    // A nibble above 9 has bit 3 set together with bit 1 or 2.
    return ((a >> 3) & ((a >> 2) | (a >> 1)) & 0x1111111111111111ull) == 0;
}
// On two 32-digit numbers of four 32-bit words (least significant first):
// when b >= a, b becomes b - a and the result is false; else b is unchanged
// and the result is true.
bool BcdTrySub128(const std::uint32_t a[4], std::uint32_t b[4]);
// The binary value of up to 8 BCD digits.
std::uint32_t BcdToBin8(std::uint32_t b);

// Nibble helpers shared by the arithmetic.
inline TBcdWord BcdShiftLeft(TBcdWord a, int n) { return n >= 16 ? 0 : a << (4 * n); }
inline TBcdWord BcdShiftRight(TBcdWord a, int n) { return n >= 16 ? 0 : a >> (4 * n); }
// Digits below position n (the n low nibbles).
inline TBcdWord BcdLowDigits(TBcdWord a, int n) { return n >= 16 ? a : a & ((TBcdWord{1} << (4 * n)) - 1); }

// a shifted right by n digits, plus one unit when the highest digit shifted
// out is 5 or more.
inline TBcdWord BcdShiftRightRound(TBcdWord a, int n)
{
    if (n <= 0)
        return a;
    if (n > 16)
        return 0;
    const unsigned last = static_cast<unsigned>((a >> (4 * (n - 1))) & 0xF);
    const TBcdWord shifted = BcdShiftRight(a, n);
    return last >= 5 ? BcdAdd64(shifted, 1) : shifted;
}

// Binary value of a BCD word (at most 16 digits). Pairs of digits, then
// groups of four and eight, are summed in place; every lane has room for
// fifteens, so a damaged nibble weighs in as in a digit-by-digit sum.
inline std::uint64_t BcdToBin64(TBcdWord b)
{
    std::uint64_t v = (b & 0x0F0F0F0F0F0F0F0Full) + ((b >> 4) & 0x0F0F0F0F0F0F0F0Full) * 10;
    v = (v & 0x00FF00FF00FF00FFull) + ((v >> 8) & 0x00FF00FF00FF00FFull) * 100;
    v = (v & 0x0000FFFF0000FFFFull) + ((v >> 16) & 0x0000FFFF0000FFFFull) * 10000;
    return (v & 0xFFFFFFFFull) + (v >> 32) * 100000000ull;
}

// The four BCD digits of 0..9999.
inline constexpr auto BcdDigitQuads = [] {
    std::array<std::uint16_t, 10000> t{};
    for (unsigned i = 0; i < 10000; ++i)
        t[i] = static_cast<std::uint16_t>(((i / 1000) << 12) | ((i / 100 % 10) << 8) | ((i / 10 % 10) << 4) | (i % 10));
    return t;
}();

// The 8 BCD digits of n; n must be below 10^8 (it indexes a table).
inline std::uint32_t BinToBcd8Unchecked(std::uint32_t n)
{
    const std::uint32_t high = n / 10000;
    return (std::uint32_t{BcdDigitQuads[high]} << 16) | BcdDigitQuads[n - high * 10000];
}

// The 8 BCD digits of n, or 0xFFFFFFFF when n > 99999999.
inline std::uint32_t BinToBcd8(std::uint32_t n)
{
    return n > 99999999u ? 0xFFFFFFFFu : BinToBcd8Unchecked(n);
}

// BCD form of n; n must be below 10^16 (see BinToBcd8Unchecked).
inline TBcdWord BinToBcd16(std::uint64_t n)
{
    const auto high = static_cast<std::uint32_t>(n / 100000000u);
    const auto low = static_cast<std::uint32_t>(n - std::uint64_t{high} * 100000000u);
    return (TBcdWord{BinToBcd8Unchecked(high)} << 32) | BinToBcd8Unchecked(low);
}

// BCD form of n modulo 10^16.
inline TBcdWord BinToBcd64(std::uint64_t n) { return BinToBcd16(n % 10000000000000000ull); }
