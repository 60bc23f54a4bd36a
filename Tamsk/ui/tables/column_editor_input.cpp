// The column editor's keys, pointer events, soft menu, entry-line editing and
// its Clear and Size popups.
#include "Tamsk/ui/tables/column_editor.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_edit.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/entry_line/entry_real.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

constexpr int kShiftBackspace = 70, kShiftUp = 53, kShiftDown = 63, kShiftLeft = 58, kShiftRight = 59,
              kShiftEsc = 55, kShiftView = 60;
// Height of the title area; the pointer code takes the grid's heading line to start at this y.
constexpr int kTitle = 20;
constexpr std::uint32_t kStringEdit = 13, kStringIns = 431, kStringSort = 123, kStringSize = 313, kStringMake = 433;
constexpr std::uint32_t kStringFontSize = 575, kStringSmallFont = 1087, kStringMediumFont = 1086,
                        kStringLargeFont = 1085, kStringClear = 548, kStringAllColumns = 549;

// Column -1 stands for the row numbers. A missing record also gives true, so callers that get
// false may use the record without testing it again.
bool OnRowNumbers(const CStatEditor *editor) { return !editor->record || editor->record->currentColumn < 0; }

// Returns 1 to go on repeating and 0 to stop. The focus may have moved to another kind of window
// while the key is held, so its type is checked on each call. A refused step flashes once and ends
// the repeat.
int RepeatRow(Cwindow *focus, int, int key)
{
    auto *editor = dynamic_cast<CStatEditor *>(focus);
    if (!editor)
        return 0;
    if (editor->StepRow((key & 0xFF) == kKeyUp ? -1 : 1))
        return 1;
    FlashForbidden();
    return 0;
}

int RepeatColumn(Cwindow *focus, int, int key)
{
    auto *editor = dynamic_cast<CStatEditor *>(focus);
    if (!editor)
        return 0;
    // Set by StepColumn when it enters the row numbers. That step succeeded, so the repeat stops
    // without a flash, and going on takes a new key press.
    bool endRepeat = false;
    if (editor->StepColumn((key & 0xFF) == kKeyLeft ? -1 : 1, endRepeat))
        return endRepeat ? 0 : 1;
    FlashForbidden();
    return 0;
}

// ---- soft menu ---------------------------------------------------------------------------

const char16_t *EditLabel(const TMenuKey *)
{
    CStatEditor *editor = FocusedStatEditor();
    // Blank under the same condition in which EditAction refuses, so the menu does not offer an
    // edit on the row numbers.
    return editor && !OnRowNumbers(editor) ? UiString(kStringEdit) : u"";
}
const char16_t *InsLabel(const TMenuKey *)
{
    CStatEditor *editor = FocusedStatEditor();
    // Also blank while no row is selected; InsAction leaves that decision to InsertCell.
    return editor && !OnRowNumbers(editor) && editor->record->currentRow >= 0 ? UiString(kStringIns) : u"";
}
const char16_t *SortLabel(const TMenuKey *)
{
    CStatEditor *editor = FocusedStatEditor();
    return editor && editor->CanSort() ? UiString(kStringSort) : u"";
}
const char16_t *MakeLabel(const TMenuKey *)
{
    CStatEditor *editor = FocusedStatEditor();
    return editor && !OnRowNumbers(editor) ? UiString(kStringMake) : u"";
}
const char16_t *Key6Label(const TMenuKey *)
{
    CStatEditor *editor = FocusedStatEditor();
    // The sixth key belongs to the record, which may supply a label, an action, both or neither. A
    // missing callback or a null label gives a blank key.
    const char16_t *label = editor && editor->record && editor->record->key6Label ? editor->record->key6Label() : nullptr;
    return label ? label : u"";
}

