// The plain digit-by-digit conversions between a 16-digit BCD word and a
// binary integer: the reference the fast conversions are checked against.
#pragma once

#include "Tamsk/numbers/real/bcd_word.h"

#include <cstdint>

inline std::uint64_t DigitLoopToBin(TBcdWord b)
{
    std::uint64_t v = 0;
    for (int nib = 15; nib >= 0; --nib)
        v = v * 10 + ((b >> (4 * nib)) & 0xF);
    return v;
}

inline TBcdWord DigitLoopToBcd(std::uint64_t n)
{
    TBcdWord r = 0;
    for (int nib = 0; nib < 16; ++nib, n /= 10)
        r |= static_cast<TBcdWord>(n % 10) << (4 * nib);
    return r;
}
