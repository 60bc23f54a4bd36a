// Determinants of random integer matrices and the inverse of the Hilbert
// matrix against exact rational references (data/make_matrix_golden.py).
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::ifstream OpenGolden()
{
    std::ifstream in(std::string(LINKDESK_TEST_DATA_DIR) + "/matrix_golden.txt");
    EXPECT_TRUE(in) << "matrix_golden.txt is missing";
    return in;
}

MatrixBlock ReadIntegers(std::istream &in, std::uint32_t n)
{
    MatrixBlock m(NewMatrix(2, n, n, MatrixFillZero, false));
    for (std::uint32_t i = 0; i < n * n; ++i) {
        int v = 0;
        in >> v;
        TBcdReal x = RealZero;
        IntToReal(v, &x);
        SetRealMatrixItem(m.get(), i, &x);
    }
    return m;
}

} // namespace

TEST(MatrixGolden, IntegerDeterminantsAreExact)
{
    std::ifstream in = OpenGolden();
    std::string word;
    int cases = 0;
    while (in >> word) {
        if (word != "det")
            continue;
        std::string family, exact, rounded;
        std::uint32_t n = 0;
        in >> family >> n >> exact >> rounded;
        const MatrixBlock m = ReadIntegers(in, n);
        TBcdReal det = RealUndefined;
        ASSERT_EQ(RealDeterminant(m.get(), &det, true), ErrNone);
        EXPECT_EQ(Text(det), Text(R(rounded))) << family << " case " << cases << ", exactly " << exact;
        ++cases;
    }
    EXPECT_EQ(cases, 24);
}

TEST(MatrixGolden, HilbertInverse)
{
    std::ifstream in = OpenGolden();
    std::string word;
    while (in >> word && word != "hilbert") {
    }
    std::uint32_t n = 0;
    in >> n;
    ASSERT_EQ(n, 6u);
    MatrixBlock h(NewMatrix(2, n, n, MatrixFillNone, false));
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            TBcdReal one = RealOne, d = RealZero, x = RealZero;
            IntToReal(static_cast<std::int32_t>(i + j + 1), &d);
            DivReal(&one, &d, &x);
            SetRealMatrixElement(h.get(), i, j, &x);
        }
    }
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(InvertMatrix(h.get(), &raw, true), ErrNone);
    const MatrixBlock inverse(raw);
    double worstStored = 0, worstTrue = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            std::string pair;
            in >> pair;
            const double exact = std::stod(pair.substr(0, pair.find(':')));
            const double stored = std::stod(pair.substr(pair.find(':') + 1));
            TBcdReal x = RealZero;
            GetRealMatrixElement(inverse.get(), i, j, &x);
            const double got = RealToDouble(&x);
            worstStored = std::max(worstStored, std::fabs(got - stored) / std::fabs(stored));
            worstTrue = std::max(worstTrue, std::fabs(got - exact) / std::fabs(exact));
        }
    }
    // cond(H6) is about 1.5E7, so each rounding to 12 digits (of the input,
    // and of every element stored during the elimination) can move the
    // inverse by about 1.5E7 x 5E-13 = 7.5E-6 relative. Against the exact
    // inverse of the matrix as stored the elimination does better.
    EXPECT_LT(worstStored, 1e-6);
    EXPECT_LT(worstTrue, 1e-5);
}
