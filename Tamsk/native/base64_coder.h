// Base64 with the standard alphabet and "=" padding. The encoder breaks its
// output with CR LF after every 72 characters; the decoder skips CR and LF,
// stops at the first "=" and fails on any other character outside the
// alphabet, keeping in its output what it decoded before.
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

#include <cstdint>
#include <span>

namespace tamsk {

// False only when memory runs out; no bytes give the empty string.
bool Base64Encode(std::span<const std::uint8_t> bytes, CWideString &out);

// False for a null or empty text, a character outside the alphabet and a
// last group of a single character.
bool Base64Decode(const char16_t *text, CByteBuffer &out);

} // namespace tamsk
