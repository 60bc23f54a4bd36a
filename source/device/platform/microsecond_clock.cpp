/*
 * Counts whole microseconds on the steady clock; the 32 bits kept wrap about every 71.6 minutes.
 */
#include "source/device/platform/microsecond_clock.h"

#include <chrono>

std::uint32_t microsecond_clock()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(us));
}
