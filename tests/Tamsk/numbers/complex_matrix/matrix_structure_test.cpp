/*
 * Checks norm, trace, transpose and equality on small matrices written as text. M and V parse the
 * text into owned blocks, and the operation under test works on the raw pointers. Numeric and
 * matrix results go back to text through ShortReal or ShowMatrix, so a mismatch prints readable
 * values.
 */
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"

#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"

#include <gtest/gtest.h>

TEST(MatrixStructure, NormAndTrace)
{
    const struct {
        // The norm is the root of the summed squared moduli: "1 1;1 1" gives sqrt(4) = 2, and the
        // single element 3+4i gives 5.
        const char *matrix, *norm;
    } norms[] = {{"3 4", "5"}, {"3+4i", "5"}, {"1 1;1 1", "2"}, {"0 0", "0"}, {"1 2", "2.2360679775"}};
    for (const auto &c : norms) {
        TBcdReal norm = RealUndefined;
        MatrixNorm(M(c.matrix).get(), &norm);
        EXPECT_EQ(ShortReal(norm), c.norm) << c.matrix;
    }
    TBcdReal trace = RealZero;
    EXPECT_EQ(TraceReal(M("1 2;3 4").get(), &trace), ErrNone);
    EXPECT_EQ(ShortReal(trace), "5");
    EXPECT_EQ(TraceReal(M("1 2 3;4 5 6").get(), &trace), ErrInvalidDimension);
    EXPECT_EQ(TraceReal(M("1 2;3 4i").get(), &trace), ErrInvalidDimension);
    TBcdComplex z;
    EXPECT_EQ(TraceComplex(M("1 2;3 4i").get(), &z), ErrNone);
    EXPECT_EQ(ShortReal(z.re) + " " + ShortReal(z.im), "1 4");
    EXPECT_EQ(TraceComplex(M("1 2").get(), &z), ErrInvalidDimension);
}

TEST(MatrixStructure, Transpose)
{
    const struct {
        MatrixBlock m;
        const char *shown;
    } cases[] = {
        {V("1 2 3"), "1;2;3"},
        {M("1 2 3;4 5 6"), "1 4;2 5;3 6"},
        {M("1+i 2"), "1+1i;2+0i"},
    };
    for (const auto &c : cases) {
        TVexaMatrice *raw = nullptr;
        ASSERT_EQ(TransposeMatrix(c.m.get(), &raw), ErrNone);
        // The transposed block is newly allocated, so the caller takes ownership here.
        const MatrixBlock out(raw);
        EXPECT_EQ(ShowMatrix(out.get()), c.shown);
        EXPECT_EQ(out->dimensions, 2);
    }
}

// Shape counts as well as values, while a complex matrix with zero imaginary parts equals its real
// twin.
TEST(MatrixStructure, Equality)
{
    const struct {
        MatrixBlock a, b;
        bool equal;
    } cases[] = {
        {M("1 2"), M("1 2"), true},
        {M("1 2"), M("1 2+0i"), true},
        {M("1 2+0i"), M("1 2"), true},
        {M("1 2"), M("1 2+1i"), false},
        {V("1 2"), M("1 2"), false},
        {M("1 2"), M("1;2"), false},
        {M("1 2"), M("1 3"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EqualMatrices(c.a.get(), c.b.get()), c.equal) << ShowMatrix(c.a.get()) << " vs " << ShowMatrix(c.b.get());
}
