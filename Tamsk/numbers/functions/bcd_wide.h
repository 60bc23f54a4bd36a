// 32-digit unsigned BCD fixed-point numbers for the argument reduction and
// the pseudo-division / pseudo-multiplication of the transcendental
// functions. A TBcdWide is a 32-digit integer in two BCD words; each caller
// fixes how many of the digits are fractional (its scale).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

struct TBcdWide {
    std::uint64_t lo;  // digits 0-15
    std::uint64_t hi;  // digits 16-31
};

// A constant from its decimal text ("6.2831..."), digits beyond the scale
// dropped.
constexpr TBcdWide WideConst(const char *text, int scale)
{
    int point = 0;
    while (text[point] && text[point] != '.')
        ++point;
    TBcdWide w{0, 0};
    int position = point - 1 + scale;  // digit index of the first character
    for (int i = 0; text[i]; ++i) {
        if (text[i] == '.')
            continue;
        if (position >= 0 && position < 32) {
            const std::uint64_t d = static_cast<std::uint64_t>(text[i] - '0');
            if (position < 16)
                w.lo |= d << (4 * position);
            else
                w.hi |= d << (4 * (position - 16));
        }
        --position;
    }
    return w;
}

inline bool WideIsZero(TBcdWide a) { return (a.lo | a.hi) == 0; }
inline bool WideLess(TBcdWide a, TBcdWide b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }
constexpr TBcdWide WideAdd(TBcdWide a, TBcdWide b)
{
    TBcdWide r{0, 0};
    r.lo = BcdAdd64(a.lo, b.lo);
    const bool carry = r.lo < a.lo;  // the sum wrapped past 10^16
    const TBcdWord hi = BcdAdd64(a.hi, b.hi);
    r.hi = carry ? BcdAdd64(hi, 1) : hi;
    return r;
}
// a - b for a >= b.
constexpr TBcdWide WideSub(TBcdWide a, TBcdWide b)
{
    TBcdWide r{0, 0};
    r.lo = BcdSub64(b.lo, a.lo);
    const bool borrow = a.lo < b.lo;
    const TBcdWord hi = BcdSub64(b.hi, a.hi);
    r.hi = borrow ? BcdSub64(1, hi) : hi;
    return r;
}
inline TBcdWide WideShiftRight(TBcdWide a, int digits)
{
    if (digits <= 0)
        return a;
    if (digits >= 32)
        return {0, 0};
    if (digits >= 16)
        return {BcdShiftRight(a.hi, digits - 16), 0};
    return {(a.lo >> (4 * digits)) | (a.hi << (64 - 4 * digits)), a.hi >> (4 * digits)};
}
inline TBcdWide WideShiftLeft(TBcdWide a, int digits)
{
    if (digits <= 0)
        return a;
    if (digits >= 32)
        return {0, 0};
    if (digits >= 16)
        return {0, BcdShiftLeft(a.lo, digits - 16)};
    return {a.lo << (4 * digits), (a.hi << (4 * digits)) | (a.lo >> (64 - 4 * digits))};
}
TBcdWide WideMulDigit(TBcdWide a, unsigned digit);

// |x| at the given scale; digits below the scale are dropped. The caller
// makes sure the integer part fits.
TBcdWide WideFromReal(const TBcdReal *x, int scale);
// The value rounded half up to 15 digits, kind 1 or -1; code 1 when non-zero
// digits were dropped.
TErrorCode WideToReal(TBcdWide w, int scale, bool negative, TBcdReal *out);