void EditAction(const TMenuKey *, int)
{
    CStatEditor *editor = FocusedStatEditor();
    if (!editor || OnRowNumbers(editor)) {
        FlashForbidden();
        return;
    }
    // The current cell is formatted as text and handed to the entry line, so editing starts from
    // the existing value instead of an empty line.
    char16_t text[72] = {};
    editor->FormatCell(text, editor->record->currentColumn, editor->record->currentRow, 0, 0, true, false);
    editor->StartEditing(text);
}
void InsAction(const TMenuKey *, int)
{
    CStatEditor *editor = FocusedStatEditor();
    if (!editor || !editor->InsertCell())
        FlashForbidden();
}
void SortAction(const TMenuKey *, int)
{
    CStatEditor *editor = FocusedStatEditor();
    // Opening can fail even when sorting is possible, for instance while another editor's form is
    // open, so the result is checked too.
    if (!editor || !editor->CanSort() || !editor->OpenSortForm())
        FlashForbidden();
}
void SizeAction(const TMenuKey *, int index)
{
    // The key's index is passed on so that the popup can be placed by the soft key that opened it.
    if (CStatEditor *editor = FocusedStatEditor())
        editor->OpenSizeMenu(index);
}
void MakeAction(const TMenuKey *, int)
{
    CStatEditor *editor = FocusedStatEditor();
    if (!editor || OnRowNumbers(editor) || !editor->OpenMakeForm())
        FlashForbidden();
}
void Key6Action(const TMenuKey *, int)
{
    CStatEditor *editor = FocusedStatEditor();
    if (editor && editor->record && editor->record->key6Action)
        editor->record->key6Action();
    else
        FlashForbidden();
}

const TMenuKey kEditKey{EditLabel, 0, {}, EditAction, nullptr};
const TMenuKey kInsKey{InsLabel, 0, {}, InsAction, nullptr};
const TMenuKey kSortKey{SortLabel, 0, {}, SortAction, nullptr};
// Has a fixed string id instead of a label function, because font size can be changed wherever the
// cursor is.
const TMenuKey kSizeKey{nullptr, kStringSize, {}, SizeAction, DrawChooserKey};
const TMenuKey kMakeKey{MakeLabel, 0, {}, MakeAction, nullptr};
const TMenuKey kKey6{Key6Label, 0, {}, Key6Action, nullptr};

const TMenuDef &EditorMenu()
{
    // Static because the system menu is given its address. The order sets the key positions, with
    // Size at index 3.
    static const TMenuDef menu = {{&kEditKey, &kInsKey, &kSortKey, &kSizeKey, &kMakeKey, &kKey6}, 0, nullptr};
    return menu;
}

// ---- popups ----------------------------------------------------------------------------

struct TPopupList {
    // Enough for the three font sizes; the Clear popup uses at most two rows. Both popups share
    // this storage, so opening one overwrites the other's rows.
    static constexpr int kMax = 3;
    TChooseItem entries[kMax];
    const TChooseItem *pointers[kMax] = {};
    TChooseItem list;
    char16_t texts[kMax][32] = {};
    std::uint32_t titleId = 0;
    int kinds[kMax] = {};   // Clear: column index or -1 for all
    int count = 0;
};

TPopupList &Popup()
{
    // Static because the choose box is given the address of the list and asks for texts through
    // callbacks, after the function that opened it may have returned.
    static TPopupList popup;
    return popup;
}

const char16_t *PopupText(CChoose2 *, int i) { return i >= 0 && i < TPopupList::kMax ? Popup().texts[i] : u""; }
const char16_t *PopupTitle(CChoose2 *, int) { return UiString(Popup().titleId); }

// Expects count to be set already, since just that many entries are linked. The texts are fetched
// later by PopupText, so they need not be ready at this point.
void BuildPopup(std::uint32_t titleId)
{
    TPopupList &popup = Popup();
    popup.titleId = titleId;
    for (int i = 0; i < popup.count; ++i) {
        popup.entries[i].InitCallbackTextItem();
        popup.entries[i].sub.text = PopupText;
        popup.pointers[i] = &popup.entries[i];
    }
    // Starts from a fresh item so that nothing set for the previous popup remains.
    popup.list = TChooseItem();
    popup.list.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
    popup.list.ownText = PopupTitle;
    popup.list.sub.items = popup.pointers;
    popup.list.count = popup.count;
}

