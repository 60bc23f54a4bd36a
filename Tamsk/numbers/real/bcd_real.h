// The calculator's decimal real: a 16-byte record of 15 packed BCD digits, a
// signed kind byte and a 32-bit decimal exponent. Arithmetic works on 15
// digits; RoundReal12 turns a result into a finished 12-digit value in the
// exponent range -499..499. Routines take pointers, write through an
// out-parameter that may alias an input, and return a TErrorCode.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/numbers/real/bcd_word.h"

#include <cstdint>

// value = d1.d2...d15 x 10^exponent; d1 in bits 56-59 of the mantissa, d15 in
// bits 0-3, bits 60-63 the carry digit (zero in a normalised value).
struct TBcdReal {
    std::uint16_t spare;   // reference count when the real is an object
    std::uint8_t type;     // object type byte when the real is an object
    std::int8_t kind;      // one of TRealKind
    std::int32_t exponent;
    std::uint64_t mantissa;
};
static_assert(sizeof(TBcdReal) == 16, "TBcdReal is a 16-byte record");

enum TRealKind : std::int8_t {
    KindUndefined = 0,
    KindPositive = 1,       // positive or zero
    KindNegative = -1,
    KindPlusInfinity = 2,
    KindMinusInfinity = -2,
    KindDate = 3,           // a positive value made by the day-number conversion
};

// 8-byte packed form of a 12-digit real: bits 0-11 exponent, 12-59 d1..d12,
// 60-63 kind code.
using TCompactReal = std::uint64_t;

inline constexpr int RealDigits = 15;
inline constexpr int RealShownDigits = 12;
inline constexpr std::int32_t RealMaxExponent = 499;
inline constexpr std::int32_t RealInternalMaxExponent = 49999;
inline constexpr std::uint64_t MantissaOne = 0x0100000000000000ull;
inline constexpr std::uint64_t MantissaCarryMask = 0xF000000000000000ull;
inline constexpr std::uint64_t MantissaTwelveNines = 0x0999999999999000ull;
inline constexpr std::uint64_t MantissaFifteenNines = 0x0999999999999999ull;

// Read-only constants of the library.
extern const TBcdReal RealZero;
extern const TBcdReal RealHalf;
extern const TBcdReal RealMinusOne;
extern const TBcdReal RealOne;
extern const TBcdReal RealOneAndHalf;
extern const TBcdReal RealEleven;
extern const TBcdReal RealFifty;
extern const TBcdReal RealSixty;
extern const TBcdReal Real3600;
extern const TBcdReal RealPlusInfinity;       // internal: 9.99999999999999E49999
extern const TBcdReal RealMinusInfinity;
extern const TBcdReal RealLargestInternal;    // 9.99999999999999E49999, kind 1
extern const TBcdReal RealLargestInternalNeg;
extern const TBcdReal RealSmallestInternal;   // 1E-49999
extern const TBcdReal RealSmallestInternalNeg;
extern const TBcdReal RealUndefined;          // all 16 bytes zero
extern const TBcdReal RealEmptyMarker;        // kind 0, exponent 1
extern const TBcdReal RealBelowMax;           // 9.99999999999E498
extern const TBcdReal RealPlusInfinityShown;  // 9.99999999999E499, kind 2
extern const TBcdReal RealMinusInfinityShown;
extern const TBcdReal RealMax;                // 9.99999999999E499
extern const TBcdReal RealMaxNeg;
extern const TBcdReal RealMin;                // 1E-499
extern const TBcdReal RealMinNeg;
extern const TBcdReal RealSmallestNormalDouble;
extern const TBcdReal RealPi15;
extern const TBcdReal RealPi12;
extern const TBcdReal RealE12;
extern const TBcdReal RealSevenTenths;
// -10..10, indexed by n + 10.
extern const TBcdReal *const SmallIntegerReals[21];
inline const TBcdReal &RealTwo() { return *SmallIntegerReals[12]; }
inline const TBcdReal &RealThree() { return *SmallIntegerReals[13]; }

// Compact complex zero and one for building complex matrices, and the 16.5
// that the implicit plotter adds to a pixel index before scaling.
extern const TCompactReal CompactComplexZero[2];
extern const TCompactReal CompactComplexOne[2];
extern const TBcdReal PixelCentreOffsets[4];

// Tests.
inline bool IsFiniteReal(const TBcdReal *x)
{
    return x->kind == KindPositive || x->kind == KindNegative || x->kind == KindDate;
}
inline bool IsRealZero(const TBcdReal *x)
{
    return x->kind == KindPositive && (x->mantissa >> 32) == 0;
}
inline bool IsEmptyMarkerReal(const TBcdReal *x)
{
    return x->kind == KindUndefined && x->exponent == 1 && x->mantissa == 0;
}
inline bool IsInfiniteReal(const TBcdReal *x)
{
    return x->kind == KindPlusInfinity || x->kind == KindMinusInfinity;
}
// The sign bit of the kind: set for -1 and -2.
inline bool IsNegativeKind(int kind) { return kind < 0; }
// The type byte of every newly produced value.
inline void MarkNewReal(TBcdReal *r) { r->type = static_cast<std::uint8_t>((r->type & 0x0F) | 0x10); }
// Digit i (1..15) of a mantissa.
inline unsigned RealDigit(const TBcdReal *x, int i)
{
    return static_cast<unsigned>((x->mantissa >> (4 * (15 - i))) & 0xF);
}
// A zero mantissa: a normalised one has its leading digit in the upper word.
inline bool IsZeroMantissa(const TBcdReal *x) { return (x->mantissa >> 32) == 0; }
// Writes everything but the spare bytes, which the numeric code never touches.
inline void SetRealValue(TBcdReal *out, const TBcdReal *value)
{
    out->type = value->type;
    out->kind = value->kind;
    out->exponent = value->exponent;
    out->mantissa = value->mantissa;
}

// True when x is a record the arithmetic can work on: a known kind, decimal
// digits only, a clear carry digit and a leading digit unless the mantissa is
// zero. Readers of stored or received reals check this.
bool IsValidReal(const TBcdReal *x);

// Representation and rounding.
TErrorCode NormalizeReal(TErrorCode code, TBcdReal *r);
TErrorCode RoundReal12(TErrorCode code, TBcdReal *r, bool keepType);
// v rounded to 12 digits, the inexact flag dropped: the value that is shown
// or kept.
inline TBcdReal Round12(TBcdReal v)
{
    RoundReal12(ErrNone, &v, false);
    return v;
}
void NextReal12(TBcdReal *r, bool up);
TCompactReal PackCompactReal(const TBcdReal *x);
void UnpackCompactReal(TCompactReal word, TBcdReal *out);
std::int32_t CompactRealExponent(TCompactReal word);
