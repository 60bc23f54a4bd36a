/*
 * Puts a scrollable grid of cells on the calculator's desktop and turns keys, typed text and touch
 * into changes of the current app's sheet. Handlers fetch the sheet data, build a short-lived
 * TSheetGrid over it for moving, scrolling and hit testing, then flag the window for repaint,
 * often through Moved. Typing opens the system command line on top of the grid; EntryKeyHook
 * watches that line's keys and ends the edit through Commit or CancelEdit. Live views are kept in
 * one list, which is how timer ticks, message box answers and the enter and leave hooks find a
 * view or learn that it is gone. Cursor, selection and mode bits live in the sheet data, not in
 * the window, so they outlast a view.
 */
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"
#include "Tamsk/apps/spreadsheet/sheet_commands.h"
#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_geometry.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_menus.h"
#include "Tamsk/apps/spreadsheet/sheet_textbook.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace spreadsheet {

namespace {

constexpr int kHelpTopic = 197;
constexpr int kTitleHeight = 20;
constexpr int kDoubleTapMs = 1000;
constexpr int kAutoScrollFirstMs = 200;
constexpr int kAutoScrollMs = 100;
// Key codes that OnKey matches beside the named kKey constants: the shifted arrows jump to the
// ends of the used area, the alpha arrows move by pages.
constexpr int kShiftUp = 53, kShiftLeft = 58, kShiftRight = 59, kShiftDown = 63;
constexpr int kAlphaUp = 104, kAlphaDown = 114, kAlphaLeft = 109, kAlphaRight = 110;
constexpr int kShiftBackspace = 70, kShiftEsc = 55, kShiftView = 60;
constexpr int kFittedRowMin = 10, kFittedColumnMin = 20;
// Upper bounds for a pinch in ResizeLines; FitSize is bounded by the window size instead.
constexpr int kRowSizeLimit = 120, kColumnSizeLimit = 300;

// One view per calculator screen (each firmware context has its desktop).
std::vector<CSpreadsheet *> &Views()
{
    // The list is allocated once and never freed, so a view destroyed late in program exit can
    // still take itself out of it.
    static auto *views = new std::vector<CSpreadsheet *>;
    return *views;
}

bool IsLiveView(const CSpreadsheet *view)
{
    // Compares addresses only and never reads through the pointer, so it may be asked about a view
    // that has already been deleted.
    const auto &views = Views();
    return std::find(views.begin(), views.end(), view) != views.end();
}

int SoftMenuTop()
{
    if (g_system && g_system->menu.y > 0)
        return g_system->menu.y;
    // Used when no menu with a positive position exists yet: the menu is then taken to fill the
    // last kRowHeight pixels of the desktop, or of a 240 pixel screen when there is no desktop.
    return g_desktop ? g_desktop->height - Cmenu::kRowHeight : 240 - Cmenu::kRowHeight;
}

int GridSystemFont() { return g_system ? static_cast<int>(g_system->settings.fontSize) : 2; }

bool TemporaryMenuShown()
{
    Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary);
}

CApp *App() { return CurrentSpreadsheetApp(); }

// The content size of a cell as drawing lays it out.
void ContentSize(int row, int column, int *w, int *h)
{
    *w = *h = 0;
    TSheetAppData *sheet = CurrentSheet();
    TVexaObj *value = EvaluateCell(row, column);
    if (sheet && !IsEmptyValue(value) && !IsErrorObject(value)) {
        // Formats are merged in the order sheet, row, column, cell. The content pointer of the
        // copy is cleared because only formatting is wanted here; the value comes from
        // EvaluateCell.
        TSheetCell format = sheet->whole;
        format.content = nullptr;
        format.MergeFormat(sheet->rowRecords.Find(row, 0, nullptr), true);
        format.MergeFormat(sheet->columnRecords.Find(0, column, nullptr), false);
        format.MergeFormat(sheet->cellRecords.Find(row, column, nullptr), false);
        // The stored font is shifted by one and kept within 1 to 7: a stored -1 gives 0 and is
        // raised to 1, a stored 2 gives 3.
        const int font = std::clamp(format.font + 1, 1, 7);
        if (TTextbookTree tree = IsTextbookValue(value, format) ? NewTextbookTree(value, format, font) : nullptr) {
            *w = tree->GetWidth();
            *h = tree->GetHeight();
            // This path returns early, so it has to drop the value's reference itself; the other
            // paths share the drop at the end of the function.
            DropObjectRef(value);
            return;
        }
        // The text is a heap copy that must be freed here. If it could not be made, the width
        // stays 0 but the height is still one line of the font.
        char16_t *text = ObjectToNewText(value, nullptr, 0);
        int top = 0;
        if (text)
            MeasureText(text, w, &top, font, 0x7FFF, 127, false, false, false);
        std::free(text);
        *h = GetFontHeight(font);
    }
    DropObjectRef(value);
}

