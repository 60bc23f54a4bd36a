// Typing inside matrices: the shape of a matrix node (its body rows and the
// stride of a row with its control), inserting whole rows and columns, the
// text that the edit controls take, the separator that moves between cells
// and the pasted matrix merged into the matrix around the cursor.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/nodes/eqw_position.h"

class CEqw5Tree;

// Rows of cells (a vector has one) and children per row (cells and, with
// controls, the row control).
int EqwMatrixBodyRows(const CEqw5NodeMatrix *matrix);
int EqwMatrixStride(const CEqw5NodeMatrix *matrix);
// The cell line at (row, column); null outside the matrix.
CEqw5Node *EqwMatrixCell(const CEqw5NodeMatrix *matrix, int row, int column);
// The matrix whose cell line holds node directly, with the cell's row and
// column; null when line is no cell.
CEqw5NodeMatrix *EqwCellOf(const CEqw5Node *line, int *row, int *column);
// The innermost matrix that encloses node.
CEqw5NodeMatrix *EqwEnclosingMatrix(const CEqw5Node *node);

// A column of empty cells (and its control) inserted before column at (at
// = columns appends); a row likewise before row at. False, with nothing
// changed, past kEqwMaxMatrixCells cells or when memory runs out.
bool EqwInsertMatrixColumn(CEqw5NodeMatrix *matrix, int at);
bool EqwInsertMatrixRow(CEqw5NodeMatrix *matrix, int at);

// Text typed on a matrix edit control: 0 taken, 1 refused, 2 the cursor
// moved into a new cell, where the text is to be typed.
int EqwControlTakesText(CEqw5Tree &tree, CEqw5NodeMatrixEditing *control, const char16_t *text);
// The separator typed in a cell: true when it moved the cursor or added a
// column; false when it is to be typed as text.
bool EqwSeparatorInCell(CEqw5Tree &tree, const char16_t *separator);
// pasted, just inserted before the cursor at the end of a cell, fills the
// cells of the matrix around it from that cell on, the matrix growing as
// needed. False, with nothing changed, when the grown matrix would pass
// kEqwMaxMatrixCells cells.
bool EqwMergePastedMatrix(CEqw5Tree &tree, CEqw5NodeMatrix *pasted);

// The start of the operand that ends at cursor, in the cursor's line: back
// to a delimiter (" ,;=<>≤≠", ";" alone under a comma decimal mark), a sign
// that is not an exponent's, an opening bracket or the line's start; a
// bracketed group and every structure belong to it.
TEqwPosition FindOperandLeftOfCursor(const TEqwPosition &cursor);
