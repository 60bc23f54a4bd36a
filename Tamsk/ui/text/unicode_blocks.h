// The table of Unicode blocks of the Basic Multilingual Plane that the
// character chooser pages through, each with the UI string of its name, and
// the list of the blocks that the regular font covers.
#pragma once

#include <cstdint>
#include <vector>

struct TUnicodeBlock {
    std::uint16_t first;    // inclusive
    std::uint16_t last;     // inclusive
    std::uint32_t name;     // UI string id
};

constexpr int kUnicodeBlockCount = 164;

// The whole table, in code order.
const TUnicodeBlock *UnicodeBlocks();
// The block holding a code; null below U+0020.
const TUnicodeBlock *FindUnicodeBlock(char16_t code);
// The blocks in which the regular face maps at least one character, in table order.
std::vector<const TUnicodeBlock *> ListCoveredBlocks();
