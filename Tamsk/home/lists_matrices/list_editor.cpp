// The list editor's columns and items: moving the cursor, inserting,
// deleting and storing items in the lists' slots, keys, pointer gestures,
// the soft menus and the modal runs.
#include "Tamsk/home/lists_matrices/list_editor.h"

#include "Tamsk/builtins/cas/conversion/cas_vectors.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/home/lists_matrices/list_editor_cells.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace listview {

namespace {

enum : int {
    KSUp = 53, KSEsc = 55, KSLeft = 58, KSRight = 59, KSView = 60, KSDown = 63, KSBksp = 70, KAUp = 104, KADown = 114,
};
constexpr std::uint32_t kListStringEdit = 13, kStringIns = 431, kListStringDelete = 502, kStringSize = 313;
constexpr std::uint32_t kStringLists = 608, kStringListCount = 2413, kStringDeleteList = 1334;

// The live editor that the soft keys and box callbacks act on, as they get no editor passed in.
// The constructor sets it and the destructor clears it, so each of them tests it for null first.
CListEdit *g_current = nullptr;

// ---- soft keys ----

const char16_t *EditLabel(const TMenuKey *)
{
    // The cursor may stand one place past the last item, where a new item is appended. Nothing can
    // be edited there, so the label is null.
    CListEdit *editor = g_current;
    if (!editor || editor->CursorItem() >= editor->GetColumnLength(editor->CursorEntry()))
        return nullptr;
    return UiString(kListStringEdit);
}

void ListEditKey(const TMenuKey *, int)
{
    if (g_current)
        g_current->EditCurrentCell();
}

void InsertKey(const TMenuKey *, int)
{
    if (g_current)
        g_current->InsertItem();
}

void ListDeleteKey(const TMenuKey *, int)
{
    if (g_current)
        g_current->DeleteItem();
}

int FontChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return 1;
    // The selection is read before the box closes, since the box must not be used after that.
    const int choice = box->Selection();
    box->CloseWithParents();
    if (g_current && choice >= 0 && choice < 3)
        g_current->SetFontSize(choice);
    return 0;
}

void SizeKey(const TMenuKey *, int)
{
    if (g_current)
        NewChooseBox<CChoose2MenuSelection>(g_desktop, &FontSizeChoices(), FontChosen, 4, g_current->fontSize,
                                            nullptr, 0u);
}

int CountChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return 1;
    const int choice = box->Selection();
    box->CloseWithParents();
    // The choice is an index: 0 means one column, 1 means two, and so on.
    if (g_current && choice >= 0 && choice < ColumnCountLimit)
        g_current->SetColumnCount(choice);
    return 0;
}

void ListsKey(const TMenuKey *, int)
{
    // A modal run stays on one list, so the number of columns cannot be changed there.
    if (g_current && !g_current->modal)
        NewChooseBox<CChoose2MenuSelection>(g_desktop, &ColumnCountChoices(kStringListCount), CountChosen, 5,
                                            g_current->columnCountIndex, nullptr, 0u);
}

const TMenuKey kEditKey = {EditLabel, 0, {}, ListEditKey, nullptr};
const TMenuKey kInsertKey = {nullptr, kStringIns, {}, InsertKey, nullptr};
const TMenuKey kDeleteKey = {nullptr, kListStringDelete, {}, ListDeleteKey, nullptr};
const TMenuKey kSizeKey = {nullptr, kStringSize, {}, SizeKey, nullptr};
const TMenuKey kListsKey = {nullptr, kStringLists, {}, ListsKey, nullptr};

const TMenuDef &EditorMenu()
{
    static const TMenuDef menu = {{&kEditKey, &kInsertKey, &kDeleteKey, &BlankMenuKey(), &kSizeKey, &kListsKey}, 0,
                                  nullptr};
    return menu;
}

int ClearConfirmed(Cwindow *, int result, int)
{
    if (result == 1 && g_current)
        g_current->ClearColumn();
    return 0;
}

