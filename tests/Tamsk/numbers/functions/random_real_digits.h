// Random 15-digit mantissas for the differential tests of the fast workers:
// short values, runs of nines and runs of zeros, where carries and rounding
// go wrong first, beside plain random digits.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <random>

// A finite real of the 15 decimal digits given as a binary integer
// (10^14 <= digits < 10^15 for a normalised one).
inline TBcdReal RealFromDigits(std::uint64_t digits, std::int32_t exponent, bool negative)
{
    TBcdReal r{0, 0x10, negative ? KindNegative : KindPositive, exponent, 0};
    for (int i = 0; i < 15; ++i, digits /= 10)
        r.mantissa |= (digits % 10) << (4 * i);
    return r;
}

inline std::uint64_t RandomDigits(std::mt19937_64 &rng)
{
    constexpr std::uint64_t kLow = 100000000000000ull, kSpan = 900000000000000ull;
    switch (rng() % 5) {
    case 0: return kLow * (1 + rng() % 9);                      // a short value
    case 1: return kLow * 10 - 1 - rng() % 1000;                // nines
    case 2: return kLow * (1 + rng() % 9) + rng() % 1000;       // zeros
    default: return kLow + rng() % kSpan;
    }
}
