// The column data editor: column storage, construction, layout and scrolling,
// and the cell operations (store, insert, delete, clear).
#include "Tamsk/ui/tables/column_editor.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/ui/entry_line/entry_edit.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kStringSizeLimit = 1405;
// A column's capacity is not stored but follows from its count, so code that changes a count must
// also resize in steps of this block.
constexpr std::uint32_t kStorageBlock = 16;

// Resizes the block and leaves the count to the caller. A null block is fine, since realloc then
// allocates a new one.
bool Reallocate(TStatColumn &column, std::uint32_t elements)
{
    // The result goes into its own pointer because a failed realloc returns null while the old
    // block stays valid and still owned by the column.
    void *grown = std::realloc(column.elements, sizeof(TCompactReal) * elements);
    if (!grown)
        return false;
    column.elements = static_cast<TCompactReal *>(grown);
    return true;
}

int ColumnTextWidth(const char16_t *text, int size)
{
    int width = 0;
    FitText(text, &width, size, false, false, false, 4096, 127);
    return width;
}

} // namespace

// ---- storage ----------------------------------------------------------------------------

std::uint32_t StatColumnStorage(std::uint32_t count)
{
    // Rounds up to whole blocks: 17 gives 32 / 16 * 16 = 32, 16 stays 16, and 0 stays 0.
    return (count + kStorageBlock - 1) / kStorageBlock * kStorageBlock;
}

bool StatColumnInsert(TStatColumn &column, std::uint32_t at, TCompactReal value)
{
    const std::uint32_t n = column.count;
    if (at > n)
        at = n;
    // A count that is a multiple of 16 means the block is exactly full, or absent at 0. With 16
    // values it grows to 32; with 17 there is still room.
    if (n % kStorageBlock == 0 && !Reallocate(column, n + kStorageBlock))
        return false;
    // The ranges overlap, so this must be memmove. When appending, n - at is 0 and nothing moves.
    std::memmove(column.elements + at + 1, column.elements + at, sizeof(TCompactReal) * (n - at));
    column.elements[at] = value;
    column.count = n + 1;
    return true;
}

bool StatColumnErase(TStatColumn &column, std::uint32_t at)
{
    if (at >= column.count || !column.elements)
        return false;
    std::memmove(column.elements + at, column.elements + at + 1, sizeof(TCompactReal) * (column.count - at - 1));
    --column.count;
    // Zero must be caught before the block test, since 0 is also a multiple of 16 and would ask
    // realloc for zero bytes. Clearing restores the rule that an empty column has a null block.
    if (column.count == 0) {
        StatColumnClear(column);
    } else if (column.count % kStorageBlock == 0) {
        // Shrinking keeps the old block when the allocator says no.
        Reallocate(column, column.count);
    }
    return true;
}

void StatColumnClear(TStatColumn &column)
{
    std::free(column.elements);
    column.elements = nullptr;
    column.count = 0;
}

// The new block is filled before the old one is freed, so a failed allocation leaves the column
// intact and values may even point into the column itself.
bool StatColumnAssign(TStatColumn &column, const TCompactReal *values, std::uint32_t n)
{
    if (n == 0) {
        StatColumnClear(column);
        return true;
    }
    auto *fresh = static_cast<TCompactReal *>(std::malloc(sizeof(TCompactReal) * StatColumnStorage(n)));
    if (!fresh)
        return false;
    std::memcpy(fresh, values, sizeof(TCompactReal) * n);
    std::free(column.elements);
    column.elements = fresh;
    column.count = n;
    return true;
}

// ---- construction -----------------------------------------------------------------------

CStatEditor::CStatEditor(TStatColumns *columns, int count, int visible)
    : Cwindow(g_desktop, 0, 0, kWidth, kHeight), record(columns), columnCount(std::clamp(count, 1, 10)),
      visibleColumns(std::clamp(visible, 1, 10))
{
    const int size = SystemTextSize();
    // The font flags must be set before Layout, which reads them through FontSize to get the row
    // height.
    flags |= size == 4 ? kStatLargeFont : size == 3 ? kStatMediumFont : 0;
    flags &= ~kFlagNoText;
    flags |= kFlagNeedsRepaint;
    if (record) {
        record->currentColumn = std::clamp(record->currentColumn, -1, columnCount - 1);
        record->currentRow = std::clamp(record->currentRow, -1, kMaxRow);
    }
    CountRows();
    Layout();
    InstallStatEditorMenu();
}

