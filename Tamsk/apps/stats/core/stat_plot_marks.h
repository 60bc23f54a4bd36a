// The scatter marks of the statistics plots (3 x 3 pixels, seven shapes in a
// light and a dark set) and the autoscale box that the statistics apps fill
// with their data.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class Cbitmap;

inline constexpr int StatMarkCount = 7;

// Pixel (row, column) of mark m (0..6) in the dark or the light set.
std::uint16_t StatMarkPixel(int mark, bool dark, int row, int column);
// Whether the current system shows the dark theme.
bool StatMarksDark();
// The mark with its centre on (x, y), all nine pixels opaque.
void DrawStatMark(Cbitmap &bitmap, int mark, bool dark, int x, int y);

// x and y ranges of the autoscaler; a new box holds nothing.
struct TBoundingBox {
    TBcdReal xMin, xMax, yMin, yMax;

    TBoundingBox();
    // Nothing happens when a coordinate is undefined.
    void AddPoint(const TBcdReal &x, const TBcdReal &y);
    void AddPoint(TCompactReal x, TCompactReal y);
    // Each range widened by a thirtieth of its width at both ends: y first
    // (the ends added at the x maximum), then x (at the y maximum).
    void AddMargins();
};
