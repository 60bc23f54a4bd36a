// Greatest common divisor by the binary method, for reducing fractions and
// ratios of machine integers.
#pragma once

#include <cstdint>

// gcd of the magnitudes of a and b; when one is 0 the result is the other's
// magnitude. The one result that does not fit, 2^31, comes back as INT32_MIN.
std::int32_t BinaryGcd(std::int32_t a, std::int32_t b);
