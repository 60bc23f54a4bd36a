/*
 * Checks the matrix block itself: its size and header, access to its elements, and the routines
 * that swap, copy, insert and delete whole parts. The helpers build a block from decimal strings
 * and turn it back into text, so nearly every check compares one short string. Elements can be
 * reached by row and column or by a single index that runs row by row, and the tests use both on
 * the same blocks to show that they agree. Blocks made by the routines are owned through a deleter
 * that calls std::free.
 */
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include "Tamsk/numbers/real/real_convert.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// unique_ptr does not call its deleter for a null pointer, so a refused allocation can be wrapped
// without a test.
struct FreeBlock {
    void operator()(TVexaMatrice *m) const { std::free(m); }
};
using Block = std::unique_ptr<TVexaMatrice, FreeBlock>;

std::string Short(const TBcdReal &x)
{
    // The longest text %.12g makes of a double is 19 characters, such as -1.23456789012e-100, so
    // 32 is enough with the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", RealToDouble(&x));
    return text;
}

// Rows as text, "1 2;3 4", every element at 12 digits; complex elements as
// "re+im" pairs.
std::string Show(const TVexaMatrice *m)
{
    std::string text;
    for (std::uint32_t r = 0; r < m->rows; ++r) {
        if (r)
            text += ";";
        for (std::uint32_t c = 0; c < m->columns; ++c) {
            if (c)
                text += " ";
            // The complex getter is used for real matrices too; for those only the real part is
            // printed.
            TBcdComplex z;
            GetComplexMatrixElement(m, r, c, &z);
            text += Short(z.re);
            // The plus sign is fixed, so a negative imaginary part appears as "1.5+-2".
            if (IsComplexMatrix(m))
                text.append("+").append(Short(z.im));
        }
    }
    return text;
}

Block RealMatrix(std::uint32_t rows, std::uint32_t columns, const std::vector<const char *> &items)
{
    // The block is made without a fill, so items should list all rows x columns values, row by
    // row.
    Block m(NewMatrix(2, rows, columns, MatrixFillNone, false));
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const TBcdReal v = R(items[i]);
        SetRealMatrixItem(m.get(), i, &v);
    }
    return m;
}

} // namespace

// The byte counts follow from a 16-byte header plus 8 bytes per real or 16 per complex element:
// three reals take 16 + 24 = 40. A matrix with 0 rows or columns becomes 1 x 1 holding zero, even
// when no fill is asked for.
TEST(MatrixRecord, NewMatrixShapes)
{
    struct Case {
        std::int32_t dims;
        std::uint32_t rows, columns;
        std::int32_t fill;
        bool complex;
        std::uint32_t wantRows, wantColumns, wantBytes;
        const char *shown;
    } const cases[] = {
        {2, 0, 5, MatrixFillNone, false, 1, 1, 24, "0"},          // no empty matrix
        {1, 7, 3, MatrixFillIdentity, false, 1, 3, 40, "1 0 0"},  // rows ignored for a vector
        {2, 2, 3, MatrixFillIdentity, true, 2, 3, 16 + 96, "1+0 0+0 0+0;0+0 1+0 0+0"},
        {2, 3, 0, MatrixFillNone, true, 1, 1, 32, "0+0"},
        {1, 0, 2, MatrixFillZero, false, 1, 2, 32, "0 0"},         // a vector needs no rows
        {2, 2, 2, MatrixFillZero, false, 2, 2, 48, "0 0;0 0"},
    };
    for (const Case &c : cases) {
        Block m(NewMatrix(c.dims, c.rows, c.columns, c.fill, c.complex));
        ASSERT_TRUE(m) << c.shown;
        EXPECT_EQ(m->rows, c.wantRows) << c.shown;
        EXPECT_EQ(m->columns, c.wantColumns) << c.shown;
        EXPECT_EQ(m->dimensions, c.dims) << c.shown;
        EXPECT_EQ(MatrixByteSize(m.get()), c.wantBytes) << c.shown;
        EXPECT_EQ(m->head.refCount, 0) << c.shown;
        // The two type values differ in one bit, 0x80, which is set for complex.
        EXPECT_EQ(m->head.type, c.complex ? 0x94 : 0x14) << c.shown;
        EXPECT_EQ(Show(m.get()), c.shown);
    }
}

