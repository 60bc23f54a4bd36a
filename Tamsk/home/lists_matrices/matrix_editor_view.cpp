// The matrix editor view: opening the editor on the matrix the catalog
// chose, closing it, and saving and restoring its view state.
#include "Tamsk/home/lists_matrices/matrix_editor.h"

#include "Tamsk/home/lists_matrices/list_editor_state.h"
#include "Tamsk/home/lists_matrices/list_editor_view.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <new>

namespace matedit {

namespace {

void OpenMatrixEditorView(const TAppViewEntry *)
{
    // A second editor is refused, because CurrentMatrixEditor can name only one.
    if (!g_system || !g_desktop || CurrentMatrixEditor())
        return;
    // The pointer is not kept here: the constructor registers the editor, and
    // CloseMatrixEditorView deletes it through CurrentMatrixEditor. The null list makes the editor
    // collect all matrix variables itself.
    auto *editor = new (std::nothrow) CMatrixEdit(g_system->editorEntry, nullptr);
    if (editor)
        editor->helpTopicValue = MatrixEditorHelpTopic;
}

void CloseMatrixEditorView(const TAppViewEntry *) { delete CurrentMatrixEditor(); }

void SaveMatrixEditorState(const TAppViewEntry *view, std::uint32_t *length, void **data)
{
    CMatrixEdit *editor = CurrentMatrixEditor();
    // The editor's own state is saved only while it is the focused editor, popups above it aside;
    // otherwise the default handler answers.
    if (!editor || listview::FocusedEditorUnderPopups() != editor) {
        DefaultViewEvent(view, length, data);
        return;
    }
    listview::TEditorViewState state;
    state.entry = editor->entry;
    state.firstRow = editor->firstRow;
    state.firstColumn = editor->firstColumn;
    state.cursorRow = editor->cursorRow;
    state.cursorColumn = editor->cursorColumn;
    state.visibleRows = editor->visibleRows;
    state.columnCountIndex = editor->columnCountIndex;
    state.goMode = editor->goMode;
    state.fontSize = editor->fontSize;
    listview::CaptureEntryLine(editor, state);
    *data = listview::WriteMatrixViewState(state, length);
}

void RestoreMatrixEditorState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CMatrixEdit *editor = CurrentMatrixEditor();
    listview::TEditorViewState state;
    if (!editor || !listview::ReadMatrixViewState(data, length, state))
        return;
    // The variable list may have changed since the state was saved, so an entry outside it is
    // ignored and the current one stays.
    if (editor->matrices && state.entry >= 0 && state.entry < int(editor->matrices->count) &&
        state.entry != editor->entry) {
        editor->entry = state.entry;
        // The new entry's shape has to be known before the vector test and ClampCursor below,
        // which depend on it.
        editor->Measure();
    }
    editor->columnCountIndex = std::clamp(state.columnCountIndex, 0, listview::ColumnCountLimit - 1);
    editor->goMode = std::clamp(state.goMode, 0, 2);
    // GoRight makes no sense in a single column, so a saved mode of 1 becomes 2 for a vector.
    if (editor->vector && editor->goMode == GoRight)
        editor->goMode = GoDown;
    editor->fontSize = std::clamp(state.fontSize, 0, 2);
    // Worked out from the restored font and not taken from the saved state.
    editor->visibleRows = editor->FitRows();
    // The saved position is taken over unchecked and then brought into range by ClampCursor, as
    // the value may have shrunk meanwhile.
    editor->firstRow = state.firstRow;
    editor->firstColumn = state.firstColumn;
    editor->cursorRow = state.cursorRow;
    editor->cursorColumn = state.cursorColumn;
    editor->ClampCursor();
    editor->flags |= kFlagNeedsRepaint;
    // Comes last, so that a resumed cell edit finds the entry and cursor already restored.
    listview::RestartCellEdit(editor, state);
}

} // namespace

TAppViewEntry MatrixEditorViewEntry()
{
    TAppViewEntry entry;
    entry.enter = OpenMatrixEditorView;
    entry.leave = CloseMatrixEditorView;
    entry.getState = SaveMatrixEditorState;
    entry.setState = RestoreMatrixEditorState;
    return entry;
}

} // namespace matedit
