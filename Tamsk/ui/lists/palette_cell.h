// The palette cell of colour grids: the last cell of a colour chooser shows
// a small picture of all hues instead of one colour. Outside a choose box
// (a form showing the current choice) it draws as a plain colour swatch.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/lists/choose_item.h"

constexpr int kPaletteImageSize = 29;

bool DrawPaletteCell(const TChooseItem *entry, Cwindow *window, int x, int y, int width,
                     int height, int drawFlags, int row);
extern const TChooseHandlers PaletteCellHandlers;

// The 29 x 29 picture: hues left to right, near white at the top to black at the bottom.
const TBitmap *PaletteImage();