TEST(MatrixRecord, SizeLimits)
{
    // NewMatrixChecked takes the dimension count third, after rows and columns, unlike NewMatrix,
    // which takes it first. 100 x 200 is exactly 20000 elements and already refused; 100 x 199 =
    // 19900 is not.
    EXPECT_EQ(NewMatrixChecked(100, 200, 2, MatrixFillZero, false), nullptr);
    Block ok(NewMatrixChecked(100, 199, 2, MatrixFillZero, false));
    EXPECT_TRUE(ok);
    // A shape whose block cannot be sized in 32 bits is refused, not wrapped.
    EXPECT_EQ(NewMatrix(2, 0x10000, 0x10000, MatrixFillNone, false), nullptr);
    EXPECT_EQ(NewMatrixChecked(0x10000, 0x10000, 2, MatrixFillNone, false), nullptr);
}

TEST(MatrixRecord, ElementsAreStoredAtTwelveDigits)
{
    Block m(NewMatrix(2, 2, 2, MatrixFillZero, false));
    // Fifteen digits go in and twelve come back, so a value read from a matrix need not equal the
    // one stored.
    const TBcdReal v = R("1.23456789012345");
    SetRealMatrixElement(m.get(), 1, 0, &v);
    TBcdReal back;
    GetRealMatrixElement(m.get(), 1, 0, &back);
    EXPECT_EQ(Text(back), Text(R("1.23456789012")));
    // Item 2 of a matrix with two columns is row 1, column 0: 1 x 2 + 0.
    GetRealMatrixItem(m.get(), 2, &back);
    EXPECT_EQ(Text(back), Text(R("1.23456789012")));

    Block z(NewMatrix(1, 1, 2, MatrixFillZero, true));
    const TBcdComplex w{R("-2.5"), R("3.00000000000049")};
    SetComplexMatrixItem(z.get(), 1, &w);
    EXPECT_EQ(Show(z.get()), "0+0 -2.5+3");
}

TEST(MatrixRecord, CheckedGetterOutsideGivesZero)
{
    Block m = RealMatrix(2, 2, {"1", "2", "3", "4"});
    TBcdComplex z;
    // One past the last row, one past the last column, and -1 seen as unsigned.
    for (auto [r, c] : {std::pair{2u, 0u}, {0u, 2u}, {0xFFFFFFFFu, 0u}}) {
        GetMatrixElement(m.get(), r, c, &z);
        EXPECT_TRUE(IsRealZero(&z.re) && IsRealZero(&z.im)) << r << "," << c;
    }
    GetMatrixElement(m.get(), 1, 1, &z);
    EXPECT_EQ(Short(z.re), "4");
}

// The steps share one matrix, and each expected text builds on the step before, so their order
// cannot be changed freely.
TEST(MatrixRecord, WholeBlockRoutines)
{
    Block m = RealMatrix(2, 3, {"1", "2", "3", "4", "5", "6"});
    // Cloning carries the reference count over, so a clone does not start at 0 as a new block
    // does.
    m->head.refCount = 7;
    Block copy(CloneMatrix(m.get()));
    EXPECT_EQ(copy->head.refCount, 7);  // the header is copied byte for byte
    EXPECT_EQ(Show(copy.get()), "1 2 3;4 5 6");

    SwapMatrixRows(m.get(), 0, 1);
    EXPECT_EQ(Show(m.get()), "4 5 6;1 2 3");
    SwapMatrixColumns(m.get(), 0, 2);
    EXPECT_EQ(Show(m.get()), "6 5 4;3 2 1");
    // Swapping a row with itself must leave it intact.
    SwapMatrixRows(m.get(), 1, 1);
    EXPECT_EQ(Show(m.get()), "6 5 4;3 2 1");

    // The destination comes first: this restores m from the clone taken before the swaps, which
    // also shows that the clone did not change with them.
    CopyMatrixBytes(m.get(), copy.get());
    EXPECT_EQ(Show(m.get()), "1 2 3;4 5 6");
    // On a 2 x 3 matrix the ones go where row and column are equal, and the extra column stays
    // zero.
    SetIdentityMatrix(m.get());
    EXPECT_EQ(Show(m.get()), "1 0 0;0 1 0");
    ClearMatrix(m.get());
    EXPECT_EQ(Show(m.get()), "0 0 0;0 0 0");

    Block c(NewMatrix(2, 2, 2, MatrixFillNone, true));
    const TBcdComplex a{R("1"), R("2")}, b{R("3"), R("4")};
    SetComplexMatrixElement(c.get(), 0, 0, &a);
    SetComplexMatrixElement(c.get(), 0, 1, &b);
    SetComplexMatrixElement(c.get(), 1, 0, &b);
    SetComplexMatrixElement(c.get(), 1, 1, &a);
    SwapMatrixColumns(c.get(), 0, 1);  // both parts travel
    EXPECT_EQ(Show(c.get()), "3+4 1+2;1+2 3+4");
}