CStatEditor::~CStatEditor()
{
    // Forms and entry edits tied to this editor are dropped first, while the record still exists.
    // Deleting the record does not free the column arrays, which stay with the app.
    ForgetStatEditorForms(this);
    EndEntryEditOf(this);
    if (g_desktop)
        g_desktop->ForgetWindow(this);
    delete record;
    record = nullptr;
}

int CStatEditor::FontSize() const
{
    return (flags & kStatLargeFont) ? 4 : (flags & kStatMediumFont) ? 3 : 2;
}

// Turns a shown column number into its stored column. The result is null without a record, outside
// the shown range or when the map returns a negative index, so callers must test it.
TStatColumn *CStatEditor::Column(int shown) const
{
    if (!record || !record->columns || shown < 0 || shown >= columnCount)
        return nullptr;
    const int index = record->columnMap ? record->columnMap(shown) : shown;
    return index >= 0 ? &record->columns[index] : nullptr;
}

int CStatEditor::ColumnCountOf(int shown) const
{
    const TStatColumn *column = Column(shown);
    return column ? int(std::min<std::uint32_t>(column->count, kMaxElements)) : 0;
}

void CStatEditor::ColumnName(int i, char16_t *out, int room) const
{
    if (room <= 0)
        return;
    out[0] = 0;
    const char16_t *name = record && record->columnName ? record->columnName(i) : nullptr;
    if (name) {
        int n = 0;
        // Room counts the terminator too, so a long name is cut to room - 1 units.
        for (; name[n] && n < room - 1; ++n)
            out[n] = name[n];
        out[n] = 0;
        return;
    }
    if (room < 3)
        return;
    out[0] = record && record->letterFlag ? u'D' : u'C';
    out[1] = char16_t(u'0' + (i + 1) % columnCount);
    out[2] = 0;
}

// Must run after any change of a column's count. The result is at least 1 even when all columns
// are empty.
void CStatEditor::CountRows()
{
    int longest = 0;
    for (int i = 0; i < columnCount; ++i)
        longest = std::max(longest, ColumnCountOf(i));
    dataRows = std::clamp(longest, 1, kMaxRow);
}

int CStatEditor::DataHeight() const { return 197 - 2 * GetFontHeight(FontSize()); }

void CStatEditor::Layout()
{
    const int f = FontSize();
    const int fh = GetFontHeight(f);
    rowHeight = fh + 1;
    const int dataHeight = DataHeight();
    // Scroll positions are in pixels. With a font height of 14, rows are 15 high and the data area
    // is 169; a vScroll of 30 gives first row 2 and last row 199 / 15 + 1 = 14, so a partly
    // visible bottom row is included.
    firstRow = vScroll / rowHeight;
    lastRow = std::min((vScroll + dataHeight) / rowHeight + 1, kMaxRow);
    char16_t digits[8] = {};
    const int shown = lastRow + 1;
    int n = 0;
    // Writes the number without leading zeros: 105 skips the 1000 step, then gives 1, 0 and 5. The
    // number column is as wide as the largest row number in view needs, so it can widen while
    // scrolling.
    for (int d = 1000; d >= 1; d /= 10)
        if (shown >= d || d == 1)
            digits[n++] = char16_t(u'0' + shown / d % 10);
    const int textWidth = ColumnTextWidth(digits, f);
    rowNumberWidth = textWidth + 2;
    const int span = 318 - textWidth;
    // Kept at 1 or more because the next line divides by it.
    columnWidth = std::max(1, span / visibleColumns);
    firstColumn = std::clamp(hScroll / columnWidth, 0, columnCount - 1);
    lastColumn = firstColumn;
    // Takes in each further column whose left edge lies inside the view. With a span of 300, four
    // visible columns and no scroll, the width is 75 and the loop stops at column 3, since 4 * 75
    // is not below 300.
    while (lastColumn + 1 < columnCount && (lastColumn + 1) * columnWidth < hScroll + span)
        ++lastColumn;
}