// Entry-line hook of the view's edits.
bool EntryKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    // The window that had the focus before the line opened is the one being edited. If it is not a
    // grid view, the hook leaves the key alone.
    auto *view = line ? dynamic_cast<CSpreadsheet *>(line->previousFocus) : nullptr;
    if (!view)
        return false;
    const int code = event->KeyCode();
    // Esc ends the edit only when the line is already empty; with text in it the key is not taken
    // here. On cancels regardless of the text.
    if (code == kKeyEnter || code == kKeyOn || (code == kKeyEsc && line->IsEmpty())) {
        // While a temporary menu is up, these keys are not taken, so they neither commit nor
        // cancel the edit beneath it.
        if (TemporaryMenuShown())
            return false;
        if (code == kKeyEnter)
            view->Commit();
        else
            view->CancelEdit();
        return true;
    }
    // Keys that switch views are swallowed with a flash while an edit is open, so the view is not
    // changed under the entry.
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return false;
}

// A copy of the text into the entry history, which owns it.
void KeepInHistory(const std::u16string &text)
{
    if (!g_system)
        return;
    // One extra character makes room for the terminating zero. The history takes over this block,
    // so it is not freed here; if the allocation fails, the entry is simply not recorded.
    auto *copy = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (copy) {
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        g_system->PushEntryText(copy);
    }
}

// The last of the used rows (columns) that is not hidden; 1 at the least.
template <typename Hidden>
int LastShown(int used, Hidden hidden)
{
    // With 5 used rows of which 4 and 5 are hidden, the result is 3. An empty sheet gives 1, and
    // row 1 is returned even if it is hidden.
    int at = std::max(used, 1);
    while (at > 1 && hidden(at))
        --at;
    return at;
}

} // namespace

CSpreadsheet::CSpreadsheet()
    : Cwindow(g_desktop, 0, kTitleHeight, g_desktop ? g_desktop->width : 320, SoftMenuTop() - kTitleHeight)
{
    // Joining the list is what lets CurrentGridView find this view later; the destructor takes it
    // out again.
    Views().push_back(this);
    owner = App();
    SetHelpTopic(kHelpTopic);
    const char16_t *name = App() ? App()->GetName() : u"Spreadsheet";
    title = new CTitle(g_desktop, 0, 0, g_desktop ? g_desktop->width : 320, name, nullptr);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
        g_desktop->MoveChild(this, 0);
        g_desktop->MoveChild(title, 0);
    }
    SetSystemMenu(&GridMenu());
    flags &= ~0x40u;
    flags |= kFlagNeedsRepaint;
}

CSpreadsheet::~CSpreadsheet()
{
    // The timer holds a bare pointer to this view, so it is stopped first. An open edit is closed
    // next, while the view can still be recognised as its owner.
    StopAutoScroll();
    if (Editing())
        CloseCommandLineEdit(this);
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(false);
    delete title;
    auto &views = Views();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// Fetching the sheet this way also marks the app as changed, even when the caller only reads, as
// Copy does. A null result means there is no current app or it has no sheet, and callers have to
// check for it.
TSheetAppData *CSpreadsheet::Sheet()
{
    CApp *app = App();
    TSheetAppData *sheet = app ? SheetOf(app) : nullptr;
    if (sheet)
        MarkChanged(app);
    return sheet;
}

bool CSpreadsheet::StatusLineShown() const
{
    // The status line and the command line take turns: the status line counts as shown when the
    // command line is hidden or does not exist.
    CCommandLine *line = SystemCommandLine();
    return !line || line->IsHidden();
}

int CSpreadsheet::GridBottom() const
{
    // Leaves one line of the system font plus one pixel for the status line. With a height of 200
    // and a font height of 12, the grid ends at 187.
    return StatusLineShown() ? height - (GetFontHeight(GridSystemFont()) + 1) : height;
}

bool CSpreadsheet::Editing() const
{
    CCommandLine *line = SystemCommandLine();
    // A visible command line is not enough, since another window may have opened it; it must also
    // have taken the focus from this view.
    return line && !line->IsHidden() && line->previousFocus == this;
}

void CSpreadsheet::Moved()
{
    SetSystemMenu(&GridMenu());
    flags |= kFlagNeedsRepaint;
}

bool CSpreadsheet::Copy(TTextBuffer &buffer)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return false;
    const TSheetRect r = SelectionRect(*sheet);
    // The text is heap memory owned by this function. A null text makes the copy report false, and
    // freeing null does nothing.
    char16_t *text = EvaluateRangeText(r.row1, r.column1, r.row2, r.column2);
    const bool done = text && AppendToTextBuffer(text, buffer);
    std::free(text);
    return done;
}

