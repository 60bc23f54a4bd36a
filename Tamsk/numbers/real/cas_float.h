// The CAS's 8-byte decimal float: a finished 12-digit real packed in one
// 64-bit word whose low byte is the CAS type tag 21, as the CAS's number
// reader, printer and integer conversion exchange it with the calculator.
// Packing and unpacking are table lookups and shifts, with no digit loop.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdint>

// Bits 0-7 the tag; 8-27 d8..d12 as packed BCD (d12 lowest); 28-31 d7;
// 32-38, 39-45, 46-52 the pairs d5d6, d3d4, d1d2 as binary 0..99; 53-62
// the exponent + 512 (10 bits); 63 set for a positive value.
using TCasFloat = std::uint64_t;

inline constexpr std::uint8_t CasFloatTag = 21;
inline constexpr TCasFloat CasFloatZero = 0x8000000000000000ull | CasFloatTag;
inline constexpr TCasFloat CasFloatPlusInfinity = 0xFFE0000000000000ull | CasFloatTag;
inline constexpr TCasFloat CasFloatMinusInfinity = 0x7FE0000000000000ull | CasFloatTag;
inline constexpr TCasFloat CasFloatUndefined = CasFloatTag;

// x rounded to 12 digits as the calculator finishes a result (beyond
// 9.99999999999E499 it saturates, below 1E-499 it is zero), then packed.
// Infinities and the undefined value give their special words; a date
// packs as the positive value it is.
TCasFloat RealToCasFloat(const TBcdReal *x);
// The word's real (out written whole; the tag byte is not checked). The
// special words give the canonical infinities, the undefined value and
// zero; a word whose digit fields are not decimal gives the undefined value.
void CasFloatToReal(TCasFloat word, TBcdReal *out);
// A big integer rounded to 12 digits (BigIntToReal), packed.
TCasFloat BigIntToCasFloat(const TBigIntDigits *big);
