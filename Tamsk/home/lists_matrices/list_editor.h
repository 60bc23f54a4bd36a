// The list editor: a spreadsheet-like screen whose columns are list
// variables (calculator lists, or CAS vectors held as handles) and whose
// rows are their items. Every insertion, deletion, clear and cell store
// replaces the list in its variable's slot at once. It runs as the list
// editor view over all lists, or modally for EDITLIST and the memory
// screens; one exists at a time (CurrentListEditor).
#pragma once

#include "Tamsk/home/lists_matrices/list_editor_base.h"

#include <cstdint>

struct TAppViewEntry;

namespace listview {

inline constexpr int ListEditorHelpTopic = 1230;

class CListEdit : public CCellEditor {
public:
    // Column of the cursor; null lists collect all list variables. The
    // editor owns the lists.
    CListEdit(int column, TVariableList *variables);
    ~CListEdit() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    void StoreCell() override;
    TVexaObj *ModalAnswer() override;

    int EntryCount() const;
    // Items of entry i (0 for an entry that holds no list).
    int GetColumnLength(int entry) const;
    int CursorEntry() const { return firstColumn + cursorColumn; }
    int CursorItem() const { return firstRow + cursorRow; }
    // The cell's text (std::malloc), null on the row after the last item.
    char16_t *CellText(int entry, int item) const;

    bool MoveRow(int direction);
    bool MoveColumn(int direction);
    void PageUp();
    void PageDown();
    void ShiftDown();
    void ShiftRight();
    // False when the list is left unchanged (10000 items, memory).
    bool InsertItem();
    void DeleteItem();
    void ClearColumn();
    void SetColumnCount(int index);
    void SetFontSize(int size);
    void ClampCursor() override;
    void EditCurrentCell();
    void CopyCell();

    TVariableList *lists = nullptr;

protected:
    void DragColumns(int target) override;
    void PinchColumns(int target) override;
    int DragRowCount() const override;

private:
    void FitRowToColumn();
    // The largest cursor column the entries allow now.
    int LastCursorColumn() const;
    bool ReplaceCalculatorList(int entry, TVexaObj *list);
    // The entry's list made the variable's own before an item changes.
    bool OwnList(int entry);
};

CListEdit *CurrentListEditor();

// Modal runs: Ln (n 0-9; 0 is L0), or a variable list at a column (the
// editor takes the list). The answer is the cursor column's list object
// (held by its slot), null on Esc or when no run could start.
TVexaObj *EditListModal(int n);
TVexaObj *EditListModalOn(TVariableList *variables, int column);
// The hooks of EDITLIST: true when the user accepted.
bool EditListObject(TVariableList *variables);
bool EditListVariable(int n);

// The list editor view's entry (system view 8).
TAppViewEntry ListEditorViewEntry();

} // namespace listview