// Returns 1 while the cursor could still move and 0 at the end. The cast guards against the focus
// having passed to another window while the key is held.
int RepeatRow(Cwindow *focus, int direction, int)
{
    auto *editor = dynamic_cast<CListEdit *>(focus);
    return editor && editor->MoveRow(direction) ? 1 : 0;
}

int RepeatColumn(Cwindow *focus, int direction, int)
{
    auto *editor = dynamic_cast<CListEdit *>(focus);
    return editor && editor->MoveColumn(direction) ? 1 : 0;
}


void **CasSlot(const TVariableEntry &entry) { return static_cast<void **>(entry.casValue); }

// Puts a new handle into a CAS slot, letting go of the old one; false (slot
// unchanged) for no handle.
bool ReplaceCasValue(void **slot, void *handle)
{
    if (!slot || !handle)
        return false;
    if (*slot && CasHooks().release)
        CasHooks().release(*slot);
    *slot = handle;
    return true;
}

} // namespace

CListEdit *CurrentListEditor() { return g_current; }

// Takes over the variable list it is given, which the destructor frees, or collects the lists
// itself when given null. The starting column is clamped, so column 9 among four lists opens at
// column 3.
CListEdit::CListEdit(int column, TVariableList *variables) : CCellEditor(-1)
{
    lists = variables ? variables : CollectInHomeOrder(false);
    const int count = EntryCount();
    firstColumn = std::clamp(column, 0, std::max(count - 1, 0));
    g_current = this;
    InstallMenu(EditorMenu());
}

CListEdit::~CListEdit()
{
    // The edit is closed while the editor and its lists still exist.
    if (Editing())
        CloseCommandLineEdit(this);
    FreeVariableList(lists);
    // Cleared only if it still names this editor, so that a newer editor stays registered when an
    // older one goes.
    if (g_current == this)
        g_current = nullptr;
}

int CListEdit::EntryCount() const { return lists ? int(lists->count) : 0; }

// Counts items for both kinds of entry. A bad index, an empty slot or an object that is not a list
// counts as 0, so a positive length tells callers that the slot exists and holds a list.
int CListEdit::GetColumnLength(int entry) const
{
    if (entry < 0 || entry >= EntryCount())
        return 0;
    const TVariableEntry &e = lists->entries[entry];
    if (e.casFlag) {
        void **slot = CasSlot(e);
        return slot ? std::max(CasVectorLength(*slot), 0) : 0;
    }
    const TVexaObj *list = e.slot ? *e.slot : nullptr;
    return IsObjectOfType(list, ObjList) ? ListCount(list) : 0;
}

// Returns newly made text that the caller has to free, or null on the append place and outside the
// column. The length test also covers the slots, which are used below without a check.
char16_t *CListEdit::CellText(int entry, int item) const
{
    if (item < 0 || item >= GetColumnLength(entry))
        return nullptr;
    const TVariableEntry &e = lists->entries[entry];
    if (e.casFlag)
        return CasElementText(*CasSlot(e), item);
    return ObjectToNewText(ListItems(*e.slot)[item], nullptr, 0);
}

int CListEdit::LastCursorColumn() const
{
    // Fewer columns than asked for may be filled. With columnCountIndex 3, five lists and
    // firstColumn 3, the result is min(3, 1) = 1.
    return std::max(0, std::min(columnCountIndex, EntryCount() - firstColumn - 1));
}

// Brings the scroll position and cursor back into range after a change. The order matters: the
// column limit depends on firstColumn, and the row limits depend on the list that the corrected
// column selects.
void CListEdit::ClampCursor()
{
    const int count = EntryCount();
    columnCountIndex = std::clamp(columnCountIndex, 0, ColumnCountLimit - 1);
    firstColumn = std::clamp(firstColumn, 0, std::max(count - 1, 0));
    cursorColumn = std::clamp(cursorColumn, 0, LastCursorColumn());
    const int n = GetColumnLength(CursorEntry());
    firstRow = std::clamp(firstRow, 0, n);
    cursorRow = std::clamp(cursorRow, 0, std::max(visibleRows - 1, 0));
    // The cursor may reach item n, the append place, but not pass it. With five items, firstRow 3
    // and cursorRow 4, the cursor row becomes 2, which is item 5.
    cursorRow = std::min(cursorRow, n - firstRow);
}

