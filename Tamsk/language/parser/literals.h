// Building objects from literal forms of program text. The readers
// themselves are the parser's (parser_rules.h); this is what other code may
// call: the matrix of a "[...]" literal from its element objects.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// A vector (one row) or matrix of rows x columns from count element objects,
// which are consumed: numbers are used as they are, other elements are
// evaluated (no user interaction) and must give numbers (else error 24);
// missing elements are zero. In a program file an element that refers to a
// name makes the literal symbolic: ListToMat(EVALLIST({0 or 1, rows,
// columns, elements...})), built when the program runs.
TVexaObj *NewMatrixFromItems(TVexaObj *const *items, int count, int rows, int columns, bool vector,
                             bool programFile);
