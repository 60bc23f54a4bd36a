/*
 * Multiplies matrices and vectors and builds left division and integer powers on that product.
 * MulMatrices reduces its operands to a rows x inner x columns shape, takes the result block,
 * derives one cleaning threshold from both operands and runs a real or a complex loop over
 * unpacked copies. DivideMatrices inverts and then multiplies; MatrixPower repeats the product
 * through a scratch block. The dot and cross products read elements directly and do not clean
 * them. A failure after a result block has been taken passes through DropResultBlock.
 */
#include "Tamsk/numbers/complex_matrix/matrix_product.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_clean.h"
#include "Tamsk/numbers/complex_matrix/matrix_result.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/complex_matrix/matrix_work_stop.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdlib>
#include <cstring>

namespace {

// A matrix's elements unpacked once, for the inner loops of a product.
template <typename T>
class CUnpacked {
public:
    // A constructor cannot return a code, so a failed allocation leaves items_ null and the caller
    // must ask Valid() before indexing.
    explicit CUnpacked(const TVexaMatrice *m)
        : count_(MatrixItemCount(m)), items_(static_cast<T *>(std::malloc(sizeof(T) * count_)))
    {
        if (!items_)
            return;
        for (std::uint32_t i = 0; i < count_; ++i)
            Load(m, i, &items_[i]);
    }
    ~CUnpacked() { std::free(items_); }
    // A copy would hold the same pointer and free it a second time.
    CUnpacked(const CUnpacked &) = delete;
    CUnpacked &operator=(const CUnpacked &) = delete;

    bool Valid() const { return items_ != nullptr; }
    const T &operator[](std::size_t i) const { return items_[i]; }

private:
    // The overload is picked by T. The complex one also serves a real operand, so a mixed product
    // needs no conversion beforehand.
    static void Load(const TVexaMatrice *m, std::uint32_t i, TBcdReal *x) { GetRealMatrixItem(m, i, x); }
    static void Load(const TVexaMatrice *m, std::uint32_t i, TBcdComplex *z) { GetComplexMatrixItem(m, i, z); }

    // Must stay declared before items_: members are initialised in this order, and the allocation
    // size uses count_.
    std::uint32_t count_;
    T *items_;
};

// The product as rows x inner times inner x columns: a vector on the left is
// one row, a vector on the right one column.
struct TProductShape {
    // Dimension count of the result, 1 for a vector and 2 for a matrix.
    std::int32_t dimensions;
    std::uint32_t rows, inner, columns;
};

bool ProductShape(const TVexaMatrice *a, const TVexaMatrice *b, TProductShape *shape)
{
    // A vector's length is in columns. A 2 x 3 matrix times a 3-vector gives {1, 2, 3, 1}.
    if (IsMatrixShape(a) && !IsMatrixShape(b)) {
        *shape = {1, a->rows, a->columns, 1};
        return b->columns == a->columns;
    }
    // A 3-vector times a 3 x 4 matrix gives {1, 1, 3, 4}.
    if (!IsMatrixShape(a) && IsMatrixShape(b)) {
        *shape = {1, 1, a->columns, b->columns};
        return a->columns == b->rows;
    }
    *shape = {2, a->rows, a->columns, b->columns};
    // Two vectors also arrive here and are refused by the test on a. The shape is filled in even
    // then, so it counts only when true is returned.
    return IsMatrixShape(a) && a->columns == b->rows;
}

TErrorCode MultiplyReal(const TVexaMatrice *a, const TVexaMatrice *b, const TProductShape &s,
                        TCleanThreshold threshold, TVexaMatrice *out)
{
    const CUnpacked<TBcdReal> x(a), y(b);
    if (!x.Valid() || !y.Valid())
        return ErrInsufficientMemory;
    TCompactReal *to = MatrixWords(out);
    CMatrixWorkPace pace;
    for (std::uint32_t c = 0; c < s.columns; ++c) {
        for (std::uint32_t r = 0; r < s.rows; ++r) {
            // Asked before each element, so an interruption leaves the result partly written;
            // MulMatrices then gives it up.
            if (pace.Stop(s.inner + 1))
                return ErrProgramInterrupted;
            TBcdReal sum = RealZero, product = RealZero;
            TErrorCode code = ErrNone;
            for (std::uint32_t i = 0; i < s.inner; ++i) {
                // Elements are stored row by row. The same indices fit vectors: with one column
                // the right index is just i, and with one row so is the left.
                MulReal(&x[std::size_t{r} * s.inner + i], &y[std::size_t{i} * s.columns + c], &product);
                code = AddReal(&sum, &product, &sum, false);
            }
            // Rounding to 12 digits waits until the sum is complete, so the partial sums are not
            // cut down here.
            RoundReal12(code, &sum, false);
            to[std::size_t{r} * s.columns + c] = CleanPackReal(&sum, threshold);
        }
    }
    return ErrNone;
}

TErrorCode MultiplyComplex(const TVexaMatrice *a, const TVexaMatrice *b, const TProductShape &s,
                           TCleanThreshold threshold, TVexaMatrice *out)
{
    const CUnpacked<TBcdComplex> x(a), y(b);
    if (!x.Valid() || !y.Valid())
        return ErrInsufficientMemory;
    CMatrixWorkPace pace;
    for (std::uint32_t c = 0; c < s.columns; ++c) {
        for (std::uint32_t r = 0; r < s.rows; ++r) {
            if (pace.Stop(s.inner + 1))
                return ErrProgramInterrupted;
            TBcdComplex sum{RealZero, RealZero}, product;
            for (std::uint32_t i = 0; i < s.inner; ++i) {
                MulComplex(&x[std::size_t{r} * s.inner + i], &y[std::size_t{i} * s.columns + c], &product);
                AddComplex(&sum, &product, &sum);
            }
            CleanPackComplex(&sum, threshold, ComplexMatrixItemAddress(out, r * s.columns + c));
        }
    }
    return ErrNone;
}

// The elements only: the destination keeps its own header (and with it the
// reference count of a block that is already an object).
void CopyMatrixElements(TVexaMatrice *destination, const TVexaMatrice *source)
{
    // The length comes from the source, so both blocks must have the same shape and kind.
    std::memcpy(MatrixWords(destination), MatrixWords(source), MatrixByteSize(source) - sizeof(TVexaMatrice));
}

bool IsVectorPair(const TVexaMatrice *a, const TVexaMatrice *b)
{
    return !IsMatrixShape(a) && !IsMatrixShape(b) && SameShape(a, b);
}

} // namespace

