/*
 * Removes factors of two and subtracts the smaller odd value from the larger until zero remains:
 * 12 and 18 leave 3, shifted back by one to 6.
 */
#include "Tamsk/toolboxes/binary_gcd.h"

#include <bit>
#include <utility>

std::int32_t BinaryGcd(std::int32_t a, std::int32_t b)
{
    // Negated as unsigned, since -INT32_MIN would overflow a signed int.
    std::uint32_t u = a < 0 ? 0u - static_cast<std::uint32_t>(a) : static_cast<std::uint32_t>(a);
    std::uint32_t v = b < 0 ? 0u - static_cast<std::uint32_t>(b) : static_cast<std::uint32_t>(b);
    if (u == 0 || v == 0)
        return static_cast<std::int32_t>(u | v);
    const int twos = std::countr_zero(u | v);
    u >>= std::countr_zero(u);
    do {
        v >>= std::countr_zero(v);
        if (u > v)
            std::swap(u, v);
        v -= u;
    } while (v);
    return static_cast<std::int32_t>(u << twos);
}