bool CSpreadsheet::OnKey(TEvent *event)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return Cwindow::OnKey(event);
    const int code = event->KeyCode();
    TSheetGrid grid(*sheet, width, height, GridBottom());
    const bool cursorKey = code == kKeyUp || code == kKeyDown || code == kKeyLeft || code == kKeyRight ||
                           code == kShiftUp || code == kShiftDown || code == kShiftLeft || code == kShiftRight ||
                           code == kAlphaUp || code == kAlphaDown || code == kAlphaLeft || code == kAlphaRight;
    // Deleting or pasting sets SheetModeChanged and leaves the selection visible. The next cursor
    // key ends that selection here, before the move, so the step starts without an active one.
    if (cursorKey && (sheet->modes & SheetModeChanged)) {
        sheet->modes &= static_cast<std::uint8_t>(~SheetModeChanged);
        sheet->selectionActive = 0;
    }
    switch (code) {
    case kKeyUp: grid.Step(-1, 0); break;
    case kKeyDown: grid.Step(1, 0); break;
    case kKeyLeft: grid.Step(0, -1); break;
    case kKeyRight: grid.Step(0, 1); break;
    case kShiftUp:
        // Starting from header row 0 and taking one step down leaves it to Step to pick the first
        // row to land on. Shift+Left does the same with columns.
        sheet->cursorRow = 0;
        grid.Step(1, 0);
        break;
    case kShiftLeft:
        sheet->cursorColumn = 0;
        grid.Step(0, 1);
        break;
    case kShiftRight:
        // The cursor is written directly here, without Step, so the grid has to be scrolled to it
        // separately.
        sheet->cursorColumn = LastShown(sheet->usedColumns, [&](int c) { return grid.ColumnHidden(c); });
        grid.ScrollCursorIntoView();
        break;
    case kShiftDown:
        sheet->cursorRow = LastShown(sheet->usedRows, [&](int r) { return grid.RowHidden(r); });
        grid.ScrollCursorIntoView();
        break;
    case kAlphaUp: grid.PageRows(-1); break;
    case kAlphaDown: grid.PageRows(1); break;
    case kAlphaLeft: grid.PageColumns(-1); break;
    case kAlphaRight: grid.PageColumns(1); break;
    case kKeyBackspace: {
        const TSheetRect r = SelectionRect(*sheet);
        sheet->RemoveRange(r.row1, r.row2, r.column1, r.column2);
        // Removing cells can shrink the used area, which bounds the Shift+arrow jumps and the
        // loops of FitSize.
        sheet->RecomputeUsedRange();
        sheet->modes |= SheetModeChanged;
        break;
    }
    case kShiftBackspace: {
        const TSheetRect r = SelectionRect(*sheet);
        sheet->ClearRangeContents(r.row1, r.row2, r.column1, r.column2);
        sheet->modes |= SheetModeChanged;
        break;
    }
    // Returns without Moved because nothing has changed yet; the reset happens in the message box
    // callback, which calls Moved itself.
    case kShiftEsc: AskReset(); return true;
    case kShiftView: CopySelection(); break;
    default: return Cwindow::OnKey(event);
    }
    Moved();
    return true;
}

bool CSpreadsheet::OnText(TEvent *event)
{
    if (!event || !event->text)
        return false;
    // Typed text does not go into the cell directly: it opens the command line with that text as
    // its first input.
    StartEdit(event->text, false);
    return true;
}