// Adjusts the row after a move to a shorter list. With three items and firstRow 2, the cursor goes
// to row 1, the append place; with firstRow 6 that place is off the screen, so both return to 0.
void CListEdit::FitRowToColumn()
{
    const int n = GetColumnLength(CursorEntry());
    if (CursorItem() <= n)
        return;
    if (n < firstRow)
        firstRow = cursorRow = 0;
    else
        cursorRow = n - firstRow;
}

bool CListEdit::MoveRow(int direction)
{
    // The second argument says that a downward step is blocked, which is so on the append place.
    return StepRow(direction, direction > 0 && CursorItem() >= GetColumnLength(CursorEntry()));
}

bool CListEdit::MoveColumn(int direction)
{
    flags |= kFlagNeedsRepaint;
    if (direction < 0) {
        if (!StepBack(cursorColumn, firstColumn))
            return false;
    } else {
        if (CursorEntry() >= EntryCount() - 1)
            return false;
        // The cursor first moves through the columns on screen, and only at the rightmost one does
        // the view scroll.
        if (cursorColumn < columnCountIndex)
            ++cursorColumn;
        else
            ++firstColumn;
    }
    FitRowToColumn();
    return true;
}

void CListEdit::PageUp()
{
    // The first press goes to the top of the visible page, the next ones scroll by a page.
    if (cursorRow != 0)
        cursorRow = 0;
    else
        firstRow = std::max(0, firstRow - PageRows());
}

// Moves to the bottom of the page first and scrolls on the next press. With 20 items and a page of
// 6, starting at the top, the cursor goes to item 5, then the view scrolls to firstRow 6, 12 and
// 14, with the cursor on items 11, 17 and 19.
void CListEdit::PageDown()
{
    const int page = PageRows();
    const int n = std::max(GetColumnLength(CursorEntry()), 0);
    const int last = std::max(0, n - page);
    int step = std::min(page, n - last);
    if (firstRow + step > n)
        step = n - firstRow;
    if (step == cursorRow + 1)
        firstRow = std::min(firstRow + step, last);
    else
        cursorRow = step - 1;
}

void CListEdit::ShiftDown()
{
    const int n = GetColumnLength(CursorEntry());
    if (n < 2) {
        firstRow = cursorRow = 0;
        return;
    }
    // Lands on the last item, not on the append place, with up to three items above it. For 20
    // items, cursorRow is 3 and firstRow 16, which is item 19.
    cursorRow = std::min(n - 1, 3);
    firstRow = n - 1 - cursorRow;
}

void CListEdit::ShiftRight()
{
    // Shows the last lists with the cursor on the final one: ten lists and columnCountIndex 3 give
    // firstColumn 6 and cursorColumn 3, entry 9.
    firstColumn = std::max(0, EntryCount() - columnCountIndex - 1);
    cursorColumn = LastCursorColumn();
    FitRowToColumn();
}

// Puts a list into an entry's slot and keeps the size totals in step. A null or error object
// leaves the slot as it was, so callers can pass the result of a list operation straight in. The
// slot pointer itself must not be null.
bool CListEdit::ReplaceCalculatorList(int entry, TVexaObj *list)
{
    if (!list || IsErrorObject(list))
        return false;
    TVariableEntry &e = lists->entries[entry];
    // The new list is retained before the old reference is dropped, so passing the object already
    // in the slot cannot free it.
    RetainObject(list);
    ReleaseObjectRef(*e.slot);
    *e.slot = list;
    const std::uint32_t size = ObjectFlatSize(list);
    // The old size leaves the total before the new one enters: a total of 300 with an entry
    // growing from 100 to 120 becomes 320. A list too big to measure counts as 0.
    lists->totalSize -= e.size;
    e.size = size == FlatSizeTooBig ? 0 : size;
    lists->totalSize += e.size;
    return true;
}

