// The list editor view: opening the editor on the list the catalog chose,
// closing it, and saving and restoring its view state.
#include "Tamsk/home/lists_matrices/list_editor.h"

#include "Tamsk/home/lists_matrices/list_editor_state.h"
#include "Tamsk/home/lists_matrices/list_editor_view.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace listview {

namespace {

// Connects the list editor to the view table through four callbacks: enter, leave, get state and
// set state. Entering creates the editor for the chosen entry, and the other callbacks find it
// again through CurrentListEditor. Saving copies the editor's position and any open cell edit into
// a TEditorViewState; restoring clamps those values before the edit is started again. The focus
// walk and the two entry-line helpers take a general window or cell editor, so they do not depend
// on CListEdit.
constexpr int kPopupDepthLimit = 16;

void OpenListEditorView(const TAppViewEntry *)
{
    // editorEntry counts from 1, so 3 opens index 2, and zero or less means there is nothing to
    // open. An editor that already exists is left as it is.
    if (!g_system || !g_desktop || CurrentListEditor() || g_system->editorEntry <= 0)
        return;
    auto *editor = new (std::nothrow) CListEdit(g_system->editorEntry - 1, nullptr);
    if (editor)
        editor->helpTopicValue = ListEditorHelpTopic;
}

void CloseListEditorView(const TAppViewEntry *) { delete CurrentListEditor(); }

void SaveListEditorState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CListEdit *editor = CurrentListEditor();
    // The state is taken when the focus leads to this editor, directly or through popups;
    // otherwise the default handler answers.
    if (!editor || FocusedEditorUnderPopups() != editor) {
        DefaultViewEvent(entry, length, data);
        return;
    }
    TEditorViewState state;
    state.firstColumn = editor->firstColumn;
    state.firstRow = editor->firstRow;
    state.cursorRow = editor->cursorRow;
    state.cursorColumn = editor->cursorColumn;
    state.visibleRows = editor->visibleRows;
    state.columnCountIndex = editor->columnCountIndex;
    state.fontSize = editor->fontSize;
    CaptureEntryLine(editor, state);
    *data = WriteListViewState(state, length);
}

void RestoreListEditorState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CListEdit *editor = CurrentListEditor();
    TEditorViewState state;
    if (!editor || !ReadListViewState(data, length, state))
        return;
    editor->columnCountIndex = std::clamp(state.columnCountIndex, 0, ColumnCountLimit - 1);
    editor->fontSize = std::clamp(state.fontSize, 0, 2);
    // Computed afresh after the font size is set, instead of using the saved number.
    editor->visibleRows = editor->FitRows();
    editor->firstColumn = state.firstColumn;
    editor->cursorColumn = state.cursorColumn;
    editor->firstRow = state.firstRow;
    editor->cursorRow = state.cursorRow;
    // Needs the column count, the visible rows and all four positions in place, as the saved
    // positions were copied unchecked. The cell edit restarts after it, on a cursor already
    // brought into range.
    editor->ClampCursor();
    editor->flags |= kFlagNeedsRepaint;
    RestartCellEdit(editor, state);
}

} // namespace

Cwindow *FocusedEditorUnderPopups()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    // Follows at most 16 links from popup to owner, so a ring of owners ends in null instead of
    // looping forever.
    for (int depth = 0; focus && depth < kPopupDepthLimit; ++depth) {
        if (auto *box = dynamic_cast<CMessageBox *>(focus))
            focus = box->Owner();
        else if (auto *chooser = dynamic_cast<CChoose2 *>(focus))
            focus = chooser->GetOwnerWindow();
        else if (auto *line = dynamic_cast<CCommandLine *>(focus))
            focus = line->previousFocus;
        else
            return focus;
    }
    return nullptr;
}

void CaptureEntryLine(CCellEditor *editor, TEditorViewState &state)
{
    CCommandLine *line = SystemCommandLine();
    state.editing = 0;
    if (!line || !editor->Editing())
        return;
    state.editing = 1;
    state.entryCursor = line->GetCursor();
    // Copies the text, so the state does not depend on the entry line staying open.
    state.text = line->Text() ? line->Text() : u"";
}

void RestartCellEdit(CCellEditor *editor, const TEditorViewState &state)
{
    if (!state.editing || !state.textInBlock || editor->Editing())
        return;
    editor->StartCellEdit(state.text.c_str());
    // Asks Editing again because the edit may not have started, and then the line's cursor must
    // stay untouched.
    if (CCommandLine *line = SystemCommandLine(); line && editor->Editing())
        line->SetCursor(state.entryCursor);
}

TAppViewEntry ListEditorViewEntry()
{
    TAppViewEntry entry;
    entry.enter = OpenListEditorView;
    entry.leave = CloseListEditorView;
    entry.getState = SaveListEditorState;
    entry.setState = RestoreListEditorState;
    return entry;
}

} // namespace listview
