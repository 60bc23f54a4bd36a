// The help lines of the Num views' columns and cells (shown on the bottom
// line while the definitions are on), the relations each column shows, and
// the sort of the BuildYourOwn pairs by a relation's value.
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <iterator>

namespace implicitapp {

namespace {

constexpr std::uint32_t kStringIndependentX = 2302, kStringIndependentY = 2303;
constexpr std::uint32_t kStringSatisfies = 2304, kStringDoesNotSatisfy = 2305;
constexpr std::uint32_t kStringTrue = 2407, kStringFalse = 2408;
constexpr std::uint32_t kStringBoundaryX = 2422, kStringBoundaryY = 2423;
constexpr std::uint32_t kStringXIntercept = 2424, kStringYIntercept = 2425;
constexpr std::uint32_t kStringHorizontalExtremum = 2426, kStringVerticalExtremum = 2427;
constexpr std::uint32_t kStringInflection = 2428, kStringIntersection = 2429;
// Three or four result columns on screen: the short help of a truth cell.
constexpr int kNarrowColumnCount = 3;
// The width of each coordinate of the point in a help line (font 3).
constexpr std::uint32_t kPointWidth = 96 | (3u << 8);

void Clear(char16_t *buffer, int room)
{
    if (room > 0)
        buffer[0] = 0;
}

// Formats into a local buffer first, so that the number is fitted to its own width before it joins
// the line.
void AppendReal(TTextBuilder &out, const TBcdReal &value)
{
    char16_t text[FormatRealBufferSize] = {};
    FormatRealFitText(text, &value, kPointWidth, false, false);
    out.AppendText(text);
}

} // namespace

// ---- the common base -------------------------------------------------------------------

// The Off and BuildYourOwn tables' X and Y columns (the stack tables have none).
void ABCImpNumView::GetIndependentHelp(int column, char16_t *buffer, int room)
{
    // Passes -1 for both relations, so a name mark in these two strings would come out empty.
    HelpText(column == 0 ? kStringIndependentX : kStringIndependentY, -1, -1, nullptr, buffer, room);
}

void ABCImpNumView::GetCellHelp(int, char16_t *buffer, int room) { Clear(buffer, room); }

// Turns a table row into a grid row by subtracting grid.firstRow: with firstRow 5, table row 7 is
// grid row 2. Rows and columns outside the grid read as CellEmpty, which callers see as a marker
// and not a value.
std::uint64_t ABCImpNumView::GridCellOfRow(int row, int column)
{
    const int r = row - grid.firstRow;
    if (!grid.cells || r < 0 || r >= grid.rows || column < 0 || column >= grid.columns)
        return CellEmpty;
    return grid.CellAt(r, column);
}

// Copies string id into buffer and fills in its marks: the first ◇ becomes the name of relation
// k0, any later ◇ that of k1, and ◆ becomes point. An index outside the checked relations, such as
// -1, gives an empty name, and a null point gives nothing. The buffer is cleared first, so a
// missing string leaves an empty line.
void ABCImpNumView::HelpText(std::uint32_t id, int k0, int k1, const char16_t *point, char16_t *buffer, int room)
{
    Clear(buffer, room);
    const char16_t *text = GetStringById(id);
    if (!text || room < 1)
        return;
    // One place is held back for the terminator written after the loop.
    TTextBuilder out(buffer, room - 1);
    int names = 0;
    for (; *text; ++text) {
        if (*text == u'\u25C7') {
            const int k = names++ == 0 ? k0 : k1;
            char16_t name[3] = {};
            if (k >= 0 && k < relationCount)
                RowName(relationRow[k], name);
            out.AppendText(name);
        } else if (*text == u'\u25C6') {
            out.AppendText(point ? point : u"");
        } else {
            out.Append(text, 1);
        }
    }
    *out.cursor = 0;
}

// ---- Off and BuildYourOwn ----------------------------------------------------------------

std::uint32_t CImpNumView_InOrOut::GetDefnInfo()
{
    // Column 0 is the independent column and has no relation to define.
    if (selectedColumn < 1 || selectedColumn > relationCount)
        return 0;
    // Bits 0 and 1 hold the number of relations and each following group of four bits one index.
    // Column 3 shows relation 2, so the result is 1 + (2 << 2) = 9.
    return 1u | std::uint32_t(selectedColumn - 1) << 2;
}

void CImpNumView_InOrOut::GetCellHelp(int column, char16_t *buffer, int room)
{
    Clear(buffer, room);
    if (column < 0 || column >= relationCount)
        return;
    const int row = firstRow + selectedRow;
    TBcdReal x{}, y{};
    // In a list table the pairs lie flat, x at 2 * row and y at 2 * row + 1; otherwise both
    // coordinates come from RowValue.
    if (range && range->mode == kNumModeList) {
        if (row < 0 || row >= ListRowCount())
            return;
        x = range->ListValue(2 * row);
        y = range->ListValue(2 * row + 1);
    } else {
        x = RowValue(row, 0);
        y = RowValue(row, 1);
    }
    const TBcdReal value = Satisfies(column, x, y);
    // An undefined truth value is neither true nor false, so the line stays empty.
    if (value.kind == KindUndefined)
        return;
    // Satisfies answers with a real, and any nonzero value counts as satisfied.
    const bool satisfied = !IsRealZero(&value);
    // With three or more columns the short text is used, and it gets no point.
    if (range && range->columnCount >= kNarrowColumnCount) {
        HelpText(satisfied ? kStringTrue : kStringFalse, column, -1, nullptr, buffer, room);
        return;
    }
    char16_t point[2 * FormatRealBufferSize + 8] = {};
    TTextBuilder out(point, int(std::size(point)) - 1);
    out.AppendText(u"(");
    AppendReal(out, x);
    out.AppendText(u", ");
    AppendReal(out, y);
    out.AppendText(u")");
    *out.cursor = 0;
    HelpText(satisfied ? kStringSatisfies : kStringDoesNotSatisfy, column, -1, point, buffer, room);
}

// The sort key of pair i is the truth value of relation m_key at that pair, worked out afresh on
// each call.
TBcdReal CImpNumView_InOrOut::CSortie::Key(int i)
{
    const TBcdReal x = m_view.range->ListValue(2 * i), y = m_view.range->ListValue(2 * i + 1);
    return m_view.Satisfies(m_key, x, y);
}

void CImpNumView_InOrOut::Sort(bool ascending)
{
    // Sorting by truth value needs a relation column and a filled list; other cases go to the base
    // class.
    if (selectedColumn < 1 || !range || range->mode != kNumModeList || !range->listValues) {
        ABCNumView::Sort(ascending);
        return;
    }
    // Selected column 1 is relation 0, since column 0 holds the independent value.
    const int key = selectedColumn - 1;
    if (ListRowCount() < 2 || key >= relationCount)
        return;
    CSortie sortie(*this, key);
    // The lambda captures nothing, so it can serve as a plain callback; the sortie reaches it
    // through the void pointer.
    SortListRows(2, ascending, [](void *source, int row) { return static_cast<CSortie *>(source)->Key(row); },
                 &sortie);
}

// ---- the stack tables ------------------------------------------------------------------

void CAutoNumView_Intercepts::GetCellHelp(int column, char16_t *buffer, int room)
{
    HelpText(code == PoiCodeYIntercepts ? kStringYIntercept : kStringXIntercept, column, -1, nullptr, buffer, room);
}

void ABCImpNumView_XYStackBase::GetCellHelp(int column, char16_t *buffer, int room)
{
    Clear(buffer, room);
    if (column < 0 || column >= GridColumns())
        return;
    switch (PoiKind(code)) {
    case PoiIntersections:
        HelpText(kStringIntersection, (code >> 4) & 15, code & 15, nullptr, buffer, room);
        return;
    case PoiExtrema:
        // Two neighbouring columns belong to one relation, so columns 4 and 5 both name relation
        // 2.
        HelpText(code == PoiCodeVerticalExtrema ? kStringVerticalExtremum : kStringHorizontalExtremum, column / 2, -1,
                 nullptr, buffer, room);
        return;
    default:
        // Inflections: only a cell that holds a point.
        if (!IsCellMarker(GridCellOfRow(firstRow + selectedRow, column)))
            HelpText(kStringInflection, column / 2, -1, nullptr, buffer, room);
        return;
    }
}

// ---- Boundary ------------------------------------------------------------------------

std::uint32_t CAutoNumView_Boundary::GetDefnInfo()
{
    if (selectedColumn < 1 || relationCount == 0)
        return 0;
    // The table shows a single relation, named by the low four bits of the code; the limit keeps
    // it within the checked ones.
    return 1u | std::uint32_t(std::min(int(code & 15), relationCount - 1)) << 2;
}

void CAutoNumView_Boundary::GetIndependentHelp(int, char16_t *buffer, int room)
{
    // A row with a crossing: the listed value is a coordinate of a boundary point.
    const int row = firstRow + selectedRow;
    // One cell holding a value is enough; empty, pending and error cells are markers and do not
    // count, so the text can change as the grid fills.
    bool crossing = false;
    for (int c = 0; c < BoundaryColumns && !crossing; ++c)
        crossing = !IsCellMarker(GridCellOfRow(row, c));
    std::uint32_t id = ListsByX() ? kStringIndependentX : kStringIndependentY;
    if (crossing)
        id = ListsByX() ? kStringBoundaryX : kStringBoundaryY;
    HelpText(id, int(code & 15), -1, nullptr, buffer, room);
}

void CAutoNumView_Boundary::GetCellHelp(int, char16_t *buffer, int room)
{
    // The cells hold the coordinate that is not listed: Y when the rows are X values, X when they
    // are Y values.
    HelpText(ListsByX() ? kStringBoundaryY : kStringBoundaryX, int(code & 15), -1, nullptr, buffer, room);
}

} // namespace implicitapp
