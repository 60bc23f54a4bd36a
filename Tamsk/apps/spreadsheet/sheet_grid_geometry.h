// The geometry of the grid view over a sheet: header sizes, which row or
// column lies under a point, the last visible row and column, scrolling the
// cursor into view, cursor steps, page moves and pixel scrolling. The view
// keeps no state of its own: top row, left column, their pixel offsets and
// the cursor live in the sheet. Hidden rows and columns (size 0) take no
// space and are never stepped onto.
#pragma once

struct TSheetAppData;
struct TSheetCell;

namespace spreadsheet {

class TSheetGrid {
public:
    // width and height of the view; bottom is where the cells end (above
    // the status line when it shows).
    TSheetGrid(TSheetAppData &sheet, int width, int height, int bottom);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bottom() const { return m_bottom; }

    // The font index of headers and of labels of rows without their own
    // font: the whole-sheet font attribute, else the system font size.
    int HeaderFont() const;
    int HeaderHeight() const;
    // The widest label of the visible rows, each in its own font, plus 1.
    int RowHeaderWidth() const;
    int ColumnWidth(int column) const;
    int RowHeight(int row) const;
    bool RowHidden(int row) const { return RowHeight(row) == 0; }
    bool ColumnHidden(int column) const { return ColumnWidth(column) == 0; }
    // The label of a row: its name, else its number.
    void RowLabel(int row, char16_t (&out)[12]) const;

    // 0 on the header, else the row (column) whose span holds the point.
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    // The first row (column) whose far edge reaches the grid bottom
    // (window's right edge).
    int LastVisibleRow() const;
    int LastVisibleColumn() const;

    void ScrollCursorIntoView();
    // One step (-1 or 1 rows and columns); answers whether the cursor moved
    // onto a visible row or column.
    bool Step(int rows, int columns);
    // Page moves: up (-1) or down (1) in rows, or left and right in columns.
    void PageRows(int direction);
    void PageColumns(int direction);
    // Scrolls the view by pixels (the content follows the pointer).
    void ScrollBy(int dx, int dy);

private:
    int RowSpan(int row) const;
    int ColumnSpan(int column) const;
    int NextVisibleRow(int row, int direction) const;
    int NextVisibleColumn(int column, int direction) const;
    // The rows or the columns: RowAt and ColumnAt, LastVisibleRow and
    // LastVisibleColumn, the cursor's row (column) scrolled into view and
    // the page moves, along them.
    struct TAxis;
    static const TAxis kRows, kColumns;
    // The pixels the cells have along the axis.
    int Space(const TAxis &axis) const;
    int At(const TAxis &axis, int position) const;
    int LastVisible(const TAxis &axis) const;
    void ScrollIntoView(const TAxis &axis);
    void Page(const TAxis &axis, int direction);

    TSheetAppData &m_sheet;
    int m_width;
    int m_height;
    int m_bottom;
};

} // namespace spreadsheet
