// Lists whose rows are painted by handlers (the memory lists and the list
// catalog): one text entry stands for every row, and each row after the
// first has a separator line along its top.
#pragma once

#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>

class Cwindow;

// The entry every row of such a list shows.
TChooseItem PaintedRowItem(TChooseTextFn text, const TChooseHandlers *handlers);

// A row's colours and the top of its line of text in the system text size.
struct TPaintedRow {
    std::uint16_t back, ink;
    int font, top;
};
// Fills the row in the selection colour when it is selected, else in the
// background colour, and answers how to write on it.
TPaintedRow FillPaintedRow(Cwindow *window, int x, int y, int width, int height, int drawFlags);

// The separator line along the top of a row after the first.
void DrawRowSeparator(Cwindow *window, int row, int x, int y, int width);
