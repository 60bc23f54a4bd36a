// Relative references in formulas: finding them, moving them when a
// formula is copied to a cell some rows and columns away, and turning the
// whole-column (whole-row) references of a column (row) formula into the
// cell of the row (column) being computed.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <string>

struct TSheetAppData;

namespace spreadsheet {

// Whether the object names a reference with a relative part (in call
// nodes, lists, programs, values with units and CAS texts).
bool HasRelativeReference(const TVexaObj *obj, const TSheetAppData *sheet);
// Moves the relative references of obj in place (obj must be the caller's
// own copy).
void ShiftReferences(TVexaObj *obj, int rowOffset, int columnOffset, const TSheetAppData *sheet);
// Appends the shifted text of the reference at reference ("App." first when
// appName is given, which must name a Spreadsheet app); the number of
// characters of the reference read, 0 when there is none. Parts that are 0
// (whole rows, whole columns) stay 0; others are clamped to the sheet.
int ShiftReferenceText(const char16_t *appName, std::u16string &out, const char16_t *reference, int rowOffset,
                       int columnOffset, const TSheetAppData *sheet);
// Replaces the string in *slot (holding one reference) by a copy whose
// references are shifted, when it has any.
void ShiftReferencesInText(TVexaObj **slot, int rowOffset, int columnOffset, const TSheetAppData *sheet);
// The formula of a column record for row r (columnFormula) or of a row
// record for column c: references to exactly one whole column (row) become
// that column's (row's) cell. The stored formula is never changed: a copy
// comes back when something changed, else formula itself.
TVexaObj *SubstituteLineReferences(const TSheetAppData *sheet, TVexaObj *formula, int line, bool columnFormula);

} // namespace spreadsheet