TErrorCode MulMatrices(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out, bool clean)
{
    TProductShape shape;
    if (!ProductShape(a, b, &shape))
        return ErrInvalidDimension;
    const bool complex = IsComplexMatrix(a) || IsComplexMatrix(b);
    const std::uint32_t resultRows = shape.dimensions == 1 ? 1 : shape.rows;
    // For a vector result one of the two factors is 1, so the product is its length: 2 x 1 = 2 or
    // 1 x 4 = 4.
    const std::uint32_t resultColumns = shape.dimensions == 1 ? shape.rows * shape.columns : shape.columns;
    bool made = false;
    TErrorCode code = TakeResultBlock(out, shape.dimensions, resultRows, resultColumns, complex, &made);
    if (code != ErrNone)
        return code;
    const TCleanThreshold ta = CleanThreshold(a, clean), tb = CleanThreshold(b, clean);
    // The lower threshold drops less. Operands with largest exponents 3 and 1 give -8 and -10, and
    // -10 is used; CleanNone from either operand wins, being below all real thresholds.
    const TCleanThreshold threshold = ta < tb ? ta : tb;
    code = complex ? MultiplyComplex(a, b, shape, threshold, *out) : MultiplyReal(a, b, shape, threshold, *out);
    if (code != ErrNone)
        DropResultBlock(out, made);
    return code;
}

TErrorCode DivideMatrices(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out, bool clean)
{
    TVexaMatrice *inverse = nullptr;
    TErrorCode code = InvertMatrix(b, &inverse, clean);
    // Sizes are checked by the product, after the inversion, so an error in inverting b is
    // reported ahead of a mismatch with a. The inverse is freed on both outcomes.
    if (code == ErrNone)
        code = MulMatrices(inverse, a, out, clean);
    std::free(inverse);
    return code;
}

TErrorCode MatrixPower(const TVexaMatrice *m, const TBcdReal *exponent, TVexaMatrice **out, bool clean)
{
    if (!IsIntegerReal(exponent) || !IsMatrixShape(m) || m->rows != m->columns)
        return ErrInvalidInput;
    const bool complex = IsComplexMatrix(m);
    const std::uint32_t n = m->rows;
    // A block supplied by the caller must already match the result in shape and kind.
    if (*out && (!IsMatrixShape(*out) || (*out)->rows != n || (*out)->columns != n || IsComplexMatrix(*out) != complex))
        return ErrInvalidDimension;
    bool made = false;
    TErrorCode code = *out ? ErrNone : TakeResultBlock(out, 2, n, n, complex, &made);
    if (code != ErrNone)
        return code;
    // The result starts as the identity and is overwritten before m is read, so *out must not be
    // m.
    SetIdentityMatrix(*out);
    std::int64_t k = RealToInt32(exponent);
    // Leaves before any inversion, so a singular matrix to the power 0 still gives the identity.
    if (k == 0)
        return ErrNone;

    TVexaMatrice *base = NewMatrix(2, n, n, MatrixFillNone, complex);
    TVexaMatrice *scratch = NewMatrix(2, n, n, MatrixFillNone, complex);
    // Shared exit for failures from here on: both work blocks are freed and the result is given up
    // with the made flag from above.
    const auto fail = [&](TErrorCode failure) {
        std::free(base);
        std::free(scratch);
        DropResultBlock(out, made);
        return failure;
    };
    if (!base || !scratch)
        return fail(ErrInsufficientMemory);
    if (k > 0) {
        CopyMatrixElements(base, m);
    } else {
        code = InvertMatrix(m, &base, clean);
        if (code != ErrNone)
            return fail(code);
        // k has 64 bits, so negating even the lowest 32-bit value cannot overflow.
        k = -k;
    }
    // Square and multiply from the lowest bit.
    for (;;) {
        // base holds the matrix (or its inverse) to the power of the current bit. For k = 5 the
        // result takes in base, skips base^2, then takes in base^4.
        if (k & 1) {
            // The product goes to scratch because MulMatrices must not write to one of its own
            // operands.
            code = MulMatrices(base, *out, &scratch, clean);
            if (code != ErrNone)
                return fail(code);
            CopyMatrixElements(*out, scratch);
        }
        k >>= 1;
        // Leaving before the squaring saves a product that would not be used and could still fail
        // or be interrupted.
        if (k == 0)
            break;
        code = MulMatrices(base, base, &scratch, clean);
        if (code != ErrNone)
            return fail(code);
        CopyMatrixElements(base, scratch);
    }
    std::free(base);
    std::free(scratch);
    return ErrNone;
}

