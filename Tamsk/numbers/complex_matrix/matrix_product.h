// Products of matrices and vectors: the matrix product (also matrix times
// vector and vector times matrix), left division b^-1 a, integer powers, the
// dot and cross products. Products clean the elements they compute when
// asked (matrix_clean.h); every language operator asks. A result past the
// element limit is refused before anything is computed
// (ErrInsufficientMemory); a product, a power and an inversion stop when the
// evaluation running them must (matrix_work_stop.h: ErrProgramInterrupted).
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

// matrix x vector gives a vector of a's rows, vector x matrix one of b's
// columns, matrix x matrix an a.rows x b.columns matrix; inner sizes must
// agree and two vectors do not multiply (ErrInvalidDimension). out must not
// be a or b.
TErrorCode MulMatrices(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out, bool clean);
// b^-1 a (b's inverse on the left); an inversion error is returned as is.
TErrorCode DivideMatrices(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out, bool clean);
// m^k for an integral real k of a square matrix (else ErrInvalidInput); m^0 is
// the identity, negative k powers the inverse.
TErrorCode MatrixPower(const TVexaMatrice *m, const TBcdReal *exponent, TVexaMatrice **out, bool clean);
// Two vectors of one shape (real ones for DotReal), else ErrInvalidDimension;
// no conjugation.
TErrorCode DotReal(const TVexaMatrice *a, const TVexaMatrice *b, TBcdReal *out);
TErrorCode DotComplex(const TVexaMatrice *a, const TVexaMatrice *b, TBcdComplex *out);
// Two vectors of 3 or of 2 elements; the result always has 3.
TErrorCode CrossProduct(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out);
