/*
 * Defines the shared decimal constants and a table of pointers to the integers -10 to 10. A
 * mantissa holds 15 decimal digits of four bits each, the first in bits 56-59, and the value is
 * d.dd... times ten to the exponent. The builder functions are constexpr, so the records are ready
 * before any dynamic initialiser runs.
 */
#include "Tamsk/numbers/real/bcd_real.h"

namespace {

constexpr TBcdReal Const(std::int8_t kind, std::int32_t exponent, std::uint64_t mantissa)
{
    return TBcdReal{0, 0, kind, exponent, mantissa};
}
// n must lie in -9 to 9: 10 would store the non-decimal digit A in bits 56-59, so the table below
// builds -10 and 10 with exponent 1 instead.
constexpr TBcdReal Digit(int n)
{
    return Const(n < 0 ? KindNegative : KindPositive, 0,
                 static_cast<std::uint64_t>(n < 0 ? -n : n) << 56);
}

constexpr TBcdReal kSmallIntegers[21] = {
    Const(KindNegative, 1, MantissaOne), Digit(-9), Digit(-8), Digit(-7), Digit(-6),
    Digit(-5), Digit(-4), Digit(-3), Digit(-2), Digit(-1), Digit(0), Digit(1), Digit(2),
    Digit(3), Digit(4), Digit(5), Digit(6), Digit(7), Digit(8), Digit(9),
    Const(KindPositive, 1, MantissaOne),
};

} // namespace

const TBcdReal RealZero = Const(KindPositive, 0, 0);
const TBcdReal RealHalf = Const(KindPositive, -1, 0x0500000000000000ull);
const TBcdReal RealMinusOne = Digit(-1);
const TBcdReal RealOne = Digit(1);
const TBcdReal RealOneAndHalf = Const(KindPositive, 0, 0x0150000000000000ull);
const TBcdReal RealEleven = Const(KindPositive, 1, 0x0110000000000000ull);
const TBcdReal RealFifty = Const(KindPositive, 1, 0x0500000000000000ull);
const TBcdReal RealSixty = Const(KindPositive, 1, 0x0600000000000000ull);
const TBcdReal Real3600 = Const(KindPositive, 3, 0x0360000000000000ull);
// An infinity has the exponent and digits of the largest internal number and differs from it in
// kind alone. A magnitude test that ignores the kind therefore takes the two as equal.
const TBcdReal RealPlusInfinity = Const(KindPlusInfinity, RealInternalMaxExponent, MantissaFifteenNines);
const TBcdReal RealMinusInfinity = Const(KindMinusInfinity, RealInternalMaxExponent, MantissaFifteenNines);
const TBcdReal RealLargestInternal = Const(KindPositive, RealInternalMaxExponent, MantissaFifteenNines);
const TBcdReal RealLargestInternalNeg = Const(KindNegative, RealInternalMaxExponent, MantissaFifteenNines);
const TBcdReal RealSmallestInternal = Const(KindPositive, -RealInternalMaxExponent, MantissaOne);
const TBcdReal RealSmallestInternalNeg = Const(KindNegative, -RealInternalMaxExponent, MantissaOne);
const TBcdReal RealUndefined = Const(KindUndefined, 0, 0);
// Differs from RealUndefined in the exponent alone. EqualReal is false for any undefined operand,
// so telling the two apart means reading the exponent.
const TBcdReal RealEmptyMarker = Const(KindUndefined, 1, 0);
const TBcdReal RealBelowMax = Const(KindPositive, RealMaxExponent - 1, MantissaTwelveNines);
const TBcdReal RealPlusInfinityShown = Const(KindPlusInfinity, RealMaxExponent, MantissaTwelveNines);
const TBcdReal RealMinusInfinityShown = Const(KindMinusInfinity, RealMaxExponent, MantissaTwelveNines);
const TBcdReal RealMax = Const(KindPositive, RealMaxExponent, MantissaTwelveNines);
const TBcdReal RealMaxNeg = Const(KindNegative, RealMaxExponent, MantissaTwelveNines);
const TBcdReal RealMin = Const(KindPositive, -RealMaxExponent, MantissaOne);
const TBcdReal RealMinNeg = Const(KindNegative, -RealMaxExponent, MantissaOne);
// DoubleToReal puts this magnitude in place of any subnormal double.
const TBcdReal RealSmallestNormalDouble = Const(KindPositive, -308, 0x0222507385850720ull);
const TBcdReal RealPi15 = Const(KindPositive, 0, 0x0314159265358979ull);
// The 15-digit value rounded to 12 digits: ...358979 becomes ...359, and the last three digits are
// zero.
const TBcdReal RealPi12 = Const(KindPositive, 0, 0x0314159265359000ull);
const TBcdReal RealE12 = Const(KindPositive, 0, 0x0271828182846000ull);
const TBcdReal RealSevenTenths = Const(KindPositive, -1, 0x0700000000000000ull);

// Integer n is at index n + 10. Entries 9 to 11 point at the named constants, so -1, 0 and 1 have
// the same address through the table as through their names.
const TBcdReal *const SmallIntegerReals[21] = {
    &kSmallIntegers[0],  &kSmallIntegers[1],  &kSmallIntegers[2],  &kSmallIntegers[3],
    &kSmallIntegers[4],  &kSmallIntegers[5],  &kSmallIntegers[6],  &kSmallIntegers[7],
    &kSmallIntegers[8],  &RealMinusOne,       &RealZero,           &RealOne,
    &kSmallIntegers[12], &kSmallIntegers[13], &kSmallIntegers[14], &kSmallIntegers[15],
    &kSmallIntegers[16], &kSmallIntegers[17], &kSmallIntegers[18], &kSmallIntegers[19],
    &kSmallIntegers[20],
};

// Compact words: kind code 0, d1 in bits 56-59, exponent in bits 0-11.
const TCompactReal CompactComplexZero[2] = {0, 0};
const TCompactReal CompactComplexOne[2] = {0x0100000000000000ull, 0};
// Each entry is 1.65 x 10^1 = 16.5, written field by field because Const puts 0 where these hold
// 0x10.
const TBcdReal PixelCentreOffsets[4] = {
    {0, 0x10, KindPositive, 1, 0x0165000000000000ull},
    {0, 0x10, KindPositive, 1, 0x0165000000000000ull},
    {0, 0x10, KindPositive, 1, 0x0165000000000000ull},
    {0, 0x10, KindPositive, 1, 0x0165000000000000ull},
};
