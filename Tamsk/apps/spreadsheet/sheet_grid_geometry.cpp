/*
 * Turns the scroll position and line sizes of a sheet into pixel positions and back, and moves the
 * cursor and the view by steps, pages or pixels. Rows and columns share one set of routines: an
 * axis table names the sheet fields, header size, far end and span functions of one direction
 * through member pointers, and the public row and column methods pick the table. Results go
 * straight into the sheet. The row header's width is measured from the rows shown, so rows must be
 * settled before columns are measured. Steps and page moves both finish by scrolling the cursor
 * into view.
 */
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace spreadsheet {

// The cursor, first cell and pixel offset of one axis in the sheet, with
// the grid's measures along it: the header's size and where the cells end.
struct TSheetGrid::TAxis {
    // Lines count from 1, and a cursor of 0 stands on the header. Scrolling leaves the offset at
    // zero or below: -5 means the first line's nearest five pixels lie hidden behind the header.
    std::int32_t TSheetAppData::*cursor;
    std::int32_t TSheetAppData::*first;
    std::int32_t TSheetAppData::*offset;
    int count;
    int (TSheetGrid::*header)() const;
    // A member pointer rather than a value, because the end differs from grid to grid while the
    // two axis tables are shared constants.
    int TSheetGrid::*end;
    int (TSheetGrid::*span)(int) const;
    bool (TSheetGrid::*hidden)(int) const;
    int (TSheetGrid::*nextVisible)(int, int) const;
};

const TSheetGrid::TAxis TSheetGrid::kRows{&TSheetAppData::cursorRow, &TSheetAppData::topRow,
                                          &TSheetAppData::yOffset,   SheetRowCount,
                                          &TSheetGrid::HeaderHeight, &TSheetGrid::m_bottom,
                                          &TSheetGrid::RowSpan,      &TSheetGrid::RowHidden,
                                          &TSheetGrid::NextVisibleRow};
const TSheetGrid::TAxis TSheetGrid::kColumns{&TSheetAppData::cursorColumn, &TSheetAppData::leftColumn,
                                             &TSheetAppData::xOffset,      SheetColumnCount,
                                             &TSheetGrid::RowHeaderWidth,  &TSheetGrid::m_width,
                                             &TSheetGrid::ColumnSpan,      &TSheetGrid::ColumnHidden,
                                             &TSheetGrid::NextVisibleColumn};

TSheetGrid::TSheetGrid(TSheetAppData &sheet, int width, int height, int bottom)
    : m_sheet(sheet), m_width(width), m_height(height), m_bottom(bottom)
{
}

int TSheetGrid::HeaderFont() const
{
    // A font of -1 means the sheet sets none. Without a system object the index falls back to 2.
    if (m_sheet.whole.font != -1)
        return m_sheet.whole.font;
    return g_system ? static_cast<int>(g_system->settings.fontSize) : 2;
}

int TSheetGrid::HeaderHeight() const { return GetFontHeight(HeaderFont()); }

int TSheetGrid::ColumnWidth(int column) const { return std::max(m_sheet.ColumnWidth(column), 0); }

int TSheetGrid::RowHeight(int row) const
{
    // A row's record is kept under column 0. A negative height becomes 0, which makes the row
    // count as hidden.
    return std::max(m_sheet.RowHeight(m_sheet.rowRecords.Find(row, 0, nullptr)), 0);
}

// A shown row takes one pixel more than its height, for the grid line below it: height 19 gives
// 20. A hidden row has no line either, so adding its span to a running edge changes nothing.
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
        // The name is copied as a whole array that may be filled to its last unit, so the
        // terminator is written behind it.
        out[SheetNameUnits] = 0;
        return;
    }
    char digits[12];
    const int n = std::snprintf(digits, sizeof digits, "%d", row);
    // The loop includes index n to take the terminating zero along: row 12 gives n = 2 and copies
    // three units.
    for (int i = 0; i <= n && i < 12; ++i)
        out[i] = static_cast<char16_t>(digits[i]);
}

