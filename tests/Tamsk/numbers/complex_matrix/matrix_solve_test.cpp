/*
 * Checks the routines built on elimination: determinants, pivot search, inverses and the reduction
 * of linear systems. They all depend on picking the element of largest magnitude in a column as
 * the pivot, and the expected texts fix even the row order this produces. A singular matrix means
 * something different to each: the determinant is a valid 0, the inverse fails with
 * ErrDivideByZero, and a system reports ErrManyOrNoSolutions and can still hand back the partly
 * reduced matrix. Expected values are compared at twelve digits, the precision at which elements
 * are stored between steps.
 */
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"

#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

// A singular matrix is no error here: [1 2 3;4 5 6;7 8 9] succeeds with 0. Non-square input is
// refused, and so is complex input, which belongs to ComplexDeterminant.
TEST(MatrixSolve, Determinants)
{
    const struct {
        const char *matrix;
        TErrorCode code;
        const char *det;
    } cases[] = {
        {"1 2;3 4", ErrNone, "-2"},
        {"1 0;2 0", ErrNone, "0"},
        {"0 1;1 0", ErrNone, "-1"},
        {"2 0 0;0 3 0;0 0 4", ErrNone, "24"},
        {"5", ErrNone, "5"},
        {"0.1 0.2;0.3 0.4", ErrNone, "-0.02"},
        {"1 2 3;4 5 6;7 8 10", ErrNone, "-3"},
        {"1 2 3;4 5 6;7 8 9", ErrNone, "0"},
        {"1 2 3;4 5 6", ErrInvalidDimension, nullptr},
        {"1 2;3 4i", ErrInvalidDimension, nullptr},
    };
    for (const auto &c : cases) {
        // Preset to a value that no case expects, so a routine that succeeds without writing the
        // result, for instance on a zero column, is noticed.
        TBcdReal det = R("99");
        EXPECT_EQ(RealDeterminant(M(c.matrix).get(), &det, true), c.code) << c.matrix;
        if (c.det) {
            EXPECT_EQ(ShortReal(det), c.det) << c.matrix;
        }
    }
    TBcdReal det = RealZero;
    // A one-element vector is refused although the 1 x 1 matrix "5" above is accepted: the
    // dimension count decides, not the number of elements.
    EXPECT_EQ(RealDeterminant(V("1").get(), &det, true), ErrInvalidDimension) << "a vector";
}

TEST(MatrixSolve, EliminatedElementIsStoredAtTwelveDigits)
{
    // 0.2 + 0.4 (0.1 / -0.3) is stored as 0.0666666666667, so the product of
    // the pivots is -0.02000000000001 before the final rounding.
    for (bool clean : {false, true}) {
        TBcdReal det = RealZero;
        ASSERT_EQ(RealDeterminant(M("0.1 0.2;0.3 0.4").get(), &det, clean), ErrNone);
        EXPECT_EQ(ShortReal(det), "-0.02") << clean;
    }
    TBcdReal det = RealZero;
    // By cofactors: 0.5 (0.25 - 3) - 1.5 (0.5 - 6) + 2 (1 - 1) = -1.375 + 8.25 = 6.875.
    ASSERT_EQ(RealDeterminant(M("0.5 1.5 2;1 0.5 3;2 1 0.5").get(), &det, true), ErrNone);
    EXPECT_EQ(ShortReal(det), "6.875");
}

// Elimination divides, so integer input passes through rounded fractions and the exact integer has
// to be recovered. The second case is the hard one: 1000000 x 999998 and 999999 x 999999 differ
// only in their twelfth digit, and the answer is that difference, -1.
TEST(MatrixSolve, IntegerDeterminantsAreExact)
{
    const struct {
        const char *matrix, *det;
    } cases[] = {
        // 3 x 3 with a determinant of 1 but entries that make 1/x pivots.
        {"2 3 5;7 11 13;17 19 23", "-78"},
        {"1000000 999999;999999 999998", "-1"},
        {"100000000000000 1;1 1", "99999999999999"},    // 14 digits, rounded to 12
        {"0 0;0 5", "0"},
    };
    for (const auto &c : cases) {
        TBcdReal det = RealUndefined;
        ASSERT_EQ(RealDeterminant(M(c.matrix).get(), &det, true), ErrNone) << c.matrix;
        // The expected value is rounded to twelve digits as well, since 99999999999999 has
        // fourteen and cannot come back unchanged.
        EXPECT_EQ(Text(det), Text12(R(c.det))) << c.matrix;
    }
}

