// Number texts in the current system's settings: a real in the effective
// number format, and the kilobyte figures of the memory screens.
#pragma once

#include <cstdint>

struct TBcdReal;

// Buffers hold at least FormatRealBufferSize units (format_real.h).
char16_t *FormatRealDefault(const TBcdReal *value, char16_t *buffer);
// "0KB" for 0 and negative counts; else bytes / 1024 in Fixed with two
// decimals below 1 and one decimal otherwise, then "KB".
char16_t *FormatKilobytes(char16_t *buffer, std::int64_t bytes);