void CStatEditor::ScrollToCurrent()
{
    // The row and column sizes must match the current font before positions are computed from
    // them.
    Layout();
    const int dataHeight = DataHeight();
    const int row = record ? record->currentRow : -1;
    if (row >= 0) {
        const int top = row * rowHeight;
        if (top < vScroll)
            vScroll = top;
        else if (top + rowHeight > vScroll + dataHeight)
            vScroll = top + rowHeight - dataHeight - 1;
        vScroll = std::clamp(vScroll, 0, std::max(0, (kMaxRow + 1) * rowHeight - dataHeight - 1));
    }
    const int column = record ? record->currentColumn : -1;
    // Taking off the 2 that Layout added gives back the text width, so this is the same span that
    // Layout used.
    const int span = 318 - (rowNumberWidth - 2);
    if (column >= 0) {
        const int left = column * columnWidth;
        if (left < hScroll)
            hScroll = left;
        else if (left + columnWidth > hScroll + span)
            hScroll = left + columnWidth - span;
        hScroll = std::clamp(hScroll, 0, std::max(0, columnWidth * columnCount - span));
    }
    // The visible row and column ranges depend on the scroll positions just changed, so they are
    // computed again.
    Layout();
    flags |= kFlagNeedsRepaint;
}

void CStatEditor::PullRowBack()
{
    if (!record)
        return;
    // The row equal to the count is allowed, as it is the empty cell where a new value is
    // appended. With 3 values, row 7 is pulled back to row 3.
    const int end = record->currentColumn >= 0 ? ColumnCountOf(record->currentColumn) : dataRows;
    if (record->currentRow > end)
        record->currentRow = std::min(end, kMaxRow);
}

// ---- cells ----------------------------------------------------------------------------

void CStatEditor::FormatCell(char16_t *out, int column, int row, int cellWidth, int fontSize, bool fullPrecision,
                             bool asCell)
{
    // Cells without a value leave the text empty, and so does a call with both mode flags off.
    // Full precision takes priority over the cell form and ignores width and font.
    out[0] = 0;
    if (fullPrecision) {
        if (row < 0 || row >= ColumnCountOf(column))
            return;
        TBcdReal value{};
        UnpackCompactReal(Column(column)->elements[row], &value);
        CCalcPrintData print(false);
        FormatReal(&value, out, &print);
        return;
    }
    if (asCell) {
        if (row < 0) {
            ColumnName(column, out, 32);
            return;
        }
        if (row >= ColumnCountOf(column))
            return;
        TBcdReal value{};
        UnpackCompactReal(Column(column)->elements[row], &value);
        // The width fills the low 8 bits and the font size the bits above, so the width is capped
        // at 255 to keep it out of the font bits. Width 75 in font 2 gives 73 + 512 = 585.
        const std::uint32_t w = std::uint32_t(std::clamp(cellWidth - 2, 0, 255));
        FormatRealFit(out, &value, w | (std::uint32_t(fontSize) << 8), false, false);
        return;
    }
    (void)fontSize;
}

bool CStatEditor::StoreCell(const TBcdReal &value, int shown)
{
    TStatColumn *column = Column(shown);
    if (!column || !record)
        return false;
    if (column->count > std::uint32_t(kMaxRow)) {
        ShowMessage(kStringSizeLimit, nullptr, nullptr, false);
        return false;
    }
    TBcdReal rounded = value;
    RoundReal12(ErrNone, &rounded, false);
    const TCompactReal packed = PackCompactReal(&rounded);
    const int row = std::max(record->currentRow, 0);
    // An existing value is replaced; otherwise the value is appended directly after the last one,
    // however far down the cursor is. With 5 values and the cursor on row 9, it lands in row 5 and
    // the cursor moves to row 6.
    if (std::uint32_t(row) < column->count) {
        column->elements[row] = packed;
        record->currentRow = std::min(row + 1, kMaxRow);
    } else {
        if (!StatColumnInsert(*column, column->count, packed))
            return false;
        record->currentRow = std::min(int(column->count), kMaxRow);
    }
    CountRows();
    return true;
}

