// Painting the matrix editor: the title, the header with the variable's
// name and the column numbers, the grid, the rows that exist with their
// numbers and cells (a number cut to fit shows its last character faded),
// the cursor frame and the bottom line.
#include "Tamsk/home/lists_matrices/matrix_editor.h"

#include "Tamsk/home/lists_matrices/list_editor_paint.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>

namespace matedit {

namespace {

using namespace listview;

constexpr std::uint32_t kStringMatrices = 651;
constexpr int kCellCapacity = 128;
// How far the last character of a cut number fades towards the background.
constexpr int kCutFade = 30;

std::u16string Number(int n)
{
    std::u16string out;
    for (char c : std::to_string(n))
        out += char16_t(c);
    return out;
}

} // namespace

void CMatrixEdit::Paint()
{
    const int contentHeight = ContentHeight();
    const int rowHeight = RowHeight(), headerHeight = HeaderHeight(), font = RowFontIndex(fontSize);
    const int columnWidth = ColumnWidth(columnCountIndex);
    const std::uint16_t ink = ThemeColour(kThemeText);
    if (titleFn)
        DrawWindowTitle(this, titleFn(), nullptr, true);
    else
        DrawWindowTitleId(this, kStringMatrices, nullptr, true);
    // Until PopGeometry, coordinates count from below the title band; the bottom line is painted
    // after it, in window coordinates again.
    PushGeometry(width, contentHeight, x, y + EditorTitleHeight);
    PaintGrid(this, columnCountIndex, contentHeight);
    DrawText(EntryName(), 0, 0, TextOptions(RowNumberWidth - 1, 3, ink, HeaderColour(), text_option::kEllipsis));
    // The bound is inclusive because the index is one less than the count. With firstColumn 2,
    // index 3 and 5 columns, the headings are 3, 4 and 5 and the fourth place stays blank.
    for (int k = 0; k <= columnCountIndex && firstColumn + k < columns; ++k)
        DrawText(Number(firstColumn + k + 1).c_str(), RowNumberWidth + 1 + k * columnWidth, 0,
                 TextOptions(columnWidth - 3, 3, ink, HeaderColour()));

    const int fit = FitRows();
    // Painting also refreshes the row counts that OnKey uses for paging and for jumping to the
    // end. With 10 rows, firstRow 7 and room for 6, filledRows is 3; it is 0 once firstRow is past
    // the last row.
    visibleRows = fit;
    filledRows = std::clamp(rows - firstRow, 0, fit);
    const std::uint16_t faded = BlendRGB555(ink, TableColour(), kCutFade, 100);
    char16_t text[kCellCapacity];
    for (int j = 0; j < filledRows; ++j) {
        const int row = firstRow + j, top = headerHeight + j * rowHeight;
        DrawRowNumber(this, row + 1, top, font);
        for (int k = 0; k <= columnCountIndex && firstColumn + k < columns; ++k) {
            const int left = RowNumberWidth + 2 + k * columnWidth;
            const bool cut = FormatCell(row, firstColumn + k, text, kCellCapacity, columnWidth - 3, font, false);
            const int length = int(std::char_traits<char16_t>::length(text));
            if (!cut || length == 0) {
                DrawCellText(this, text, left, top, columnWidth - 3, font, ink);
                continue;
            }
            // The last character is saved before the terminator overwrites it. A cut "3.14159" is
            // drawn as "3.1415" in ink and then a faded "9".
            const char16_t last[2] = {text[length - 1], 0};
            text[length - 1] = 0;
            // DrawText returns where the text ended; the last character starts there and gets what
            // is left of the cell's width, never less than 0.
            const int after = DrawText(text, left, top, TextOptions(columnWidth - 3, font, ink, TableColour()));
            DrawText(last, after, top, TextOptions(std::max(left + columnWidth - 3 - after, 0), font, faded, TableColour()));
        }
    }
    // The frame follows the cursor's place in the window, so it also shows on an empty place
    // outside the value.
    FrameCell(this, RowNumberWidth + 1 + cursorColumn * columnWidth, headerHeight + cursorRow * rowHeight - 1,
              columnWidth - 1, rowHeight + 1);
    PopGeometry();
    char16_t whole[CellTextLimit + 1];
    // The cursor's cell is formatted again for the full window width, so the bottom line can show
    // digits that the column had to cut.
    FormatCell(CursorRowIndex(), CursorColumnIndex(), whole, CellTextLimit + 1, width - 4, font, false);
    PaintBottomLine(this, whole);
}

} // namespace matedit