void CSpreadsheet::StartEdit(const char16_t *text, bool fromEdit)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet || !SystemCommandLine())
        return;
    // Remembers whether the edit began from the cell's existing content or from fresh typing. The
    // entry menu gets its flag set only for fresh typing outside the corner cell at row 0, column
    // 0.
    editFromEdit = fromEdit;
    const bool corner = sheet->cursorRow == 0 && sheet->cursorColumn == 0;
    TEvent event;
    event.type = kEventText;
    event.text = text ? text : u"";
    // The opening text is passed as a text event, so it reaches the line as if typed. EntryKeyHook
    // is attached here, which is what routes Enter and Esc back to this view.
    EditInCommandLine(this, &EntryMenu(!fromEdit && !corner), EntryKeyHook, &event, true, height / 3, nullptr, false,
                      false);
    flags |= kFlagNeedsRepaint;
}

void CSpreadsheet::EditCursorCell()
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    bool cas = false;
    // The returned text is heap memory, freed at the end on both entry paths. Null means there is
    // nothing to edit, and the key only flashes.
    char16_t *text = GetCellText(true, &cas, nullptr, sheet->cursorRow, sheet->cursorColumn);
    if (!text) {
        FlashForbidden();
        return;
    }
    const bool rpn = UiServices().rpnEntry && UiServices().rpnEntry();
    // In RPN entry a formula is placed between quotes: for =A1+B1 the line opens with two quotes,
    // the cursor goes between them, and A1+B1 is inserted without its equals sign.
    if (rpn && text[0] == u'=' && !casEntry) {
        StartEdit(u"''", true);
        // StartEdit can return without opening the line, so the edit is confirmed before the line
        // is touched.
        if (CCommandLine *line = SystemCommandLine(); line && Editing()) {
            line->SetCursor(1);
            line->InsertText(false, text + 1, 0);
        }
    } else {
        StartEdit(text, true);
        if (CCommandLine *line = SystemCommandLine(); line && Editing())
            line->SetCursor(0);
    }
    std::free(text);
}

void CSpreadsheet::CancelEdit()
{
    // The line is closed before the focus is taken back. Commit and NameFromLine also finish here,
    // so this is the common end of an edit, not only of an abandoned one.
    CloseCommandLineEdit(this);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    Moved();
}

void CSpreadsheet::Commit()
{
    CCommandLine *line = SystemCommandLine();
    TSheetAppData *sheet = Sheet();
    if (!line || !sheet)
        return;
    // Works on its own copy, because the text is needed again for the history after the store has
    // run.
    const std::u16string text = line->Text() ? line->Text() : u"";
    // The entry and the repaint that shows it evaluate within one limit.
    entryDeadline = ActionDeadlineFromNow(SystemEvalTimeLimit());
    repaintOfEntry = true;
    // The limit holds until this function returns, so it covers the store, the cursor move and the
    // closing of the edit. The same deadline stays in entryDeadline for the repaint.
    const CActionDeadline action(entryDeadline);
    const int answer = StoreCursorCellText(text.c_str(), casEntry);
    // The answer of the store is turned into separate decisions about selection, history, cursor
    // and edit, which the steps below carry out one by one.
    const TCommitReaction reaction = CommitReactionFor(answer);
    if (reaction.endSelection)
        sheet->selectionActive = 0;
    if (reaction.keepInHistory && !text.empty())
        KeepInHistory(text);
    if (reaction.moveCursor) {
        TSheetGrid grid(*sheet, width, height, GridBottom());
        if (sheet->modes & SheetModeGoDown)
            grid.Step(1, 0);
        else
            grid.Step(0, 1);
    }
    // When the entry is not accepted, the line stays open with its text, and its cursor moves to
    // the reported position unless that is negative.
    if (reaction.endEdit)
        CancelEdit();
    else if (reaction.lineCursor >= 0)
        line->SetCursor(reaction.lineCursor);
    flags |= kFlagNeedsRepaint;
}

