// A monotonic microsecond count, truncated to its low 32 bits; it seeds the
// C random generator when the device layer starts.
#pragma once

#include <cstdint>

std::uint32_t microsecond_clock();
