// The window, cell editing and modal running that the list and matrix
// editors share.
#include "Tamsk/home/lists_matrices/list_editor_base.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

namespace listview {

namespace {

// Moves a cell between the grid and the command line, and runs an editor modally. StartCellEdit
// opens the command line with CellEditKeyHook and the Cancel/OK menu; the hook and the soft keys
// then find the editor through the line's previousFocus and call StoreCell or CancelCellEdit.
// RunEditorModal saves the menu and the line, makes the editor and lets RunModal drive the event
// loop until EndModal sets the done flag, then deletes the editor and restores what it saved.
// Pointer handling changes the shared cursor and scroll fields first and leaves it to the derived
// ClampCursor to make them valid.
constexpr int kColumnWidths[ColumnCountLimit] = {270, 135, 90, 67};
constexpr std::uint32_t kStringCancel = 5, kStringOk = 6;
constexpr int kBottomTextLimit = 127;
constexpr int kGestureStep = 20;

// A pixel distance in whole steps, rounded to the nearest.
int Steps(int distance, int step) { return step > 0 ? int(std::lround(double(distance) / step)) : 0; }

bool TemporaryMenuShown()
{
    Cmenu *menu = SystemMenu();
    return menu && (menu->current.mask & menu_mask::kTemporary);
}

// The soft-key callbacks are not handed an editor, so they look it up through the focus; with no
// cell editor there, the key does nothing.
void CancelKey(const TMenuKey *, int)
{
    if (CCellEditor *editor = FocusedCellEditor())
        editor->CancelCellEdit();
}

void OkKey(const TMenuKey *, int)
{
    if (CCellEditor *editor = FocusedCellEditor())
        editor->StoreCell();
}

const TMenuKey kCancelKey = {nullptr, kStringCancel, {}, CancelKey, nullptr};
const TMenuKey kOkKey = {nullptr, kStringOk, {}, OkKey, nullptr};

// Until the menu row has a position above 0, its top is worked out from the desktop's height;
// without a desktop the result is 0.
int SoftMenuTop()
{
    if (g_system && g_system->menu.y > 0)
        return g_system->menu.y;
    return g_desktop ? g_desktop->height - Cmenu::kRowHeight : 0;
}

} // namespace

// The index is one less than the number of columns. Next to the 50-pixel row numbers, 2 columns of
// 135 fill 270 pixels, while 4 of 67 fill 268 and leave 2 over.
int ColumnWidth(int columnCountIndex) { return kColumnWidths[std::clamp(columnCountIndex, 0, ColumnCountLimit - 1)]; }

// Maps 0, 1, 2 to fonts 2, 3, 4, the reverse of FontSizeFromSettings, which takes every setting
// other than 3 and 4 as 0.
int RowFontIndex(int fontSize) { return 2 + std::clamp(fontSize, 0, 2); }

// Uses a fixed font, so the header keeps its height when a pinch changes the row font.
int HeaderHeight() { return GetFontHeight(3); }

int FontSizeFromSettings()
{
    const int size = SystemTextSize();
    return size == 4 ? 2 : size == 3 ? 1 : 0;
}

TVariableList *CollectInHomeOrder(bool matrices)
{
    TVariableList *list = matrices ? CollectMatrixVars() : CollectListVars();
    if (!list)
        return nullptr;
    const char16_t letter = matrices ? u'M' : u'L';
    // Gives 1 to 9 for L1 to L9 and 10 for L0, which puts L0 last; CAS variables and longer names
    // get -1 even when they begin alike.
    auto homeNumber = [letter](const TVariableEntry &e) {
        const char16_t *name = e.name;
        if (e.casFlag || !name || name[0] != letter || name[1] < u'0' || name[1] > u'9' || name[2] != 0)
            return -1;
        return name[1] == u'0' ? 10 : name[1] - u'0';
    };
    // The home variables lead the list, in whatever order it gives them.
    std::uint32_t home = 0;
    // Only the leading run of home variables is sorted, and the first other entry ends it. A start
    // of L0, L2, L1 has the keys 10, 2, 1 and becomes L1, L2, L0; everything behind the run keeps
    // its place.
    while (home < list->count && homeNumber(list->entries[home]) > 0)
        ++home;
    std::stable_sort(list->entries, list->entries + home, [&](const TVariableEntry &a, const TVariableEntry &b) {
        return homeNumber(a) < homeNumber(b);
    });
    return list;
}

// Compares addresses only and never reads through the window argument, so it can be asked about a
// window that may already be deleted. A window not found within the node limit counts as not
// shown.
bool IsShownWindow(const Cwindow *window)
{
    if (!g_desktop || !window)
        return false;
    // An explicit stack over the tree, bounded: windows nest a few levels.
    constexpr int kNodeLimit = 4096;
    std::vector<const Cbitmap *> stack{g_desktop};
    for (int visited = 0; !stack.empty() && visited < kNodeLimit; ++visited) {
        const Cbitmap *node = stack.back();
        stack.pop_back();
        if (node == window)
            return true;
        for (const Cbitmap *child = node->firstChild; child; child = child->nextSibling)
            stack.push_back(child);
    }
    return false;
}

bool ModalRunPossible() { return g_system && g_desktop && g_eventQueue && g_eventQueue->HasInputSource(); }

CCellEditor::CCellEditor(int topic)
    : Cwindow(g_desktop, 0, 0, g_desktop ? g_desktop->width : 320, SoftMenuTop()), helpTopicValue(topic)
{
    flags &= ~kFlagNoText;
    // The font size has to be set before FitRows, which divides by the row height that follows
    // from it.
    fontSize = FontSizeFromSettings();
    visibleRows = FitRows();
    if (g_desktop) {
        g_desktop->MoveChild(this, 0);
        // The old focus must be read before SetFocus, or the editor would remember itself as the
        // window to return to.
        savedFocus = g_desktop->Focus();
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
}

// An open edit is closed first because the command line's previousFocus still points at this
// editor.
CCellEditor::~CCellEditor()
{
    if (Editing())
        CloseCommandLineEdit(this);
}

void CCellEditor::Refresh() { DrawTitleStatus(this); }

void CCellEditor::InstallMenu(const TMenuDef &menu)
{
    Cmenu *row = SystemMenu();
    if (!row)
        return;
    if (!modal) {
        row->SetMenu(&menu, false);
        return;
    }
    TMenuDef blanked = menu;
    blanked.keys[5] = &BlankMenuKey();
    row->SetMenu(&blanked, false);
}

// All the conditions are needed: a visible command line may be serving another window, or may have
// lost the focus while still naming this editor.
bool CCellEditor::Editing() const
{
    CCommandLine *line = SystemCommandLine();
    return line && !line->IsHidden() && line->previousFocus == this && g_desktop && g_desktop->Focus() == line;
}

int CCellEditor::RowHeight() const { return GetFontHeight(RowFontIndex(fontSize)); }

// A visible command line takes no reserve here; a hidden one leaves a row free for
// PaintBottomLine. With height 220 and 18-pixel rows, the hidden case gives 220 - 20 - 18 = 182.
int CCellEditor::ContentHeight() const
{
    CCommandLine *line = SystemCommandLine();
    const bool reserve = !line || line->IsHidden();
    return std::max(height - EditorTitleHeight - (reserve ? RowHeight() : 0), 0);
}

// Unlike FitRows, this does not depend on whether the command line is visible. Height 218 with
// 18-pixel rows gives (218 - 36 - 2) / 18 = 10; at least 1 is returned.
int CCellEditor::PageRows() const { return std::max((height - 2 * RowHeight() - 2) / RowHeight(), 1); }

int CCellEditor::FitRows() const { return std::max((ContentHeight() - HeaderHeight()) / RowHeight(), 1); }

// The first text is handed over as a text event, with null turned into an empty string. Without a
// command line no edit starts.
void CCellEditor::StartCellEdit(const char16_t *text)
{
    if (!SystemCommandLine())
        return;
    TEvent event;
    event.type = kEventText;
    event.text = text ? text : u"";
    EditInCommandLine(this, &CellEditMenu(), CellEditKeyHook, &event, true, height / 3, nullptr, false, false);
    flags |= kFlagNeedsRepaint;
}

void CCellEditor::CancelCellEdit()
{
    CloseCommandLineEdit(this);
    flags |= kFlagNeedsRepaint;
}

// Does nothing outside RunModal, where modalResult is null. ModalAnswer is asked only on
// acceptance, and the old focus is restored only if that window is still in the tree.
void CCellEditor::EndModal(bool withAnswer)
{
    if (!modalResult)
        return;
    modalResult->result = withAnswer ? ModalAnswer() : nullptr;
    modalResult->done = true;
    if (IsShownWindow(savedFocus))
        g_desktop->SetFocus(savedFocus);
}

TVexaObj *CCellEditor::RunModal()
{
    TModalResult result;
    modal = true;
    modalResult = &result;
    // The editor may have installed its menu before modal was set, so key 6 is blanked again in
    // whatever menu is current.
    if (Cmenu *row = SystemMenu()) {
        TMenuDef blanked = row->current;
        blanked.keys[5] = &BlankMenuKey();
        row->SetMenu(&blanked, false);
    }
    if (g_system)
        g_system->RunEventLoop(&result.done);
    // The result lives in this frame, so the pointer is cleared before returning; a later EndModal
    // then finds null and writes nothing.
    modalResult = nullptr;
    return result.done ? result.result : nullptr;
}

bool CCellEditor::OnPointer(TEvent *event, bool)
{
    if (!IsFocusWindow(this))
        return false;
    const int width = ColumnWidth(columnCountIndex);
    switch (event->type) {
    case kEventFingerDown:
        anchorFirstColumn = firstColumn;
        anchorFirstRow = firstRow;
        anchorColumnCount = columnCountIndex;
        return true;
    case kEventTap:
        if (HitTitleBarButton(event, x, y, 0, 0, this->width))
            return true;
        // With two columns the width is 135, so a tap at x = 200 gives (200 - 51) / 135 = 1, the
        // second column. Taps on the row numbers clamp to column 0.
        cursorColumn = std::clamp((event->x - RowNumberWidth - 1) / width, 0, columnCountIndex);
        cursorRow = (event->y - HeaderHeight() - EditorTitleHeight) / RowHeight();
        break;
    case kEventDrag: {
        const int oldFirstRow = firstRow;
        // Drags are measured from the scroll saved at finger down, not from the current one, so
        // repeated drag events do not add up. A distance of 200 over 135-pixel columns rounds to
        // one step.
        DragColumns(anchorFirstColumn - Steps(event->a, width));
        // The upper bound leaves one place past the last row: 30 rows with 10 visible allow a
        // first row of 21.
        firstRow = std::clamp(anchorFirstRow - Steps(event->b, GetFontHeight(SystemTextSize())), 0,
                              std::max(DragRowCount() - visibleRows + 1, 0));
        // Moves the cursor against the scroll so that it stays on the same item: first row 5 to 8
        // turns cursor row 4 into 1, still item 9. ClampCursor deals with a cursor that left the
        // page.
        cursorRow -= firstRow - oldFirstRow;
        break;
    }
    case kEventPinch: {
        // Integer division ignores movement under 20. From a saved index of 3, a value of 45 gives
        // two steps and asks for index 1.
        PinchColumns(anchorColumnCount - event->a / kGestureStep);
        const int steps = event->b / kGestureStep;
        if (steps < 0)
            fontSize = 1;
        else if (steps > 0)
            fontSize = 2;
        // The row height follows the font size, so the row count is refreshed before ClampCursor
        // runs.
        visibleRows = FitRows();
        break;
    }
    default:
        return false;
    }
    ClampCursor();
    flags |= kFlagNeedsRepaint;
    return true;
}

bool CCellEditor::OtherKey(TEvent *event, int code)
{
    if (code == kKeyEnter || code == kKeyEsc) {
        if (!modal)
            return Cwindow::OnKey(event);
        EndModal(code == kKeyEnter);
        return true;
    }
    // Reported as handled, so the base window never sees a view switch during a modal run.
    if (modal && IsViewSwitchKey(code))
        return true;
    return Cwindow::OnKey(event);
}

bool CCellEditor::KeyMoved()
{
    ClampCursor();
    flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
    return true;
}

// At the bottom edge the page scrolls instead of the cursor: with 8 visible rows and cursor row 7,
// only firstRow grows. False means nothing moved.
bool CCellEditor::StepRow(int direction, bool atLastRow)
{
    flags |= kFlagNeedsRepaint;
    if (direction > 0) {
        if (atLastRow)
            return false;
        if (cursorRow >= visibleRows - 1)
            ++firstRow;
        else
            ++cursorRow;
        return true;
    }
    return StepBack(cursorRow, firstRow);
}

bool StepBack(int &cursor, int &first)
{
    if (cursor > 0)
        --cursor;
    else if (first > 0)
        --first;
    else
        return false;
    return true;
}

// Takes over the list in every case: it is freed here when the run is refused or make returns
// null, and otherwise belongs to the editor.
TVexaObj *RunEditorModal(TVariableList *variables, int index, TEditorMaker make, int helpTopic, bool busy,
                         bool reshowLine)
{
    if (!ModalRunPossible() || busy) {
        FreeVariableList(variables);
        return nullptr;
    }
    CCommandLine &line = g_system->commandLine;
    // The menu is pushed before make runs, so that PopMenu can bring back the caller's menu
    // whatever the editor installs.
    g_system->menu.PushMenu();
    const bool pushed = line.PushContext(nullptr, -1, nullptr, nullptr, nullptr);
    const bool shown = !line.IsHidden();
    line.Hide();
    CCellEditor *editor = make(index, variables);
    TVexaObj *answer = nullptr;
    if (editor) {
        editor->modal = true;
        editor->helpTopicValue = helpTopic;
        answer = editor->RunModal();
        // savedFocus is copied out before the delete, since it is a field of the editor.
        Cwindow *back = editor->savedFocus;
        delete editor;
        if (IsShownWindow(back))
            g_desktop->SetFocus(back);
    } else {
        FreeVariableList(variables);
    }
    g_system->menu.PopMenu(true);
    if (pushed)
        line.PopContext();
    else if (shown && reshowLine)
        line.flags &= ~kFlagHidden;
    return answer;
}

TVariableList *OwnCopyForModal(const TVariableList *variables)
{
    if (!variables || variables->count != 1 || !ModalRunPossible())
        return nullptr;
    auto *own = new (std::nothrow) TVariableList;
    auto *entries = static_cast<TVariableEntry *>(std::malloc(sizeof(TVariableEntry)));
    // Either allocation may have failed alone; delete and free both accept null, so one cleanup
    // covers each case.
    if (!own || !entries) {
        delete own;
        std::free(entries);
        return nullptr;
    }
    entries[0] = variables->entries[0];
    own->count = own->capacity = 1;
    own->totalSize = entries[0].size;
    own->entries = entries;
    return own;
}

// If the line already holds the same text it is left alone, which also keeps the user's cursor
// position; otherwise the cursor goes to the end.
void KeepTypedText(const char16_t *typed)
{
    CCommandLine *line = SystemCommandLine();
    if (!line || !typed || (line->Text() && std::u16string_view(line->Text()) == typed))
        return;
    line->SetText(typed);
    line->SetCursor(line->Length());
}

const TMenuDef &CellEditMenu()
{
    static const TMenuDef menu = {
        {&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kCancelKey, &kOkKey}, 0, nullptr};
    return menu;
}

// Acts only in the pass before the line's own handling, where true keeps the key from the line.
// Enter stores; On, or Esc on an empty line, cancels; Esc with text present is passed on.
bool CellEditKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    auto *editor = line ? dynamic_cast<CCellEditor *>(line->previousFocus) : nullptr;
    if (!editor)
        return false;
    const int code = event->KeyCode();
    const bool emptyEsc = code == kKeyEsc && line->IsEmpty();
    if (code == kKeyEnter) {
        editor->StoreCell();
        return true;
    }
    if (code == kKeyOn || emptyEsc) {
        // While a temporary menu is up, the key is passed on instead of cancelling the edit.
        if (TemporaryMenuShown())
            return false;
        editor->CancelCellEdit();
        return true;
    }
    return false;
}

// During an edit the focus is on the command line, so the search goes one step further to the
// window that had it before.
CCellEditor *FocusedCellEditor()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        focus = line->previousFocus;
    return dynamic_cast<CCellEditor *>(focus);
}