bool CListEdit::OwnList(int entry)
{
    TVexaObj **slot = lists->entries[entry].slot;
    if (!slot || !IsObjectOfType(*slot, ObjList))
        return false;
    if ((*slot)->refCount == 1)
        return true;
    // Another holder shares the list: the variable gets a copy of its own.
    return ReplaceCalculatorList(entry, CopyObject(*slot));
}

// Adds one item at the cursor, or at the end when the cursor is on the append place. Returns false
// when the list is full, the entry is missing or the new value could not be made; StoreCell relies
// on this to keep the typed text.
bool CListEdit::InsertItem()
{
    const int entry = CursorEntry(), r = CursorItem();
    const int n = GetColumnLength(entry);
    if (entry >= EntryCount() || r > n || n >= ListItemLimit)
        return false;
    flags |= kFlagNeedsRepaint;
    TVariableEntry &e = lists->entries[entry];
    if (e.casFlag) {
        void **slot = CasSlot(e);
        void *zero = CasInteger(0);
        void *grown = slot ? CasVectorInsert(*slot, r, zero) : nullptr;
        // This handle to the zero is let go whether or not the insertion worked.
        if (zero && CasHooks().release)
            CasHooks().release(zero);
        return ReplaceCasValue(slot, grown);
    }
    if (!e.slot || !IsObjectOfType(*e.slot, ObjList))
        return false;
    TVexaObj *grown = ListInsertItems(*e.slot, r, r + 1);
    return ReplaceCalculatorList(entry, grown);
}

void CListEdit::DeleteItem()
{
    const int entry = CursorEntry(), r = CursorItem();
    // On the append place there is nothing to delete. Past this test the length is positive, so
    // the slot needs no check below.
    if (r >= GetColumnLength(entry))
        return;
    flags |= kFlagNeedsRepaint;
    TVariableEntry &e = lists->entries[entry];
    if (e.casFlag) {
        void **slot = CasSlot(e);
        ReplaceCasValue(slot, CasVectorErase(*slot, r));
    } else {
        ReplaceCalculatorList(entry, ListDeleteItems(*e.slot, r, r + 1));
    }
    // Deleting can leave the cursor beyond the new append place, so it is pulled back.
    ClampCursor();
}

// Empties the list and keeps the variable, its CAS or calculator kind unchanged. The cursor
// returns to the top, as no old row exists any more.
void CListEdit::ClearColumn()
{
    const int entry = CursorEntry();
    if (entry >= EntryCount())
        return;
    flags |= kFlagNeedsRepaint;
    TVariableEntry &e = lists->entries[entry];
    if (e.casFlag) {
        void **slot = CasSlot(e);
        ReplaceCasValue(slot, slot ? CasEmptyVector(*slot) : nullptr);
    } else if (e.slot) {
        ReplaceCalculatorList(entry, NewList(0));
    }
    firstRow = cursorRow = 0;
}

// Changes the number of columns while the cursor stays on the same list. From firstColumn 2 and
// cursorColumn 3, entry 5, a change to v = 1 among ten lists gives firstColumn 4 and cursorColumn
// 1, still entry 5.
void CListEdit::SetColumnCount(int v)
{
    v = std::clamp(v, 0, ColumnCountLimit - 1);
    columnCountIndex = v;
    const int a = CursorEntry();
    firstColumn = std::min(firstColumn, EntryCount() - v - 1);
    firstColumn = std::min(firstColumn, a);
    firstColumn = std::max(firstColumn, a - v);
    // This limit comes last because with fewer lists than columns the steps above go negative: two
    // lists and v = 3 give -2.
    firstColumn = std::max(firstColumn, 0);
    cursorColumn = a - firstColumn;
    ClampCursor();
    flags |= kFlagNeedsRepaint;
}

