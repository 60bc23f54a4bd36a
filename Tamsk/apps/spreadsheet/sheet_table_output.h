// What the functions that fill cells share: the cell whose formula is being
// computed, the check that a block to be filled holds no cell that is being
// computed, and the writing of a value or a label into a cell.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/toolboxes/error_codes.h"

namespace spreadsheet {

// Statuses 0 and 1 of the numeric routines are success.
inline bool RoutineSucceeded(TErrorCode status) { return status == ErrNone || status == ErrInexact; }

// The current Spreadsheet app's sheet and the cell on top of its
// evaluation stack (the cell being computed); the app's state is marked
// changed. False outside a cell's evaluation.
bool GetCallingCell(TSheetAppData **sheet, int *row, int *column);
// Whether a cell of the block (rows row1..row2, columns column1..column2)
// is on the evaluation stack, leaving out the cell (skipRow, skipColumn).
bool BlockBeingEvaluated(const TSheetAppData &sheet, int row1, int column1, int row2, int column2, int skipRow = -1,
                         int skipColumn = -1);
// Stores value as the content of a cell (1-based, inside the sheet): a
// string with its quotes hidden, any other value with the quotes field
// back to inherit. False when the record cannot be made.
bool WriteCell(TSheetAppData &sheet, int row, int column, TVexaObj *value);
// A string object of a text; a label string of the UI.
TVexaObj *TextObject(const char16_t *text);

} // namespace spreadsheet