void CSpreadsheet::NameFromLine()
{
    CCommandLine *line = SystemCommandLine();
    TSheetAppData *sheet = Sheet();
    if (!line || !sheet)
        return;
    const std::u16string text = line->Text() ? line->Text() : u"";
    int cursorAt = 0;
    // Invalid input keeps the line open with the cursor at the reported position. A stored name
    // goes into the history, a removed one does not, and both of these close the edit.
    switch (NameRecord(*sheet, sheet->cursorRow, sheet->cursorColumn, text.c_str(), &cursorAt)) {
    case NameInvalid:
        CMessageBoxNew(u"Error: Invalid input", nullptr, nullptr, false);
        line->SetCursor(cursorAt);
        return;
    case NameStored:
        KeepInHistory(text);
        break;
    case NameRemoved: break;
    }
    CancelEdit();
}

void CSpreadsheet::ToggleSelection()
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    if (sheet->selectionActive) {
        sheet->selectionActive = 0;
    } else {
        // A new selection starts as the single cursor cell: anchor and opposite corner are both
        // set to it, and later moves extend it from there.
        sheet->selectionActive = 1;
        sheet->anchorRow = sheet->cornerRow = sheet->cursorRow;
        sheet->anchorColumn = sheet->cornerColumn = sheet->cursorColumn;
    }
    Moved();
}

void CSpreadsheet::ToggleGoDown()
{
    if (TSheetAppData *sheet = Sheet())
        sheet->modes ^= SheetModeGoDown;
    Moved();
}

void CSpreadsheet::CopySelection()
{
    TSheetAppData *sheet = Sheet();
    if (!sheet || !g_system)
        return;
    const TSheetRect r = SelectionRect(*sheet);
    std::vector<std::uint8_t> block;
    if (BuildSheetBlock(*sheet, {r.row1, r.column1, r.row2, r.column2}, block))
        if (TClipboardRecord *record = NewBlockClipboardRecord(block))
            g_system->SetClipboardObject(record, true, false);
    // The selection ends here even if no block could be built or no clipboard record was made.
    sheet->selectionActive = 0;
    Moved();
}

bool CSpreadsheet::PasteBlock(int choice)
{
    TSheetAppData *sheet = Sheet();
    std::vector<std::uint8_t> block;
    // False is returned only when there is nothing to paste from or into. A block that was found
    // but cannot be applied shows a message and still counts as handled.
    if (!sheet || !g_system || !BlockFromClipboardRecord(g_system->clipboard, block))
        return false;
    const TSheetRect r = SelectionRect(*sheet);
    const TSheetArea selection{r.row1, r.column1, r.row2, r.column2};
    TSheetArea pasted{};
    const TSheetPasteResult result =
        PasteSheetBlock(*sheet, block.data(), block.size(), PasteModeForChoice(choice), sheet->cursorRow,
                        sheet->cursorColumn, sheet->selectionActive ? &selection : nullptr, &pasted);
    if (result != SheetPasteDone) {
        CMessageBoxNew(u"The copied cells cannot be read", nullptr, nullptr, false);
        return true;
    }
    sheet->RecomputeUsedRange();
    // Without a selection, the pasted area becomes one: a paste at row 3, column 2 that ends at
    // row 5, column 4 selects exactly that span. SheetModeChanged makes the next cursor key drop
    // it again.
    if (!sheet->selectionActive) {
        sheet->selectionActive = 1;
        sheet->anchorRow = sheet->cursorRow;
        sheet->anchorColumn = sheet->cursorColumn;
        sheet->cornerRow = pasted.row2;
        sheet->cornerColumn = pasted.column2;
        sheet->modes |= SheetModeChanged;
    }
    Moved();
    return true;
}

bool CSpreadsheet::InsertChoice(const void *choice)
{
    const auto *c = static_cast<const TSheetChoice *>(choice);
    TSheetAppData *sheet = Sheet();
    if (!c || !sheet)
        return false;
    // A choice without text stands for one of the clipboard paste modes; a choice with text is
    // stored like a typed entry.
    if (!c->text)
        return PasteBlock(c->choice);
    const int answer = StoreCursorCellText(c->text, false);
    // The cursor advances only after a single cell was stored or cleared, one row down in go-down
    // mode and otherwise one column right. Other answers leave it where it is.
    if (answer == SheetClearedOne || answer == SheetStoredOne) {
        TSheetGrid grid(*sheet, width, height, GridBottom());
        grid.Step((sheet->modes & SheetModeGoDown) ? 1 : 0, (sheet->modes & SheetModeGoDown) ? 0 : 1);
    }
    if (sheet->selectionActive)
        sheet->modes |= SheetModeChanged;
    Moved();
    return true;
}