void SetPopupText(int i, const char16_t *text)
{
    int n = 0;
    // Copies at most 31 characters, which leaves room for the terminator. A null text becomes an
    // empty row.
    for (; text && text[n] && n < 31; ++n)
        Popup().texts[i][n] = text[n];
    Popup().texts[i][n] = 0;
}

// Handles a choice and passes other events back unchanged. A kind of zero or more clears that
// column and -1 clears all of them; an invalid row becomes -2, which does neither.
int ClearCallback(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    // The editor, the row and its kind are read before the box closes, because the box may no
    // longer exist afterwards.
    auto *editor = dynamic_cast<CStatEditor *>(box->GetRootChooser()->GetOwnerWindow());
    const int row = box->Selection();
    const int kind = row >= 0 && row < Popup().count ? Popup().kinds[row] : -2;
    box->CloseWithParents();
    if (!editor)
        return 0;
    if (kind >= 0)
        editor->ClearColumn(kind);
    else if (kind == -1)
        editor->ClearAll();
    return 0;
}

int SizeCallback(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    auto *editor = dynamic_cast<CStatEditor *>(box->GetRootChooser()->GetOwnerWindow());
    // The rows are in the order small, medium, large, so the row number is the size that
    // SetFontSize expects.
    const int row = box->Selection();
    box->CloseWithParents();
    if (editor)
        editor->SetFontSize(row);
    return 0;
}

} // namespace

void InstallStatEditorMenu() { SetSystemMenu(&EditorMenu()); }

void CStatEditor::OpenClearMenu()
{
    TPopupList &popup = Popup();
    popup.count = 0;
    const int current = record ? record->currentColumn : -1;
    // The current column is offered only if it holds data, so the first row can mean different
    // things. With data in column 2 the kinds are 2 and -1; with an empty column there is just -1.
    // ClearCallback therefore looks at kinds and not at the row.
    if (current >= 0 && ColumnCountOf(current) > 0) {
        char16_t name[32];
        ColumnName(current, name, 32);
        SetPopupText(popup.count, name);
        popup.kinds[popup.count++] = current;
    }
    SetPopupText(popup.count, UiString(kStringAllColumns));
    popup.kinds[popup.count++] = -1;
    BuildPopup(kStringClear);
    OpenChooseBox(&popup.list, kCentredBoxMode, ClearCallback, 0, nullptr, 0);
}

void CStatEditor::OpenSizeMenu(int softKey)
{
    TPopupList &popup = Popup();
    popup.count = 3;
    SetPopupText(0, UiString(kStringSmallFont));
    SetPopupText(1, UiString(kStringMediumFont));
    SetPopupText(2, UiString(kStringLargeFont));
    BuildPopup(kStringFontSize);
    // The row to preselect. It follows the numbering of the popup's rows, with small as the case
    // where neither flag is set.
    const int current = (flags & kStatLargeFont) ? 2 : (flags & kStatMediumFont) ? 1 : 0;
    OpenChooseBox(&popup.list, std::clamp(softKey, 0, 5), SizeCallback, current, nullptr, 0);
}

// ---- editing -----------------------------------------------------------------------

bool CStatEditor::StartEditing(const char16_t *firstText)
{
    // The editor keeps at least a third of its height.
    return OpenEntryEdit<CStatEditor, FocusedStatEditor>(this, firstText, height / 3);
}

// The hook sees the text first and may consume it. Otherwise typing over a cell opens the entry
// line with that text, without the old value that EditAction would load.
bool CStatEditor::OnText(TEvent *event)
{
    if (textHook && textHook(this, event, true))
        return true;
    return StartEditing(event ? event->text : nullptr);
}

