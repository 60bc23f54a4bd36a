// Bridges between decimal reals and the other number formats: machine
// integers (truncating or rounding in fixed ways, saturating at the type's
// limits), IEEE doubles (the CAS's floats) and big integers given as an array
// of 28-bit digits (the CAS binding fills it from its own big integers). The
// CAS's packed decimal float is in cas_float.h.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

// A big integer as 28-bit digits, least significant first.
struct TBigIntDigits {
    int used;                       // number of digits
    int sign;                       // non-zero: negative
    const std::uint32_t *digits;    // each below 2^28
};

inline constexpr int BigIntDigitBits = 28;
// A big integer of more bits than this is past the largest finished real
// (below 10^500, about 2^1661): BigIntToReal saturates it unread.
inline constexpr int BigIntSaturatingBits = 1700;

// To machine integers (x is only read).
std::int32_t RealToInt32(const TBcdReal *x);      // truncates toward zero
std::int32_t RealToInt32Raw(const TBcdReal *x);   // rounds the magnitude up
std::uint16_t RealToUInt16(const TBcdReal *x);
std::uint64_t RealToUInt64(const TBcdReal *x);    // magnitude, sign ignored
std::int64_t RealToInt64(const TBcdReal *x);

// From machine integers (out written whole). The 64-bit forms keep 14 or 15
// significant digits, rounding the rest half up.
void IntToReal(std::int32_t n, TBcdReal *out);
void UInt32ToReal(std::uint32_t n, TBcdReal *out);
void Int64ToReal(std::int64_t n, TBcdReal *out);
void UInt64ToReal(std::uint64_t n, TBcdReal *out);

// Doubles. DoubleToReal rounds to 12 digits; a NaN is undefined, a
// subnormal the smallest normal double with its sign. RealToDouble gives the
// nearest double (an undefined value is a NaN).
void DoubleToReal(double d, TBcdReal *out);
double RealToDouble(const TBcdReal *x);
// x times 2^n, rounded to 12 digits.
TErrorCode ScaleByPow2Real(const TBcdReal *x, int n, TBcdReal *out);

// A big integer rounded to 12 digits from its exact decimal digits (a tie
// to even); beyond the largest finished value it saturates to
// 9.99999999999E499 with its sign. Zero is positive whatever the sign.
void BigIntToReal(const TBigIntDigits *big, TBcdReal *out);
