// Sorting the rows of a cell range by the values of one of its columns.
// Values order by kind first (missing, reals, strings, lists, anything
// else), then within a kind: reals by value, strings by character code,
// lists element by element with a prefix first. The order is total and the
// sort is stable, so rows with equal keys keep their order both ways.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

struct TSheetAppData;

namespace spreadsheet {

// Below 0, 0 or above 0 as a sorts before, with or after b.
int CompareSheetValues(const TVexaObj *a, const TVexaObj *b);
// Sorts rows row1..row2 of columns column1..column2 of the current
// Spreadsheet app's sheet by column key; relative references of moved
// formulas follow their rows. False when the range is not a cell range
// or the key column lies outside it.
bool SortSheetRange(TSheetAppData &sheet, int row1, int column1, int row2, int column2, int key, bool descending);

} // namespace spreadsheet
