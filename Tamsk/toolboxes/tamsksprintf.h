// The firmware's own printf for 8-bit texts. It formats a narrow format
// string with its arguments into a TTextAccum and never uses the platform's
// printf, so numbers print the same on every host; the CAS library formats
// its numbers through VFormatInto.
//
// Directives: %[flags][width][.precision][l|ll]letter. Flags "-" left, "+"
// sign, " " space for a non-negative number, "#" alternate form, "!" 26
// significant float digits instead of 16, "0" zero padding; width and
// precision are digits or "*" (an int argument). Letters: d i u o x X p
// f F e E g G c s z (s, then std::free of the argument) q Q w (quotes
// doubled) n (stores the length so far) %. An unknown letter ends the text.
#pragma once

#include <cstdarg>

#include "Tamsk/toolboxes/text_accum.h"

// Size of the buffer that VFormatInto writes into, the NUL included.
constexpr int kFormatBufferSize = 0x7FFF;

// Formats into buffer, which has room for kFormatBufferSize bytes (or the
// text is known to be shorter): the text is cut at kFormatBufferSize - 1
// bytes and always NUL-terminated. Returns the length of the whole text.
int VFormatInto(char *buffer, const char *format, va_list args);

// Appends the formatted text to acc.
void FormatToAccum(TTextAccum *acc, const char *format, va_list args);

// Length of a narrow text masked to 30 bits; no text gives 0.
int StrLen30(const char *text);
