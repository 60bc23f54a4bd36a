// Multi-line hexadecimal text and its binary form: one record per line,
// {u16 big-endian byte count, the bytes}. Lines end at a line feed (a final
// line feed ends the last line, so the two forms convert back and forth).
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

#include <cstdint>
#include <span>

namespace tamsk {

// False for a null or empty text, and at the first line with an odd number
// of digits or more than 65535 bytes; out then holds the records before it.
bool HexLinesToRecords(const char16_t *text, CByteBuffer &out);

// Each record's bytes as hex digits and a line feed. False for no input and
// for a record cut short by the end of the input (its bytes that are there
// still come out); a single byte left after the last record is ignored.
bool RecordsToHexLines(std::span<const std::uint8_t> records, CWideString &out);

} // namespace tamsk
