// Element-wise and scalar operations on matrices and vectors: NEG, scaling
// and division by a scalar, + and - of two matrices, .+ and .- with a scalar,
// MOD. Each writes the in-out result block of matrix_result.h; the result is
// complex when any operand is. Elements are stored at 12 digits.
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

TErrorCode NegateMatrix(const TVexaMatrice *m, TVexaMatrice **out);
TErrorCode ScaleMatrixReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out);
TErrorCode ScaleMatrixComplex(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out);
// Stop at the first element whose division fails (X/0, 0/0, inf/inf) and
// return that code, discarding the result.
TErrorCode DivideMatrixByReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out);
TErrorCode DivideMatrixByComplex(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out);
// Same dimension count and shape, else ErrInvalidDimension.
TErrorCode AddMatrixPair(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out);
TErrorCode SubMatrixPair(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out);
// e + s; with subtract e - s, or s - e when also reversed. On a complex
// element the real part takes the operation and the imaginary part is kept
// (negated for s - e).
TErrorCode AddMatrixScalar(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out, bool subtract,
                           bool reversed);
// The same with a complex scalar; one whose imaginary part is zero acts as
// its real part.
TErrorCode AddMatrixComplexScalar(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out,
                                  bool subtract, bool reversed);
// Remainder of every element of a real matrix; ErrDivideByZero for s = 0.
TErrorCode MatrixModReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out);