int TSheetGrid::RowHeaderWidth() const
{
    int widest = 0;
    // Walks from the scrolled first row down to the bottom, as painting does, so the result can
    // change whenever the top row or its offset changes.
    int y = HeaderHeight() + m_sheet.yOffset + 1;
    for (int row = std::max(m_sheet.topRow, 1); row <= SheetRowCount && y < m_bottom; ++row) {
        if (RowHidden(row))
            continue;
        const TSheetCell *record = m_sheet.rowRecords.Find(row, 0, nullptr);
        // A font of -1 in the record means none of its own; otherwise the stored number is one
        // below the index that the text functions take.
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



// Adds up spans from the first line until the far edge passes the position. With header 12, offset
// -5 and spans of 20, row 1 ends at 12 + 1 - 5 + 20 = 28, so y = 27 gives row 1 and y = 28 gives
// row 2.
int TSheetGrid::At(const TAxis &axis, int position) const
{
    const int header = (this->*axis.header)();
    if (position <= header)
        return 0;
    int edge = header + 1 + m_sheet.*axis.offset;
    int at = std::max(m_sheet.*axis.first, 1);
    for (; at < axis.count; ++at) {
        edge += (this->*axis.span)(at);
        if (position < edge && !(this->*axis.hidden)(at))
            return at;
    }
    // The last line is not tested: a position beyond the other lines, even in the blank area
    // behind the sheet, gives the last line.
    return axis.count;
}

int TSheetGrid::RowAt(int y) const { return At(kRows, y); }

int TSheetGrid::ColumnAt(int x) const { return At(kColumns, x); }

int TSheetGrid::LastVisible(const TAxis &axis) const
{
    int edge = (this->*axis.header)() + 1 + m_sheet.*axis.offset;
    int at = std::max(m_sheet.*axis.first, 1);
    int last = at;
    for (; at <= axis.count; ++at) {
        if ((this->*axis.hidden)(at))
            continue;
        last = at;
        edge += (this->*axis.span)(at);
        if (edge >= this->*axis.end)
            return at;
    }
    // The lines ran out before the end of the view, so the answer is the last one that is not
    // hidden, or the first line if all from there on are.
    return last;
}

int TSheetGrid::LastVisibleRow() const { return LastVisible(kRows); }

int TSheetGrid::LastVisibleColumn() const { return LastVisible(kColumns); }

// The extra 1 is the line drawn between the header and the cells.
int TSheetGrid::Space(const TAxis &axis) const { return this->*axis.end - (this->*axis.header)() - 1; }

void TSheetGrid::ScrollIntoView(const TAxis &axis)
{
    std::int32_t &first = m_sheet.*axis.first, &offset = m_sheet.*axis.offset;
    const int cursor = m_sheet.*axis.cursor;
    if (cursor <= 1) {
        first = 1;
        offset = 0;
        return;
    }
    int space = Space(axis);
    for (int at = cursor; at >= 1; --at) {
        space -= (this->*axis.span)(at);
        if (space < 0) {
            // The view is changed only if this moves it further along; otherwise the cursor's far
            // edge is already inside. A cursor before the first line must have been dealt with by
            // the caller.
            if (at > first || (at == first && space < offset))
                first = at, offset = space;
            break;
        }
    }
}

// First brings a cursor at or before the first line to the near edge, then lets ScrollIntoView
// handle the far edge. An active selection is extended to the cursor at the end, so callers that
// move the cursor need not do it.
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

    // The row header's width follows the rows shown.
    ScrollIntoView(kRows);
    ScrollIntoView(kColumns);
    if (s.selectionActive)
        s.ExtendSelection(s.cursorRow, s.cursorColumn);
}

// The direction must be -1 or 1. With no visible row left, going up ends on the header, row 0,
// while going down stays on the given row.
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

// Only the signs of the arguments count: Step(5, 0) moves one visible row. At the last visible row
// a step down leaves the cursor in place and gives false.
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

void TSheetGrid::Page(const TAxis &axis, int direction)
{
    const int space = Space(axis);
    std::int32_t &cursor = m_sheet.*axis.cursor;
    auto span = [&](int at) { return (this->*axis.span)(at); };
    if (direction < 0) {
        m_sheet.*axis.offset = 0;
        if (cursor != m_sheet.*axis.first) {
            cursor = m_sheet.*axis.first;
        } else {
            int left = space;
            while (cursor > 1 && left - span(cursor - 1) >= 0) {
                left -= span(cursor - 1);
                --cursor;
            }
        }
    } else {
        // The offset is left alone here, since the last visible line depends on it.
        const int last = LastVisible(axis);
        if (cursor != last) {
            cursor = last;
        } else {
            int left = space;
            while (cursor < axis.count && left - span(cursor) >= 0) {
                left -= span(cursor);
                ++cursor;
            }
        }
    }
    if ((this->*axis.hidden)(cursor) && cursor > 0) {
        const int before = (this->*axis.nextVisible)(cursor, -1);
        cursor = before > 0 ? before : (this->*axis.nextVisible)(cursor, 1);
    }
    ScrollCursorIntoView();
}

void TSheetGrid::PageRows(int direction) { Page(kRows, direction); }

void TSheetGrid::PageColumns(int direction) { Page(kColumns, direction); }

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
    // The sum stops as soon as the area is filled, so this does not run through the whole sheet.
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
        // With area 90 and spans of 20, four lines take 80 and the fifth from the end gets offset
        // 90 - 80 - 20 = -10. If all lines together are smaller than the area, the minimum keeps
        // them at the header with offset 0.
        off = std::min(area - acc - span(l), 0);
    }
    first = line;
    offset = off;
}

} // namespace

// Moves the view alone: the cursor keeps its cell and may end up outside the part shown.
void TSheetGrid::ScrollBy(int dx, int dy)
{
    // Rows first: the row-header width depends on the rows shown.
    ScrollAxis(m_sheet.topRow, m_sheet.yOffset, dy, [this](int r) { return RowSpan(r); },
               m_bottom - HeaderHeight() - 1, SheetRowCount);
    ScrollAxis(m_sheet.leftColumn, m_sheet.xOffset, dx, [this](int c) { return ColumnSpan(c); },
               m_width - RowHeaderWidth() - 1, SheetColumnCount);
}

} // namespace spreadsheet
