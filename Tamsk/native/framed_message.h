// Framed messages: a u16 big-endian length, the data, and a u16 big-endian
// checksum (the sum of the data bytes modulo 65536), carried as Base64 text.
// Decoding checks the length and the checksum before it gives the data out.
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

#include <cstdint>
#include <span>

namespace tamsk {

// Sum of the bytes modulo 65536.
std::uint16_t ByteSum16(std::span<const std::uint8_t> bytes);

// False (out empty) for more than 65535 bytes, which the length cannot hold.
bool EncodeFramed(std::span<const std::uint8_t> data, CWideString &out);

// On success out holds the data alone. False when the Base64 is bad, the
// frame holds no data, its size is not the stored length + 4 or the
// checksum differs; out then holds what was decoded.
bool DecodeFramed(const char16_t *text, CByteBuffer &out);

} // namespace tamsk
