// Drawing pieces of the list and matrix editors' tables.
#pragma once

#include <cstdint>

class Cwindow;

namespace listview {

std::uint16_t HeaderColour();
std::uint16_t TableColour();
// The table area: background, header row, row-number column, the line under
// the header and the vertical grid lines.
void PaintGrid(Cwindow *window, int columnCountIndex, int contentHeight);
// One cell's text in a field, cut with an ellipsis.
void DrawCellText(Cwindow *window, const char16_t *text, int x, int y, int width, int font, std::uint16_t colour);
// The 1-based row number right-aligned in the row-number column.
void DrawRowNumber(Cwindow *window, int number, int y, int font);

} // namespace listview