// Ranges are half open: 1, 2 is the single row 1. For insertion, 0, 0 leaves a direction alone and
// n, 0 appends n rows or columns; a position past the end also appends. For deletion, -1, -1
// leaves a direction alone, the end is clamped, and a backwards range deletes nothing yet
// succeeds, where insertion reports ErrInvalidInput.
TEST(MatrixRecord, InsertAndDelete)
{
    struct Case {
        const char *name;
        bool insert;
        std::int32_t dims;
        std::uint32_t rows, columns;
        std::vector<const char *> items;
        // Row range, then column range. For a vector the row range selects elements, and a real
        // column range is an error.
        std::int32_t r0, r1, c0, c1;
        TErrorCode code;
        const char *shown;
        // Stays 1 for vectors, because inserting elements adds columns to the block and not rows.
        std::uint32_t wantRows;
    } const cases[] = {
        {"insert row 1", true, 2, 2, 2, {"1", "2", "3", "4"}, 1, 2, 0, 0, ErrNone, "1 2;0 0;3 4", 3},
        {"append 2 columns", true, 2, 2, 2, {"1", "2", "3", "4"}, 0, 0, 2, 0, ErrNone, "1 2 0 0;3 4 0 0", 2},
        {"insert beyond end", true, 2, 2, 2, {"1", "2", "3", "4"}, 5, 6, 0, 0, ErrNone, "1 2;3 4;0 0", 3},
        {"append a row", true, 2, 2, 2, {"1", "2", "3", "4"}, 1, 0, 0, 0, ErrNone, "1 2;3 4;0 0", 3},
        {"row and column", true, 2, 2, 2, {"1", "2", "3", "4"}, 0, 1, 1, 2, ErrNone, "0 0 0;1 0 2;3 0 4", 3},
        {"vector element", true, 1, 1, 3, {"1", "2", "3"}, 1, 2, 0, 0, ErrNone, "1 0 2 3", 1},
        {"vector append", true, 1, 1, 2, {"1", "2"}, 2, 0, 0, 0, ErrNone, "1 2 0 0", 1},
        {"vector with columns", true, 1, 1, 2, {"1", "2"}, 0, 1, 1, 2, ErrInvalidInput, nullptr, 0},
        {"backwards range", true, 2, 2, 2, {"1", "2", "3", "4"}, 2, 1, 0, 0, ErrInvalidInput, nullptr, 0},
        {"delete all rows", false, 2, 2, 3, {"1", "2", "3", "4", "5", "6"}, 0, 2, -1, -1, ErrNone, "0", 1},
        {"delete a column", false, 2, 1, 3, {"1", "2", "3"}, -1, -1, 1, 2, ErrNone, "1 3", 1},
        {"delete row 0", false, 2, 2, 2, {"1", "2", "3", "4"}, 0, 1, -1, -1, ErrNone, "3 4", 1},
        {"delete clamped", false, 2, 2, 2, {"1", "2", "3", "4"}, 1, 9, -1, -1, ErrNone, "1 2", 1},
        {"delete backwards", false, 2, 2, 2, {"1", "2", "3", "4"}, 1, 0, -1, -1, ErrNone, "1 2;3 4", 2},
        {"vector element", false, 1, 1, 3, {"1", "2", "3"}, 1, 2, 0, 0, ErrNone, "1 3", 1},
        {"vector with columns", false, 1, 1, 3, {"1", "2", "3"}, 0, 1, 0, 1, ErrInvalidInput, nullptr, 0},
    };
    for (const Case &c : cases) {
        Block m(NewMatrix(c.dims, c.rows, c.columns, MatrixFillNone, false));
        for (std::uint32_t i = 0; i < c.items.size(); ++i) {
            const TBcdReal v = R(c.items[i]);
            SetRealMatrixItem(m.get(), i, &v);
        }
        const std::string before = Show(m.get());
        // Starts as a non-null dummy, so the failing cases prove that the routine itself sets the
        // pointer to null. It also has to be overwritten in every case before Block takes it,
        // since freeing the dummy would be undefined.
        TVexaMatrice *raw = reinterpret_cast<TVexaMatrice *>(1);
        const TErrorCode code = c.insert ? MatrixInsert(m.get(), c.r0, c.r1, c.c0, c.c1, &raw)
                                         : MatrixDelete(m.get(), c.r0, c.r1, c.c0, c.c1, &raw);
        Block out(raw);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(Show(m.get()), before) << c.name << ": the source is unchanged";
        if (!c.shown) {
            EXPECT_EQ(raw, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(Show(out.get()), c.shown) << c.name;
        EXPECT_EQ(out->rows, c.wantRows) << c.name;
        EXPECT_EQ(out->dimensions, c.dims) << c.name;
    }
}

// Deleting every row leaves a 1 x 1 zero instead of an empty matrix, and that zero keeps the kind
// of the source.
TEST(MatrixRecord, DeleteKeepsComplexKind)
{
    Block m(NewMatrix(2, 2, 2, MatrixFillIdentity, true));
    TVexaMatrice *raw = nullptr;
    ASSERT_EQ(MatrixDelete(m.get(), 0, 2, -1, -1, &raw), ErrNone);
    Block out(raw);
    EXPECT_TRUE(IsComplexMatrix(out.get()));
    EXPECT_EQ(Show(out.get()), "0+0");
}

TEST(MatrixRecord, CopyBetweenKinds)
{
    Block real = RealMatrix(1, 2, {"5", "6"});
    Block complex(NewMatrix(2, 1, 2, MatrixFillZero, true));
    const TBcdComplex z{R("1.5"), R("-2")};
    SetComplexMatrixItem(complex.get(), 0, &z);

    // Destination first, then source. A real destination has no place for the imaginary part, so
    // the -2 is dropped.
    CopyMatrixElement(real.get(), 0, 1, complex.get(), 0, 0);  // real part only
    EXPECT_EQ(Show(real.get()), "5 1.5");
    // Puts 1 into both parts beforehand; otherwise the element's imaginary part would already be
    // zero and the next copy could not show that it clears it.
    const TCompactReal junk[2] = {PackCompactReal(&RealOne), PackCompactReal(&RealOne)};
    SetCompactComplexItem(complex.get(), 1, junk);
    CopyMatrixItem(complex.get(), 1, real.get(), 0);  // imaginary part becomes zero
    EXPECT_EQ(Show(complex.get()), "1.5+-2 5+0");
    CopyMatrixItem(complex.get(), 0, complex.get(), 1);
    EXPECT_EQ(Show(complex.get()), "5+0 5+0");

    TCompactReal parts[2];
    // Reading a real matrix as complex fills the second part with a zero word, so the caller need
    // not preset it.
    GetCompactComplexElement(real.get(), 0, 0, parts);
    EXPECT_EQ(parts[1], TCompactReal{0});
    // The raw setter takes a value already packed in the stored form, unlike SetRealMatrixElement,
    // which takes a TBcdReal.
    SetRawMatrixElement(real.get(), 0, 0, PackCompactReal(&RealMinusOne));
    EXPECT_EQ(Show(real.get()), "-1 1.5");
    EXPECT_EQ(ComplexMatrixElementAddress(complex.get(), 0, 1), ComplexMatrixItemAddress(complex.get(), 1));
}
