/*
 * Obtains the block a matrix routine writes its result to and releases it after a failure, with
 * made recording whether the block was allocated here.
 */
#include "Tamsk/numbers/complex_matrix/matrix_result.h"

#include <cstdlib>

TErrorCode TakeResultBlock(TVexaMatrice **out, std::int32_t dimensions, std::uint32_t rows, std::uint32_t columns,
                           bool complex, bool *made)
{
    *made = false;
    // NewMatrix stores a vector with one row, so a supplied vector must be compared against that.
    if (dimensions == 1)
        rows = 1;
    if (*out) {
        const TVexaMatrice *given = *out;
        const bool fits = given->dimensions == dimensions && given->rows == rows && given->columns == columns &&
                          IsComplexMatrix(given) == complex;
        return fits ? ErrNone : ErrInvalidDimension;
    }
    *out = NewMatrixChecked(rows, columns, dimensions, MatrixFillNone, complex);
    if (!*out)
        return ErrInsufficientMemory;
    *made = true;
    return ErrNone;
}

void DropResultBlock(TVexaMatrice **out, bool made)
{
    if (!made)
        return;
    std::free(*out);
    *out = nullptr;
}
