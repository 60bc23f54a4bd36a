// Packed-BCD word primitives under the decimal arithmetic. A BCD word is an
// unsigned 64-bit value of 16 decimal nibbles, the least significant digit in
// bits 0-3. Everything here is branch-light integer work on whole words; the
// caller guarantees that every nibble of an operand is a decimal digit.
#pragma once

#include <cstdint>

using TBcdWord = std::uint64_t;

// a + b modulo 10^16.
TBcdWord BcdAdd64(TBcdWord a, TBcdWord b);
// a - b modulo 10^16 (the subtrahend comes first).
TBcdWord BcdSub64(TBcdWord b, TBcdWord a);
// a shifted right by n digits, plus one unit when the highest digit shifted
// out is 5 or more.
TBcdWord BcdShiftRightRound(TBcdWord a, int n);
// a shifted right by n digits, plus one unit when any digit shifted out is
// non-zero.
TBcdWord BcdShiftRightSticky(TBcdWord a, int n);
// a x d for a digit d of 0..9 (modulo 10^16).
TBcdWord BcdMulDigit(TBcdWord a, unsigned d);
// multiples[k] = k x a for k = 0..9 (modulo 10^16).
void FillBcdMultiples(TBcdWord a, TBcdWord multiples[10]);
// 15-digit quotient of rem / divisor; rem holds a dividend of at least the
// divisor and below ten times it, and on return the remainder shifted one
// digit left.
TBcdWord BcdDivide15(TBcdWord *rem, TBcdWord divisor);
// On two 32-digit numbers of four 32-bit words (least significant first):
// when b >= a, b becomes b - a and the result is false; else b is unchanged
// and the result is true.
bool BcdTrySub128(const std::uint32_t a[4], std::uint32_t b[4]);
// The 8 BCD digits of n, or 0xFFFFFFFF when n > 99999999.
std::uint32_t BinToBcd8(std::uint32_t n);
// The binary value of up to 8 BCD digits.
std::uint32_t BcdToBin8(std::uint32_t b);

// Nibble helpers shared by the arithmetic.
inline TBcdWord BcdShiftLeft(TBcdWord a, int n) { return n >= 16 ? 0 : a << (4 * n); }
inline TBcdWord BcdShiftRight(TBcdWord a, int n) { return n >= 16 ? 0 : a >> (4 * n); }
// Digits below position n (the n low nibbles).
inline TBcdWord BcdLowDigits(TBcdWord a, int n) { return n >= 16 ? a : a & ((TBcdWord{1} << (4 * n)) - 1); }
// Binary value of a BCD word (at most 16 digits).
std::uint64_t BcdToBin64(TBcdWord b);
// BCD form of n below 10^16.
TBcdWord BinToBcd64(std::uint64_t n);
