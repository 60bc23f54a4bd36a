// The Solve app's equations as its views see them: the app, its rows E1 ..
// E9, E0 (definition, check mark, colour, display text cached with the
// number format it was printed in), the curves of the Plot view (one per
// checked equation, or the two sides of an equation L = R), and the Solve
// variable that the Plot view uses as x.
#pragma once

#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string>

class CApp;

namespace solveapp {

// The Solve app: the current app when it is one, else the library's.
CApp *SolveApp();
// Its block for reading and for writing (the data marked changed); null
// without the app.
const std::uint8_t *SolveState();
std::uint8_t *SolveStateForWrite();

// The checked rows (bits 0-9).
std::uint32_t CheckedRows();
void SetRowChecked(int row, bool on);
bool RowHasDefinition(int row);
// The definition of a row (not a new reference), or null.
TVexaObj *RowObject(int row);
// The text of a row, printed anew when the number format changed or when
// missing.
const char16_t *DefinitionText(int row);
std::uint32_t RowColour(int row);
void SetRowColour(int row, std::uint32_t colour);

// What checking a row does beyond its bit: the first name of its equation
// becomes the Solve variable and the Numeric view forgets its field, page
// and selection. Unchecking forgets the same.
void AfterRowChecked(int row, bool checked);
// The Symbolic rows' callbacks: toggle (an empty row stays unchecked),
// store (a null object deletes; after a store the row is checked exactly
// when it holds an object), delete.
void ToggleRowCheck(int row);
bool StoreRow(int row, TVexaObj *object);
void DeleteRow(int row);

// The row shown by a single-equation view: the lowest checked row, -1 when
// none.
int LowestCheckedRow();
// "E" and the row's digit ("E0" for row 9).
std::u16string RowName(int row);

// The curve callbacks: one expression per equation, named E1 .. E0.
const TCurveSetOps &EquationCurveOps();
// The two sides of one equation L = R as curves 0 (LHS) and 1 (RHS), in
// the equation's colour; the row is set by SetSidesRow.
const TCurveSetOps &SidesCurveOps();
void SetSidesRow(int row);

// The Solve variable ("A" by default); GetSolveVarBuffer is the text that
// the system reads as the app's independent variable.
std::u16string SolveVariable();
void SetSolveVariable(const std::u16string &name);
const char16_t *GetSolveVarBuffer();

} // namespace solveapp
