// Textbook cells: a value whose format asks for textbook display and that is
// a matrix, a list or an expression is laid out by the equation writer, the
// way the rest of the system shows textbook results, and drawn aligned in
// its cell. Drawing and the fit-to-content size both use this layout.
#pragma once

#include <cstdint>
#include <memory>

class CEqw5Tree;
class Cwindow;
struct TSheetCell;
struct TVexaObj;

namespace spreadsheet {

// Whether the value is drawn two-dimensionally in the effective format.
bool IsTextbookValue(const TVexaObj *value, const TSheetCell &format);

struct TEqwTreeDeleter {
    void operator()(CEqw5Tree *tree) const;
};
using TTextbookTree = std::unique_ptr<CEqw5Tree, TEqwTreeDeleter>;

// The value laid out in the format's number format and digits at the font
// size index; null when it cannot be built.
TTextbookTree NewTextbookTree(const TVexaObj *value, const TSheetCell &format, int font);

// Draws the tree in the box (alignments 1 left/top, 2 centre, 3
// right/bottom; anything else left/top), clipped to the box.
void DrawTextbookTree(Cwindow *window, CEqw5Tree &tree, int x, int y, int width, int height, int horizontal,
                      int vertical, std::uint16_t colour, std::uint16_t background);

} // namespace spreadsheet
