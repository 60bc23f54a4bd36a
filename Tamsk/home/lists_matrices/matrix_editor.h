// The matrix editor: one matrix or vector variable (a calculator matrix,
// real or complex, or a CAS matrix or vector held as a handle) shown and
// edited as a grid; a vector is one column. Like the list editor it changes
// the value in the variable's slot at once, and runs as the matrix editor
// view, modally for EDITMAT and the memory screens, or inside an app that
// gives its own variables, help topic and title. One exists at a time.
#pragma once

#include "Tamsk/home/lists_matrices/list_editor_base.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"

#include <cstdint>

struct TAppViewEntry;

namespace matedit {

inline constexpr int MatrixEditorHelpTopic = 1232;

// Cursor advance after a store.
enum TGoMode : int { GoNone = 0, GoRight = 1, GoDown = 2 };

class CMatrixEdit : public listview::CCellEditor {
public:
    using TTitleFn = const char16_t *(*)();

    // The entry of the variable list to edit (out of range: 0); null
    // collects all matrix variables. The editor owns the list.
    CMatrixEdit(int entry, TVariableList *variables);
    ~CMatrixEdit() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    void StoreCell() override;
    TVexaObj *ModalAnswer() override;

    // Reads the value's shape; an empty CAS value is reset first.
    void Measure();
    void ResetValue();
    // A zero row at row (column -1) or a zero column at column (row -1);
    // false when nothing changed.
    bool InsertRowOrColumn(int row, int column);
    bool DeleteRowOrColumn(int row, int column);
    void ZeroCell();
    // The text of a cell (at most capacity - 1 units): fitted to a field
    // width in a font, or in full form. True when a number was cut to fit.
    bool FormatCell(int row, int column, char16_t *buffer, int capacity, int fieldWidth, int font, bool full);

    bool MoveRow(int direction);
    bool MoveColumn(int direction);
    void PageDown();
    void PageRight();
    void CycleGoMode();
    void SetColumnCount(int index);
    void SetFontSize(int size);
    void ClampCursor() override;
    void EditCurrentCell();
    void CopyCell();
    // Delete: 0 the cursor row, 1 the cursor column, 2 the whole value.
    void DeleteAtCursor(int what);

    int CursorRowIndex() const { return firstRow + cursorRow; }
    int CursorColumnIndex() const { return firstColumn + cursorColumn; }
    bool InsideValue() const { return CursorRowIndex() < rows && CursorColumnIndex() < columns; }
    const char16_t *EntryName() const;

    int filledRows = 1;
    int goMode = GoRight;
    int rows = 1;
    int columns = 1;
    bool vector = false;
    bool cas = false;
    TVariableList *matrices = nullptr;
    int entry = 0;
    TTitleFn titleFn = nullptr;

protected:
    void DragColumns(int target) override;
    void PinchColumns(int target) override;
    int DragRowCount() const override;

private:
    TVexaObj **Slot() const;
    void **CasSlot() const;
    bool ReplaceMatrix(TVexaObj *object);
    bool ReplaceCas(void *handle);
    bool StoreNumber(int row, int column, const TBcdComplex &value);
    bool StoreCas(int row, int column, const void *value);
    void Advance(int row, int column);
    void NoteSize();
};

CMatrixEdit *CurrentMatrixEditor();

// Modal runs: Mn (n 0-9; 0 is M0), or an entry of a variable list (the
// editor takes the list). The answer is the edited calculator matrix (held
// by its slot), null for a CAS entry, on Esc, or when no run could start.
TVexaObj *EditMatrixModal(int n);
TVexaObj *EditMatrixModalOn(TVariableList *variables, int entry);
// The hooks of EDITMAT: true when the user accepted.
bool EditMatrixObject(TVariableList *variables);
bool EditMatrixVariable(int n);

// The matrix editor view's entry (system view 6).
TAppViewEntry MatrixEditorViewEntry();

} // namespace matedit
