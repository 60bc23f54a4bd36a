// Gaussian elimination in the calculator's decimal arithmetic: the
// determinant (DET), the inverse (x^-1, matrix division, negative powers) and
// the reduction of an augmented system [A | b] to [I | x] (the Linear Solver
// app). Each works on a private copy, pivots on the largest magnitude (the
// last row among equals) and cleans the elements it computes. The
// determinant and the inverse stop when the evaluation running them must
// (matrix_work_stop.h: ErrProgramInterrupted).
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

// Square matrices only, else ErrInvalidDimension; a singular matrix has
// determinant 0 and code ErrNone; a stopped one leaves det as it was.
TErrorCode RealDeterminant(const TVexaMatrice *m, TBcdReal *det, bool clean);
TErrorCode ComplexDeterminant(const TVexaMatrice *m, TBcdComplex *det, bool clean);
// ErrDivideByZero for a singular matrix. The result block follows
// matrix_result.h; after an error its content means nothing.
TErrorCode InvertMatrix(const TVexaMatrice *m, TVexaMatrice **out, bool clean);
// m is n x (n + 1), else ErrInvalidDimension. On success out holds [I | x].
// A singular system gives ErrManyOrNoSolutions with all-zero rows moved to
// the bottom and rows with zero coefficients above them; a block made here is
// then freed (out null) unless keep.
TErrorCode RowReduceSystem(const TVexaMatrice *m, TVexaMatrice **out, bool clean, bool keep);

// Pivot of column c (c below both the row and the column count) at or below
// row c: the largest magnitude, the last row among equals (|x| for reals,
// re^2 + im^2 for complex elements).
std::uint32_t FindRealPivot(const TVexaMatrice *work, std::uint32_t c, TBcdReal *pivot);
std::uint32_t FindComplexPivot(const TVexaMatrice *work, std::uint32_t c, TBcdComplex *pivot);