// First case: (1+i) x 4i - 2 x 3 = -4 + 4i - 6 = -10+4i. In the last one -1 - i x i cancels to 0
// in both parts, which again is a success and not an error.
TEST(MatrixSolve, ComplexDeterminants)
{
    const struct {
        const char *matrix, *re, *im;
    } cases[] = {
        {"1+i 2;3 4i", "-10", "4"},
        {"i 0;0 i", "-1", "0"},
        {"1 i;i -1", "0", "0"},
    };
    for (const auto &c : cases) {
        TBcdComplex det;
        ASSERT_EQ(ComplexDeterminant(M(c.matrix).get(), &det, true), ErrNone) << c.matrix;
        EXPECT_EQ(ShortReal(det.re), c.re) << c.matrix;
        EXPECT_EQ(ShortReal(det.im), c.im) << c.matrix;
    }
    TBcdComplex det;
    EXPECT_EQ(ComplexDeterminant(M("1 2").get(), &det, true), ErrInvalidDimension);
}

TEST(MatrixSolve, Pivots)
{
    // Among equal magnitudes the last row wins.
    TBcdReal pivot = RealZero;
    // The return value is the row index counted from the top of the matrix, and the pivot comes
    // back with its sign, not as a magnitude.
    EXPECT_EQ(FindRealPivot(M("2 1;-2 3").get(), 0, &pivot), 1u);
    EXPECT_EQ(ShortReal(pivot), "-2");
    EXPECT_EQ(FindRealPivot(M("1 1;5 3;-4 2").get(), 0, &pivot), 1u);
    EXPECT_EQ(FindRealPivot(M("9 1;5 3;-4 2").get(), 1, &pivot), 1u) << "search starts at the diagonal";
    TBcdComplex z;
    // Complex candidates compare by modulus: 3i and -3 tie at 3, so the later row wins, while 3+i
    // has modulus sqrt(10), about 3.16, and beats 3.
    EXPECT_EQ(FindComplexPivot(M("3i 0;-3 0").get(), 0, &z), 1u);
    EXPECT_EQ(FindComplexPivot(M("3+i 0;3 0").get(), 0, &z), 0u);
}

// [4 7;2 6] has determinant 10, so its inverse is [6 -7;-2 4] / 10. [0 1;1 0] has a zero in the
// first pivot position and works only because rows are exchanged. For [i 1;1 i] the determinant is
// -2, giving -0.5i on the diagonal and 0.5 beside it.
TEST(MatrixSolve, Inverses)
{
    const struct {
        const char *matrix;
        TErrorCode code;
        const char *inverse;
    } cases[] = {
        {"4 7;2 6", ErrNone, "0.6 -0.7;-0.2 0.4"},
        {"1 2;3 4", ErrNone, "-2 1;1.5 -0.5"},
        {"2", ErrNone, "0.5"},
        {"0 1;1 0", ErrNone, "0 1;1 0"},
        {"2 0 0;0 4 0;0 0 8", ErrNone, "0.5 0 0;0 0.25 0;0 0 0.125"},
        {"1 2;2 4", ErrDivideByZero, nullptr},
        {"0 0;0 0", ErrDivideByZero, nullptr},
        {"i 0;0 2", ErrNone, "0-1i 0+0i;0+0i 0.5+0i"},
        {"1+i 1;1 1-i", ErrNone, "1-1i -1+0i;-1+0i 1+1i"},
        {"i 1;1 i", ErrNone, "0-0.5i 0.5+0i;0.5+0i 0-0.5i"},
        {"1 2 3", ErrInvalidDimension, nullptr},
    };
    for (const auto &c : cases) {
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(InvertMatrix(M(c.matrix).get(), &raw, true), c.code) << c.matrix;
        const MatrixBlock out(raw);
        if (!c.inverse) {
            // A singular matrix is discovered during the elimination, and any working block must
            // not reach the caller.
            EXPECT_EQ(raw, nullptr) << c.matrix;
            continue;
        }
        ASSERT_TRUE(out) << c.matrix;
        EXPECT_EQ(ShowMatrix(out.get()), c.inverse) << c.matrix;
    }
}

