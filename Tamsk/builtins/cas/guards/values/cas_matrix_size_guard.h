// The matrix size guard of the CAS binding (giac_matrix_size_guard.cpp):
// giac's commands that build a matrix of a size given to them, or made of
// the sizes of their arguments, are held to the list bound by the items of
// the matrix (rows times columns), and refused before they allocate it.
#pragma once

// Links the guard into the program and finds giac's own entries; false when
// they cannot be found.
bool InstallCasMatrixSizeGuard();
