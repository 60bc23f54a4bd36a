// The two limits of the matrix arithmetic: a new matrix of 20000 elements or
// more is refused before anything is computed, and long work stops when the
// evaluation running it must.
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"
#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"
#include "Tamsk/numbers/complex_matrix/matrix_work_stop.h"
#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every element 0.5 (0.5+0.5i when complex), the diagonal's first parts
// diagonal (when not 0) instead: a regular matrix when diagonal is large.
MatrixBlock Filled(std::int32_t dimensions, std::uint32_t rows, std::uint32_t columns, bool complex,
                   const char *diagonal = "0")
{
    // NewMatrix rather than NewMatrixChecked, because the checked form refuses 20000 elements and
    // the tests need an operand of that size.
    MatrixBlock m(NewMatrix(dimensions, rows, columns, MatrixFillZero, complex));
    const TBcdReal half = R("0.5"), large = R(diagonal);
    // A block that could not be made skips the loops and is returned empty.
    for (std::uint32_t r = 0; m && r < m->rows; ++r) {
        for (std::uint32_t c = 0; c < m->columns; ++c) {
            // A diagonal of "0" means no special diagonal, so 0.5 goes everywhere. With "100" and
            // 60 columns the other elements of a row add up to 59 x 0.5 = 29.5 (about 41.7 in
            // magnitude when complex), less than 100, so the matrix is strictly diagonally
            // dominant and therefore regular.
            const TBcdReal &re = r == c && !IsRealZero(&large) ? large : half;
            if (complex) {
                // The imaginary part stays 0.5 on the diagonal too, giving 100+0.5i there.
                const TBcdComplex z{re, half};
                SetComplexMatrixElement(m.get(), r, c, &z);
            } else {
                SetRealMatrixElement(m.get(), r, c, &re);
            }
        }
    }
    return m;
}

// The limit applies to the result, not to the operands: 100 x 200 = 20000 elements is already
// refused, while 141 x 141 = 19881 passes. The last three routines keep the size of their operand,
// so a received block of 20000 elements can be passed in but yields no new block of that size.
TEST(MatrixLimits, NewMatricesPastTheElementLimitAreRefused)
{
    using TRoutine = std::function<TErrorCode(TVexaMatrice **)>;
    const MatrixBlock column3000 = Filled(2, 3000, 1, false), row3000 = Filled(2, 1, 3000, false);
    const MatrixBlock column100 = Filled(2, 100, 1, false), row200 = Filled(2, 1, 200, false);
    const MatrixBlock column141 = Filled(2, 141, 1, false), row141 = Filled(2, 1, 141, false);
    const MatrixBlock complexColumn = Filled(2, 100, 1, true);
    // Both sit just under the limit. One more row makes 101 x 199 = 20099 elements, and one more
    // element makes the vector exactly 20000.
    const MatrixBlock wide = Filled(2, 100, 199, false), vector = Filled(1, 1, 19999, false);
    // A block of 20000 elements read from elsewhere (a file, a link).
    const MatrixBlock received = Filled(1, 1, 20000, false);
    // The lambdas capture the operands by reference, so the operands have to be declared before
    // this table and outlive the loop below.
    const struct {
        const char *name;
        TRoutine routine;
        TErrorCode code;
    } cases[] = {
        {"3000 x 1 by 1 x 3000",
         [&](TVexaMatrice **out) { return MulMatrices(column3000.get(), row3000.get(), out, true); },
         ErrInsufficientMemory},
        {"100 x 1 by 1 x 200, at the limit",
         [&](TVexaMatrice **out) { return MulMatrices(column100.get(), row200.get(), out, true); },
         ErrInsufficientMemory},
        {"complex 100 x 1 by 1 x 200",
         [&](TVexaMatrice **out) { return MulMatrices(complexColumn.get(), row200.get(), out, true); },
         ErrInsufficientMemory},
        {"141 x 1 by 1 x 141, below it",
         [&](TVexaMatrice **out) { return MulMatrices(column141.get(), row141.get(), out, true); }, ErrNone},
        {"a row more", [&](TVexaMatrice **out) { return MatrixInsert(wide.get(), 100, 0, 0, 0, out); },
         ErrInsufficientMemory},
        {"an element more", [&](TVexaMatrice **out) { return MatrixInsert(vector.get(), 5, 6, 0, 0, out); },
         ErrInsufficientMemory},
        {"transposed", [&](TVexaMatrice **out) { return TransposeMatrix(received.get(), out); },
         ErrInsufficientMemory},
        {"negated", [&](TVexaMatrice **out) { return NegateMatrix(received.get(), out); }, ErrInsufficientMemory},
        {"added", [&](TVexaMatrice **out) { return AddMatrixPair(received.get(), received.get(), out); },
         ErrInsufficientMemory},
    };
    for (const auto &c : cases) {
        TVexaMatrice *raw = nullptr;
        // The null pointer asks the routine to make its own result; a non-null one would be taken
        // as a supplied block.
        EXPECT_EQ(c.routine(&raw), c.code) << c.name;
        const MatrixBlock out(raw);
        // Code and pointer must agree: a block comes back exactly when the routine reports
        // success.
        EXPECT_EQ(raw != nullptr, c.code == ErrNone) << c.name;
    }
}

