/*
 * Checks operations that treat a matrix element by element: negation, scaling, division, scalar
 * sums, modulus and the sum or difference of two matrices. Each takes const operands and a pointer
 * to the result pointer: null there asks for a new block, which the caller then owns, while a
 * non-null one supplies the block to fill. After a failure a new block is discarded and the
 * pointer stays null, but a supplied block remains with its owner.
 */
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"

#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TMatrixUnary = std::function<TErrorCode(const TVexaMatrice *, TVexaMatrice **)>;

} // namespace

TEST(MatrixElementwise, Operations)
{
    // The table's lambdas capture these by reference, so they must outlive the loop that runs the
    // cases.
    const TBcdReal three = R("3"), five = R("5"), zero = R("0"), half = R("0.5");
    const TBcdComplex i = C("0", "1"), threeReal = C("3", "0"), onePlusI = C("1", "1");
    // One operation on one matrix. A null shown means that no result block may come back, and code
    // then says why.
    struct Case {
        const char *name;
        const char *matrix;
        TMatrixUnary op;
        TErrorCode code;
        const char *shown;
    };
    // In the scalar sums the first flag subtracts and the second puts the scalar on the left: for
    // 1 2 and 3, (true, false) gives -2 -1 and (true, true) gives 2 1. The modulus takes the
    // divisor's sign, so -7 mod 3 is -7 + 9 = 2. A complex scalar with a zero imaginary part
    // leaves a real matrix real.
    const Case cases[] = {
        {"negate", "1 -2;0 3", NegateMatrix, ErrNone, "-1 2;0 -3"},
        {"negate complex", "1-2i 0", NegateMatrix, ErrNone, "-1+2i 0+0i"},
        {"scale", "1 2;3 4", [&](auto m, auto out) { return ScaleMatrixReal(m, &half, out); }, ErrNone, "0.5 1;1.5 2"},
        {"scale by i", "1 2i", [&](auto m, auto out) { return ScaleMatrixComplex(m, &i, out); }, ErrNone, "0+1i -2+0i"},
        {"divide", "1 2", [&](auto m, auto out) { return DivideMatrixByReal(m, &three, out); }, ErrNone,
         "0.333333333333 0.666666666667"},
        {"divide by 0", "1 2", [&](auto m, auto out) { return DivideMatrixByReal(m, &zero, out); }, ErrDivideByZero,
         nullptr},
        {"0 divided by 0", "0 2", [&](auto m, auto out) { return DivideMatrixByReal(m, &zero, out); },
         ErrZeroOverZero, nullptr},
        {"divide by 1+i", "2 2i", [&](auto m, auto out) { return DivideMatrixByComplex(m, &onePlusI, out); }, ErrNone,
         "1-1i 1+1i"},
        {".+ 5", "1 2;3 4", [&](auto m, auto out) { return AddMatrixScalar(m, &five, out, false, false); }, ErrNone,
         "6 7;8 9"},
        {"matrix .- 3", "1 2", [&](auto m, auto out) { return AddMatrixScalar(m, &three, out, true, false); }, ErrNone,
         "-2 -1"},
        {"3 .- matrix", "1 2", [&](auto m, auto out) { return AddMatrixScalar(m, &three, out, true, true); }, ErrNone,
         "2 1"},
        {"5 .- complex", "1+2i", [&](auto m, auto out) { return AddMatrixScalar(m, &five, out, true, true); }, ErrNone,
         "4-2i"},
        {"complex .+ 5", "1+2i", [&](auto m, auto out) { return AddMatrixScalar(m, &five, out, false, false); },
         ErrNone, "6+2i"},
        {".- (3, 0) is .- 3", "1 2",
         [&](auto m, auto out) { return AddMatrixComplexScalar(m, &threeReal, out, true, false); }, ErrNone, "-2 -1"},
        {"real .+ i", "1 2", [&](auto m, auto out) { return AddMatrixComplexScalar(m, &i, out, false, false); },
         ErrNone, "1+1i 2+1i"},
        {"real .- i", "1 2", [&](auto m, auto out) { return AddMatrixComplexScalar(m, &i, out, true, false); },
         ErrNone, "1-1i 2-1i"},
        {"1+i .- real", "1 2",
         [&](auto m, auto out) { return AddMatrixComplexScalar(m, &onePlusI, out, true, true); }, ErrNone,
         "0+1i -1+1i"},
        {"complex .- (1+i)", "3+3i",
         [&](auto m, auto out) { return AddMatrixComplexScalar(m, &onePlusI, out, true, false); }, ErrNone, "2+2i"},
        {"mod", "7 -7", [&](auto m, auto out) { return MatrixModReal(m, &three, out); }, ErrNone, "1 2"},
        {"mod 0", "7 -7", [&](auto m, auto out) { return MatrixModReal(m, &zero, out); }, ErrDivideByZero, nullptr},
        {"mod of complex", "7i", [&](auto m, auto out) { return MatrixModReal(m, &three, out); },
         ErrInvalidDimension, nullptr},
    };
    for (const Case &c : cases) {
        const MatrixBlock m = M(c.matrix);
        // Taken before the call, to show afterwards that the operand was not used as working
        // space.
        const std::string before = ShowMatrix(m.get());
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(c.op(m.get(), &raw), c.code) << c.name;
        // Takes ownership before the checks, so the block is freed on every way out of the loop
        // body.
        const MatrixBlock out(raw);
        EXPECT_EQ(ShowMatrix(m.get()), before) << c.name << ": operand unchanged";
        if (!c.shown) {
            EXPECT_EQ(raw, nullptr) << c.name << ": a failed result is discarded";
            continue;
        }
        // Stops here without a block, as the next line reads through the pointer.
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.name;
    }
}