TEST(MatrixSolve, ComplexInverseTimesMatrixIsIdentity)
{
    // No closed form is needed here: the inverse is judged by multiplying it back, which also
    // covers a zero in the corners and mixed real and complex elements.
    const MatrixBlock m = M("1+i 2 0;3 4i 1;0 1-i 2");
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(InvertMatrix(m.get(), &raw, true), ErrNone);
    const MatrixBlock inverse(raw);
    TVexaMatrice *product = nullptr;
    ASSERT_EQ(MulMatrices(inverse.get(), m.get(), &product, true), ErrNone);
    const MatrixBlock p(product);
    // Twelve digits per element: the identity up to a few units of the 12th.
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            TBcdComplex z;
            GetComplexMatrixElement(p.get(), r, c, &z);
            EXPECT_NEAR(RealToDouble(&z.re), r == c ? 1.0 : 0.0, 5e-12) << r << "," << c;
            EXPECT_NEAR(RealToDouble(&z.im), 0.0, 5e-12) << r << "," << c;
        }
    }
}

// A system of n equations is an n x (n + 1) matrix whose last column holds the right-hand sides;
// on success that column is the solution. 2x + y = 3 and x + 3y = 5 give 0.8 and 1.4. On failure
// the rows remain as elimination left them, unscaled: for [1 1 2;1 1 3] the later row wins the
// tie, and subtracting it leaves 0 0 -1, a contradiction.
TEST(MatrixSolve, RowReduce)
{
    const struct {
        const char *system;
        TErrorCode code;
        const char *shown;
    } cases[] = {
        {"2 1 3;1 3 5", ErrNone, "1 0 0.8;0 1 1.4"},
        {"0 1 2;1 0 3", ErrNone, "1 0 3;0 1 2"},
        {"1 2 3 6;2 5 3 10;1 0 8 9", ErrNone, "1 0 0 1;0 1 0 1;0 0 1 1"},
        {"3 9", ErrNone, "1 3"},
        {"1 i 1+i;i 1 0", ErrNone, "1+0i 0+0i 0.5+0.5i;0+0i 1+0i 0.5-0.5i"},
        {"1 1 2;2 2 4", ErrManyOrNoSolutions, "2 2 4;0 0 0"},
        {"1 1 2;1 1 3", ErrManyOrNoSolutions, "1 1 3;0 0 -1"},
        {"0 0 0;1 1 2", ErrManyOrNoSolutions, "1 1 2;0 0 0"},
        {"0 0 0 1;0 0 0 0;1 2 3 4", ErrManyOrNoSolutions, "1 2 3 4;0 0 0 1;0 0 0 0"},
    };
    for (const auto &c : cases) {
        TVexaMatrice *raw = nullptr;
        // The last argument asks to keep the block on failure, which is why every case, even an
        // unsolvable one, must return a matrix.
        EXPECT_EQ(RowReduceSystem(M(c.system).get(), &raw, true, true), c.code) << c.system;
        const MatrixBlock out(raw);
        ASSERT_TRUE(out) << c.system;
        if (c.shown) {
            EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.system;
        }
        if (c.code == ErrNone) {
            // Pivot columns end exactly zero off the diagonal.
            for (std::uint32_t r = 0; r < out->rows; ++r)
                for (std::uint32_t k = 0; k < out->rows; ++k)
                    if (r != k) {
                        // Looks at the stored word itself, because a tiny remainder could be
                        // hidden by the rounding of the text. The row stride is the column count,
                        // one more than the row count, times the number of words per element.
                        EXPECT_EQ(MatrixWords(out.get())[(r * out->columns + k) * MatrixElementWords(out.get())], 0u)
                            << c.system;
                    }
        }
    }
}

