// Font quantities that layout and drawing of equation-writer nodes share:
// the font size a tree uses, the line height and text baseline of that size,
// character advances and text widths in the regular bank.
#pragma once

#include <cstdint>

struct TEqwTreeSettings;

struct TEqwMetrics {
    int size = 1;      // font size index 0-7
    int lineHeight = 0;
    int textBaseline = 9;

    // The tree's font size, or the calculator's text size when it is -1.
    explicit TEqwMetrics(const TEqwTreeSettings &settings);
    explicit TEqwMetrics(int sizeIndex);

    int Advance(char16_t character) const;
    // Width of count characters (-1: up to the NUL).
    int Width(const char16_t *text, int count = -1) const;
};

// The text an empty slot's mark shows (1 filled box, 2 empty box, 3 and 4
// plus-minus, 5 plus, 6 minus); "" for no mark.
const char16_t *EqwMarkText(int mark);

// The baseline of a single text line in a size: 6 for size 2, 8 for size 3,
// 9 for the others.
int EqwTextBaseline(int sizeIndex);
