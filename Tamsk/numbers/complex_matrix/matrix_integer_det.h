// Exact determinant of a real matrix whose elements are all integers, by
// elimination modulo two primes near 2^62 and Chinese remaindering. Decimal
// elimination stores every intermediate element at 12 digits and drifts in
// the last digits on larger integer matrices; this path does not.
#pragma once

#include "Tamsk/numbers/complex_matrix/matrix_record.h"

// The determinant rounded to 12 digits, when every element of the square
// real matrix m is an integer below 1E15 and Hadamard's bound keeps the
// exact value under 1E36; false (det untouched) otherwise.
bool IntegerDeterminant(const TVexaMatrice *m, TBcdReal *det);
