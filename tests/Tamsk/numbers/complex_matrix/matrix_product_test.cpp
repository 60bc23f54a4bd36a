/*
 * Checks matrix products and the operations related to them: division, integer powers, dot and
 * cross products. Most tests run a table of operands written as text, pass a null result pointer
 * so that the routine makes the block, take ownership of it at once and compare it as text. Others
 * pass a block of their own, which must have the right shape and kind and keeps its header and its
 * owner. Failures are checked as strictly as results: the error code must match, and a null result
 * pointer generally has to stay null.
 */
#include "Tamsk/numbers/complex_matrix/matrix_product.h"

#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

// A vector acts as a column on the right and as a row on the left, and the result is then a vector
// again: [1 2;3 4] by (1 1) gives (3 7), while (1 1) by the same matrix gives (4 6). Two vectors
// are refused here; DotReal and CrossProduct handle those.
TEST(MatrixProduct, Products)
{
    struct Case {
        const char *name;
        MatrixBlock a, b;
        bool clean;
        TErrorCode code;
        // Null marks a case that must fail and leave no result.
        const char *shown;
        std::int32_t dimensions;
    };
    // The cleaning cases come in pairs. 1 - 0.999999999999 leaves 1E-12, which cleaning turns into
    // 0. In the last case 1000000 x -9.99999999999E-7 is the same -0.999999999999, but the factors
    // 1 and 1000000 lie six decades apart, so the 1E-12 survives even with cleaning on.
    const Case cases[] = {
        {"2x2 by 2x2", M("1 2;3 4"), M("5 6;7 8"), true, ErrNone, "19 22;43 50", 2},
        {"matrix by vector", M("1 2;3 4"), V("1 1"), true, ErrNone, "3 7", 1},
        {"vector by matrix", V("1 1"), M("1 2;3 4"), true, ErrNone, "4 6", 1},
        {"2x3 by 3x1", M("1 2 3;4 5 6"), M("1;0;-1"), true, ErrNone, "-2;-2", 2},
        {"vector by vector", V("1 2"), V("3 4"), true, ErrInvalidDimension, nullptr, 0},
        {"inner sizes differ", M("1 2;3 4"), M("1 2 3"), true, ErrInvalidDimension, nullptr, 0},
        {"vector too long", M("1 2;3 4"), V("1 2 3"), true, ErrInvalidDimension, nullptr, 0},
        {"complex", M("1+i 2"), M("1;1-i"), true, ErrNone, "3-1i", 2},
        {"real by complex vector", M("0 1;1 0"), V("2i 3"), true, ErrNone, "3+0i 0+2i", 1},
        // Within five decades: 15-digit results close to a short decimal snap to it.
        {"cleaned to 3", M("0.5 0.5"), M("2.9999999999;2.9999999999"), true, ErrNone, "3", 2},
        {"not cleaned", M("0.5 0.5"), M("2.9999999999;2.9999999999"), false, ErrNone, "2.9999999999", 2},
        {"cancelled to 0", M("1 1"), M("1;-0.999999999999"), true, ErrNone, "0", 2},
        {"kept when not cleaning", M("1 1"), M("1;-0.999999999999"), false, ErrNone, "1E-12", 2},
        {"spread of 6 decades", M("1 1000000"), M("1;-9.99999999999E-7"), true, ErrNone, "1E-12", 2},
    };
    for (const Case &c : cases) {
        TVexaMatrice *raw = nullptr;
        const TErrorCode code = MulMatrices(c.a.get(), c.b.get(), &raw, c.clean);
        // Owned before the checks, so that a block returned by mistake with an error is still
        // freed.
        const MatrixBlock out(raw);
        EXPECT_EQ(code, c.code) << c.name;
        if (!c.shown) {
            EXPECT_EQ(raw, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.name;
        EXPECT_EQ(out->dimensions, c.dimensions) << c.name;
    }
}

// A non-null result pointer means "write here". The block must match the product in shape, kind
// and dimension count, and a mismatch is reported before anything is written.
TEST(MatrixProduct, SuppliedResultMustFit)
{
    const MatrixBlock a = M("1 2;3 4"), b = M("5 6;7 8");
    // Each misses a 2 x 2 real result in one respect: a column too many, complex instead of real,
    // and a vector holding the same four elements.
    MatrixBlock wrongs[] = {M("0 0 0;0 0 0"), M("0 0;0 0+0i"), V("0 0 0 0")};
    for (MatrixBlock &wrong : wrongs) {
        const std::string before = ShowMatrix(wrong.get());
        TVexaMatrice *given = wrong.get();
        EXPECT_EQ(MulMatrices(a.get(), b.get(), &given, true), ErrInvalidDimension);
        EXPECT_EQ(given, wrong.get());
        EXPECT_EQ(ShowMatrix(wrong.get()), before) << "nothing written";
    }
    MatrixBlock right = M("0 0;0 0");
    // An unusual count, so that a routine which rebuilt the header instead of filling in the
    // elements would show.
    right->head.refCount = 3;
    TVexaMatrice *given = right.get();
    EXPECT_EQ(MulMatrices(a.get(), b.get(), &given, true), ErrNone);
    EXPECT_EQ(ShowMatrix(right.get()), "19 22;43 50");
    EXPECT_EQ(right->head.refCount, 3);
}

// The order matters: with b = diag(2, 1), inverse(b) x a halves the first row and gives [0.5 0.5;0
// 1], whereas a x inverse(b) would halve the first column and give [0.5 1;0 1].
TEST(MatrixProduct, DivisionMultipliesTheInverseOnTheLeft)
{
    const MatrixBlock a = M("1 1;0 1"), b = M("2 0;0 1");
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(DivideMatrices(a.get(), b.get(), &raw, true), ErrNone);
    const MatrixBlock out(raw);
    EXPECT_EQ(ShowMatrix(out.get()), "0.5 0.5;0 1");

    const MatrixBlock singular = M("1 2;2 4");
    TVexaMatrice *none = nullptr;
    EXPECT_EQ(DivideMatrices(a.get(), singular.get(), &none, true), ErrDivideByZero);
    EXPECT_EQ(none, nullptr);
}

// Exponent 0 gives the identity even for a singular matrix, and a negative exponent needs an
// inverse, so the same matrix fails at -1. [1 1;1 0] to the 10th holds the Fibonacci numbers 89,
// 55 and 34. Both a fractional exponent and a non-square matrix are ErrInvalidInput here, where
// MulMatrices reports bad shapes as ErrInvalidDimension.
TEST(MatrixProduct, Powers)
{
    struct Case {
        const char *matrix;
        const char *exponent;
        TErrorCode code;
        const char *shown;
    } const cases[] = {
        {"1 2;2 4", "0", ErrNone, "1 0;0 1"},
        {"1 1;0 1", "5", ErrNone, "1 5;0 1"},
        {"1 1;1 0", "10", ErrNone, "89 55;55 34"},
        {"2 0;0 4", "-2", ErrNone, "0.25 0;0 0.0625"},
        {"0 1;-1 0", "-1", ErrNone, "0 -1;1 0"},
        {"1+i 0;0 1", "2", ErrNone, "0+2i 0+0i;0+0i 1+0i"},
        {"1 2;2 4", "-1", ErrDivideByZero, nullptr},
        {"1 2;3 4", "0.5", ErrInvalidInput, nullptr},
        {"1 2 3;4 5 6", "2", ErrInvalidInput, nullptr},
    };
    for (const Case &c : cases) {
        const MatrixBlock m = M(c.matrix);
        const TBcdReal k = R(c.exponent);
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(MatrixPower(m.get(), &k, &raw, true), c.code) << c.matrix << " ^ " << c.exponent;
        const MatrixBlock out(raw);
        if (!c.shown) {
            EXPECT_EQ(raw, nullptr) << c.matrix << " ^ " << c.exponent;
            continue;
        }
        ASSERT_TRUE(out);
        EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.matrix << " ^ " << c.exponent;
    }
}

TEST(MatrixProduct, PowerIntoSuppliedBlockKeepsItsHeader)
{
    const MatrixBlock m = M("1 1;0 1");
    // The sevens make leftovers visible: every element must be overwritten, giving [1 3;0 1].
    MatrixBlock given = M("7 7;7 7");
    given->head.refCount = 2;
    TVexaMatrice *raw = given.get();
    const TBcdReal k = R("3");
    ASSERT_EQ(MatrixPower(m.get(), &k, &raw, true), ErrNone);
    EXPECT_EQ(ShowMatrix(given.get()), "1 3;0 1");
    EXPECT_EQ(given->head.refCount, 2);
    // A failure leaves a supplied block with its owner.
    const MatrixBlock singular = M("0 0;0 0");
    const TBcdReal minusOne = R("-1");
    // raw still points to the supplied block, so this exercises the failure path of a result the
    // routine does not own; it may neither free the block nor clear the pointer.
    EXPECT_EQ(MatrixPower(singular.get(), &minusOne, &raw, true), ErrDivideByZero);
    EXPECT_EQ(raw, given.get());
}

// Dot products want two vectors of equal length and kind: mixing real with complex, or passing a
// one-row matrix, is ErrInvalidDimension.
TEST(MatrixProduct, DotAndCross)
{
    TBcdReal dot = RealZero;
    EXPECT_EQ(DotReal(V("1 2 3").get(), V("4 5 6").get(), &dot), ErrNone);
    EXPECT_EQ(ShortReal(dot), "32");
    EXPECT_EQ(DotReal(V("1 2").get(), V("1 2 3").get(), &dot), ErrInvalidDimension);
    EXPECT_EQ(DotReal(V("1 2").get(), V("1 2i").get(), &dot), ErrInvalidDimension);
    EXPECT_EQ(DotReal(M("1 2").get(), V("1 2").get(), &dot), ErrInvalidDimension);
    TBcdComplex z;
    // 1 x i + 2i x 3 = 7i. Conjugating the first operand would give i - 6i = -5i instead.
    EXPECT_EQ(DotComplex(V("1 2i").get(), V("i 3").get(), &z), ErrNone);
    EXPECT_EQ(ShortReal(z.re), "0");
    EXPECT_EQ(ShortReal(z.im), "7") << "no conjugation: i + 6i";

    // Two-element vectors are taken as lying in the plane with a third component of 0, so (1 2) x
    // (3 4) has only the last component, 1 x 4 - 2 x 3 = -2. The result has three elements in
    // either case.
    struct Case {
        const char *a, *b;
        TErrorCode code;
        const char *shown;
    } const cases[] = {
        {"1 2", "3 4", ErrNone, "0 0 -2"},
        {"1 0 0", "0 1 0", ErrNone, "0 0 1"},
        {"1 2 3", "4 5 6", ErrNone, "-3 6 -3"},
        {"i 0 0", "0 1 0", ErrNone, "0+0i 0+0i 0+1i"},
        {"1 2", "1 2 3", ErrInvalidDimension, nullptr},
        {"1 2 3 4", "1 2 3 4", ErrInvalidDimension, nullptr},
    };
    for (const Case &c : cases) {
        TVexaMatrice *raw = nullptr;
        EXPECT_EQ(CrossProduct(V(c.a).get(), V(c.b).get(), &raw), c.code) << c.a << " x " << c.b;
        const MatrixBlock out(raw);
        if (c.shown) {
            ASSERT_TRUE(out);
            EXPECT_EQ(ShowMatrix(out.get()), c.shown) << c.a << " x " << c.b;
            EXPECT_EQ(out->dimensions, 1);
        }
    }
}

TEST(MatrixProduct, ResultTooLargeForABlock)
{
    // 70000 x 70000 elements would need 39 GB: the size is computed without
    // wrapping and the product reports insufficient memory.
    const MatrixBlock column(NewMatrix(2, 70000, 1, MatrixFillZero, false));
    const MatrixBlock row(NewMatrix(2, 1, 70000, MatrixFillZero, false));
    ASSERT_TRUE(column && row);
    TVexaMatrice *raw = nullptr;
    EXPECT_EQ(MulMatrices(column.get(), row.get(), &raw, true), ErrInsufficientMemory);
    EXPECT_EQ(raw, nullptr);
}
