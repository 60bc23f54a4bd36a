// Keys, pointer events and entry-line editing of the numeric view, and its
// list rows (list mode).
#include "Tamsk/ui/tables/num_view.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/ui/entry_line/entry_edit.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/entry_line/entry_real.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

using namespace num_view_flag;

namespace {

// Turns keys, pointer events and typed text into changes of the numeric view. Keys and gestures
// move the cursor, scroll, or alter the column count and font, while text opens the entry line
// over the view. An accepted entry is evaluated and stored in the list cell under the cursor or,
// outside list mode, passed on as the new start. Handlers mostly change the state and set the
// repaint flag, leaving the drawing to a later paint. The index arithmetic relies on x columns
// being numbered from 1 - nX up to 0 and function columns from 1.
constexpr int kKeyMinus = 45, kKeyPlus = 50, kKeyView = 9;
constexpr int kInputShiftBackspace = 70, kInputShiftUp = 53, kInputShiftEsc = 55, kInputShiftLeft = 58,
              kInputShiftRight = 59, kInputShiftView = 60, kInputShiftDown = 63;
constexpr std::uint32_t kStringDeleteAllRows = 1133;
constexpr int kClipboardLimit = 99;

// Step callback that OnKey hands to FocusWithKeyRepeat. The low byte of key gives the direction,
// and 0 tells the caller that no step was made.
int RepeatRows(Cwindow *focus, int, int key)
{
    auto *view = dynamic_cast<ABCNumView *>(focus);
    if (!view)
        return 0;
    if (view->ScrollRows((key & 0xFF) == kKeyUp ? -1 : 1))
        return 1;
    FlashForbidden();
    return 0;
}

int RepeatColumns(Cwindow *focus, int, int key)
{
    auto *view = dynamic_cast<ABCNumView *>(focus);
    if (!view)
        return 0;
    if (view->MoveColumn((key & 0xFF) == kKeyLeft ? -1 : 1))
        return 1;
    FlashForbidden();
    return 0;
}

// Receives the answer to the message box opened in OnKey; nothing but result 1 empties the list.
// The cursor then returns to the first row and the leftmost x column, which is 0 with one x column
// and -1 with two.
int ClearAllAnswer(Cwindow *owner, int result, int)
{
    auto *view = dynamic_cast<ABCNumView *>(owner);
    if (!view || result != 1 || !view->range)
        return 0;
    view->range->FreeList();
    view->selectedRow = view->firstRow = 0;
    view->selectedColumn = 1 - std::clamp(view->GetXColumnCount(), 1, 2);
    view->flags |= kFlagNeedsRepaint;
    return 0;
}

// Rounds a / w to the nearest whole number, halves away from zero.
int RoundedQuotient(int a, int w)
{
    // A column width of zero gives no movement instead of a division by zero.
    if (w <= 0)
        return 0;
    // With w = 20, a = 10 gives 1 and a = -10 gives -1, where plain integer division would give 0
    // for both.
    return a >= 0 ? (a + w / 2) / w : (a - w / 2) / w;
}

// A visible line may belong to another window, so the window that had the focus before it must be
// this view.
bool EntryLineShownFor(Cwindow *view)
{
    CCommandLine *line = SystemCommandLine();
    return line && !line->IsHidden() && line->previousFocus == view;
}

} // namespace

// ---- editing -----------------------------------------------------------------------

bool ABCNumView::StartEditing(const char16_t *firstText)
{
    // Nothing opens outside an x column; OnText turns the false into a flash.
    if (!InXColumn())
        return false;
    // The line may grow over at most a third of the view.
    return OpenEntryEdit<ABCNumView, FocusedNumView>(this, firstText, height - height / 3);
}

bool ABCNumView::OnText(TEvent *event)
{
    // The hook comes first and can take the text over completely by returning true.
    if (textHook && textHook(this, event, true))
        return true;
    if (StartEditing(event ? event->text : nullptr))
        return true;
    FlashForbidden();
    return false;
}

void ABCNumView::CancelEdit()
{
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
    if (CCommandLine *line = SystemCommandLine())
        line->SetText(u"");
}

void ABCNumView::AcceptEdit()
{
    TBcdReal value{};
    // If the entry gives no value, the method leaves before closing the line, and the table keeps
    // its contents.
    if (!EvaluateEntryToReal(this, value))
        return;
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
    if (range && range->mode == kNumModeList)
        SetCellValue(value);
    else
        SetStart(value);
}

