// Conversions between UTF-16 texts and the narrow character set of the
// current locale (its LC_CTYPE code set), which plays the part of the
// system's ANSI code page. A character that the other side cannot hold
// becomes '?' in narrow text and U+FFFD in UTF-16 text.
#pragma once

#include "Tamsk/native/byte_buffer.h"
#include "Tamsk/native/wide_string.h"

#include <cstddef>

namespace tamsk {

// Converts text with its terminating zero; out's length is the converted
// size, which is returned (0, out empty, for a null text or a code set that
// cannot be converted).
std::size_t ToNarrow(const char16_t *text, CByteBuffer &out);

// Converts a NUL-terminated narrow text; false, out empty, for a null text
// or a code set that cannot be converted.
bool ToWide(const char *text, CWideString &out);

} // namespace tamsk
