// CRC-16 of the calculator link and the firmware: polynomial 0x1021, initial
// value 0, most significant bit first, no reflection and no final XOR.
// Only the value is computed here; each format decides its byte order.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC of n bytes; no bytes (or no data) give 0.
std::uint16_t CalcCrc16(const void *data, std::size_t n);