void CStatEditor::CancelEdit()
{
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
}

// Stores the entry in the current cell, or jumps to a row when the cursor is on the row numbers.
// If evaluation or storing fails, the entry line stays open with the user's text.
void CStatEditor::AcceptEdit()
{
    if (!record)
        return;
    TBcdReal value{};
    if (!EvaluateEntryToReal(this, value))
        return;
    if (record->currentColumn < 0) {
        // Row numbers are entered counting from 1. With five data rows, 3 goes to row index 2, 6
        // to the blank row at index 5, and 9 to the last data row at index 4. Zero and negative
        // numbers go to the first row.
        const std::int32_t n = RealToInt32(&value);
        int target = std::max(n - 1, 0);
        if (n > dataRows + 1)
            target = std::max(dataRows - 1, 0);
        record->currentRow = std::min(target, kMaxRow);
    } else if (!StoreCell(value, record->currentColumn)) {
        return;
    }
    ScrollToCurrent();
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
}

// ---- keys ----------------------------------------------------------------------------

bool CStatEditor::StepRow(int step)
{
    if (!record)
        return false;
    int &row = record->currentRow;
    // With no row selected yet, a step down selects the first row and a step up is refused.
    if (row < 0) {
        if (step < 0)
            return false;
        row = 0;
    } else if (step < 0) {
        if (row == 0)
            return false;
        --row;
    } else {
        // The row just past the last element can be reached, which gives a place to append. With
        // three elements the cursor moves through indexes 0 to 3. On the row numbers the limit is
        // dataRows.
        const int end = record->currentColumn < 0 ? dataRows : ColumnCountOf(record->currentColumn);
        if (row >= end || row >= kMaxRow)
            return false;
        ++row;
    }
    ScrollToCurrent();
    return true;
}

// Moves between -1, the row numbers, and the last column without wrapping. False means that the
// cursor did not move.
bool CStatEditor::StepColumn(int step, bool &endRepeat)
{
    if (!record)
        return false;
    int &column = record->currentColumn;
    if (column < 0) {
        if (step < 0)
            return false;
        column = 0;
    } else if (step < 0) {
        if (column == 0) {
            // The row numbers need a selected row, so a cursor without one is put on the first.
            column = -1;
            if (record->currentRow < 0)
                record->currentRow = 0;
            endRepeat = true;
        } else {
            --column;
        }
    } else {
        if (column >= columnCount - 1)
            return false;
        ++column;
    }
    // The new column may be shorter, so the row is corrected before scrolling to it.
    PullRowBack();
    ScrollToCurrent();
    return true;
}

bool CStatEditor::CanSort() const
{
    if (!record || record->currentColumn < 0)
        return false;
    // One column with two elements is enough, and it need not be the current one; the form then
    // picks its independent column from those that qualify.
    for (int i = 0; i < columnCount; ++i)
        if (ColumnCountOf(i) > 1)
            return true;
    return false;
}

bool CStatEditor::OnKey(TEvent *event)
{
    if (keyHook && keyHook(this, event, true))
        return true;
    // The cases below use the record directly, so without one the key goes to the base class.
    if (!record)
        return Cwindow::OnKey(event);
    const int code = event->KeyCode();
    switch (code) {
    case kKeyUp:
    case kKeyDown:
        FocusWithKeyRepeat(*event, this, RepeatRow, 0);
        return true;
    case kKeyLeft:
    case kKeyRight:
        FocusWithKeyRepeat(*event, this, RepeatColumn, 0);
        return true;
    case kKeyBackspace:
    case kShiftBackspace:
        if (!DeleteCell())
            FlashForbidden();
        return true;
    case kShiftUp:
        record->currentRow = 0;
        ScrollToCurrent();
        return true;
    case kShiftDown:
        // Goes to the blank row after the last element, the same end that StepRow allows: a column
        // of three elements gives index 3.
        record->currentRow =
            std::min(record->currentColumn < 0 ? dataRows : ColumnCountOf(record->currentColumn), kMaxRow);
        ScrollToCurrent();
        return true;
    case kShiftLeft:
    case kShiftRight:
        record->currentColumn = code == kShiftLeft ? 0 : columnCount - 1;
        PullRowBack();
        ScrollToCurrent();
        return true;
    case kShiftEsc:
        OpenClearMenu();
        return true;
    // Copies to the clipboard and then breaks instead of returning, so the base class still
    // handles the key. An empty copy leaves the clipboard as it was.
    case kShiftView: {
        TTextBuffer buffer;
        Copy(buffer);
        if (buffer.text && buffer.text[0] && UiServices().setClipboardText)
            UiServices().setClipboardText(buffer.text);
        break;
    }
    default:
        break;
    }
    return Cwindow::OnKey(event);
}

