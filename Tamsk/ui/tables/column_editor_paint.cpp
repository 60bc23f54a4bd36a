// Painting the column editor: the corner, the row numbers, the columns with
// their names and cells (the append box where the next value goes), the
// double frame of the current cell, the status row and the title bar.
#include "Tamsk/ui/tables/column_editor.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

// The first of these prompts shows while the row numbers hold the cursor, the second while the
// cursor is on a cell without a value.
constexpr std::uint32_t kStringEnterRow = 540, kStringEnterValue = 539;
constexpr int kPaintTitle = 20;

// Draws two nested one-pixel outlines. Their far edges stop short of the full size: a frame 10
// wide at x 0 runs from 0 to 8 outside and 1 to 7 inside, which leaves the last pixel column to
// the grid line.
void DoubleFrame(Cwindow *window, int x, int y, int w, int h, std::uint16_t colour)
{
    for (int inset = 0; inset < 2; ++inset) {
        const int x0 = x + inset, y0 = y + inset, x1 = x + w - 2 - inset, y1 = y + h - 2 - inset;
        // A rectangle too small for an outline ends the drawing, so no line gets reversed ends.
        if (x1 < x0 || y1 < y0)
            return;
        window->HLine(x0, x1, y0, colour, 255);
        window->HLine(x0, x1, y1, colour, 255);
        window->VLine(x0, y0, y1, colour, 255);
        window->VLine(x1, y0, y1, colour, 255);
    }
}

// Writes up to four decimal digits without leading zeros. For 205 the divisor 1000 is skipped,
// then 100, 10 and 1 give 2, 0 and 5; the d == 1 test lets 0 come out as one digit.
void RowNumberText(int n, char16_t (&out)[8])
{
    int k = 0;
    for (int d = 1000; d >= 1; d /= 10)
        if (n >= d || d == 1)
            out[k++] = char16_t(u'0' + n / d % 10);
    out[k] = 0;
}

} // namespace

void CStatEditor::Paint()
{
    if (!record)
        return;
    Layout();
    const int f = FontSize();
    const int rh = rowHeight;
    const int dataTop = kPaintTitle + rh;
    const int dataHeight = 197 - 2 * GetFontHeight(f);
    const std::uint16_t ink = ThemeColour(kThemeText), popup = ThemeColour(kThemePopupBackground),
                        back = ThemeColour(kThemeBackground), select = ThemeColour(kThemeSelection),
                        grey = ThemeColour(kThemeGrey), separator = ThemeColour(kThemeSeparator);
    const int current = record->currentColumn, row = record->currentRow;
    Rect(0, kPaintTitle, width, height - kPaintTitle, back, back);

    // Corner.
    Rect(0, kPaintTitle, rowNumberWidth, rh, popup, popup);
    HLine(0, rowNumberWidth - 1, kPaintTitle + rh - 1, ink, 255);
    VLine(rowNumberWidth - 1, kPaintTitle, kPaintTitle + rh - 1, ink, 255);

    // Row numbers.
    PushGeometry(rowNumberWidth, dataHeight, x, y + dataTop);
    for (int r = firstRow; r <= lastRow; ++r) {
        // Relative to the pushed geometry: with rows 16 high and vScroll 20, row 1 starts at -4,
        // partly above the data area.
        const int ry = r * rh - vScroll;
        Rect(0, ry, rowNumberWidth - 1, rh, popup, popup);
        char16_t digits[8];
        RowNumberText(r + 1, digits);
        DrawText(digits, 1, ry, TextOptions(rowNumberWidth - 2, f, ink, popup));
        HLine(0, rowNumberWidth - 2, ry + rh - 1, grey, 255);
        // A negative current column means the cursor is on the row numbers. Passing rh + 1 puts
        // the frame's bottom edge on the row's grid line.
        if (current < 0 && r == row)
            DoubleFrame(this, 0, ry, rowNumberWidth - 1, rh + 1, ink);
    }
    VLine(rowNumberWidth - 1, 0, dataHeight - 1, ink, 255);
    PopGeometry();

    // Columns.
    const int span = width - rowNumberWidth;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const int cx = c * columnWidth - hScroll;
        char16_t name[32];
        ColumnName(c, name, 32);
        PushGeometry(span, rh, x + rowNumberWidth, y + kPaintTitle);
        Rect(cx, 0, columnWidth, rh, popup, popup);
        VLine(cx + columnWidth - 1, 0, rh - 1, grey, 255);
        HLine(cx, cx + columnWidth - 1, rh - 1, ink, 255);
        DrawText(name, cx + 1, 0, TextOptions(std::max(columnWidth - 2, 1), f, ink, popup, text_option::kCentre));
        PopGeometry();

        // Header and cells use separate geometries with the same horizontal origin, so cx serves
        // both.
        PushGeometry(span, dataHeight, x + rowNumberWidth, y + dataTop);
        const int count = ColumnCountOf(c);
        for (int r = firstRow; r <= lastRow; ++r) {
            const int ry = r * rh - vScroll;
            Rect(cx, ry, columnWidth, rh, back, back);
            VLine(cx + columnWidth - 1, ry, ry + rh - 1, grey, 255);
            HLine(cx, cx + columnWidth - 1, ry + rh - 1, separator, 255);
            // The row just past the last value gets the append box, and rows further down stay
            // blank. In a column 60 wide the box covers 4 to 54, four pixels short of the grid
            // line at 59.
            if (r == count) {
                Rect(cx + 4, ry + 4, std::max(columnWidth - 9, 1), std::max(rh - 9, 1), select, select);
            } else if (r < count) {
                char16_t text[FormatRealBufferSize];
                FormatCell(text, c, r, columnWidth - 2, f, false, true);
                DrawText(text, cx + 2, ry, TextOptions(std::max(columnWidth - 4, 1), f, ink, back));
            }
            if (c == current && r == row)
                DoubleFrame(this, cx, ry, columnWidth, rh + 1, ink);
        }
        PopGeometry();
    }

    // Status row, unless an edit is open.
    CCommandLine *line = SystemCommandLine();
    // An entry line that was opened from another window does not suppress the status row.
    const bool editing = line && !line->IsHidden() && line->previousFocus == this;
    if (!editing) {
        // Separator and status text share the last rh pixels: height 240 with rh 16 puts the line
        // at 224 and the text area at 225 to 239.
        const int sy = height - (rh - 1);
        HLine(0, width - 1, sy - 1, ink, 255);
        Rect(0, sy, width, rh - 1, back, back);
        char16_t text[FormatRealBufferSize] = {};
        const char16_t *shown = text;
        if (current < 0)
            shown = UiString(kStringEnterRow);
        else if (row < 0 || row >= ColumnCountOf(current))
            shown = UiString(kStringEnterValue);
        else
            FormatCell(text, current, row, 0, f, true, false);
        DrawText(shown, 2, sy, TextOptions(width - 4, f, ink, back, text_option::kEllipsis));
    }

    char16_t title[40] = {};
    const std::uint32_t id = titleId          ? titleId
                             : UiServices().currentViewTitle ? UiServices().currentViewTitle()
                                                             : 0;
    const char16_t *text = FormatViewTitle(this, id, title, 40);
    DrawWindowTitle(this, text ? text : u"", nullptr, true);
}

void CStatEditor::Refresh() { DrawTitleStatus(this); }
