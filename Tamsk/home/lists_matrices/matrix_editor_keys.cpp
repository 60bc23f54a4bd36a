// The matrix editor's window: creation, the soft menus and their choice
// boxes, keys, pointer gestures and the modal runs.
#include "Tamsk/home/lists_matrices/matrix_editor.h"

#include "Tamsk/home/lists_matrices/list_editor_cells.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace matedit {

namespace {

using listview::CellTextLimit;
using listview::ColumnCountLimit;
using listview::ColumnWidth;

// OnKey uses the KS codes to jump to an edge of the value, delete or copy, and the KA codes to
// move by a window at a time.
enum : int {
    KSUp = 53, KSEsc = 55, KSLeft = 58, KSRight = 59, KSView = 60, KSDown = 63, KSBksp = 70,
    KAUp = 104, KALeft = 109, KARight = 110, KADown = 114,
};
// kStringGo is the first of three consecutive string ids, one for each TGoMode value; GoLabel adds
// the mode to it.
constexpr std::uint32_t kStringEdit = 13, kStringIns = 431, kStringSize = 313, kStringGo = 586;
constexpr std::uint32_t kStringColumnKey = 2412, kStringColumnCount = 600;
constexpr std::uint32_t kStringInsert = 591, kStringDelete = 592, kStringRow = 593, kStringColumn = 594,
                        kStringMatrix = 595;

CMatrixEdit *Current() { return CurrentMatrixEditor(); }

// ---- choice lists of Insert and Delete ----

const TChooseItem *ShapeItem(CChoose2 *, int i)
{
    // The entries are static because ShapeItem hands out pointers to them. Their order is a
    // contract: the index chosen is passed unchanged to DeleteAtCursor, where 0 is the row, 1 the
    // column and 2 the whole value.
    static const TChooseItem *const items = [] {
        static TChooseItem entries[3];
        const std::uint32_t ids[3] = {kStringRow, kStringColumn, kStringMatrix};
        for (int k = 0; k < 3; ++k)
            entries[k].word = ChooseWord(kChooseFixedEntry, ids[k]);
        return entries;
    }();
    return i >= 0 && i < 3 ? &items[i] : nullptr;
}

// Both lists share ShapeItem and differ only in title and count: a count of 2 hides the
// whole-matrix entry from Insert, 3 shows it for Delete. The count getter is a plain function
// without captures, hence one lambda for each count.
TChooseItem ShapeList(std::uint32_t title, int count)
{
    TChooseItem l;
    l.word = ChooseWord(kChooseList, title, choose_word::kTitle);
    l.getter.item = ShapeItem;
    l.count = count;
    l.countGetter = count == 2 ? [](CChoose2 *, const TChooseItem *) { return 2; }
                               : [](CChoose2 *, const TChooseItem *) { return 3; };
    return l;
}

const TChooseItem &InsertChoices()
{
    static const TChooseItem list = ShapeList(kStringInsert, 2);
    return list;
}

const TChooseItem &DeleteChoices()
{
    static const TChooseItem list = ShapeList(kStringDelete, 3);
    return list;
}

// The chosen row of a closing choice box, -1 for none.
int Chosen(CChoose2 *box, int code)
{
    // Events other than a choice give -2, which the callbacks below turn into a return of 1
    // without touching the box or the editor.
    if (code != kChooseEventChoose)
        return -2;
    // The selection is read before the box closes, and the editor is looked up again afterwards,
    // so a choice counts only if there is still an editor to apply it to.
    const int choice = box->Selection();
    box->CloseWithParents();
    return Current() ? choice : -1;
}

int InsertChosen(CChoose2 *box, int code, std::intptr_t)
{
    const int choice = Chosen(box, code);
    if (choice == -2)
        return 1;
    if (CMatrixEdit *editor = Current()) {
        // The axis that is not meant is passed as -1. With the cursor on row 2, column 1, choice 0
        // calls (2, -1) and choice 1 calls (-1, 1).
        if (choice == 0)
            editor->InsertRowOrColumn(editor->CursorRowIndex(), -1);
        else if (choice == 1)
            editor->InsertRowOrColumn(-1, editor->CursorColumnIndex());
        editor->ClampCursor();
    }
    return 0;
}

int DeleteChosen(CChoose2 *box, int code, std::intptr_t)
{
    const int choice = Chosen(box, code);
    if (choice == -2)
        return 1;
    if (CMatrixEdit *editor = Current(); editor && choice >= 0 && choice < 3)
        editor->DeleteAtCursor(choice);
    return 0;
}

int FontChosen(CChoose2 *box, int code, std::intptr_t)
{
    const int choice = Chosen(box, code);
    if (choice == -2)
        return 1;
    if (CMatrixEdit *editor = Current(); editor && choice >= 0 && choice < 3)
        editor->SetFontSize(choice);
    return 0;
}

int CountChosen(CChoose2 *box, int code, std::intptr_t)
{
    const int choice = Chosen(box, code);
    if (choice == -2)
        return 1;
    if (CMatrixEdit *editor = Current(); editor && choice >= 0 && choice < ColumnCountLimit)
        editor->SetColumnCount(choice);
    return 0;
}

// ---- soft keys ----

const char16_t *EditLabel(const TMenuKey *)
{
    CMatrixEdit *editor = Current();
    // Outside the value the key has no label, matching EditCurrentCell, which does nothing there.
    return editor && editor->InsideValue() ? UiString(kStringEdit) : nullptr;
}

const char16_t *GoLabel(const TMenuKey *)
{
    CMatrixEdit *editor = Current();
    // GoNone, GoRight and GoDown give ids 586, 587 and 588; the clamp keeps the id inside those
    // three, and without an editor the first is used.
    return UiString(kStringGo + std::uint32_t(editor ? std::clamp(editor->goMode, 0, 2) : 0));
}

void EditKey(const TMenuKey *, int)
{
    if (CMatrixEdit *editor = Current())
        editor->EditCurrentCell();
}

void InsertKey(const TMenuKey *, int)
{
    CMatrixEdit *editor = Current();
    if (!editor)
        return;
    // A vector is one column, so only a row can be inserted and no choice box is needed.
    if (editor->vector) {
        editor->InsertRowOrColumn(editor->CursorRowIndex(), -1);
        editor->ClampCursor();
        return;
    }
    // The number after the callback equals the key's zero-based place in EditorMenu: 1 here, 3 for
    // the size key and 5 for the column key.
    NewChooseBox<CChoose2MenuSelection>(g_desktop, &InsertChoices(), InsertChosen, 1, 0, nullptr, 0u);
}

void SizeKey(const TMenuKey *, int)
{
    if (CMatrixEdit *editor = Current())
        NewChooseBox<CChoose2MenuSelection>(g_desktop, &listview::FontSizeChoices(), FontChosen, 3, editor->fontSize,
                                            nullptr, 0u);
}

void GoKey(const TMenuKey *, int)
{
    if (CMatrixEdit *editor = Current())
        editor->CycleGoMode();
}

void ColumnKey(const TMenuKey *, int)
{
    CMatrixEdit *editor = Current();
    // A vector keeps its single column, and a modal run offers no choice of column count.
    if (!editor || editor->vector || editor->modal)
        return;
    NewChooseBox<CChoose2MenuSelection>(g_desktop, &listview::ColumnCountChoices(kStringColumnCount), CountChosen, 5,
                                        editor->columnCountIndex, nullptr, 0u);
}

// A key whose label changes has a label function and string id 0 (Edit, Go); the others have a
// fixed id and no function.
const TMenuKey kEditKey = {EditLabel, 0, {}, EditKey, nullptr};
const TMenuKey kInsertKey = {nullptr, kStringIns, {}, InsertKey, nullptr};
const TMenuKey kSizeKey = {nullptr, kStringSize, {}, SizeKey, nullptr};
const TMenuKey kGoKey = {GoLabel, 0, {}, GoKey, nullptr};
const TMenuKey kColumnKey = {nullptr, kStringColumnKey, {}, ColumnKey, nullptr};

const TMenuDef &EditorMenu()
{
    static const TMenuDef menu = {{&kEditKey, &kInsertKey, &BlankMenuKey(), &kSizeKey, &kGoKey, &kColumnKey}, 0,
                                  nullptr};
    return menu;
}

int RepeatRow(Cwindow *focus, int direction, int)
{
    // The focus may be another kind of window by the time a repeat comes, so the cast is checked;
    // the answer is 0 then, and also when the cursor could not move.
    auto *editor = dynamic_cast<CMatrixEdit *>(focus);
    return editor && editor->MoveRow(direction) ? 1 : 0;
}

int RepeatColumn(Cwindow *focus, int direction, int)
{
    auto *editor = dynamic_cast<CMatrixEdit *>(focus);
    return editor && editor->MoveColumn(direction) ? 1 : 0;
}

// Set by the constructor and cleared by the destructor. Soft-key handlers and choice callbacks get
// no editor argument and reach it through this pointer.
CMatrixEdit *g_editor = nullptr;

} // namespace