// Answers "stop" at every question, and counts them.
int g_asked = 0;
// Stopping at the first question makes the outcome independent of how often a routine asks.
bool AlwaysStop()
{
    ++g_asked;
    return true;
}

// Installs AlwaysStop around each test. The query outlives a single test, so the previous one is
// put back afterwards; otherwise long matrix work in later tests of the same process would be
// interrupted too.
class MatrixWorkStop : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset here because the counter is a global shared by the tests of this fixture.
        g_asked = 0;
        m_saved = SetMatrixStopQuery(AlwaysStop);
    }
    void TearDown() override { SetMatrixStopQuery(m_saved); }

private:
    TMatrixStopQuery m_saved = nullptr;
};

TEST_F(MatrixWorkStop, LongWorkStopsWhenAsked)
{
    using TRoutine = std::function<TErrorCode(TVexaMatrice **)>;
    // The large diagonal keeps both matrices regular. With 0.5 everywhere they would be singular,
    // and the inverse could end in ErrDivideByZero instead of the interruption under test.
    const MatrixBlock square = Filled(2, 60, 60, false, "100"), complexSquare = Filled(2, 60, 60, true, "100");
    const TBcdReal power = R("1000");
    const struct {
        const char *name;
        TRoutine routine;
    } cases[] = {
        {"product", [&](TVexaMatrice **out) { return MulMatrices(square.get(), square.get(), out, true); }},
        {"complex product",
         [&](TVexaMatrice **out) { return MulMatrices(complexSquare.get(), square.get(), out, true); }},
        {"power", [&](TVexaMatrice **out) { return MatrixPower(square.get(), &power, out, true); }},
        {"inverse", [&](TVexaMatrice **out) { return InvertMatrix(square.get(), out, true); }},
        {"determinant",
         [&](TVexaMatrice **) {
             // The determinants make no matrix, so the out pointer is ignored and the null check
             // in the loop holds trivially for these two cases.
             TBcdReal det = RealZero;
             return RealDeterminant(square.get(), &det, true);
         }},
        {"complex determinant",
         [&](TVexaMatrice **) {
             TBcdComplex det{RealZero, RealZero};
             return ComplexDeterminant(complexSquare.get(), &det, true);
         }},
    };
    for (const auto &c : cases) {
        TVexaMatrice *raw = nullptr;
        // AlwaysStop says stop at once, so a routine that finishes with ErrNone here has never
        // asked.
        EXPECT_EQ(c.routine(&raw), ErrProgramInterrupted) << c.name;
        EXPECT_EQ(raw, nullptr) << c.name << ": what it made is freed";
    }
}

TEST_F(MatrixWorkStop, ShortWorkNeverAsks)
{
    // A 2 x 2 product is too small to reach a question. AlwaysStop is installed here as well, so
    // the count of 0 shows that the query was not called, not merely that its answer was ignored.
    const MatrixBlock a = M("1 2;3 4");
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(MulMatrices(a.get(), a.get(), &raw, true), ErrNone);
    const MatrixBlock out(raw);
    EXPECT_EQ(ShowMatrix(out.get()), "7 10;15 22");
    EXPECT_EQ(g_asked, 0);
}

} // namespace