void CSpreadsheet::AskReset()
{
    CMessageBoxNew(u"Are you sure you want to reset this app?", nullptr,
                   [](Cwindow *, int answer, int) {
                       // The view is looked up again when the answer arrives instead of being
                       // captured, since it may have been deleted or replaced while the box was
                       // open.
                       CSpreadsheet *view = CurrentGridView();
                       TSheetAppData *sheet = view ? view->Sheet() : nullptr;
                       if (answer != 1 || !sheet)
                           return 0;
                       sheet->ClearSheet();
                       sheet->defaultColumnWidth = -1;
                       sheet->defaultRowHeight = -1;
                       sheet->ClearValueCache();
                       view->Moved();
                       return 0;
                   },
                   true);
}

// ---- Pointer ----

bool CSpreadsheet::OnPointer(TEvent *event, bool fromPopup)
{
    if (!IsFocusWindow(this))
        return Cwindow::OnPointer(event, fromPopup);
    switch (event->type) {
    case kEventFingerDown:
        // A new touch forgets the previous gesture: the pinch axis will be chosen again, and
        // dragging scrolls until a long press turns on selecting.
        resizeAxis = 0;
        dragSelect = false;
        pressX = event->x;
        pressY = event->y;
        return true;
    case kEventFingerUp: StopAutoScroll(); return true;
    case kEventTap: Tap(event->x, event->y); return true;
    case kEventDrag:
        // After a long press, the drag's a and b are offsets added to the press point. Otherwise x
        // and y are used as the distance to scroll.
        if (dragSelect) {
            DragSelectAt(pressX + event->a, pressY + event->b);
        } else if (TSheetAppData *sheet = Sheet()) {
            TSheetGrid grid(*sheet, width, height, GridBottom());
            grid.ScrollBy(event->x, event->y);
        }
        flags |= kFlagNeedsRepaint;
        return true;
    case kEventPinch: ResizeLines(event->a, event->b); return true;
    case kEventLongPress: {
        TSheetAppData *sheet = Sheet();
        if (!sheet)
            return true;
        dragSelect = true;
        TSheetGrid grid(*sheet, width, height, GridBottom());
        // The selection is off while the cursor is placed and scrolled into view, then restarted
        // as the single cell under the finger.
        sheet->selectionActive = 0;
        sheet->cursorRow = grid.RowAt(event->y);
        sheet->cursorColumn = grid.ColumnAt(event->x);
        grid.ScrollCursorIntoView();
        sheet->selectionActive = 1;
        sheet->anchorRow = sheet->cornerRow = sheet->cursorRow;
        sheet->anchorColumn = sheet->cornerColumn = sheet->cursorColumn;
        // Later drag offsets are added to this point, so the selection follows the finger from
        // where the long press happened.
        pressX = event->x;
        pressY = event->y;
        Moved();
        return true;
    }
    default: return Cwindow::OnPointer(event, fromPopup);
    }
}

void CSpreadsheet::Tap(int x, int y)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    TSheetGrid grid(*sheet, width, height, GridBottom());
    sheet->selectionActive = 0;
    sheet->cursorRow = grid.RowAt(y);
    sheet->cursorColumn = grid.ColumnAt(x);
    grid.ScrollCursorIntoView();
    const std::uint64_t now = GetTicks();
    // True when exactly one coordinate is 0: row 0, column 3 is a header, while the corner 0, 0
    // and the cell 2, 3 are not.
    const bool header = (sheet->cursorRow == 0) != (sheet->cursorColumn == 0);
    // tapSeen guards against comparing with a lastTapTime that was never set. It is cleared after
    // a fit, so a third quick tap begins a new pair instead of fitting again.
    if (header && tapSeen && now - lastTapTime < kDoubleTapMs) {
        FitSize(sheet->cursorRow, sheet->cursorColumn);
        tapSeen = false;
    } else {
        lastTapTime = now;
        tapSeen = true;
    }
    Moved();
}

