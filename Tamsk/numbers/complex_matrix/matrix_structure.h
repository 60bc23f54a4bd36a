// Whole-matrix measures and rearrangements: the Frobenius norm (ABS of a
// matrix), the trace, the transpose (TRN) and the equality test of the
// language's == on matrices.
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

// Square root of the sum of the squares of every stored real, imaginary
// parts included; returns the square root's code.
TErrorCode MatrixNorm(const TVexaMatrice *m, TBcdReal *out);
// rows = columns (and real elements for TraceReal), else ErrInvalidDimension.
TErrorCode TraceReal(const TVexaMatrice *m, TBcdReal *out);
TErrorCode TraceComplex(const TVexaMatrice *m, TBcdComplex *out);
// Always a matrix: a vector of n elements becomes n x 1.
TErrorCode TransposeMatrix(const TVexaMatrice *m, TVexaMatrice **out);
// Same dimension count and shape, and every element the same bit for bit; a
// real element equals a complex one with that real part and imaginary zero.
bool EqualMatrices(const TVexaMatrice *a, const TVexaMatrice *b);