bool ABCNumView::EditSelectedX()
{
    if (!InXColumn())
        return false;
    // Turns the column number into an x index: with two x columns -1 becomes 0 and 0 becomes 1,
    // with one 0 stays 0.
    const TBcdReal value = RowValue(firstRow + selectedRow, selectedColumn + std::clamp(GetXColumnCount(), 1, 2) - 1);
    char16_t text[FormatRealBufferSize] = {};
    FormatRealFitText(text, &value, 255, false, false);
    TEvent event;
    event.type = kEventText;
    // The value takes the same path as typed text, so textHook sees it as well.
    event.text = text;
    return OnText(&event);
}

bool ABCNumView::EditListRow()
{
    if (!InXColumn() || !range)
        return false;
    char16_t text[FormatRealBufferSize] = {};
    const int r = firstRow + selectedRow;
    // On the empty row after the last one the text stays empty, and the edit starts with a blank
    // line.
    if (r >= 0 && r < ListRowCount()) {
        const int per = std::max(1, GetValuesPerRow());
        const int k = std::clamp(selectedColumn + std::clamp(GetXColumnCount(), 1, 2) - 1, 0, per - 1);
        const TBcdReal value = range->ListValue(r * per + k);
        FormatRealFitText(text, &value, 255, false, false);
    }
    TEvent event;
    event.type = kEventText;
    event.text = text;
    OnText(&event);
    // OnText has already flashed if it could not open the line, so returning true keeps EditKey
    // from flashing a second time.
    return true;
}

void ABCNumView::SetCellValue(const TBcdReal &value)
{
    if (!range || range->mode != kNumModeList)
        return;
    const int per = std::max(1, GetValuesPerRow());
    const int k = std::clamp(selectedColumn + std::clamp(GetXColumnCount(), 1, 2) - 1, 0, per - 1);
    const int r = std::max(0, firstRow + selectedRow);
    // Rows lie one after another in a flat list: with two values per row, the second value of row
    // 3 is at 3 * 2 + 1 = 7.
    const int index = r * per + k;
    flags |= kFlagNeedsRepaint;
    if (index < range->listCount) {
        range->listValues[index] = PackCompactReal(&value);
        return;
    }
    // The empty row after the last: a new row, the cursor moves onto the next empty one.
    const int old = range->listCount;
    // Grows to whole rows: with two values per row and 6 stored, filling row 3 asks for 8. On
    // failure no value is written and the cursor stays.
    if (!range->ResizeList((r + 1) * per))
        return;
    // The old count had to be read before the resize. Zeroing the new slots gives the other value
    // of a pair a defined content until it is typed.
    for (int i = old; i < range->listCount; ++i)
        range->listValues[i] = 0;
    range->listValues[index] = PackCompactReal(&value);
    ScrollRows(1);
}

bool ABCNumView::DeleteRow()
{
    if (!range)
        return false;
    const int index = firstRow + selectedRow;
    if (index < 0 || index >= ListRowCount())
        return false;
    const int per = std::max(1, GetValuesPerRow());
    // Removes the whole row, both values of a pair, so that the remaining pairs stay aligned. The
    // cursor keeps its screen row.
    range->EraseListValues(index * per, per);
    flags |= kFlagNeedsRepaint;
    return true;
}

bool ABCNumView::InsertRow()
{
    if (!range || !InXColumn())
        return false;
    const int index = firstRow + selectedRow;
    if (index < 0 || index >= ListRowCount())
        return false;
    const int per = std::max(1, GetValuesPerRow());
    // Inserts as many values as a row holds; a single one would shift every later pair out of
    // step.
    if (!range->InsertListValues(index * per, per))
        return false;
    flags |= kFlagNeedsRepaint;
    return true;
}

bool ABCNumView::ForwardToEntryLine(TEvent *event)
{
    const bool started = range && range->mode == kNumModeList ? EditListRow() : EditSelectedX();
    CCommandLine *line = SystemCommandLine();
    // EditListRow returns true even when OnText was refused, so the line itself must be checked
    // too before it gets the tap.
    if (!started || !line || line->IsHidden())
        return false;
    // The edit is open: the tap may also place the line's cursor.
    line->OnPointer(event, false);
    return true;
}

