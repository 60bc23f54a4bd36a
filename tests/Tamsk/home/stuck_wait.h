// How long a wait that a journey leaves unanswered runs before the host
// timer the journey set ends it: far longer than any answered one takes,
// however busy the machine.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kLongestWaitMs = 60000;