void CSpreadsheet::FitSize(int row, int column)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    int best = 0;
    // Column 0 means a row header was tapped, so the tallest content across the used columns sets
    // the row height. Otherwise the widest content down the used rows sets the column width.
    if (column == 0) {
        for (int c = 1; c <= sheet->usedColumns; ++c) {
            int w = 0, h = 0;
            ContentSize(row, c, &w, &h);
            best = std::max(best, h);
        }
        // Content 4 pixels high gives a row of 10, content of 35 gives 35, and nothing exceeds the
        // window height. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp requires.
        if (TSheetCell *record = sheet->GetRecord(row, 0, true))
            record->size = static_cast<std::int16_t>(std::clamp(best, kFittedRowMin, std::max(height, kFittedRowMin)));
    } else {
        for (int r = 1; r <= sheet->usedRows; ++r) {
            int w = 0, h = 0;
            ContentSize(r, column, &w, &h);
            best = std::max(best, w);
        }
        if (TSheetCell *record = sheet->GetRecord(0, column, true))
            record->size =
                static_cast<std::int16_t>(std::clamp(best, kFittedColumnMin, std::max(width, kFittedColumnMin)));
    }
}

void CSpreadsheet::ResizeLines(int dx, int dy)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet)
        return;
    const TSheetRect r = SelectionRect(*sheet);
    TSheetGrid grid(*sheet, width, height, GridBottom());
    // The first pinch event after a touch fixes the axis, with a tie going to columns. The size at
    // that moment is kept, so later events are applied to the starting size and do not add up.
    if (resizeAxis == 0) {
        resizeAxis = std::abs(dx) < std::abs(dy) ? 1 : 2;
        resizeStartSize = resizeAxis == 1 ? grid.RowHeight(std::max(r.row1, 1)) : grid.ColumnWidth(std::max(r.column1, 1));
    }
    const bool rows = resizeAxis == 1;
    // A row that started at 20 with dy 15 becomes 35. The result may shrink to 0 but not below,
    // and stops at the limit for its axis.
    const int size = std::clamp(resizeStartSize + (rows ? dy : dx), 0, rows ? kRowSizeLimit : kColumnSizeLimit);
    // Header index 0 is raised to 1, so a selection that includes the header resizes the lines
    // from 1 onward and leaves the header itself alone.
    const int first = std::max(rows ? r.row1 : r.column1, 1);
    const int last = std::max(rows ? r.row2 : r.column2, 1);
    TSheetCell probe = TSheetCell::New(0, 0);
    const int normal = rows ? sheet->RowHeight(&probe) : sheet->ColumnWidth(0);
    for (int line = first; line <= last; ++line) {
        const int row = rows ? line : 0, column = rows ? 0 : line;
        // A line back at its normal size needs no size of its own: the override is reset to -1 and
        // a record left with nothing else in it is dropped. Records are created only for sizes
        // that differ.
        if (size == normal) {
            if (TSheetCell *record = sheet->GetRecord(row, column, false)) {
                record->size = -1;
                DropIfEmpty(*sheet, row, column);
            }
        } else if (TSheetCell *record = sheet->GetRecord(row, column, true)) {
            record->size = static_cast<std::int16_t>(size);
        }
    }
    flags |= kFlagNeedsRepaint;
}

void CSpreadsheet::DragSelectAt(int x, int y)
{
    TSheetAppData *sheet = Sheet();
    if (!sheet || !sheet->selectionActive)
        return;
    lastPointerX = x;
    lastPointerY = y;
    TSheetGrid grid(*sheet, width, height, GridBottom());
    const int left = grid.RowHeaderWidth() + 1, top = grid.HeaderHeight() + 1;
    const bool onHeader = x <= left || y <= top;
    if (!onHeader) {
        int row = grid.RowAt(y), column = grid.ColumnAt(x);
        const TSheetRect r = SelectionRect(*sheet);
        // A selection that began among the cells must not slip onto the header while dragging, so
        // index 0 becomes 1. One that already includes the header may stay there.
        if (row == 0 && r.row1 != 0)
            row = 1;
        if (column == 0 && r.column1 != 0)
            column = 1;
        sheet->cursorRow = row;
        sheet->cursorColumn = column;
        sheet->ExtendSelection(row, column);
    }
    // Scrolling starts on the headers, in the rightmost tenth or below the grid; on a 320 pixel
    // wide view that is x above 288. The old timer is stopped first, so there is only one, and
    // each further drag event here restarts the first delay.
    if (onHeader || x > width * 9 / 10 || y > grid.Bottom()) {
        StopAutoScroll();
        if (g_timers)
            autoScrollTimer = g_timers->Add(kAutoScrollFirstMs, AutoScrollTick, this);
    }
    flags |= kFlagNeedsRepaint;
}

