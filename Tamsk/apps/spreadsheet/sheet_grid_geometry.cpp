#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"

#include <algorithm>
#include <cstdio>

namespace spreadsheet {

TSheetGrid::TSheetGrid(TSheetAppData &sheet, int width, int height, int bottom)
    : m_sheet(sheet), m_width(width), m_height(height), m_bottom(bottom)
{
}

int TSheetGrid::HeaderFont() const
{
    if (m_sheet.whole.font != -1)
        return m_sheet.whole.font;
    return g_system ? static_cast<int>(g_system->settings.fontSize) : 2;
}

int TSheetGrid::HeaderHeight() const { return GetFontHeight(HeaderFont()); }

int TSheetGrid::ColumnWidth(int column) const { return std::max(m_sheet.ColumnWidth(column), 0); }

int TSheetGrid::RowHeight(int row) const
{
    return std::max(m_sheet.RowHeight(m_sheet.rowRecords.Find(row, 0, nullptr)), 0);
}

int TSheetGrid::RowSpan(int row) const
{
    const int h = RowHeight(row);
    return h == 0 ? 0 : h + 1;
}

int TSheetGrid::ColumnSpan(int column) const
{
    const int w = ColumnWidth(column);
    return w == 0 ? 0 : w + 1;
}

void TSheetGrid::RowLabel(int row, char16_t (&out)[12]) const
{
    const TSheetCell *record = m_sheet.rowRecords.Find(row, 0, nullptr);
    if (record && record->name[0]) {
        std::copy(std::begin(record->name), std::end(record->name), out);
        out[SheetNameUnits] = 0;
        return;
    }
    char digits[12];
    const int n = std::snprintf(digits, sizeof digits, "%d", row);
    for (int i = 0; i <= n && i < 12; ++i)
        out[i] = static_cast<char16_t>(digits[i]);
}

int TSheetGrid::RowHeaderWidth() const
{
    int widest = 0;
    int y = HeaderHeight() + m_sheet.yOffset + 1;
    for (int row = std::max(m_sheet.topRow, 1); row <= SheetRowCount && y < m_bottom; ++row) {
        if (RowHidden(row))
            continue;
        const TSheetCell *record = m_sheet.rowRecords.Find(row, 0, nullptr);
        const int font = record && record->font != -1 ? record->font + 1 : HeaderFont();
        char16_t label[12];
        RowLabel(row, label);
        int w = 0, top = 0;
        MeasureText(label, &w, &top, font, 0x7FFF, 127, false, false, false);
        widest = std::max(widest, w);
        y += RowSpan(row);
    }
    return widest + 1;
}

int TSheetGrid::RowAt(int y) const
{
    const int header = HeaderHeight();
    if (y <= header)
        return 0;
    int top = header + 1 + m_sheet.yOffset;
    int row = std::max(m_sheet.topRow, 1);
    for (; row < SheetRowCount; ++row) {
        top += RowSpan(row);
        if (y < top && !RowHidden(row))
            return row;
    }
    return SheetRowCount;
}

int TSheetGrid::ColumnAt(int x) const
{
    const int left = RowHeaderWidth();
    if (x <= left)
        return 0;
    int edge = left + 1 + m_sheet.xOffset;
    int column = std::max(m_sheet.leftColumn, 1);
    for (; column < SheetColumnCount; ++column) {
        edge += ColumnSpan(column);
        if (x < edge && !ColumnHidden(column))
            return column;
    }
    return SheetColumnCount;
}

int TSheetGrid::LastVisibleRow() const
{
    int y = HeaderHeight() + 1 + m_sheet.yOffset;
    int row = std::max(m_sheet.topRow, 1);
    int last = row;
    for (; row <= SheetRowCount; ++row) {
        if (RowHidden(row))
            continue;
        last = row;
        y += RowSpan(row);
        if (y >= m_bottom)
            return row;
    }
    return last;
}

int TSheetGrid::LastVisibleColumn() const
{
    int x = RowHeaderWidth() + 1 + m_sheet.xOffset;
    int column = std::max(m_sheet.leftColumn, 1);
    int last = column;
    for (; column <= SheetColumnCount; ++column) {
        if (ColumnHidden(column))
            continue;
        last = column;
        x += ColumnSpan(column);
        if (x >= m_width)
            return column;
    }
    return last;
}

void TSheetGrid::ScrollCursorIntoView()
{
    TSheetAppData &s = m_sheet;
    if (s.cursorColumn == s.leftColumn)
        s.xOffset = 0;
    else if (s.cursorColumn < s.leftColumn)
        s.leftColumn = std::max(s.cursorColumn, 1), s.xOffset = 0;
    if (s.cursorRow == s.topRow)
        s.yOffset = 0;
    else if (s.cursorRow < s.topRow)
        s.topRow = std::max(s.cursorRow, 1), s.yOffset = 0;

    if (s.cursorRow <= 1) {
        s.topRow = 1;
        s.yOffset = 0;
    } else {
        int space = m_bottom - HeaderHeight() - 1;
        for (int row = s.cursorRow; row >= 1; --row) {
            space -= RowSpan(row);
            if (space < 0) {
                if (row > s.topRow || (row == s.topRow && space < s.yOffset))
                    s.topRow = row, s.yOffset = space;
                break;
            }
        }
    }
    if (s.cursorColumn <= 1) {
        s.leftColumn = 1;
        s.xOffset = 0;
    } else {
        int space = m_width - RowHeaderWidth() - 1;
        for (int column = s.cursorColumn; column >= 1; --column) {
            space -= ColumnSpan(column);
            if (space < 0) {
                if (column > s.leftColumn || (column == s.leftColumn && space < s.xOffset))
                    s.leftColumn = column, s.xOffset = space;
                break;
            }
        }
    }
    if (s.selectionActive)
        s.ExtendSelection(s.cursorRow, s.cursorColumn);
}

int TSheetGrid::NextVisibleRow(int row, int direction) const
{
    for (int r = row + direction; r >= 1 && r <= SheetRowCount; r += direction)
        if (!RowHidden(r))
            return r;
    return direction < 0 ? 0 : row;
}

int TSheetGrid::NextVisibleColumn(int column, int direction) const
{
    for (int c = column + direction; c >= 1 && c <= SheetColumnCount; c += direction)
        if (!ColumnHidden(c))
            return c;
    return direction < 0 ? 0 : column;
}

bool TSheetGrid::Step(int rows, int columns)
{
    TSheetAppData &s = m_sheet;
    const int oldRow = s.cursorRow, oldColumn = s.cursorColumn;
    if (rows != 0 && !(rows < 0 && s.cursorRow == 0))
        s.cursorRow = NextVisibleRow(s.cursorRow, rows < 0 ? -1 : 1);
    if (columns != 0 && !(columns < 0 && s.cursorColumn == 0))
        s.cursorColumn = NextVisibleColumn(s.cursorColumn, columns < 0 ? -1 : 1);
    if (rows < 0 && s.cursorRow == s.topRow)
        s.yOffset = 0;
    if (columns < 0 && s.cursorColumn == s.leftColumn)
        s.xOffset = 0;
    ScrollCursorIntoView();
    return s.cursorRow != oldRow || s.cursorColumn != oldColumn;
}

void TSheetGrid::PageRows(int direction)
{
    TSheetAppData &s = m_sheet;
    const int space = m_bottom - HeaderHeight() - 1;
    if (direction < 0) {
        s.yOffset = 0;
        if (s.cursorRow != s.topRow) {
            s.cursorRow = s.topRow;
        } else {
            int left = space;
            while (s.cursorRow > 1 && left - RowSpan(s.cursorRow - 1) >= 0) {
                left -= RowSpan(s.cursorRow - 1);
                --s.cursorRow;
            }
        }
    } else {
        const int last = LastVisibleRow();
        if (s.cursorRow != last) {
            s.cursorRow = last;
        } else {
            int left = space;
            while (s.cursorRow < SheetRowCount && left - RowSpan(s.cursorRow) >= 0) {
                left -= RowSpan(s.cursorRow);
                ++s.cursorRow;
            }
        }
    }
    if (RowHidden(s.cursorRow) && s.cursorRow > 0)
        s.cursorRow = NextVisibleRow(s.cursorRow, -1) > 0 ? NextVisibleRow(s.cursorRow, -1) : NextVisibleRow(s.cursorRow, 1);
    ScrollCursorIntoView();
}

void TSheetGrid::PageColumns(int direction)
{
    TSheetAppData &s = m_sheet;
    const int space = m_width - RowHeaderWidth() - 1;
    if (direction < 0) {
        s.xOffset = 0;
        if (s.cursorColumn != s.leftColumn) {
            s.cursorColumn = s.leftColumn;
        } else {
            int left = space;
            while (s.cursorColumn > 1 && left - ColumnSpan(s.cursorColumn - 1) >= 0) {
                left -= ColumnSpan(s.cursorColumn - 1);
                --s.cursorColumn;
            }
        }
    } else {
        const int last = LastVisibleColumn();
        if (s.cursorColumn != last) {
            s.cursorColumn = last;
        } else {
            int left = space;
            while (s.cursorColumn < SheetColumnCount && left - ColumnSpan(s.cursorColumn) >= 0) {
                left -= ColumnSpan(s.cursorColumn);
                ++s.cursorColumn;
            }
        }
    }
    if (ColumnHidden(s.cursorColumn) && s.cursorColumn > 0)
        s.cursorColumn = NextVisibleColumn(s.cursorColumn, -1) > 0 ? NextVisibleColumn(s.cursorColumn, -1)
                                                                    : NextVisibleColumn(s.cursorColumn, 1);
    ScrollCursorIntoView();
}

namespace {

// One axis of ScrollBy: first line, its offset, the lines' spans, the space
// the lines are shown in and the last line.
template <class TSpan>
void ScrollAxis(std::int32_t &first, std::int32_t &offset, int delta, TSpan span, int area, int last)
{
    int off = offset + delta;
    int line = std::clamp<int>(first, 1, last);
    while (off > 0) {
        if (line == 1) {
            off = 0;
            break;
        }
        --line;
        off -= span(line);
    }
    while (off < 0 && line < last && -off >= span(line)) {
        off += span(line);
        ++line;
    }
    // The last line's far edge stays at the far edge of the area.
    int shown = off;
    for (int l = line; l <= last && shown < area; ++l)
        shown += span(l);
    if (shown < area) {
        int acc = 0;
        int l = last;
        for (; l > 1; --l) {
            if (acc + span(l) >= area)
                break;
            acc += span(l);
        }
        line = l;
        off = std::min(area - acc - span(l), 0);
    }
    first = line;
    offset = off;
}

} // namespace

void TSheetGrid::ScrollBy(int dx, int dy)
{
    // Rows first: the row-header width depends on the rows shown.
    ScrollAxis(m_sheet.topRow, m_sheet.yOffset, dy, [this](int r) { return RowSpan(r); },
               m_bottom - HeaderHeight() - 1, SheetRowCount);
    ScrollAxis(m_sheet.leftColumn, m_sheet.xOffset, dx, [this](int c) { return ColumnSpan(c); },
               m_width - RowHeaderWidth() - 1, SheetColumnCount);
}

} // namespace spreadsheet
