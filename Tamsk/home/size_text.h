// The sizes the note and program catalogs show beside each entry: whole
// kilobytes rounded to the nearest, "<1KB" for a small non-empty size.
#pragma once

#include <cstdint>

// "<1KB" for 129 to 511 bytes, else (bytes + 512) / 1024 and "KB" (so 128
// bytes or less give "0KB"). out holds at least 16 characters.
void FormatKilobytesRounded(std::uint32_t bytes, char16_t *out, int capacity);