void CListEdit::SetFontSize(int size)
{
    fontSize = std::clamp(size, 0, 2);
    // The row count has to follow the font before the clamp, which uses it to keep the cursor on
    // screen.
    visibleRows = FitRows();
    ClampCursor();
    flags |= kFlagNeedsRepaint;
}

void CListEdit::EditCurrentCell()
{
    // The append place has no text, so no edit starts from here; a new item begins by typing,
    // through OnText.
    char16_t *text = CellText(CursorEntry(), CursorItem());
    if (!text)
        return;
    StartCellEdit(text);
    std::free(text);
}

void CListEdit::CopyCell()
{
    char16_t *text = CellText(CursorEntry(), CursorItem());
    if (!text) {
        FlashForbidden();
        return;
    }
    if (g_system)
        g_system->SetClipboardText(text, true, false);
    else
        std::free(text);
}

// Evaluates the entry line and puts the result at the cursor. On the append place InsertItem first
// adds a zero item, which the value then replaces. Each failure returns before the edit is closed,
// so the user can correct the input.
void CListEdit::StoreCell()
{
    CCommandLine *line = SystemCommandLine();
    const int entry = CursorEntry(), r = CursorItem();
    if (!line || !g_system || entry >= EntryCount())
        return;
    TVariableEntry &e = lists->entries[entry];
    const int n = GetColumnLength(entry);
    // Reading the line takes its text into the entry history: kept here to
    // give it back when the store fails.
    const std::u16string typed = line->Text() ? line->Text() : u"";
    if (e.casFlag) {
        if (!g_system->CheckCasCommandLine())
            return;
        void *value = ParseCasEntry(typed.c_str());
        if (!value)
            return;
        bool stored = false;
        // The slot is read again after InsertItem, which puts a new vector into it.
        if (r < n || InsertItem())
            stored = ReplaceCasValue(CasSlot(e), CasVectorReplace(*CasSlot(e), r, value));
        if (CasHooks().release)
            CasHooks().release(value);
        if (!stored) {
            KeepTypedText(typed.c_str());
            return;
        }
    } else {
        TVexaObj *value = g_system->IsRPNEntry() ? EvaluateRPNEntryText(this) : g_system->EvaluateCommandLine(true);
        if (!value)
            return;
        // The hold keeps the value alive while the list is grown or copied; each way out below
        // drops it again.
        HoldObject(value);
        if (IsErrorObject(value)) {
            // The entry line has shown the error and keeps the text.
            DropObjectRef(value);
            return;
        }
        // A full list refuses the append: the edit stays open with the
        // typed text.
        const bool room = r < n || InsertItem();
        // The item is replaced in place, so the list must have no other holder by then, or that
        // holder would see the change too.
        if (!room || !OwnList(entry)) {
            DropObjectRef(value);
            KeepTypedText(typed.c_str());
            return;
        }
        ListReplaceItem(*e.slot, r, value);
        DropObjectRef(value);
        // Changing the list in place bypasses ReplaceCalculatorList, so the sizes are brought up
        // to date here.
        const std::uint32_t size = ObjectFlatSize(*e.slot);
        lists->totalSize -= e.size;
        e.size = size == FlatSizeTooBig ? 0 : size;
        lists->totalSize += e.size;
    }
    // Stepping down after a store lets a list be typed item by item: once item n is appended, the
    // cursor stands on the new append place n + 1.
    MoveRow(+1);
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
}

// Gives the object in the current slot without adding a reference, or null for CAS entries and
// missing slots.
TVexaObj *CListEdit::ModalAnswer()
{
    const int entry = CursorEntry();
    if (entry >= EntryCount() || lists->entries[entry].casFlag || !lists->entries[entry].slot)
        return nullptr;
    return *lists->entries[entry].slot;
}

