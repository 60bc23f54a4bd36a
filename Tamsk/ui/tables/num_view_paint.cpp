// Painting the numeric view: grid, header, rows of cells (x values and the
// function values computed in one evaluation context per paint), the bottom
// line and the title bar; and the same walk without drawing, which gives the
// selected cell's text to copying.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstring>

using namespace num_view_flag;

namespace {

// Draws the numeric view, whole or limited to a block of cells, and yields the bottom line's text
// for copying. PaintRows does both in one walk: a text buffer makes it skip the drawing, and an
// area makes it skip cells outside and leave grid, header and title alone. Each row first gets its
// x values from the list or from RowValue, and its function cells are computed from the first of
// them. A single evaluation context is shared by the whole walk, so one failure marks the function
// cells that follow.
constexpr char16_t kFailedMark[] = u"\u21AF";
constexpr int kNameRoom = 64;

// A null text gives an empty string and a long one is cut. The terminator is written in any case,
// so room must be at least 1.
void CopyInto(char16_t *out, int room, const char16_t *text)
{
    int n = 0;
    for (; text && text[n] && n < room - 1; ++n)
        out[n] = text[n];
    out[n] = 0;
}

} // namespace

const char16_t *TNumCell::GetText(const TBcdReal &v)
{
    // The result lives in the cell's own buffer: it lasts as long as the cell, and the next call
    // overwrites it.
    text[0] = 0;
    if (IsEmptyMarkerReal(&v))
        return text;
    // Width and font share one word with 8 bits each, hence the limit of 255. Width 60 with font 2
    // gives 60 + 2 * 256 = 572.
    const std::uint32_t w = std::uint32_t(std::clamp(width, 0, 255));
    FormatRealFit(text, &v, w | (std::uint32_t(font & 0xFF) << 8), standard, noSeparator);
    return text;
}

const char16_t *TNumCell::GetText() { return GetText(value); }

const char16_t *ABCNumView::GetSelectedCellText(TNumCell &cell)
{
    if (cell.column >= 1) {
        // The failure mark takes precedence over the text hook, so a hook is not asked for the
        // text of a failed cell.
        if (cell.state & TNumCell::kError)
            return kFailedMark;
        return functionCellText ? functionCellText(cell) : GetCellText2(cell);
    }
    if (IsEmptyMarkerReal(&cell.value))
        return u"";
    return xCellText ? xCellText(cell) : GetCellText(cell);
}

// visible counts columns on the screen, not in the table: with one x column of 100 and function
// columns of 70, position 2 starts at 240.
int ABCNumView::FunctionColumnX(const TNumLayout &layout, int visible) const
{
    return layout.xColumns * layout.xWidth + visible * layout.functionWidth;
}

void ABCNumView::DrawGrid(const TNumLayout &l)
{
    const std::uint16_t ink = ThemeColour(kThemeText), header = ThemeColour(kThemePopupBackground),
                        grid = ThemeColour(kThemeGrey);
    const int t = l.titleHeight;
    HLine(0, width - 1, l.firstRowY - 2, header, 255);
    HLine(0, width - 1, l.firstRowY - 1, ink, 255);
    for (int k = 0; k < l.xColumns; ++k)
        VLine((k + 1) * l.xWidth - 1, t, l.bodyEnd, ink, 255);
    const int shown = range ? range->columnCount : 1;
    const bool pairs = flags & kPairs;
    for (int v = 0; v < shown; ++v) {
        const int edge = FunctionColumnX(l, v + 1) - 1;
        // In the header band the last edge takes the header's colour and so does not show. With
        // pairs, the edge after an even position is left out, since one header spans both columns.
        if (v == shown - 1)
            VLine(edge, t, l.firstRowY - 3, header, 255);
        else if (!(pairs && (v & 1) == 0))
            VLine(edge, t, l.firstRowY - 3, ink, 255);
        VLine(edge, l.firstRowY, l.bodyEnd, grid, 255);
    }
    if (!(flags & kNoBottomLine))
        HLine(0, width - 1, l.bodyEnd + 1, ink, 255);
}