// ---- pointer ---------------------------------------------------------------------------

bool CStatEditor::OnPointer(TEvent *event, bool fromPopup)
{
    if (pointerHook && pointerHook(this, event, true))
        return true;
    if (!record || !IsFocusWindow(this))
        return Cwindow::OnPointer(event, fromPopup);
    // Brings the row and column sizes up to date before positions are calculated from them.
    Layout();
    const int dataHeight = 197 - 2 * (rowHeight - 1);
    if (event->type == kEventTap) {
        if (HitTitleBarButton(event, x, y, 0, 0, width))
            return true;
        // A tap selects the column first. With 30 pixels of row numbers, columns 60 wide and
        // hScroll 60, x = 100 gives (100 + 60 - 30) / 60 = 2. The width is held to at least 1 to
        // avoid dividing by zero, and the clamp covers taps beyond the last column.
        if (event->x < rowNumberWidth)
            record->currentColumn = -1;
        else
            record->currentColumn =
                std::clamp((event->x + hScroll - rowNumberWidth) / std::max(columnWidth, 1), 0, columnCount - 1);
        // A tap on the heading line selects the first row. In the data area, rows 17 high with
        // vScroll 34 and y = 60 give (34 + 60 - 17 - 20) / 17 = 3. At other heights the row stays
        // as it was.
        if (event->y >= kTitle && event->y < kTitle + rowHeight)
            record->currentRow = 0;
        else if (event->y >= kTitle + rowHeight && event->y < kTitle + rowHeight + dataHeight)
            record->currentRow = std::clamp((vScroll + event->y - rowHeight - kTitle) / rowHeight, 0, kMaxRow);
        // A tap may land below the column's data, so the row is corrected before scrolling.
        PullRowBack();
        ScrollToCurrent();
        return true;
    }
    if (event->type == kEventDrag) {
        // The extra row is the blank one for appending. With 20 data rows 17 high and a dataHeight
        // of 165, the limit is 21 * 17 - 165 - 1 = 191. If everything fits, the limit is 0 and the
        // drag does not scroll.
        const int maxV = std::max(0, (dataRows + 1) * rowHeight - dataHeight - 1);
        const int span = width - rowNumberWidth;
        const int maxH = std::max(0, columnWidth * columnCount - span - 1);
        // The movement is subtracted so that the cells follow the pointer. The cursor keeps its
        // cell, which may scroll out of view.
        vScroll = std::clamp(vScroll - event->b, 0, maxV);
        hScroll = std::clamp(hScroll - event->a, 0, maxH);
        Layout();
        flags |= kFlagNeedsRepaint;
        return true;
    }
    if (event->type == kEventPinch) {
        // A pinch event changes the size by one step, up from 20 and down below that, and stops at
        // the smallest and largest size.
        const int size = (flags & kStatLargeFont) ? 2 : (flags & kStatMediumFont) ? 1 : 0;
        SetFontSize(event->b >= 20 ? std::min(size + 1, 2) : std::max(size - 1, 0));
        return true;
    }
    return Cwindow::OnPointer(event, fromPopup);
}
