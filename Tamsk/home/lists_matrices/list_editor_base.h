// What the list editor and the matrix editor share: a window over the
// desktop's width down to the soft-key row with a 20-pixel title bar, cells
// edited in the system's entry line (the cell-edit soft menu and the entry
// line's key hook), the modal run in the system's event loop, the column
// widths and row fonts, and the cursor and scroll fields both keep.
#pragma once

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

struct TVexaObj;
struct TVariableList;

namespace listview {

inline constexpr int EditorTitleHeight = 20;
inline constexpr int RowNumberWidth = 50;
inline constexpr int ColumnCountLimit = 4;
inline constexpr int ListItemLimit = 10000;
// Longest cell text copied or edited.
inline constexpr int CellTextLimit = 300;

// Pixel width of a column with 1 to 4 columns shown (index 0..3).
int ColumnWidth(int columnCountIndex);
// Font size index of the rows for font size 0 Small, 1 Medium, 2 Large.
int RowFontIndex(int fontSize);
int HeaderHeight();
// The editors' font size from the system's font-size setting.
int FontSizeFromSettings();
// The list (matrix) variables with the home ones first in the order L1 ...
// L9, L0 (M1 ... M9, M0), the order of the editors' columns and the
// catalogs' rows; null when memory runs out.
TVariableList *CollectInHomeOrder(bool matrices);

// Whether a window is still in the desktop's tree (a window remembered
// before a modal run may be gone after it).
bool IsShownWindow(const Cwindow *window);

// Whether a modal run could get any key: without an input source nothing
// ends it, so none is started.
bool ModalRunPossible();

// The done flag and the answer of a modal run, in the caller's frame.
struct TModalResult {
    bool done = false;
    TVexaObj *result = nullptr;
};

class CCellEditor : public Cwindow {
public:
    explicit CCellEditor(int topic);
    ~CCellEditor() override;

    int GetHelpTopic() override { return helpTopicValue; }
    void Refresh() override;

    // OK or Enter while the entry line edits the cell.
    virtual void StoreCell() = 0;
    // Whether a modal Enter has an answer, and which.
    virtual TVexaObj *ModalAnswer() = 0;

    // Starts a cell edit with a first text (typed text or the cell's own).
    void StartCellEdit(const char16_t *text);
    void CancelCellEdit();
    // Installs the editor soft menu, blanking key 6 while modal.
    void InstallMenu(const TMenuDef &menu);
    // Ends a modal run: with an answer (Enter) or without (Esc).
    void EndModal(bool withAnswer);
    // Runs the event loop until Enter or Esc; the caller deletes the editor
    // afterwards. The soft menu and the entry line are saved around it.
    TVexaObj *RunModal();
    // The entry line edits a cell of this editor now.
    bool Editing() const;
    int RowHeight() const;
    int ContentHeight() const;
    // Rows that fit below the header (reserving the bottom line when the
    // entry line is hidden).
    int PageRows() const;
    // Rows that fit below the header now; Paint keeps visibleRows at it.
    int FitRows() const;
    // The cursor kept on a row and column that exist.
    virtual void ClampCursor() = 0;

    // A finger down keeps the scroll, a tap moves the cursor, a drag scrolls
    // and a pinch sets the column count and the font size.
    bool OnPointer(TEvent *event, bool fromPopup) override;
    // The last cases of OnKey: Enter and Esc end a modal run, the view-switch
    // keys do nothing while modal, the window gets the rest.
    bool OtherKey(TEvent *event, int code);
    // After a key moved the cursor: clamps it and repaints the editor and the
    // soft menu (the Edit key's label follows the cursor cell).
    bool KeyMoved();
    // One row down (none when atLastRow) or up, scrolling at the page edges.
    bool StepRow(int direction, bool atLastRow);

    Cwindow *savedFocus = nullptr;
    TModalResult *modalResult = nullptr;
    int helpTopicValue = -1;
    int anchorFirstColumn = 0, anchorFirstRow = 0, anchorColumnCount = 0;
    bool modal = false;
    int cursorRow = 0;
    int cursorColumn = 0;
    int visibleRows = 1;
    int firstRow = 0;
    int firstColumn = 0;
    int columnCountIndex = 0;
    int fontSize = 0;

protected:
    // A drag's first column (from the column it would reach), a pinch's
    // column count (from the count it would reach), and the rows a drag
    // scrolls over.
    virtual void DragColumns(int target) = 0;
    virtual void PinchColumns(int target) = 0;
    virtual int DragRowCount() const = 0;
};

// One step back over a scrolled line: the cursor, else the first shown
// place; false at the start.
bool StepBack(int &cursor, int &first);

// Makes the editor of a modal run at an index over a variable list.
using TEditorMaker = CCellEditor *(*)(int index, TVariableList *variables);
// A modal run of a new editor (which takes the list) with the soft menu and
// the entry line saved around it; none when another editor is up (busy) or
// no run could start. reshowLine shows a hidden-for-the-run entry line again
// when its context could not be saved.
TVexaObj *RunEditorModal(TVariableList *variables, int index, TEditorMaker make, int helpTopic, bool busy,
                         bool reshowLine);
// The editor's own copy of a caller's one-entry list (the caller's lives in
// its frame); null when the list holds not one entry, no modal run could
// start or memory runs out.
TVariableList *OwnCopyForModal(const TVariableList *variables);

// Puts a typed text back into the entry line when reading it took the text
// and the store then failed: the edit stays open with it.
void KeepTypedText(const char16_t *typed);

// The cell-edit soft menu: keys 1-4 empty, 5 Cancel, 6 OK.
const TMenuDef &CellEditMenu();
// The entry line's key hook while it edits a cell.
bool CellEditKeyHook(Cwindow *window, TEvent *event, bool before);
// The editor whose cell the entry line edits, or the focused editor.
CCellEditor *FocusedCellEditor();

// Paint helpers: the cursor frame of a cell, and the bottom line with the
// cursor cell's text when the entry line is hidden.
void FrameCell(Cwindow *window, int x, int y, int width, int height);
void PaintBottomLine(CCellEditor *editor, const char16_t *text);

} // namespace listview