TEST(MatrixSolve, RowReduceShapesAndOwnership)
{
    // One column too few, one too many, and a square 3 x 3: anything but rows + 1 columns is
    // refused, and no block is made.
    const char *wrong[] = {"1 2;3 4", "1 2 3 4;5 6 7 8", "1 2 3;4 5 6;7 8 9"};
    for (const char *m : wrong) {
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(RowReduceSystem(M(m).get(), &raw, true, true), ErrInvalidDimension) << m;
        EXPECT_EQ(raw, nullptr);
    }
    TVexaMatrice *raw = nullptr;
    // "1 2" has the numbers of a valid 1 x 2 system, but as a vector it is still refused.
    EXPECT_EQ(RowReduceSystem(V("1 2").get(), &raw, true, true), ErrInvalidDimension) << "a vector";

    // A block made here is dropped on failure unless kept.
    raw = nullptr;
    EXPECT_EQ(RowReduceSystem(M("1 1 2;2 2 4").get(), &raw, true, false), ErrManyOrNoSolutions);
    EXPECT_EQ(raw, nullptr);
    // A supplied block is written in place and stays the caller's.
    MatrixBlock given = M("0 0 0;0 0 0");
    given->head.refCount = 5;
    raw = given.get();
    // The keep argument is false, yet the block survives, because that argument concerns only
    // blocks the routine made itself.
    EXPECT_EQ(RowReduceSystem(M("1 1 2;2 2 4").get(), &raw, true, false), ErrManyOrNoSolutions);
    EXPECT_EQ(raw, given.get());
    EXPECT_EQ(given->head.refCount, 5);
    MatrixBlock small = M("0 0;0 0");
    // A 2 x 2 block cannot hold the 2 x 3 result, so the solvable system fails on the shape of its
    // target.
    raw = small.get();
    EXPECT_EQ(RowReduceSystem(M("2 1 3;1 3 5").get(), &raw, true, true), ErrInvalidDimension);
}

TEST(MatrixSolve, EveryEliminationPivotsOnTheLargestMagnitude)
{
    // A tiny leading element must not be the pivot: dividing by it swamps
    // the other rows. Expected values are the exact rational results
    // (Python's fractions) rounded to 12 digits:
    //  [[1E-12, 1 | 1], [1, 1 | 2]]: x = 1 / (1 - 1E-12) = 1.000000000001,
    //   y = (1 - 2E-12) / (1 - 1E-12) = 0.99999999999899...;
    //  DET [[1E-12, 1], [1, 1]] = 1E-12 - 1 exactly;
    //  its inverse [[1, -1], [-1, 1E-12]] / (1E-12 - 1).
    const struct {
        const char *system, *reduced;
    } systems[] = {
        {"1E-12 1 1;1 1 2", "1 0 1;0 1 0.999999999999"},
        {"1 1 2;1E-12 1 1", "1 0 1;0 1 0.999999999999"},
    };
    for (const auto &c : systems) {
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(RowReduceSystem(M(c.system).get(), &raw, true, true), ErrNone) << c.system;
        const MatrixBlock out(raw);
        ASSERT_TRUE(out) << c.system;
        EXPECT_EQ(ShowMatrix(out.get()), c.reduced) << c.system;
    }
    TBcdReal det = RealZero;
    ASSERT_EQ(RealDeterminant(M("1E-12 1;1 1").get(), &det, true), ErrNone);
    EXPECT_EQ(ShortReal(det), "-0.999999999999");
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(InvertMatrix(M("1E-12 1;1 1").get(), &raw, true), ErrNone);
    const MatrixBlock inverse(raw);
    // Dividing by 1E-12 - 1 turns 1 into -1.000000000001, which is -1 at twelve digits; the last
    // element becomes -1E-12 in the same way and must not be cleaned to 0.
    EXPECT_EQ(ShowMatrix(inverse.get()), "-1 1;1 -1E-12");
}
