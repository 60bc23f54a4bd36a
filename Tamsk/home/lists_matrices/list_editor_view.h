// What the list and matrix editor views share for their view states.
#pragma once

class Cwindow;

namespace listview {

class CCellEditor;
struct TEditorViewState;

// The focused window, looking through message boxes, choose boxes and the
// entry line to the window they belong to; null when there is none.
Cwindow *FocusedEditorUnderPopups();
// The entry line's text and cursor when it edits a cell of the editor.
void CaptureEntryLine(CCellEditor *editor, TEditorViewState &state);
// Starts the saved cell edit again when the state had one and its text lay
// inside the block.
void RestartCellEdit(CCellEditor *editor, const TEditorViewState &state);

} // namespace listview
