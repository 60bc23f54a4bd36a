// Word fill and byte copy routines for the firmware's buffers. Words are
// 32-bit values in the host's byte order; buffers need no alignment.
#pragma once

#include <cstdint>

// Fills n div 4 words with value. Returns value (as a signed word), or the
// negative n - 4 when n < 4 and nothing is written.
std::int32_t FillWords(void *buffer, std::uint32_t value, int n);

// Zeroes n div 4 words. Returns 0, or n - 4 when n < 4.
std::int32_t ZeroWords(void *buffer, int n);

// Copies n bytes (the areas may overlap; a negative n copies nothing).
// Returns destination.
void *CopyBytes(void *destination, const void *source, int n);
