// The result block of the matrix routines, passed as an in-out pointer: null
// asks the routine to allocate a block of the result's shape and kind; a
// given block must already have exactly that shape and kind. A routine that
// fails after allocating frees what it made and leaves the pointer null; a
// block the caller supplied stays the caller's.
#pragma once

#include "Tamsk/numbers/complex_matrix/matrix_record.h"

// ErrInvalidDimension for a supplied block of another shape or kind,
// ErrInsufficientMemory when allocation fails or a block to make would pass
// the element limit (nothing is then allocated); *made tells which case held.
TErrorCode TakeResultBlock(TVexaMatrice **out, std::int32_t dimensions, std::uint32_t rows, std::uint32_t columns,
                           bool complex, bool *made);
// Undoes TakeResultBlock after a failure.
void DropResultBlock(TVexaMatrice **out, bool made);

// Vectors have dimension count 1; every other count behaves as a matrix.
inline bool IsMatrixShape(const TVexaMatrice *m) { return m->dimensions != 1; }
inline bool SameShape(const TVexaMatrice *a, const TVexaMatrice *b)
{
    return a->dimensions == b->dimensions && a->rows == b->rows && a->columns == b->columns;
}