CMatrixEdit *CurrentMatrixEditor() { return g_editor; }

CMatrixEdit::CMatrixEdit(int entryIndex, TVariableList *variables) : CCellEditor(-1)
{
    matrices = variables ? variables : listview::CollectInHomeOrder(true);
    // An index outside the list, or a missing list, falls back to entry 0.
    entry = matrices && entryIndex >= 0 && entryIndex < int(matrices->count) ? entryIndex : 0;
    // The index is one less than the number of columns shown, so 3 means four columns.
    columnCountIndex = 3;
    goMode = GoRight;
    g_editor = this;
    // Measure sets vector, so it has to run before the vector defaults below: one column, and
    // moving down after a store, as there is no column to the right.
    Measure();
    if (vector) {
        columnCountIndex = 0;
        goMode = GoDown;
    }
    InstallMenu(EditorMenu());
}

CMatrixEdit::~CMatrixEdit()
{
    // An open cell edit is closed first, while the editor and its list still exist.
    if (Editing())
        CloseCommandLineEdit(this);
    FreeVariableList(matrices);
    // Cleared only if it still points here, so that destroying one editor cannot unregister
    // another.
    if (g_editor == this)
        g_editor = nullptr;
}

void CMatrixEdit::CycleGoMode()
{
    // A vector switches between GoDown and GoNone; a matrix cycles 0, 1, 2, 0.
    if (vector)
        goMode = goMode == GoDown ? GoNone : GoDown;
    else
        goMode = (goMode + 1) % 3;
    // The Go key's label depends on the mode, so the soft menu has to be redrawn.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

void CMatrixEdit::SetColumnCount(int index)
{
    if (vector)
        return;
    columnCountIndex = std::clamp(index, 0, ColumnCountLimit - 1);
    ClampCursor();
    flags |= kFlagNeedsRepaint;
}

void CMatrixEdit::SetFontSize(int size)
{
    fontSize = std::clamp(size, 0, 2);
    // Another font changes how many rows fit, so the count is refreshed before the cursor is
    // clamped.
    visibleRows = FitRows();
    ClampCursor();
    flags |= kFlagNeedsRepaint;
}

void CMatrixEdit::EditCurrentCell()
{
    if (!InsideValue())
        return;
    char16_t text[CellTextLimit + 1];
    // The full form is requested, with no field width or font, so that editing starts from the
    // whole number and not from the shortened text in the grid.
    FormatCell(CursorRowIndex(), CursorColumnIndex(), text, CellTextLimit + 1, 0, 0, true);
    StartCellEdit(text);
}

void CMatrixEdit::CopyCell()
{
    if (!InsideValue()) {
        FlashForbidden();
        return;
    }
    char16_t text[CellTextLimit + 1];
    FormatCell(CursorRowIndex(), CursorColumnIndex(), text, CellTextLimit + 1, 0, 0, true);
    if (g_system)
        g_system->SetClipboardText(text, false, false);
}

bool CMatrixEdit::OnText(TEvent *event)
{
    if (!event || !event->text)
        return false;
    // Unlike EditCurrentCell this does not ask for InsideValue: typing can start an edit on an
    // empty place beside the value, with the typed text as its start.
    StartCellEdit(event->text);
    return true;
}

bool CMatrixEdit::OnKey(TEvent *event)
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
        FocusWithKeyRepeat(*event, this, RepeatColumn, code == kKeyLeft ? -1 : 1);
        break;
    case kKeyBackspace:
        ZeroCell();
        break;
    case KSEsc:
    case KSBksp:
        // A vector loses its cursor row at once; a matrix first asks for row, column or
        // everything.
        if (vector)
            DeleteAtCursor(0);
        else
            NewChooseBox<CChoose2Centered>(g_desktop, &DeleteChoices(), DeleteChosen, 0, nullptr, 0u);
        return true;
    case KSUp:
        firstRow = cursorRow = 0;
        break;
    case KSDown:
        // filledRows comes from the last Paint. With 10 rows and 6 filled, firstRow becomes 4 and
        // cursorRow 5, which is row index 9, the last.
        firstRow = std::max(0, rows - filledRows);
        cursorRow = std::min(filledRows - 1, rows - firstRow);
        break;
    case KSLeft:
        firstColumn = cursorColumn = 0;
        break;
    case KSRight:
        // One more column is shown than columnCountIndex, which leaves an empty place after the
        // last column. With 10 columns and index 3, firstColumn is 7 and cursorColumn 2: the
        // cursor is on index 9 and the fourth place is free.
        firstColumn = std::max(0, columns - columnCountIndex);
        cursorColumn = std::max(0, std::min(columnCountIndex - 1, columns - firstColumn - 1));
        break;
    case KSView:
        CopyCell();
        return true;
    case KAUp:
        // The first press goes to the top of the window, and only the next one scrolls back by a
        // window; KALeft does the same with columns.
        if (cursorRow != 0)
            cursorRow = 0;
        else
            firstRow = std::max(0, firstRow - filledRows);
        break;
    case KADown:
        PageDown();
        break;
    case KALeft:
        if (cursorColumn != 0)
            cursorColumn = 0;
        else
            firstColumn = std::max(0, firstColumn - columnCountIndex);
        break;
    case KARight:
        PageRight();
        break;
    default:
        return OtherKey(event, code);
    }
    // The Edit key is labelled only inside the value.
    return KeyMoved();
}