bool CStatEditor::DeleteCell()
{
    if (!record || record->currentColumn < 0 || record->currentRow < 0)
        return false;
    TStatColumn *column = Column(record->currentColumn);
    const int row = record->currentRow;
    if (!column || std::uint32_t(row) >= column->count)
        return false;
    // Must be worked out before the erase lowers the count. After deleting the last value the
    // cursor steps up to the new last one; elsewhere it stays, and the following value moves up
    // under it.
    const bool last = std::uint32_t(row) == column->count - 1;
    StatColumnErase(*column, std::uint32_t(row));
    if (last && row > 0)
        record->currentRow = row - 1;
    CountRows();
    PullRowBack();
    ScrollToCurrent();
    return true;
}

bool CStatEditor::InsertCell()
{
    if (!record || record->currentColumn < 0 || record->currentRow < 0)
        return false;
    TStatColumn *column = Column(record->currentColumn);
    if (!column)
        return false;
    // A full column shows the message and still returns true, whereas a failed allocation returns
    // false.
    if (column->count >= std::uint32_t(kMaxElements)) {
        ShowMessage(kStringSizeLimit, nullptr, nullptr, false);
        return true;
    }
    // Past the end (a shorter column after Make): the zero goes at the end.
    const std::uint32_t at = std::min(std::uint32_t(record->currentRow), column->count);
    if (!StatColumnInsert(*column, at, 0))
        return false;
    CountRows();
    flags |= kFlagNeedsRepaint;
    return true;
}

void CStatEditor::ClearColumn(int shown)
{
    if (TStatColumn *column = Column(shown))
        StatColumnClear(*column);
    if (record)
        record->currentRow = 0;
    CountRows();
    ScrollToCurrent();
}

void CStatEditor::ClearAll()
{
    // Goes through Column, so only the shown columns are emptied; stored columns the map does not
    // reach keep their values.
    for (int i = 0; i < columnCount; ++i)
        if (TStatColumn *column = Column(i))
            StatColumnClear(*column);
    if (record)
        record->currentRow = 0;
    CountRows();
    ScrollToCurrent();
}

bool CStatEditor::Copy(TTextBuffer &buffer)
{
    char16_t text[FormatRealBufferSize] = {};
    // In the row-number column the copied text is the row's number counted from 1. Elsewhere it is
    // the value at full precision, whatever the cell's width on screen.
    if (record && record->currentColumn < 0) {
        if (record->currentRow >= 0 && record->currentRow < dataRows) {
            const int n = record->currentRow + 1;
            int k = 0;
            for (int d = 1000; d >= 1; d /= 10)
                if (n >= d || d == 1)
                    text[k++] = char16_t(u'0' + n / d % 10);
        }
    } else if (record) {
        FormatCell(text, record->currentColumn, record->currentRow, 0, 0, true, false);
    }
    AppendToTextBuffer(text, buffer);
    return true;
}

void CStatEditor::SetFontSize(int choice)
{
    // Both flags are cleared first, because FontSize tests the large one first and a leftover
    // would override a medium choice.
    flags = (flags & ~(kStatLargeFont | kStatMediumFont)) | (choice == 2 ? kStatLargeFont : choice == 1 ? kStatMediumFont : 0);
    ScrollToCurrent();
}

CStatEditor *FocusedStatEditor()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *editor = dynamic_cast<CStatEditor *>(focus))
        return editor;
    // An entry line is replaced by the window that had the focus before it, and the tests below
    // then run on that window. This also finds the editor when the line was opened from one of its
    // forms. With no focus every cast yields null.
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        focus = line->previousFocus;
    if (auto *editor = dynamic_cast<CStatEditor *>(focus))
        return editor;
    if (auto *form = dynamic_cast<Cdialog *>(focus))
        return StatEditorOfForm(form);
    return nullptr;
}