void ABCNumView::DrawHeader(const TNumLayout &l)
{
    const std::uint16_t ink = ThemeColour(kThemeText), header = ThemeColour(kThemePopupBackground);
    char16_t text[kNameRoom];
    const int t = l.titleHeight;
    for (int k = 0; k < l.xColumns; ++k) {
        GetColumnHeader(k, text, kNameRoom);
        DrawText(text, k * l.xWidth, t, TextOptions(l.xWidth - 1, l.font, ink, header, text_option::kCentre));
    }
    const int shown = range ? range->columnCount : 1;
    const int count = GetFunctionColumnCount();
    const int per = (flags & kPairs) ? 2 : 1;
    // With pairs each header is centred over two columns: at a width of 70 the field is 139.
    for (int v = 0; v < shown; v += per) {
        const int i = (range ? range->firstColumn : 0) + v;
        text[0] = 0;
        // Past the last function the text stays empty but is still drawn, which fills the field
        // with the header colour.
        if (i < count)
            GetFunctionColumnHeader(i, text, kNameRoom);
        const int field = per * l.functionWidth - 1;
        DrawText(text, FunctionColumnX(l, v), t, TextOptions(field, l.font, ink, header, text_option::kCentre));
    }
}

void ABCNumView::PaintRows(TTextBuffer *buffer, const int *area)
{
    TNumLayout l = Layout();
    rowsPerPage = l.rowsPerPage;
    SetRowsPerPage(l.rowsPerPage);
    if (!range)
        return;
    if (flags & kPairs) {
        // A pair must start at an even column, so 3 becomes 2, and at least two columns are shown
        // to keep it whole.
        range->firstColumn &= ~1;
        range->columnCount = std::max(range->columnCount, 2);
    }
    range->columnCount = std::clamp(range->columnCount, 1, 4);
    // Computed again because the column count may just have changed.
    l = Layout();
    const bool whole = !area && !buffer;
    const std::uint16_t ink = ThemeColour(kThemeText), window = ThemeColour(kThemeBackground),
                        header = ThemeColour(kThemePopupBackground), selection = ThemeColour(kThemeSelection),
                        grid1 = ThemeColour(kThemeGrey), grid2 = ThemeColour(kThemeSeparator);
    // Backgrounds go first, as the lines and header texts are drawn on top of them.
    if (whole) {
        Rect(0, l.titleHeight, width, height - l.titleHeight, window, window);
        Rect(0, l.titleHeight, width, l.firstRowY - 2 - l.titleHeight, header, header);
        DrawGrid(l);
        DrawHeader(l);
    }

    const int nX = l.xColumns;
    const int functionCount = GetFunctionColumnCount();
    const int per = std::max(1, GetValuesPerRow());
    const bool list = range->mode == kNumModeList;
    char16_t selected[kNameRoom + 8] = {};
    bool selectedSeen = false;
    TNumEvalContext context;
    // Rows are drawn relative to the first row's top, which is why paintCell subtracts firstRowY.
    // The matching PopGeometry depends on the same condition.
    if (!buffer)
        PushGeometry(width, l.bodyEnd - l.firstRowY + 1, x, y + l.firstRowY);
    for (int j = 0;; ++j) {
        const int top = l.firstRowY + j * l.rowHeight;
        // A row that begins inside the body is still painted even if it does not fit. The cap ends
        // the loop should the row height be zero.
        if (top > l.bodyEnd || j > 4096)
            break;
        const bool selectedRowHere = j == selectedRow;
        // Area rows are screen rows, with the end excluded.
        if (area && (j < area[0] || j >= area[1]))
            continue;
        const int r = firstRow + j;
        // Rows outside the list or the valid range keep these markers, so their cells stay blank.
        TBcdReal xs[2] = {RealEmptyMarker, RealEmptyMarker};
        if (list) {
            if (r >= 0 && r < ListRowCount()) {
                xs[0] = range->ListValue(r * per);
                if (nX > 1)
                    xs[1] = range->ListValue(r * per + 1);
            }
        } else if (IsValidRow(j)) {
            xs[0] = RowValue(r);
            if (nX > 1 && !IsEmptyMarkerReal(&xs[0]))
                xs[1] = RowValue(r, 1);
        }
        // A cell's text is drawn from 2 pixels into its column in a field 4
        // pixels narrower (3 at the window's right edge): its value is
        // formatted to that field, so that a value too long for it loses
        // rounded digits rather than being cut where the field ends.
        const auto textField = [&](int cx, int cw) { return cw - ((cx + cw == width) ? 3 : 4); };
        auto paintCell = [&](TNumCell &cell, int cx, int cw, bool xColumn) {
            const bool isSelected = selectedRowHere && cell.column == selectedColumn;
            if (isSelected) {
                // The bottom line shows the full value at the whole width.
                TNumCell full = cell;
                full.width = std::min(width, 255);
                full.standard = true;
                full.noSeparator = buffer != nullptr;
                // The text may lie in the buffer of full, which ends with this block, so it has to
                // be copied out.
                CopyInto(selected, kNameRoom, GetSelectedCellText(full));
                selectedSeen = true;
            }
            // A copying pass needs nothing but the selected cell's text and stops before any
            // drawing.
            if (buffer)
                return;
            const bool lit = isSelected || (selectedRowHere && (flags & kRowCursor));
            const std::uint16_t back = lit ? selection : xColumn ? header : window;
            const int ty = top - l.firstRowY;
            // The cell is cleared even when it has no text, which removes what stood there before.
            Rect(cx, ty, cw - 1, l.rowHeight - 1, back, back);
            HLine(cx, cx + cw - 2, ty + l.rowHeight - 1, xColumn ? grid1 : grid2, 255);
            const char16_t *text = nullptr;
            if (xColumn)
                text = IsEmptyMarkerReal(&cell.value) ? nullptr : xCellText ? xCellText(cell) : GetCellText(cell);
            else if (cell.state & TNumCell::kError)
                text = kFailedMark;
            else if (!IsEmptyMarkerReal(&xs[0]))
                text = functionCellText ? functionCellText(cell) : GetCellText2(cell);
            if (text && text[0])
                DrawText(text, cx + 2, ty, TextOptions(std::max(textField(cx, cw), 1), l.font, ink, back));
        };
        for (int k = 0; k < nX; ++k) {
            TNumCell cell;
            cell.row = r;
            cell.column = k - nX + 1;
            // Area columns use the cursor's numbering, so x columns are 0 and below; the end is
            // excluded.
            if (area && (cell.column < area[2] || cell.column >= area[3]))
                continue;
            cell.view = this;
            cell.font = l.font;
            cell.x = k * l.xWidth;
            cell.top = top;
            cell.bottom = top + l.rowHeight - 1;
            cell.width = textField(cell.x, l.xWidth);
            cell.values[0] = xs[0];
            cell.values[1] = xs[1];
            cell.value = xs[k];
            cell.state = TNumCell::kXColumn | (selectedRowHere ? TNumCell::kSelectedRow : 0);
            paintCell(cell, cell.x, l.xWidth, true);
        }
        for (int v = 0; v < range->columnCount; ++v) {
            const int i = range->firstColumn + v;
            const int cx = FunctionColumnX(l, v);
            // Columns that begin beyond the right edge are neither computed nor drawn.
            if (cx >= width)
                break;
            TNumCell cell;
            cell.row = r;
            cell.column = i + 1;
            if (area && (cell.column < area[2] || cell.column >= area[3]))
                continue;
            cell.view = this;
            cell.font = l.font;
            cell.x = cx;
            cell.top = top;
            cell.bottom = top + l.rowHeight - 1;
            cell.width = textField(cx, l.functionWidth);
            cell.values[0] = xs[0];
            cell.values[1] = xs[1];
            cell.value = RealEmptyMarker;
            cell.state = selectedRowHere ? TNumCell::kSelectedRow : 0;
            if (i < functionCount && !IsEmptyMarkerReal(&xs[0])) {
                // An undefined x is passed on as the result without evaluating the function, and
                // does not by itself mark the pass as failed.
                if (xs[0].kind == KindUndefined) {
                    cell.value = xs[0];
                } else if (context.failed) {
                    // After a failure nothing more is evaluated. The zero is not shown, since
                    // kError replaces it with the failure mark.
                    cell.value = RealZero;
                } else {
                    cell.value = cellValue ? cellValue(this, i, xs[0], context) : GetFunctionCellValue(i, xs[0], context);
                    // The empty marker is tested separately, so a result that is meant to be blank
                    // does not count as a failure.
                    if (cell.value.kind == KindUndefined && !IsEmptyMarkerReal(&cell.value))
                        context.failed = true;
                }
                if (context.failed)
                    cell.state |= TNumCell::kError;
            }
            paintCell(cell, cx, l.functionWidth, false);
        }
    }
    if (!buffer)
        PopGeometry();
    // Closed after the last cell but before the copying pass returns, so both kinds of pass get
    // here.
    context.Close();

    const char16_t *bottom = u"";
    char16_t name[kNameRoom] = {};
    // While definitions are on, the column's name takes the place of the value, in the bottom line
    // and in copied text. A function column scrolled out of view gives an empty text.
    if (flags & kDefinitions) {
        if (selectedColumn <= 0)
            GetXColumnName(selectedColumn + nX - 1, name, kNameRoom);
        else if (selectedColumn - 1 >= range->firstColumn && selectedColumn - 1 < range->firstColumn + range->columnCount)
            GetColumnName(selectedColumn - 1, name, kNameRoom);
        bottom = name;
    } else if (selectedSeen) {
        bottom = selected;
    }
    if (buffer) {
        AppendToTextBuffer(bottom, *buffer);
        return;
    }
    if (!(flags & kNoBottomLine)) {
        const std::uint16_t back = (flags & kBottomOnHeader) ? header : window;
        const int by = l.bodyEnd + 2;
        Rect(0, by, width, height - by, back, back);
        DrawText(bottom, 0, by, TextOptions(width, l.font, ink, back, text_option::kEllipsis));
    }
    // A partial repaint leaves the title bar as it is.
    if (whole && HasTitleStatus()) {
        char16_t title[40] = {};
        const char16_t *text = GetTitle(title, 40);
        DrawWindowTitle(this, text ? text : u"", nullptr, true);
    }
}

