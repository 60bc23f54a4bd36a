// Test helpers for matrices: blocks built from rows of number texts and shown
// back as text ("1 2;3 4", complex elements as "1+2i"), every element at its
// stored 12 digits, so that tables of matrix cases read like the matrices.
#pragma once

#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <cstdlib>
#include <memory>
#include <string>

struct FreeMatrixBlock {
    void operator()(TVexaMatrice *m) const { std::free(m); }
};
using MatrixBlock = std::unique_ptr<TVexaMatrice, FreeMatrixBlock>;

// "1 2;3 4" is a 2 x 2 matrix; with vector true, "1 2 3" is a vector.
// Complex elements are written "1+2i", "-3i", "2-0.5i".
MatrixBlock M(const std::string &text);
MatrixBlock V(const std::string &text);
// A complex of two number texts, real and imaginary parts.
inline TBcdComplex C(const char *re, const char *im) { return {R(re), R(im)}; }
// The shortest exact text of a stored real: "-2", "0.666666666667", "1E-12".
std::string ShortReal(const TBcdReal &x);
std::string ShowMatrix(const TVexaMatrice *m);