TErrorCode DotReal(const TVexaMatrice *a, const TVexaMatrice *b, TBcdReal *out)
{
    if (!IsVectorPair(a, b) || IsComplexMatrix(a) || IsComplexMatrix(b))
        return ErrInvalidDimension;
    TBcdReal sum = RealZero, x = RealZero, y = RealZero;
    TErrorCode code = ErrNone;
    // Runs from the last element to the first. Additions of limited precision can differ in the
    // last digits with the order, so a reversed loop may change results.
    for (std::uint32_t i = MatrixItemCount(a); i-- > 0;) {
        GetRealMatrixItem(a, i, &x);
        GetRealMatrixItem(b, i, &y);
        // The product overwrites x, which is loaded afresh on the next pass.
        MulReal(&x, &y, &x);
        code = AddReal(&sum, &x, &sum, false);
    }
    RoundReal12(code, &sum, false);
    SetRealValue(out, &sum);
    return ErrNone;
}

TErrorCode DotComplex(const TVexaMatrice *a, const TVexaMatrice *b, TBcdComplex *out)
{
    if (!IsVectorPair(a, b))
        return ErrInvalidDimension;
    TBcdComplex sum{RealZero, RealZero}, x, y;
    for (std::uint32_t i = MatrixItemCount(a); i-- > 0;) {
        GetComplexMatrixItem(a, i, &x);
        GetComplexMatrixItem(b, i, &y);
        MulComplex(&x, &y, &x);
        AddComplex(&sum, &x, &sum);
    }
    RoundReal12(ErrNone, &sum.re, false);
    RoundReal12(ErrNone, &sum.im, false);
    // out is written only once the whole sum is finished and rounded.
    SetRealValue(&out->re, &sum.re);
    SetRealValue(&out->im, &sum.im);
    return ErrNone;
}

TErrorCode CrossProduct(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out)
{
    // The pair test has already made both lengths equal, so checking a's is enough.
    if (!IsVectorPair(a, b) || (a->columns != 3 && a->columns != 2))
        return ErrInvalidDimension;
    const bool complex = IsComplexMatrix(a) || IsComplexMatrix(b);
    bool made = false;
    const TErrorCode code = TakeResultBlock(out, 1, 1, 3, complex, &made);
    if (code != ErrNone)
        return code;
    // Element i - 1 = a[i mod 3] b[(i + 1) mod 3] - a[(i + 1) mod 3] b[i mod 3];
    // a 2-vector has only the third.
    const std::uint32_t n = a->columns;
    // i = 1, 2, 3 gives the index pairs (1, 2), (2, 0) and (0, 1). For (1, 2) and (3, 4) only the
    // last applies: 1 x 4 - 2 x 3 = -2, so the result is (0, 0, -2).
    for (std::uint32_t i = 1; i <= 3; ++i) {
        const std::uint32_t p = i % 3, q = (i + 1) % 3;
        // Also keeps the reads inside a 2-vector, which has no element 2; its first two results
        // stay zero.
        const bool present = n == 3 || i == 3;
        if (complex) {
            TBcdComplex r{RealZero, RealZero};
            if (present) {
                TBcdComplex ap, bq, aq, bp, left, right;
                GetComplexMatrixItem(a, p, &ap);
                GetComplexMatrixItem(b, q, &bq);
                GetComplexMatrixItem(a, q, &aq);
                GetComplexMatrixItem(b, p, &bp);
                MulComplex(&ap, &bq, &left);
                MulComplex(&aq, &bp, &right);
                SubComplex(&left, &right, &r);
            }
            // Written while later passes still read both operands, so *out must not be a or b.
            SetComplexMatrixItem(*out, i - 1, &r);
        } else {
            TBcdReal r = RealZero;
            if (present) {
                TBcdReal ap = RealZero, bq = RealZero, aq = RealZero, bp = RealZero;
                GetRealMatrixItem(a, p, &ap);
                GetRealMatrixItem(b, q, &bq);
                GetRealMatrixItem(a, q, &aq);
                GetRealMatrixItem(b, p, &bp);
                MulReal(&ap, &bq, &ap);
                MulReal(&aq, &bp, &aq);
                AddReal(&ap, &aq, &r, true);
            }
            SetRealMatrixItem(*out, i - 1, &r);
        }
    }
    return ErrNone;
}
