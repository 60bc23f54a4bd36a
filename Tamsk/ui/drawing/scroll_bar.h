// The vertical scroll bar of the firmware's lists, forms, choose boxes and
// the terminal: 5 pixels wide, two outer lines, a track and a thumb whose
// length and offset show which rows of a list are visible.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

constexpr int kScrollBarWidth = 5;
constexpr int kMinThumbLength = 15;

// The numbers behind a scroll bar: rows in all, the first shown, rows shown.
struct TScrollNumbers {
    int total = 0;
    int first = 0;
    int visible = 0;
};

// The thumb's place in a bar of a height: its offset from the top and its
// length, caps included.
struct TThumb {
    int offset;
    int length;
};
TThumb ThumbOf(int height, const TScrollNumbers &numbers);

// Draws the bar with its lines in `colour`; false (nothing drawn) when every
// row is visible. A first row outside the list fills the bar with the colour.
bool DrawScrollBar(Cbitmap *bitmap, int x, int y, int height, int total, int first, int visible,
                   std::uint16_t colour);
// The bar along a window's left edge, over its height, in the theme background.
bool DrawWindowScrollBar(Cwindow *window, const TScrollNumbers &numbers);