void FrameCell(Cwindow *window, int x, int y, int width, int height)
{
    const std::uint16_t ink = ThemeColour(kThemeText);
    const std::uint16_t none = 0x8000;
    window->Rect(x, y, width, height, ink, none);
    // A second rectangle one pixel further in thickens the frame: a 67 by 18 cell gets an inner
    // one of 65 by 16.
    window->Rect(x + 1, y + 1, width - 2, height - 2, ink, none);
}

void PaintBottomLine(CCellEditor *editor, const char16_t *text)
{
    CCommandLine *line = SystemCommandLine();
    if (line && !line->IsHidden())
        return;
    const int rowHeight = editor->RowHeight();
    const int top = EditorTitleHeight + editor->ContentHeight();
    const std::uint16_t back = ThemeColour(kThemeBackground);
    // The strip is cleared even when there is no text, so the previous cell's text does not
    // remain.
    editor->Rect(0, top, editor->width, rowHeight, back, back);
    editor->HLine(0, editor->width - 1, top, ThemeColour(kThemeSeparator), 255);
    if (!text)
        return;
    std::uint64_t options = TextOptions(editor->width - 4, RowFontIndex(editor->fontSize), ThemeColour(kThemeText),
                                        back, text_option::kEllipsis);
    // The character-limit field is cleared before the new limit is put in; OR alone would mix it
    // with the old bits.
    options = (options & ~(std::uint64_t(127) << text_option::kMaxCharsShift)) |
              (std::uint64_t(kBottomTextLimit) << text_option::kMaxCharsShift);
    editor->DrawText(text, 2, top + 1, options);
}

} // namespace listview
