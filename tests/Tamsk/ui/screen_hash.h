// The golden fingerprint of a screen: FNV-1a over its RGB555 pixels, row by
// row, two bytes each (low byte first).
#pragma once

#include "tests/Tamsk/ui/ui_test_support.h"

#include <cstdint>

inline std::uint64_t ScreenFingerprint(const Cbitmap &root)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint16_t pixel : Snapshot(root))
        for (int i = 0; i < 2; ++i)
            h = (h ^ ((pixel >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return h;
}