bool CListEdit::OnText(TEvent *event)
{
    if (!event || !event->text)
        return false;
    // Typed text starts a new edit with that text, on an item as well as on the append place.
    StartCellEdit(event->text);
    return true;
}

// Cases that move the cursor or change the list break out to KeyMoved; those that only ask, copy
// or pass the key on return directly.
bool CListEdit::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    switch (code) {
    case kKeyUp:
    case kKeyDown:
        // The first step is taken at once, the others while the key is held.
        FocusWithKeyRepeat(*event, this, RepeatRow, code == kKeyUp ? -1 : 1);
        break;
    case kKeyLeft:
    case kKeyRight:
        // Left and right are consumed without effect in a modal run, which keeps the cursor on the
        // list being edited.
        if (modal)
            return true;
        FocusWithKeyRepeat(*event, this, RepeatColumn, code == kKeyLeft ? -1 : 1);
        break;
    case KSUp:
        firstRow = cursorRow = 0;
        break;
    case KSDown:
        ShiftDown();
        break;
    case KSLeft:
        firstColumn = cursorColumn = 0;
        FitRowToColumn();
        break;
    case KSRight:
        ShiftRight();
        break;
    case KAUp:
        PageUp();
        break;
    case KADown:
        PageDown();
        break;
    case kKeyBackspace:
    case KSBksp:
        DeleteItem();
        break;
    case KSEsc:
        // The column is emptied only in ClearConfirmed, after the user agrees.
        ShowMessage(kStringDeleteList, nullptr, ClearConfirmed, true);
        return true;
    case KSView:
        CopyCell();
        return true;
    default:
        return OtherKey(event, code);
    }
    // The Edit key is labelled only on an item.
    return KeyMoved();
}

// Scrolls to the target column and shifts the cursor the opposite way, so it stays on its list
// while that is visible. Going from firstColumn 2 to 4 moves cursorColumn 3 to 1, entry 5 both
// times.
void CListEdit::DragColumns(int target)
{
    const int oldFirstColumn = firstColumn;
    firstColumn = std::clamp(target, 0, std::max(EntryCount() - columnCountIndex - 1, 0));
    cursorColumn = std::clamp(cursorColumn - (firstColumn - oldFirstColumn), 0, columnCountIndex);
}

void CListEdit::PinchColumns(int target)
{
    columnCountIndex = std::clamp(target, 0, ColumnCountLimit - 1);
    // Showing more columns can leave empty space at the right, so the view moves left: with ten
    // lists, firstColumn 8 and a target of 3 give firstColumn 6.
    firstColumn = std::min(firstColumn, std::max(EntryCount() - columnCountIndex - 1, 0));
}

int CListEdit::DragRowCount() const { return GetColumnLength(CursorEntry()); }

// ---- modal runs and the hooks of EDITLIST ----

TVexaObj *EditListModalOn(TVariableList *variables, int column)
{
    // The factory gives null when memory runs out instead of throwing.
    auto make = [](int index, TVariableList *lists) -> CCellEditor * {
        return new (std::nothrow) CListEdit(index, lists);
    };
    return RunEditorModal(variables, column, make, ListEditorHelpTopic, g_current != nullptr, true);
}

TVexaObj *EditListModal(int n)
{
    // Accepts 0 to 9, where 1 to 9 stand for columns 0 to 8 and 0 for column 9. Other numbers open
    // nothing.
    if (n < 0 || n > 9)
        return nullptr;
    return EditListModalOn(nullptr, n == 0 ? 9 : n - 1);
}

bool EditListObject(TVariableList *variables)
{
    // The editor runs on the result of OwnCopyForModal, starting at column 0; if that is null, no
    // editor opens and the answer is false.
    TVariableList *own = OwnCopyForModal(variables);
    return own && EditListModalOn(own, 0) != nullptr;
}

bool EditListVariable(int n) { return EditListModal(n) != nullptr; }

} // namespace listview
