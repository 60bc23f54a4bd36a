// The subscripted read and store that every kind of variable shares (Home
// lists and matrices, program variables, locals, user variables): list
// elements and sublists, matrix elements, rows and columns, characters of a
// string and bit fields of an integer. RecallSubscripted and
// StoreSubscripted (declared for the language core) are the entry points;
// the list and matrix branches serve L0-L9 and M0-M9 directly.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

// Subscripted read of a list only: a list index at the top is error 24 when
// obj is no list. The element itself is answered, not a copy.
TVexaObj *ReadListSubscripts(TVexaObj *obj, TVexaObj *const *args, int n);
// The list store: positions (0 appends, -k inserts before k) grow or
// replace the lists on the way; without subscripts the value becomes a list.
// The answer is the variable's list, or an error object.
TVexaObj *StoreListSubscripts(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n);
// The matrix store: (r, c) an element, (r) a row (r > 0) or column (r < 0)
// of a matrix or an element of a vector, growing the matrix as needed;
// without subscripts the value becomes a matrix. The answer is the
// variable's matrix, or an error object.
TVexaObj *StoreMatrixSubscripts(TVexaObj **slot, TVexaObj *value, TVexaObj *const *args, int n);
// Replaces a shared object in the slot by a copy that the slot holds alone;
// false when no copy could be made.
bool DetachObject(TVexaObj **slot);