void ABCNumView::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    // Cleared before painting, so a repaint requested during the walk is kept for the next call.
    flags &= ~kFlagNeedsRepaint;
    PaintRows(nullptr, nullptr);
}

void ABCNumView::RepaintCells(int row, int firstColumn, int columnCount)
{
    // Row and column ends are exclusive: row 2, first column 1 and count 3 give rows 2 to 3 and
    // columns 1 to 4, which covers columns 1, 2 and 3 of row 2.
    const int area[4] = {row, row + 1, firstColumn, firstColumn + columnCount};
    PaintRows(nullptr, area);
}

void ABCNumView::RepaintArea(int firstRowIndex, int endRow, int firstColumn, int endColumn)
{
    const int area[4] = {firstRowIndex, endRow, firstColumn, endColumn};
    PaintRows(nullptr, area);
}

const char16_t *ABCNumView::SelectedText(bool, char16_t *out, int room)
{
    TTextBuffer buffer;
    PaintRows(&buffer, nullptr);
    // The buffer's text may be null, which gives an empty string; a longer text is cut to fit
    // room.
    CopyInto(out, room, buffer.text ? buffer.text : u"");
    return out;
}

bool ABCNumView::Copy(TTextBuffer &buffer)
{
    TTextBuffer own;
    PaintRows(&own, nullptr);
    // The walk writes to a buffer of its own, and the result is then added to whatever the
    // caller's buffer already holds.
    AppendToTextBuffer(own.text ? own.text : u"", buffer);
    return true;
}
