// The matrix work guard of the CAS binding (giac_matrix_work_guard.cpp):
// giac's products, determinants, reductions, eigenvalues, singular values,
// QR factorisations and Gram-Schmidt orthonormalisations of matrices, whose
// work grows as the cube of a matrix's side and looks at the interruption
// too seldom, run in a child process past a small size, which the time
// limit ends wherever it falls. A product past the list bound is refused.
#pragma once

// The most work done in place: rows times columns times the smaller of
// the two (for a product, the rows of each factor times their common
// side) of a matrix of machine numbers, about a hundredth of a second.
inline constexpr double kCasMatrixWorkInPlace = 1000000;
// The same for a matrix holding anything else (big integers, fractions,
// expressions), whose every step may take long: a 10 by 10 matrix.
inline constexpr double kCasMatrixWorkInPlaceOfExpressions = 1000;

// Links the guard into the program and finds giac's own routines; false
// when they cannot be found.
bool InstallCasMatrixWorkGuard();