// ---- keys --------------------------------------------------------------------------

bool ABCNumView::OnKey(TEvent *event)
{
    if (keyHook && keyHook(this, event, true))
        return true;
    const int code = event->KeyCode();
    const bool list = range && range->mode == kNumModeList;
    const int nX = std::clamp(GetXColumnCount(), 1, 2);
    const int page = Layout().rowsPerPage;
    // A refused key still counts as handled: the flash is its whole effect and the key goes no
    // further.
    auto refuse = [] {
        FlashForbidden();
        return true;
    };
    switch (code) {
    case kKeyUp:
    case kKeyDown:
        FocusWithKeyRepeat(*event, this, RepeatRows, 0);
        return true;
    case kKeyLeft:
    case kKeyRight:
        FocusWithKeyRepeat(*event, this, RepeatColumns, 0);
        return true;
    case kKeyBackspace:
    case kInputShiftBackspace:
        // DeleteRow stands last in the condition, so nothing is removed in a function column or
        // outside list mode.
        if (InXColumn() && list && DeleteRow())
            return true;
        return refuse();
    case kKeyMinus:
        // Without the flag the key is swallowed with neither a zoom nor a flash.
        if (flags & kPlusMinusZoom)
            Zoom(kZoomOut);
        return true;
    case kKeyPlus:
        if (flags & kPlusMinusZoom)
            Zoom(kZoomIn);
        return true;
    case kInputShiftUp:
        // In list mode this jumps to the first row of the list, in a computed table just to the
        // top of the visible page.
        if (list) {
            if (firstRow + selectedRow == 0)
                return refuse();
            firstRow = selectedRow = 0;
        } else {
            if (selectedRow == 0)
                return refuse();
            selectedRow = 0;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    case kInputShiftEsc:
        if (!list || range->listCount == 0)
            return refuse();
        ShowMessage(kStringDeleteAllRows, nullptr, ClearAllAnswer, true);
        return true;
    case kInputShiftLeft:
        // Refused only when both the cursor and the horizontal scroll are at the left end already;
        // otherwise at least one of them moves.
        if (selectedColumn == 1 - nX && range && range->firstColumn == 0)
            return refuse();
        selectedColumn = 1 - nX;
        if (range)
            range->firstColumn = 0;
        flags |= kFlagNeedsRepaint;
        return true;
    case kInputShiftRight:
        // Function columns count from 1, so their count is also the number of the last one.
        if (selectedColumn == GetFunctionColumnCount())
            return refuse();
        SetSelectedColumn(GetFunctionColumnCount());
        return true;
    case kInputShiftView: {
        char16_t text[kClipboardLimit + 1] = {};
        // Runs the paint walk without drawing and keeps at most 99 characters plus the terminator.
        SelectedText(true, text, kClipboardLimit + 1);
        if (!text[0])
            return refuse();
        if (UiServices().setClipboardText)
            UiServices().setClipboardText(text);
        return true;
    }
    case kInputShiftDown:
        if (list) {
            const int count = ListRowCount();
            if (firstRow + selectedRow + 1 >= count)
                return refuse();
            // With 20 rows, a page of 6 and firstRow 3, 3 + 5 < 20 holds, so firstRow becomes 14
            // and selectedRow 5: row 19. With firstRow 15 the end is already in view, and only the
            // cursor moves, to 20 - 15 - 1 = 4.
            if (firstRow + page - 1 < count) {
                firstRow = count - page;
                selectedRow = page - 1;
            } else {
                selectedRow = count - firstRow - 1;
            }
        } else {
            if (selectedRow == page - 1)
                return refuse();
            selectedRow = page - 1;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    default:
        break;
    }
    if (Cwindow::OnKey(event))
        return true;
    // In an x column a leftover key is reported as unhandled, so the caller can still use it; view
    // switching keys are passed on from any column.
    if (InXColumn() || IsViewSwitchKey(code) || code == kKeyView)
        return false;
    return refuse();
}

// ---- pointer -----------------------------------------------------------------------

bool ABCNumView::OnPointer(TEvent *event, bool fromPopup)
{
    if (pointerHook && pointerHook(this, event, true))
        return true;
    (void)fromPopup;
    const TNumLayout l = Layout();
    switch (event->type) {
    case kEventFingerDown:
        // Drag and pinch offsets are applied to these saved values and not to the current ones, so
        // the events of one gesture do not add up.
        pressFirstColumn = range ? range->firstColumn : 0;
        pressFirstRow = firstRow;
        pressColumnCount = range ? range->columnCount : 1;
        return true;
    case kEventTap: {
        // Tested before the entry line is closed, so a tap on a title button does not end an edit
        // here.
        if (HasTitleStatus() && HitTitleBarButton(event, x, y, 0, 0, width))
            return true;
        if (EntryLineShownFor(this))
            CloseCommandLineEdit(this);
        // Below the body lies the bottom line, where a tap starts editing the selected x value.
        // While definitions are shown there it is refused.
        if (!(flags & kNoBottomLine) && event->y > l.bodyEnd + 1) {
            if ((flags & kDefinitions) || !ForwardToEntryLine(event))
                FlashForbidden();
            return true;
        }
        const int nX = l.xColumns;
        if (event->x < nX * l.xWidth) {
            // With two x columns the first gives -1 and the second 0; a single one gives 0.
            selectedColumn = (event->x >= l.xWidth ? 1 : 0) - nX + 1;
        } else {
            // With one x column of 100, function columns of 70 and firstColumn 2, a tap at x = 250
            // gives 150 / 70 + 2 + 1 = column 5.
            selectedColumn = (event->x - nX * l.xWidth) / std::max(1, l.functionWidth) +
                             (range ? range->firstColumn : 0) + 1;
            KeepColumnVisible();
        }
        int row = event->y < l.firstRowY ? 0 : (event->y - l.firstRowY) / l.rowHeight;
        row = std::min(row, l.rowsPerPage >= 2 ? l.rowsPerPage - 1 : 0);
        // The limit allows one row past the end, the empty row for a new entry: with 5 rows and
        // firstRow 3, screen row 4 becomes 2.
        if (range && range->mode == kNumModeList)
            row = std::max(0, std::min(row, ListRowCount() - firstRow));
        selectedRow = row;
        flags |= kFlagNeedsRepaint;
        return true;
    }
    case kEventDrag: {
        if (!range)
            return true;
        const int columns = GetFunctionColumnCount();
        // Dragging right brings back earlier columns: 150 at a width of 70 rounds to 2, so a start
        // at column 3 becomes 1. The upper limit keeps the last columns from being dragged past
        // the edge.
        range->firstColumn = std::clamp(pressFirstColumn - RoundedQuotient(event->a, l.functionWidth), 0,
                                        std::max(0, columns - range->columnCount));
        int target = pressFirstRow - RoundedQuotient(event->b, std::max(1, l.lineHeight));
        if (range->mode == kNumModeList) {
            target = std::clamp(target, 0, ListRowCount());
        } else {
            int d = target - firstRow;
            // Shortens the move one row at a time until the new top row is valid. It stops at 0 at
            // the latest, which leaves the table where it is.
            while (d != 0 && !IsValidRow(d))
                d += d > 0 ? -1 : 1;
            target = firstRow + d;
        }
        if (target != firstRow) {
            // Keeps the cursor on the same table row: when firstRow goes from 10 to 12,
            // selectedRow 5 becomes 3. The clamp below then holds it on the page.
            selectedRow -= target - firstRow;
            firstRow = target;
            RecomputeStart();
            selectedRow = std::clamp(selectedRow, 0, l.rowsPerPage - 1);
        }
        KeepColumnVisible();
        flags |= kFlagNeedsRepaint;
        return true;
    }
    case kEventPinch: {
        if (!range)
            return true;
        // From 3 columns, an offset of 40 leaves 1, while -40 would give 5 and is held at 4.
        const int count = std::clamp(pressColumnCount - event->a / 20, 1, 4);
        if (count != range->columnCount) {
            range->columnCount = count;
            KeepColumnVisible();
            flags |= kFlagNeedsRepaint;
        }
        // The division truncates toward zero, so offsets below 20 either way leave the font alone.
        const int grow = event->b / 20;
        if (grow < 0 && (flags & kLargeFont)) {
            flags &= ~kLargeFont;
            flags |= kFlagNeedsRepaint;
        } else if (grow > 0 && !(flags & kLargeFont)) {
            flags |= kLargeFont;
            flags |= kFlagNeedsRepaint;
        }
        return true;
    }
    default:
        break;
    }
    return Cwindow::OnPointer(event, fromPopup);
}
