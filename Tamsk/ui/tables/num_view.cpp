// The numeric view: construction, the simple operations, values of rows and
// the movement of the cursor.
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_edit.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

using namespace num_view_flag;

namespace {

// Small is the absence of both font bits, and sizes other than 2 and 4 count as medium. FontSize()
// turns the bits back into 2, 3 or 4.
std::uint32_t FontBitsOfSize(int size)
{
    return size == 2 ? 0 : size == 4 ? kLargeFont : kMediumFont;
}

// Cuts the text to room - 1 characters and terminates it: "Value" with room 4 becomes "Val". A
// null text gives an empty string; a null buffer or no room writes nothing.
void CopyInto(const char16_t *text, char16_t *buffer, int room)
{
    if (!buffer || room <= 0)
        return;
    int n = 0;
    for (; text && text[n] && n < room - 1; ++n)
        buffer[n] = text[n];
    buffer[n] = 0;
}

} // namespace

int EntrySizeModeOfFont(int size)
{
    return size == 2 ? kEntrySizeSmall : size == 4 ? kEntrySizeLarge : 0;
}

// Font bits passed by the caller are dropped in favour of the system text size.
ABCNumView::ABCNumView(const TLayout &layout, TNumViewRange *model, const char16_t *letter,
                       std::uint32_t columnTitleId, std::uint32_t viewFlags)
    : Cwindow(layout, (viewFlags & ~(kFontBits | kFlagNoText)) | FontBitsOfSize(SystemTextSize()) | kFlagNeedsRepaint),
      range(model)
{
    topValue = range ? range->start : RealZero;
    if (letter && letter[0] && !letter[1])
        columnLetter = letter[0];
    // Infinite bounds let IsValidValue accept any magnitude until an owner narrows them.
    minimum = RealMinusInfinity;
    maximum = RealPlusInfinity;
    columnTitle = UiString(columnTitleId);
    // The view takes typed text.
    flags &= ~kFlagNoText;
}

ABCNumView::~ABCNumView()
{
    EndEntryEditOf(this);
    // SetFontSize puts the shared entry line into this view's size, so a view with this flag
    // returns it to the system size when it goes.
    if (flags & kEntryFontFollows)
        if (CCommandLine *line = SystemCommandLine())
            line->SetSizeMode(EntrySizeModeOfFont(SystemTextSize()));
}

int ABCNumView::FontSize() const
{
    return (flags & kLargeFont) ? 4 : (flags & kMediumFont) ? 3 : 2;
}

int ABCNumView::FontSizeChoice() const
{
    return (flags & kLargeFont) ? 2 : (flags & kMediumFont) ? 1 : 0;
}

// Derives the row geometry from the current flags, so it must be called again after a font change.
// With a 14 pixel font, height 240, title and bottom line but no kEntryFontFollows, rows start at
// 36 and the body ends at 224; at 15 pixels each, 12 rows fit.
TNumLayout ABCNumView::Layout()
{
    TNumLayout l;
    l.font = FontSize();
    l.lineHeight = GetFontHeight(l.font);
    l.titleHeight = HasTitleStatus() ? kTitleHeight : 0;
    const bool bottom = !(flags & kNoBottomLine);
    l.firstRowY = l.lineHeight + l.titleHeight + ((flags & kEntryFontFollows) && bottom ? 1 : 2);
    l.rowHeight = l.lineHeight + 1;
    l.bodyEnd = bottom ? height - l.lineHeight - 2 : height - 1;
    // At least one row is reported even in a tiny window, so page - 1 in the cursor code cannot go
    // negative.
    l.rowsPerPage = std::max(1, (l.bodyEnd - l.firstRowY) / l.rowHeight);
    l.xColumns = std::clamp(GetXColumnCount(), 1, 2);
    GetColumnWidths(l.xWidth, l.functionWidth);
    return l;
}

// ---- simple operations -----------------------------------------------------------

void ABCNumView::RedrawArea(TRedrawRequest &request)
{
    // The view keeps no pixels in a popup's saved region: it only wants to
    // hear when the popup goes, and then paints itself again.
    std::uint8_t mark = 1;
    if (request.serializer)
        request.serializer->TransferU8(mark);
    // While the state is being written nothing needs drawing. On reading it back, or without a
    // serializer, the view asks for a full repaint.
    if (!request.serializer || request.serializer->IsReading())
        flags |= kFlagNeedsRepaint;
}

void ABCNumView::Refresh()
{
    if (HasTitleStatus())
        DrawTitleStatus(this);
}

const char16_t *ABCNumView::GetTitle(char16_t *buffer, int room)
{
    const std::uint32_t id = viewTitleId          ? viewTitleId
                             : UiServices().currentViewTitle ? UiServices().currentViewTitle()
                                                             : 0;
    return FormatViewTitle(this, id, buffer, room);
}

