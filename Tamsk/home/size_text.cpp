/*
 * Turns a byte count into a short ASCII size text and widens it to char16_t, cutting it to fit the
 * caller's buffer with its terminator.
 */
#include "Tamsk/home/size_text.h"

#include <cstdio>

void FormatKilobytesRounded(std::uint32_t bytes, char16_t *out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    char text[16];
    if (bytes > 128 && bytes < 512)
        std::snprintf(text, sizeof text, "<1KB");
    else
        std::snprintf(text, sizeof text, "%luKB", static_cast<unsigned long>((std::uint64_t(bytes) + 512) / 1024));
    int n = 0;
    for (; text[n] && n < capacity - 1; ++n)
        out[n] = char16_t(text[n]);
    out[n] = 0;
}
