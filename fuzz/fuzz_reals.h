// Decimal mantissas from fuzz bytes for the differential targets of the real
// workers: every nibble becomes a decimal digit, and a leading digit is
// forced so that the record is normalised.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

namespace fuzz {

inline std::uint64_t DecimalMantissa(std::uint64_t word)
{
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 15; ++i)
        mantissa |= (((word >> (4 * i)) & 0xF) % 10) << (4 * i);
    if ((mantissa >> 56) == 0)
        mantissa |= std::uint64_t{1 + (word >> 60) % 9} << 56;
    return mantissa;
}

} // namespace fuzz
