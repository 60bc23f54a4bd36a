// Decimal reals written as text in the source ("-4.21977336070592E-2"),
// turned into TBcdReal records by the compiler, so that coefficient tables
// read like the numbers they hold. At most 15 significant digits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

constexpr TBcdReal RealLiteral(const char *text)
{
    const char *p = text;
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0, integerDigits = 0, leadingZeros = 0;
    bool afterPoint = false, seenDigit = false;
    for (; *p && *p != 'E' && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        const int d = *p - '0';
        if (!seenDigit && d == 0) {
            if (afterPoint)
                ++leadingZeros;
            continue;
        }
        seenDigit = true;
        if (!afterPoint)
            ++integerDigits;
        if (digits < RealDigits)
            mantissa |= static_cast<std::uint64_t>(d) << (4 * (RealDigits - 1 - digits));
        ++digits;
    }
    int exponent = 0;
    if (*p == 'E' || *p == 'e') {
        const bool negativeExponent = *++p == '-';
        if (negativeExponent || *p == '+')
            ++p;
        for (; *p; ++p)
            exponent = 10 * exponent + (*p - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    if (mantissa == 0)
        return TBcdReal{0, 0, KindPositive, 0, 0};
    const int position = integerDigits > 0 ? integerDigits - 1 : -1 - leadingZeros;
    return TBcdReal{0, 0, negative ? KindNegative : KindPositive, exponent + position, mantissa};
}
