/*
 * Fills, clears and copies buffers whose size n is given in bytes. The word routines leave a tail
 * of one to three bytes untouched: n = 10 writes 8 bytes.
 */
#include "Tamsk/toolboxes/word_fill.h"

#include <cstring>

std::int32_t FillWords(void *buffer, std::uint32_t value, int n)
{
    if (n < 4)
        return n - 4;
    auto *bytes = static_cast<unsigned char *>(buffer);
    const int words = n / 4;
    // memcpy stores the word without requiring an aligned address.
    for (int i = 0; i < words; ++i)
        std::memcpy(bytes + 4 * i, &value, 4);
    return static_cast<std::int32_t>(value);
}

std::int32_t ZeroWords(void *buffer, int n)
{
    if (n < 4)
        return n - 4;
    std::memset(buffer, 0, static_cast<std::size_t>(n / 4) * 4);
    return 0;
}

void *CopyBytes(void *destination, const void *source, int n)
{
    if (n > 0)
        std::memmove(destination, source, static_cast<std::size_t>(n));
    return destination;
}
