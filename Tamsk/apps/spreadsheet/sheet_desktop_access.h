// What the desktop's spreadsheet editor calls, with the calculator's
// firmware context selected and a Spreadsheet app current: the used range,
// the text of a cell and the store of a text into a cell. Rows and columns
// count from 0 here, from 1 in the sheet. Everything evaluated here runs
// without user interaction and within the system's time limit.
#pragma once

#include "Tamsk/language/interpreter/action_deadline.h"

#include <cstdint>
#include <vector>

namespace spreadsheet {

// Held by the editor for the length of one action of its user (an entry, a
// paste or a delete of several cells, the values shown after it): what the
// calls made meanwhile evaluate ends within one system time limit, however
// many cells they touch.
class CSheetAction {
public:
    CSheetAction();

private:
    CActionDeadline m_deadline;
};

// Whether a Spreadsheet app, with its sheet, is current.
bool HasCurrentSheet();
int GetUsedRowCount();
int GetUsedColumnCount();
// The content text of the cell (row + 1, column + 1) as the sheet shows
// it ("=" before formulas); null for an empty cell. The caller frees it.
// The app's Numeric view is shown first when it is not on show yet.
char16_t *GetCellDisplayText(int row, int column);
// The value of the cell (row + 1, column + 1) as the sheet's grid shows
// it, in the cell's format, a real with all its digits; null for an empty
// cell. number: whether the value is a real (the grid puts those right).
// The caller frees it.
char16_t *GetCellValueText(int row, int column, bool *number);
// Moves the cursor to the cell, ends any selection and stores the text
// there; false when nothing could be stored (a syntax or evaluation
// error, whose message is shown).
bool SetCellText(const char16_t *text, int row, int column);
// Whether a stored entry moves the cursor down (the sheet's Go-down
// setting, on by default) rather than right.
bool EntryMovesDown();

// The whole sheet as its app-file chunks: what the editor keeps when it
// opens or saves, and puts back when the user discards its edits. Restoring
// replaces the sheet (cells, formats, names, charts, cursor) at once; false,
// with the sheet unchanged, for chunks that do not read back.
using TSheetChunks = std::vector<std::vector<std::uint8_t>>;
bool CopySheetChunks(TSheetChunks &chunks);
bool RestoreSheetChunks(const TSheetChunks &chunks);

} // namespace spreadsheet