int CSpreadsheet::AutoScrollTick(int, void *user)
{
    auto *view = static_cast<CSpreadsheet *>(user);
    // The view may have been deleted while the tick was pending, so the pointer is checked against
    // the live list before anything is read through it.
    if (!IsLiveView(view))
        return 0;
    TSheetAppData *sheet = view->Sheet();
    if (!sheet || !sheet->selectionActive) {
        view->autoScrollTimer = -1;
        return 0;
    }
    TSheetGrid grid(*sheet, view->width, view->height, view->GridBottom());
    const int x = view->lastPointerX, y = view->lastPointerY;
    const TSheetRect r = SelectionRect(*sheet);
    // Steps without moving the selection's anchor.
    const std::uint8_t active = sheet->selectionActive;
    // Selecting is switched off for the steps and restored afterwards; the selection is then
    // extended to the new cursor cell. The four tests are independent, so a finger in a corner
    // scrolls both ways in one tick.
    sheet->selectionActive = 0;
    if (x <= grid.RowHeaderWidth() + 1)
        grid.Step(0, -1);
    if (y <= grid.HeaderHeight() + 1)
        grid.Step(-1, 0);
    if (x > view->width * 9 / 10)
        grid.Step(0, 1);
    if (y > grid.Bottom())
        grid.Step(1, 0);
    sheet->selectionActive = active;
    // The same rule as in DragSelectAt: a selection that began among the cells stays off the
    // header.
    if (sheet->cursorRow == 0 && r.row1 != 0)
        sheet->cursorRow = 1;
    if (sheet->cursorColumn == 0 && r.column1 != 0)
        sheet->cursorColumn = 1;
    sheet->ExtendSelection(sheet->cursorRow, sheet->cursorColumn);
    view->flags |= kFlagNeedsRepaint;
    return kAutoScrollMs;
}

void CSpreadsheet::StopAutoScroll()
{
    if (autoScrollTimer > 0 && g_timers)
        g_timers->Kill(autoScrollTimer);
    autoScrollTimer = -1;
}

CSpreadsheet *CurrentGridView()
{
    // Views of other screens are in the list too; only the one whose parent is the current desktop
    // counts.
    for (CSpreadsheet *view : Views())
        if (g_desktop && view->parent == g_desktop)
            return view;
    return nullptr;
}

void EnterGridView(const TAppViewEntry *)
{
    if (!g_desktop)
        return;
    // An earlier view of this desktop is deleted first, and deleting null does nothing. The new
    // view's pointer is not kept here because the constructor registers it.
    delete CurrentGridView();
    new CSpreadsheet;
}

void LeaveGridView(const TAppViewEntry *)
{
    // A form of the grid goes with it.
    CloseGridForm();
    delete CurrentGridView();
}

void CloseGridViewOf(const CApp *app)
{
    // Iterates over a copy, because deleting a view erases it from the list and would invalidate
    // the iteration.
    const std::vector<CSpreadsheet *> views = Views();
    for (CSpreadsheet *view : views)
        if (view->owner == app)
            delete view;
}

void InstallGridView(TAppClass &appClass)
{
    constexpr std::uint32_t kNumericView = 2, kSymbolicSetupView = 3;
    // Static, so the view table outlives this call.
    static TAppViewEntry views[16];
    // The class must have at least three views, as the grid takes over index 2. The symbolic setup
    // entry at index 3 is filled only if the table reaches that far.
    if (appClass.viewCount <= kNumericView)
        return;
    const std::uint32_t count = appframe::GiveOwnViewTable(appClass, views);
    views[kNumericView].enter = EnterGridView;
    views[kNumericView].leave = LeaveGridView;
    views[kNumericView].helpId = kHelpTopic;
    InstallGridViewHooks(views[kNumericView]);
    // Shift+Symb: the modes form that every app shares.
    if (count > kSymbolicSetupView)
        appframe::UseSymbSetupView(views[kSymbolicSetupView]);
}

} // namespace spreadsheet
