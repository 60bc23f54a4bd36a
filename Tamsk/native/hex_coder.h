// Hexadecimal coding between UTF-16 texts and bytes. Decoding accepts
// '0'-'9', 'A'-'F' and 'a'-'f' and reads any other character as 0; an odd
// last digit becomes the high half of a last byte. Encoding writes upper
// case. Every coder clears its output first; a null text reads as empty.
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

namespace tamsk {

// 0-15 for a hex digit, 0 for any other character.
unsigned HexDigitValue(char16_t c);

bool HexToBytes(const char16_t *hex, CByteBuffer &out);
// The same decoding, each byte becoming one character of out (a zero byte
// adds nothing: a text ends at its first zero).
bool HexToText(const char16_t *hex, CWideString &out);
bool BytesToHex(const CByteBuffer &bytes, CWideString &out);
// Two digits for the low byte of each character of text.
bool TextToHex(const char16_t *text, CWideString &out);

} // namespace tamsk