// The bounds are inclusive, and the valueCheck hook sees only values that passed the flag and
// bound tests.
bool ABCNumView::IsValidValue(const TBcdReal &value)
{
    if ((flags & kNoNegative) && IsNegativeKind(value.kind))
        return false;
    if ((flags & kIntegers) && !IsIntegerReal(&value))
        return false;
    if (!LessEqualReal(&minimum, &value) || !LessEqualReal(&value, &maximum))
        return false;
    return valueCheck ? valueCheck(this, value) : true;
}

// The index counts from the top visible row and may lie outside the page; ScrollRows uses that to
// test a row before moving to it.
bool ABCNumView::IsValidRow(int i)
{
    const TBcdReal v = RowValue(firstRow + i);
    return IsValidValue(v);
}

void ABCNumView::GetColumnWidths(int &xWidth, int &functionWidth)
{
    // Indexed by x columns, then function columns, each minus one. The function columns share 256
    // pixels beside one x column or 204 beside two, so three beside one get 256 / 3, cut to 85.
    static const int kFunction[2][4] = {{256, 128, 85, 64}, {204, 102, 68, 51}};
    const int nX = std::clamp(GetXColumnCount(), 1, 2);
    const int c = range ? std::clamp(range->columnCount, 1, 4) : 1;
    xWidth = nX == 1 ? 65 : 59;
    functionWidth = kFunction[nX - 1][c - 1];
}

void ABCNumView::GetColumnHeader(int, char16_t *buffer, int room)
{
    const char16_t text[2] = {columnLetter, 0};
    CopyInto(text, buffer, room);
}

const char16_t *ABCNumView::GetCellText(TNumCell &cell) { return cell.GetText(); }

void ABCNumView::GetXColumnName(int, char16_t *buffer, int room) { CopyInto(columnTitle, buffer, room); }

const char16_t *ABCNumView::GetCellText2(TNumCell &cell) { return cell.GetText(); }

void ABCNumView::GetColumnName(int, char16_t *buffer, int room) { CopyInto(u"", buffer, room); }

// Computes i * step + topValue in one go rather than adding steps row by row, so rounding does not
// build up. Without a model the step is one.
TBcdReal ABCNumView::RowValue(int i, int)
{
    TBcdReal n{}, out{};
    IntToReal(i, &n);
    // Rows count from the top value; the range's start follows the top row.
    const TBcdReal base = topValue;
    const TBcdReal step = range ? range->step : RealOne;
    MulReal(&n, &step, &out);
    TErrorCode code = AddReal(&out, &base, &out, false);
    RoundReal12(code, &out, false);
    return out;
}

void ABCNumView::RecomputeStart()
{
    // List values do not follow from a step, so only the computed mode has its start rewritten.
    if (!range || range->mode != kNumModeComputed)
        return;
    range->start = RowValue(firstRow);
}

void ABCNumView::RecomputeAndRepaint()
{
    RecomputeStart();
    flags |= kFlagNeedsRepaint;
}

void ABCNumView::SetStart(const TBcdReal &value)
{
    if (!IsValidValue(value)) {
        ShowMessage(497, nullptr, nullptr, false);
        return;
    }
    range->start = value;
    // topValue and firstRow must both be set before the recompute, which derives range->start from
    // them.
    topValue = value;
    selectedRow = firstRow = 0;
    RecomputeAndRepaint();
}

// Places newStart on row 0 and the cursor on that row near the middle of the page. With 12 rows, m
// is 11, selectedRow 5 and firstRow -5.
void ABCNumView::SetRange(const TBcdReal &newStart, const TBcdReal &newStep)
{
    if (!range || range->mode != kNumModeComputed)
        return;
    range->start = topValue = newStart;
    range->step = newStep;
    const int page = Layout().rowsPerPage;
    const int m = page >= 2 ? page - 1 : 0;
    selectedRow = m / 2;
    firstRow = -(m / 2);
    // Moves the page down while its top value is below the minimum; the paired changes keep the
    // cursor on newStart. With minimum 0, start 0.2 and step 0.1, the top goes from -0.3 to 0 and
    // the cursor ends on row 2 of the page.
    while (selectedRow > 0) {
        const TBcdReal top = RowValue(firstRow);
        if (!LessReal(&top, &minimum))
            break;
        --selectedRow;
        ++firstRow;
    }
    RecomputeAndRepaint();
}

void ABCNumView::GoToValue(const TBcdReal &value, bool atBottom)
{
    if (!range || range->mode != kNumModeComputed)
        return;
    range->start = topValue = value;
    const int page = Layout().rowsPerPage;
    selectedRow = atBottom && page >= 2 ? page - 1 : 0;
    // The value is row 0, so the page starts selectedRow rows before it: at the bottom of 12 rows,
    // firstRow is -11.
    firstRow = -selectedRow;
    RecomputeAndRepaint();
}

void ABCNumView::SetStartAndStep(const TBcdReal &value, bool atBottom, const TBcdReal &newStep)
{
    if (!range || range->mode != kNumModeComputed)
        return;
    // The step goes in first because GoToValue recomputes the start from it.
    range->step = newStep;
    GoToValue(value, atBottom);
}

