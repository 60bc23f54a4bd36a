/*
 * Turns a matrix, list or expression into an equation writer tree and draws it inside a cell's
 * box. Building formats the value and lays the tree out, so drawing can read its width and height
 * straight away to align it. The tree belongs to the returned pointer, which frees it through the
 * deleter defined here, where the tree's full type is known.
 */
#include "Tamsk/apps/spreadsheet/sheet_textbook.h"

#include "Tamsk/apps/spreadsheet/sheet_cell.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/window.h"

#include <algorithm>
#include <new>

namespace spreadsheet {

namespace {

constexpr int kTextbookOn = 1;
constexpr int kTextbookEntryMode = 0;   // the equation writer's two-dimensional form

// A box's offset for an alignment: 2 centres, 3 puts the content at the far
// edge, anything else at the near edge.
int Offset(int room, int size, int alignment)
{
    // With room 100 and size 40, centring gives 30 and the far edge gives 60. Content larger than
    // the room gives a negative offset, which the caller has to handle.
    if (alignment == 2)
        return (room - size) / 2;
    if (alignment == 3)
        return room - size;
    return 0;
}

} // namespace

void TEqwTreeDeleter::operator()(CEqw5Tree *tree) const { delete tree; }

bool IsTextbookValue(const TVexaObj *value, const TSheetCell &format)
{
    if (!value || format.FlagField(SheetTextbookShift) != kTextbookOn)
        return false;
    return IsObjectOfType(value, ObjMatrix) || IsObjectOfType(value, ObjList) || IsObjectOfType(value, ObjCall);
}

TTextbookTree NewTextbookTree(const TVexaObj *value, const TSheetCell &format, int font)
{
    TEqwTreeSettings settings = EqwDisplaySettings();
    settings.entryMode = kTextbookEntryMode;
    // The limited size is used for both the tree and the print data below, so the two agree even
    // when the font index passed in is out of range.
    settings.fontSize = std::clamp(font, 0, 7);
    TTextbookTree tree(new (std::nothrow) CEqw5Tree(settings, u""));
    if (!tree)
        return nullptr;
    CCalcPrintData print(UnlimitedWidth, settings.fontSize, false, false, false);
    print.SetFormat(std::clamp<int>(format.numberFormat, 0, 5));
    print.SetDigits(std::clamp<int>(format.digits, 0, 11));
    tree->SetFormatted(value, &print, 0);
    // An empty tree is treated like a failed allocation: the smart pointer deletes it and the
    // caller gets null.
    if (tree->IsEmpty())
        return nullptr;
    tree->Layout(g_desktop);
    return tree;
}

void DrawTextbookTree(Cwindow *window, CEqw5Tree &tree, int x, int y, int width, int height, int horizontal,
                      int vertical, std::uint16_t colour, std::uint16_t background)
{
    if (!window || width <= 0 || height <= 0)
        return;
    // Content wider or taller than the cell starts at its near edge.
    const int dx = std::max(Offset(width, tree.GetWidth(), horizontal), 0);
    // Centring content 50 high in a box of 20 would give -15 and cut off its top; the lower limit
    // of 0 keeps the start visible and clips only the end.
    const int dy = std::max(Offset(height, tree.GetHeight(), vertical), 0);
    tree.DrawClipped(window, x + dx, y + dy, x, y, x + width, y + height, colour, background);
}

} // namespace spreadsheet