void CMatrixEdit::DragColumns(int target)
{
    const int oldFirstColumn = firstColumn;
    firstColumn = std::clamp(target, 0, std::max(columns - columnCountIndex, 0));
    // The cursor stays on the same column of the value: when firstColumn goes from 2 to 4,
    // cursorColumn goes from 3 to 1, and the sum is still 5.
    cursorColumn -= firstColumn - oldFirstColumn;
}

void CMatrixEdit::PinchColumns(int target)
{
    if (!vector)
        columnCountIndex = std::clamp(target, 0, ColumnCountLimit - 1);
}

int CMatrixEdit::DragRowCount() const { return rows; }

// ---- modal runs and the hooks of EDITMAT ----

TVexaObj *EditMatrixModalOn(TVariableList *variables, int entryIndex)
{
    auto make = [](int index, TVariableList *matrices) -> listview::CCellEditor * {
        return new (std::nothrow) CMatrixEdit(index, matrices);
    };
    return listview::RunEditorModal(variables, entryIndex, make, MatrixEditorHelpTopic, g_editor != nullptr, false);
}

TVexaObj *EditMatrixModal(int n)
{
    if (n < 0 || n > 9)
        return nullptr;
    // In the collected list M1 to M9 are entries 0 to 8 and M0 comes last, as entry 9.
    return EditMatrixModalOn(nullptr, n == 0 ? 9 : n - 1);
}

bool EditMatrixObject(TVariableList *variables)
{
    // The editor frees the list it is given, so the modal run gets its own copy and the caller
    // keeps the original. Without a copy the answer is false.
    TVariableList *own = listview::OwnCopyForModal(variables);
    return own && EditMatrixModalOn(own, 0) != nullptr;
}

bool EditMatrixVariable(int n) { return EditMatrixModal(n) != nullptr; }

} // namespace matedit