// ---- cursor ------------------------------------------------------------------------------

int ABCNumView::ListRowCount() const
{
    if (!range)
        return 0;
    const int per = const_cast<ABCNumView *>(this)->GetValuesPerRow();
    // An incomplete last row is not counted: 7 values at two per row make 3 rows.
    return per >= 2 ? range->listCount / per : range->listCount;
}

// Moves the cursor by n rows and scrolls only when it leaves the page. Returns false, with nothing
// changed, when the target row is not allowed.
bool ABCNumView::ScrollRows(int n)
{
    if (!range)
        return false;
    if (range->mode == kNumModeList) {
        const int target = firstRow + selectedRow + n;
        // A target equal to the row count is allowed, so the cursor can stand on the empty row
        // after the list.
        if (target > ListRowCount() || target < 0)
            return false;
    } else if (!IsValidRow(selectedRow + n)) {
        return false;
    }
    const int page = Layout().rowsPerPage;
    // Any overshoot moves into firstRow, so the absolute row changes by exactly n. On a page of
    // 12, row 10 plus 3 gives 13; firstRow grows by 2 and the cursor stays on 11.
    selectedRow += n;
    if (n < 1) {
        if (selectedRow < 0) {
            firstRow += selectedRow;
            selectedRow = 0;
        }
    } else if (selectedRow > page - 1) {
        firstRow += selectedRow - (page - 1);
        selectedRow = page - 1;
    }
    RecomputeStart();
    flags |= kFlagNeedsRepaint;
    return true;
}

bool ABCNumView::MoveColumn(int n)
{
    if (flags & kRowCursor)
        return false;
    const int nX = std::clamp(GetXColumnCount(), 1, 2);
    // X columns are numbered 1 - nX to 0, so with two of them the leftmost is -1.
    if (n < 0 && selectedColumn <= 1 - nX)
        return false;
    // Steps between pairs cover two columns, but the step between column 0 and column 1 stays
    // single: left from 3 reaches 1, and left from 1 reaches 0.
    if ((flags & kPairs) && selectedColumn >= 2 - n)
        n *= 2;
    if (n > 0 && selectedColumn + n > GetFunctionColumnCount())
        return false;
    SetSelectedColumn(selectedColumn + n);
    return true;
}

void ABCNumView::SetSelectedColumn(int column)
{
    const bool pairs = flags & kPairs;
    if (pairs && column >= 1)
        column = ((column - 1) | 1);
    selectedColumn = column;
    if (range) {
        int s = column;
        // firstColumn is the number of function columns scrolled off, so the visible ones run from
        // firstColumn + 1. With 3 shown from 0, selecting 5 sets it to 2 and shows 3 to 5.
        if (range->firstColumn < s) {
            if (range->columnCount > 1 && pairs)
                ++s;
            if (range->firstColumn + range->columnCount < s) {
                int first = s - range->columnCount;
                if (pairs)
                    first += first & 1;
                range->firstColumn = first;
            }
        } else {
            // Selecting an x column gives 0 here, which scrolls the function columns back to their
            // beginning.
            range->firstColumn = std::max(0, s - 1);
        }
    }
    flags |= kFlagNeedsRepaint;
}

// The counterpart of SetSelectedColumn: the cursor moves into the visible columns and the scroll
// position stays. X columns are left alone.
void ABCNumView::KeepColumnVisible()
{
    if (!range || selectedColumn < 1)
        return;
    const int m = std::min(range->firstColumn + range->columnCount, GetFunctionColumnCount());
    int c = selectedColumn;
    if (c <= range->firstColumn)
        c = range->firstColumn + 1;
    else if (c > m)
        c = m;
    if (flags & kPairs)
        c = ((c - 1) | 1);
    selectedColumn = c;
}

// Keeps the same absolute row selected when the page gets shorter: with the cursor on 11 and 8
// rows, firstRow grows by 4 and the cursor becomes 7.
void ABCNumView::ScrollIntoPage(int rows)
{
    if (selectedRow > rows - 1) {
        firstRow += selectedRow - (rows - 1);
        selectedRow = rows - 1;
        RecomputeStart();
    }
}

// Takes the 0 to 2 numbering of FontSizeChoice, not the 2 to 4 font sizes.
void ABCNumView::SetFontSize(int i)
{
    flags = (flags & ~kFontBits) | (i == 1 ? kMediumFont : i == 2 ? kLargeFont : 0);
    flags |= kFlagNeedsRepaint;
    if (CCommandLine *line = SystemCommandLine())
        line->SetSizeMode(EntrySizeModeOfFont(FontSize()));
    // Must follow the flag change, since Layout() takes the new row count from the font bits.
    ScrollIntoPage(Layout().rowsPerPage);
}

ABCNumView *FocusedNumView()
{
    // A null focus needs no test of its own, because dynamic_cast passes null through and both
    // branches fail.
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *view = dynamic_cast<ABCNumView *>(focus))
        return view;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        return dynamic_cast<ABCNumView *>(line->previousFocus);
    return nullptr;
}
