// Runs of one colour in a row of 16-bit pixels: the inner loop of the solid
// fills. Long runs take eight pixels a store, short ones four, and the last
// store of a run may overlap the one before it, so no run ends in a pixel loop.
#pragma once

#include <cstdint>
#include <cstring>

inline void FillPixelRun(std::uint16_t *p, int count, std::uint16_t colour)
{
    using TEightPixels = std::uint16_t __attribute__((vector_size(16)));
    if (count >= 8) {
        const TEightPixels eight = TEightPixels{} + colour;
        const int last = count - 8;
        for (int i = 0; i < last; i += 8)
            std::memcpy(p + i, &eight, sizeof eight);
        std::memcpy(p + last, &eight, sizeof eight);
    } else if (count >= 4) {
        const std::uint64_t four = std::uint64_t(colour) * 0x0001000100010001ull;
        std::memcpy(p, &four, sizeof four);
        std::memcpy(p + count - 4, &four, sizeof four);
    } else {
        for (int i = 0; i < count; ++i)
            p[i] = colour;
    }
}
