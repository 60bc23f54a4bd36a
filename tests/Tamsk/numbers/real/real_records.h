// Test helpers for whole real records, every byte of them (spare, type,
// kind, exponent, mantissa): the comparison the differential tests make of
// a fast path against its reference, and the poison a result starts as, to
// see whether a worker wrote it.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstring>

inline constexpr TBcdReal kPoison{0xAAAA, 0, 0, 0, 0};

inline bool SameRecord(const TBcdReal &a, const TBcdReal &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
