// The CRC-32 step shared by the equation writer's display cache and the
// "settings" record: the standard reflected table of polynomial 0xEDB88320,
// run from a given register value, with no final complement.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t Crc32Update(const void *bytes, std::size_t n, std::uint32_t start);
