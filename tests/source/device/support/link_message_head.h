// The head that opens every link message, written out by hand for tests:
// [command][protocol version][length of what follows, big-endian, 4 bytes].
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> message_head(std::uint8_t command, std::uint8_t version, std::uint32_t length)
{
    return {command, version, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}
