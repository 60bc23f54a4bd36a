// Small stateless helpers of the plot views: bit masks of checked curves,
// the number-format key of cached number texts, the default plot window,
// the rubber-band selection box and a saturating real-to-pixel conversion.
#pragma once

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class Cbitmap;

// Index 0..15 of the lowest set bit; 0 for an empty mask.
int LowestSetBitIndex(std::uint16_t mask);
int PopCount32(std::uint32_t word);
// Bit index of the n-th set bit from bit 0 (n = 0 the lowest), or fallback
// when the mask has fewer.
int NthSetBitIndex(std::uint32_t mask, int n, int fallback);

// (number format + 1) | 8 when the decimal mark is not "." | digits << 4:
// views compare its low byte with the one kept beside cached number texts.
int GetNumberFormatKey();

// X -10.406525665 .. 10.406525665 (radians) or -596.25 .. 596.25 (degrees),
// Y -10.9 .. 10.9; answers the angle mode.
int GetDefaultPlotWindow(TPlotWindow *out);

// 0 for an undefined or minus-infinite real, 65535 for plus infinity, else
// the real truncated to 0..65535.
std::uint16_t RealToUInt16Saturated(const TBcdReal &x);

// Pixels that a coordinate pair adds to its two numbers in the caption
// font (the text size, at most 3): " ", "(", ", " (comma, thin space), ")".
int CoordinatePairOverhead();

struct TPixelRect {
    int x0, y0, x1, y1;

    // Reordered so that x0 <= x1 and y0 <= y1.
    static void Normalise(TPixelRect *rect);
    // XORs the box (interior and edges, each pixel once) with 3176.
    void DrawSelectionBox(Cbitmap *window) const;
};
