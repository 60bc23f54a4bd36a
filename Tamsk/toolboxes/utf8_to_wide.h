// Conversion of NUL-terminated UTF-8 texts (CAS names and messages) into new
// firmware UTF-16 texts. The decoder is strict: overlong forms, surrogate
// code points, values above U+10FFFF and cut or stray sequences are refused.
#pragma once

// A new UTF-16 text of the same characters, NUL-terminated; the caller frees
// it with std::free. Null for no text, invalid UTF-8 or exhausted memory.
char16_t *Utf8ToNewWideText(const char *text);
