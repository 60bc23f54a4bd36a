// Painting the list editor: the title, the header with the lists' names,
// the grid, the row numbers, the items cut to their columns, the input box
// on the row after each list's last item, the cursor frame and the bottom
// line with the cursor cell's whole text.
#include "Tamsk/home/lists_matrices/list_editor.h"

#include "Tamsk/home/lists_matrices/list_editor_paint.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace listview {

namespace {

// Draws the whole list editor window from top to bottom: title, grid, row numbers, cells, cursor
// frame and bottom line. CListEdit::Paint first narrows the window's geometry to the area below
// the title, so the helpers work in coordinates that start at the header row, and restores it
// before the bottom line. The colour helpers ask the theme on each call, so a repaint picks up a
// changed theme. Cell texts come from CellText as heap strings that the painter frees after
// drawing.
constexpr std::uint32_t kPaintStringLists = 650;
constexpr int kArrowWidth = 7;

} // namespace

std::uint16_t HeaderColour() { return ThemeColour(kThemeLightGrey); }

std::uint16_t TableColour() { return ThemeColour(kThemeBackground); }

// The order matters: the table background covers the whole area first, then the header band and
// the row-number column go over it, and the lines come last so that no fill hides them.
void PaintGrid(Cwindow *window, int columnCountIndex, int contentHeight)
{
    const int headerHeight = HeaderHeight();
    const std::uint16_t header = HeaderColour(), table = TableColour(), line = ThemeColour(kThemeGrey);
    window->Rect(0, 0, window->width, contentHeight, table, table);
    window->Rect(0, 0, window->width, headerHeight, header, header);
    window->Rect(0, headerHeight, RowNumberWidth, contentHeight - headerHeight, header, header);
    window->HLine(0, window->width - 1, headerHeight - 1, line, 255);
    const int width = ColumnWidth(columnCountIndex);
    // columnCountIndex is one less than the number of columns, so index 2 draws three lines, each
    // at the left edge of its column.
    for (int k = 0; k <= columnCountIndex; ++k)
        window->VLine(RowNumberWidth + k * width, 0, contentHeight - 1, line, 255);
}

void DrawCellText(Cwindow *window, const char16_t *text, int x, int y, int width, int font, std::uint16_t colour)
{
    window->DrawText(text, x, y, TextOptions(std::max(width, 0), font, colour, TableColour(), text_option::kEllipsis));
}

void DrawDownArrow(Cwindow *window, int rightX, int headerHeight)
{
    const std::uint16_t colour = ThemeColour(IsDarkTheme() ? kThemeLightGrey : kThemeGrey);
    const int top = (headerHeight - kArrowWidth / 2) / 2;
    // Each line loses one pixel at both ends: with a width of 7 the four lines are 7, 5, 3 and 1
    // pixels long, ending in the tip.
    for (int k = 0; k <= kArrowWidth / 2; ++k)
        window->HLine(rightX - kArrowWidth + k, rightX - 1 - k, top + k, colour, 255);
}

void DrawRowNumber(Cwindow *window, int number, int y, int font)
{
    const std::u16string text = [number] {
        std::u16string out;
        for (char c : std::to_string(number))
            out += char16_t(c);
        return out;
    }();
    window->DrawText(text.c_str(), 2, y, TextOptions(RowNumberWidth - 4, font, ThemeColour(kThemeText), HeaderColour(),
                                                      text_option::kRight));
}

void CListEdit::Paint()
{
    const int contentHeight = ContentHeight();
    const int rowHeight = RowHeight(), headerHeight = HeaderHeight(), font = RowFontIndex(fontSize);
    const int columnWidth = ColumnWidth(columnCountIndex);
    const std::uint16_t ink = ThemeColour(kThemeText);
    DrawWindowTitleId(this, kPaintStringLists, nullptr, true);
    // Must be paired with PopGeometry below, since the bottom line is placed in the full window's
    // coordinates.
    PushGeometry(width, contentHeight, x, y + EditorTitleHeight);
    PaintGrid(this, columnCountIndex, contentHeight);
    const int fit = FitRows();
    // Kept in the editor because the saved view state carries it.
    visibleRows = fit;

    const int count = EntryCount();
    int longest = 0;
    for (int k = 0; k <= columnCountIndex && firstColumn + k < count; ++k)
        longest = std::max(longest, GetColumnLength(firstColumn + k));
    // Runs one past the longest visible list to number its input row as well: when the longest has
    // 3 items, the numbers 1 to 4 appear.
    for (int j = 0; j < fit && firstRow + j <= longest; ++j)
        DrawRowNumber(this, firstRow + j + 1, headerHeight + j * rowHeight, font);

    // Stops at the last existing list. With no lists this is -1 and the loop draws nothing.
    const int lastColumn = std::min(firstColumn + columnCountIndex, count - 1);
    for (int entry = firstColumn; entry <= lastColumn; ++entry) {
        const int k = entry - firstColumn;
        const int left = RowNumberWidth + k * columnWidth;
        DrawText(lists->entries[entry].name, left + 1, 0,
                 TextOptions(columnWidth - 3, 3, ink, HeaderColour(), text_option::kEllipsis));
        const int n = GetColumnLength(entry);
        for (int j = 0; j < fit; ++j) {
            const int item = firstRow + j, top = headerHeight + j * rowHeight;
            if (item < n) {
                char16_t *text = CellText(entry, item);
                DrawCellText(this, text, left + 2, top, columnWidth - 3, font, ink);
                std::free(text);
            } else if (item == n) {
                // The input box sits on the row just after the last item. An empty list gets it on
                // its first row.
                const std::uint16_t box = ThemeColour(kThemeUnfocusedSelection);
                Rect(left + 6, top + 4, columnWidth - 11, rowHeight - 9, ThemeColour(kThemeGrey), box);
            }
        }
        // The arrow tells of items below the view, not of the input row: with 8 rows from the top,
        // 9 items show it and 8 do not.
        if (n > firstRow + fit)
            DrawDownArrow(this, left + columnWidth - 2, headerHeight);
    }
    if (CursorEntry() < count)
        FrameCell(this, RowNumberWidth + 1 + cursorColumn * columnWidth, headerHeight + cursorRow * rowHeight - 1,
                  columnWidth - 1, rowHeight + 1);
    PopGeometry();
    // Stays null when the cursor stands on no list; freeing null is harmless.
    char16_t *text = CursorEntry() < count ? CellText(CursorEntry(), CursorItem()) : nullptr;
    PaintBottomLine(this, text);
    std::free(text);
}

} // namespace listview