TEST(MatrixElementwise, NegatedZeroStaysPositive)
{
    const MatrixBlock m = M("0 0+0i");
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(NegateMatrix(m.get(), &raw), ErrNone);
    const MatrixBlock out(raw);
    // Two complex elements have four parts. The stored words are compared instead of the shown
    // text, so a zero with its sign set would be noticed.
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(MatrixWords(out.get())[k], 0u) << k;
}

TEST(MatrixElementwise, Pairs)
{
    // Shapes must agree, not just sizes: 2 x 2 and 1 x 4 both hold four elements and are still
    // refused. A real and a complex matrix may be mixed and give a complex result.
    struct Case {
        const char *a, *b;
        bool subtract;
        TErrorCode code;
        const char *shown;
    } const cases[] = {
        {"1 2;3 4", "4 3;2 1", false, ErrNone, "5 5;5 5"},
        {"1 2;3 4", "4 3;2 1", true, ErrNone, "-3 -1;1 3"},
        {"1 2", "i 1+i", false, ErrNone, "1+1i 3+1i"},
        {"1 2", "i 1+i", true, ErrNone, "1-1i 1-1i"},
        {"0.1 0.2", "0.2 0.1", false, ErrNone, "0.3 0.3"},
        {"1 2", "1 2 3", false, ErrInvalidDimension, nullptr},
        {"1 2;3 4", "1 2 3 4", false, ErrInvalidDimension, nullptr},
    };
    for (const Case &c : cases) {
        TVexaMatrice *raw = nullptr;
        // The temporary operands live until the end of this full expression, and the result is
        // read after they are gone, so it must not refer to their storage.
        const TErrorCode code = c.subtract ? SubMatrixPair(M(c.a).get(), M(c.b).get(), &raw)
                                           : AddMatrixPair(M(c.a).get(), M(c.b).get(), &raw);
        const MatrixBlock out(raw);
        EXPECT_EQ(code, c.code) << c.a << (c.subtract ? " - " : " + ") << c.b;
        if (c.shown) {
            EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.a << (c.subtract ? " - " : " + ") << c.b;
        }
    }
    // A vector and a 1 x 2 matrix differ in dimension count.
    TVexaMatrice *raw = nullptr;
    EXPECT_EQ(AddMatrixPair(V("1 2").get(), M("1 2").get(), &raw), ErrInvalidDimension);
    // A refused pair leaves the pointer null, so there is nothing to free.
    EXPECT_EQ(raw, nullptr);
}

TEST(MatrixElementwise, DivisionByComplexZeroFails)
{
    const TBcdComplex zero = C("0", "0");
    TVexaMatrice *raw = nullptr;
    // Any failing code will do here; what counts is that the call does not report success.
    EXPECT_FALSE(IsMathOk(DivideMatrixByComplex(M("1 2").get(), &zero, &raw)));
    EXPECT_EQ(raw, nullptr);
}

TEST(MatrixElementwise, SuppliedBlockOfWrongKindIsRefused)
{
    const MatrixBlock m = M("1 2");
    MatrixBlock complex = M("0 0i");
    // A non-null pointer offers this block as the target. It is complex and the operand is real,
    // so the kinds do not match.
    TVexaMatrice *given = complex.get();
    EXPECT_EQ(NegateMatrix(m.get(), &given), ErrInvalidDimension);
    // The refusal must come before anything is written, so the zeros are still there.
    EXPECT_EQ(ShowMatrix(complex.get()), "0+0i 0+0i");
    // Division keeps a supplied block even when an element fails.
    MatrixBlock real = M("9 9");
    given = real.get();
    const TBcdReal zero = R("0");
    EXPECT_EQ(DivideMatrixByReal(m.get(), &zero, &given), ErrDivideByZero);
    // The block still belongs to real, which frees it at the end of the test; had the division
    // released it as it does its own, it would be freed twice.
    EXPECT_EQ(given, real.get());
}
