/*
 * Computes determinants and inverses and reduces linear systems, all by elimination with row
 * pivoting. The eliminations are templates over an element struct that supplies loading, storing
 * and arithmetic for real or complex values, and the public functions check the shape and pick the
 * struct. The input matrix is only read: determinant and inverse eliminate on a private copy, the
 * system reduction in its result block. Pivots are negated before dividing, so clearing an entry
 * is a multiply and an add. The determinant and inverse loops also ask a pace object whether to
 * stop, and then report an interruption.
 */
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_clean.h"
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/numbers/complex_matrix/matrix_integer_det.h"
#include "Tamsk/numbers/complex_matrix/matrix_result.h"
#include "Tamsk/numbers/complex_matrix/matrix_work_stop.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <cstdlib>
#include <cstring>

namespace {

// The arithmetic of one element kind, so that each elimination is written
// once for real and complex matrices.
struct TRealElements {
    using T = TBcdReal;
    // Compared with the matrix type before elimination, because the loads and stores below rely on
    // one word per element.
    static constexpr bool Complex = false;

    static T Load(const TVexaMatrice *m, std::uint32_t i)
    {
        T x = RealZero;
        UnpackCompactReal(MatrixWords(m)[i], &x);
        return x;
    }
    static void StoreClean(TVexaMatrice *m, std::uint32_t i, const T &x, TCleanThreshold t)
    {
        MatrixWords(m)[i] = CleanPackReal(&x, t);
    }
    // Elements of the inverse's work copy are stored as they come.
    static void StoreWork(TVexaMatrice *m, std::uint32_t i, const T &x, TCleanThreshold)
    {
        MatrixWords(m)[i] = PackCompactReal(&x);
    }
    static void StoreZero(TVexaMatrice *m, std::uint32_t i) { MatrixWords(m)[i] = 0; }
    static T One() { return RealOne; }
    static T Zero() { return RealZero; }
    static bool IsZero(const T &x)
    {
        // Only the upper 32 bits of the mantissa are examined, so a value with digits only below
        // them counts as zero. Values of other kinds never do.
        return (x.kind == KindPositive || x.kind == KindNegative || x.kind == KindDate) && (x.mantissa >> 32) == 0;
    }
    // acc + a f
    static T MulAdd(const T &acc, const T &a, const T &f)
    {
        T r = RealZero;
        MulReal(&a, &f, &r);
        AddReal(&acc, &r, &r, false);
        return r;
    }
    static T Mul(const T &a, const T &b)
    {
        T r = RealZero;
        MulReal(&a, &b, &r);
        return r;
    }
    static TErrorCode Div(const T &x, const T &v, T *out) { return DivReal(&x, &v, out); }
    static void Negate(T *x) { NegateRealInPlace(x); }
    // Determinant cleans its running product through this; a real product is left as it is.
    static void CleanInPlace(T *, TCleanThreshold) {}
    static void Round(T *x, TErrorCode code) { RoundReal12(code, x, false); }
    // Sizes compared by magnitude when choosing a pivot.
    static T PivotSize(const T &x) { return x; }
    static T Modulus(const T &x) { return x; }
    static void Write(const T &x, T *out) { SetRealValue(out, &x); }
    // Searches column c from the diagonal down, which is where the rows not yet used as pivots
    // lie.
    static std::uint32_t Pivot(const TVexaMatrice *w, std::uint32_t c, T *v) { return FindRealPivot(w, c, v); }
};

// Offers the same members as the real struct, since the templates reach them only through K.
// Stores write two words per element and so need a complex matrix.
struct TComplexElements {
    using T = TBcdComplex;
    static constexpr bool Complex = true;

    static T Load(const TVexaMatrice *m, std::uint32_t i)
    {
        T z;
        GetComplexMatrixItem(m, i, &z);
        return z;
    }
    static void StoreClean(TVexaMatrice *m, std::uint32_t i, const T &z, TCleanThreshold t)
    {
        CleanPackComplex(&z, t, ComplexMatrixItemAddress(m, i));
    }
    // Unlike the real version this one cleans, so the threshold also acts on the work copy of a
    // complex inverse.
    static void StoreWork(TVexaMatrice *m, std::uint32_t i, const T &z, TCleanThreshold t) { StoreClean(m, i, z, t); }
    static void StoreZero(TVexaMatrice *m, std::uint32_t i)
    {
        TCompactReal *w = ComplexMatrixItemAddress(m, i);
        w[0] = w[1] = 0;
    }
    static T One() { return {RealOne, RealZero}; }
    static T Zero() { return {RealZero, RealZero}; }
    static bool IsZero(const T &z) { return IsComplexZero(&z); }
    static T MulAdd(const T &acc, const T &a, const T &f)
    {
        T r;
        MulComplex(&a, &f, &r);
        AddComplex(&acc, &r, &r);
        return r;
    }
    static T Mul(const T &a, const T &b)
    {
        T r;
        MulComplex(&a, &b, &r);
        return r;
    }
    static TErrorCode Div(const T &x, const T &v, T *out) { return DivComplex(&x, &v, out); }
    static void Negate(T *z) { NegateComplex(z); }
    static void CleanInPlace(T *z, TCleanThreshold t)
    {
        CleanReal(&z->re, t);
        CleanReal(&z->im, t);
    }
    static void Round(T *z, TErrorCode code)
    {
        RoundReal12(code, &z->re, false);
        RoundReal12(code, &z->im, false);
    }
    // The squared modulus orders values just as the modulus does and needs no root: 3 + 4i gives 9
    // + 16 = 25.
    static TBcdReal PivotSize(const T &z)
    {
        TBcdReal a = RealZero, b = RealZero;
        MulReal(&z.re, &z.re, &a);
        MulReal(&z.im, &z.im, &b);
        AddReal(&a, &b, &a, false);
        return a;
    }
    // The modulus itself, 5 for 3 + 4i, which the system reduction uses to compare pivots.
    static TBcdReal Modulus(const T &z)
    {
        TBcdReal r = RealZero;
        AbsComplex(&z, &r);
        return r;
    }
    static void Write(const T &z, T *out)
    {
        SetRealValue(&out->re, &z.re);
        SetRealValue(&out->im, &z.im);
    }
    static std::uint32_t Pivot(const TVexaMatrice *w, std::uint32_t c, T *v) { return FindComplexPivot(w, c, v); }
};

// A work copy freed when the routine returns.
class CWorkCopy {
public:
    explicit CWorkCopy(const TVexaMatrice *m)
        : block_(NewMatrix(m->dimensions, m->rows, m->columns, MatrixFillNone, IsComplexMatrix(m)))
    {
        // The copy brings the source's header along with its elements. When allocation failed the
        // pointer stays null, and callers test Get() before using it.
        if (block_)
            CopyMatrixBytes(block_, m);
    }
    ~CWorkCopy() { std::free(block_); }
    // Copying is barred because two owners would free the same block twice.
    CWorkCopy(const CWorkCopy &) = delete;
    CWorkCopy &operator=(const CWorkCopy &) = delete;

    TVexaMatrice *Get() const { return block_; }

private:
    TVexaMatrice *block_;
};

bool IsSquareOfKind(const TVexaMatrice *m, bool complex)
{
    // Vectors are refused even with a single element, and so is the other element kind, whose
    // words the struct would misread.
    return IsMatrixShape(m) && m->rows == m->columns && IsComplexMatrix(m) == complex;
}

// Largest of column c from row first down, by size(); the last row among
// equals.
template <typename K, typename Size>
std::uint32_t FindPivot(const TVexaMatrice *work, std::uint32_t first, std::uint32_t c, Size size, typename K::T *pivot)
{
    const std::uint32_t n = work->columns;
    std::uint32_t best = first;
    typename K::T value = K::Load(work, first * n + c);
    auto bestSize = size(value);
    for (std::uint32_t r = first + 1; r < work->rows; ++r) {
        const typename K::T candidate = K::Load(work, r * n + c);
        const auto candidateSize = size(candidate);
        // Equality also replaces the best row, so the column 4, -7, 7 picks the third row. The
        // pivot is returned with its sign; only the comparison ignores it.
        if (AbsLessEqualReal(&bestSize, &candidateSize)) {
            best = r;
            value = candidate;
            bestSize = candidateSize;
        }
    }
    *pivot = value;
    return best;
}

// Multiplies the pivots while reducing a copy to upper triangular form. For rows (1, 2) and (2, 8)
// the pivot is 2 from the second row, and the swap makes d = -2. The factor is 1 / -2 = -0.5, the
// last element becomes 2 + 8 * -0.5 = -2, and d ends as -2 * -2 = 4.
template <typename K>
TErrorCode Determinant(const TVexaMatrice *m, typename K::T *det, bool clean)
{
    using T = typename K::T;
    if (!IsSquareOfKind(m, K::Complex))
        return ErrInvalidDimension;
    const CWorkCopy copy(m);
    TVexaMatrice *w = copy.Get();
    if (!w)
        return ErrInsufficientMemory;
    const std::uint32_t n = m->rows;
    const TCleanThreshold threshold = CleanThreshold(w, clean);
    T d = K::One();
    CMatrixWorkPace pace;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The weight is the size of the block still to be reduced, so it shrinks as the
        // elimination proceeds.
        if (pace.Stop(std::uint64_t{n - i} * (n - i)))
            return ErrProgramInterrupted;
        T v;
        const std::uint32_t p = K::Pivot(w, i, &v);
        // No row from here down has a usable entry in this column, so the determinant is zero.
        // That is a result, not an error.
        if (K::IsZero(v)) {
            K::Write(K::Zero(), det);
            return ErrNone;
        }
        d = K::Mul(d, v);
        K::CleanInPlace(&d, threshold);
        // Must follow the product above, which needs the pivot's own sign; the factors below need
        // the opposite one.
        K::Negate(&v);
        // Each exchange of two rows flips the sign of the determinant.
        if (p != i) {
            K::Negate(&d);
            SwapMatrixRows(w, p, i);
        }
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const T x = K::Load(w, j * n + i);
            if (K::IsZero(x))
                continue;
            T f;
            const TErrorCode code = K::Div(x, v, &f);
            if (!IsMathOk(code))
                return code;
            // Written as an exact zero instead of computed, so no rounding residue stays below the
            // pivot.
            K::StoreZero(w, j * n + i);
            for (std::uint32_t k = i + 1; k < n; ++k)
                K::StoreClean(w, j * n + k, K::MulAdd(K::Load(w, j * n + k), K::Load(w, i * n + k), f), threshold);
        }
    }
    K::Round(&d, ErrInexact);
    K::Write(d, det);
    return ErrNone;
}

// Gauss-Jordan on the work copy w, the result r starting as the identity.
template <typename K>
TErrorCode Invert(TVexaMatrice *w, TVexaMatrice *r, TCleanThreshold threshold)
{
    using T = typename K::T;
    const std::uint32_t n = w->rows;
    CMatrixWorkPace pace;
    for (std::uint32_t f = 0; f < n; ++f) {
        if (pace.Stop(std::uint64_t{n - f} * 2 * n))
            return ErrProgramInterrupted;
        T v;
        const std::uint32_t h = K::Pivot(w, f, &v);
        // Every row operation on w is repeated on r, which is what turns the identity into the
        // inverse. Swapping only one of them would pair rows wrongly.
        SwapMatrixRows(w, h, f);
        SwapMatrixRows(r, h, f);
        // A column without a pivot means the matrix has no inverse.
        if (K::IsZero(v))
            return ErrDivideByZero;
        K::Negate(&v);
        for (std::uint32_t i = f + 1; i < n; ++i) {
            T e = K::Load(w, i * n + f);
            if (K::IsZero(e))
                continue;
            const TErrorCode code = K::Div(e, v, &e);
            if (!IsMathOk(code))
                return code;
            K::StoreZero(w, i * n + f);
            for (std::uint32_t j = f + 1; j < n; ++j)
                K::StoreWork(w, i * n + j, K::MulAdd(K::Load(w, i * n + j), K::Load(w, f * n + j), e), threshold);
            // All columns of r take part, because row swaps and earlier steps leave it without the
            // triangular shape that lets the loop on w start at f + 1.
            for (std::uint32_t j = 0; j < n; ++j)
                K::StoreClean(r, i * n + j, K::MulAdd(K::Load(r, i * n + j), K::Load(r, f * n + j), e), threshold);
        }
    }
    // Works upwards from the last row, so each row is already free of entries right of its
    // diagonal when it is used to clear the column above.
    for (std::uint32_t i = n; i-- > 0;) {
        if (pace.Stop(std::uint64_t{i + 1} * 2 * n))
            return ErrProgramInterrupted;
        T v = K::Load(w, i * n + i);
        if (K::IsZero(v))
            return ErrDivideByZero;
        K::Negate(&v);
        for (std::uint32_t j = i; j-- > 0;) {
            T x = K::Load(w, j * n + i);
            if (K::IsZero(x))
                continue;
            const TErrorCode code = K::Div(x, v, &x);
            if (!IsMathOk(code))
                return code;
            K::StoreZero(w, j * n + i);
            for (std::uint32_t k = i; k-- > j;)
                K::StoreWork(w, j * n + k, K::MulAdd(K::Load(w, j * n + k), K::Load(w, i * n + k), x), threshold);
            for (std::uint32_t k = n; k-- > 0;)
                K::StoreClean(r, j * n + k, K::MulAdd(K::Load(r, j * n + k), K::Load(r, i * n + k), x), threshold);
        }
        K::StoreWork(w, i * n + i, K::One(), threshold);
        // Restores the pivot's sign before the row is scaled. Scaling comes last because the
        // factors above were computed against the unscaled pivot: with pivot 4 and entry 2, the
        // factor -0.5 clears the entry only while the row still holds 4.
        K::Negate(&v);
        for (std::uint32_t k = 0; k < n; ++k) {
            T q;
            K::Div(K::Load(r, i * n + k), v, &q);
            K::StoreClean(r, i * n + k, q, threshold);
        }
    }
    return ErrNone;
}

template <typename K>
TErrorCode InvertOfKind(const TVexaMatrice *m, TVexaMatrice **out, bool clean)
{
    bool made = false;
    TErrorCode code = TakeResultBlock(out, 2, m->rows, m->columns, K::Complex, &made);
    if (code != ErrNone)
        return code;
    // The result is overwritten before m is copied, so a supplied block must not be m itself.
    SetIdentityMatrix(*out);
    const CWorkCopy copy(m);
    if (!copy.Get())
        code = ErrInsufficientMemory;
    else
        code = Invert<K>(copy.Get(), *out, CleanThreshold(copy.Get(), clean));
    // A block made here is freed; a supplied one stays with the caller but may hold a
    // half-finished result.
    if (code != ErrNone)
        DropResultBlock(out, made);
    return code;
}

bool RowIsZero(const TVexaMatrice *m, std::uint32_t row, std::uint32_t elements)
{
    // Compares raw words, so both parts of a complex element must be zero words. Only the first
    // elements of the row are looked at.
    const std::uint32_t words = MatrixElementWords(m);
    const TCompactReal *w = MatrixWords(m) + std::size_t{row} * m->columns * words;
    for (std::uint32_t i = 0; i < elements * words; ++i)
        if (w[i] != 0)
            return false;
    return true;
}

// Moves all-zero rows to the bottom, then rows whose coefficients are all
// zero just above them.
void SortSingularRows(TVexaMatrice *m)
{
    const std::uint32_t rows = m->rows;
    std::uint32_t d = rows;
    for (std::uint32_t r = rows - 1; r-- > 0;) {
        if (RowIsZero(m, r, m->columns))
            SwapMatrixRows(m, r, --d);
    }
    for (std::uint32_t r = d < 1 ? 0 : d - 1; r-- > 0;) {
        // The row count equals the number of coefficient columns, so the right-hand side is left
        // out of this test.
        if (RowIsZero(m, r, rows))
            SwapMatrixRows(m, r, --d);
    }
}

// Reduces [A | b] in place to [I | x]; false when the system is singular.
template <typename K>
bool ReduceSystem(TVexaMatrice *a, TCleanThreshold threshold)
{
    using T = typename K::T;
    // Rows (2, 1, 5) and (4, 1, 9) swap so that 4 is the pivot, and the factor 2 / -4 = -0.5
    // leaves (0, 0.5, 0.5). The backward pass uses 1 / -0.5 = -2 to turn the top row into (4, 0,
    // 8), and scaling gives the solution 2 and 1 in the last column.
    const std::uint32_t rows = a->rows, cols = a->columns;
    const auto at = [cols](std::uint32_t r, std::uint32_t c) { return r * cols + c; };
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The pivot is the largest magnitude of column c from row r down
        // (the last row among equals), so that no small pivot swamps the
        // rows below it; a column of zeros moves c right.
        std::uint32_t c = r;
        for (;;) {
            T largest;
            const std::uint32_t best = FindPivot<K>(a, r, c, K::Modulus, &largest);
            if (!K::IsZero(largest)) {
                SwapMatrixRows(a, best, r);
                break;
            }
            // Column number rows is the right-hand side and may not supply a pivot, so running out
            // of coefficients ends the search as singular.
            if (++c == rows)
                return false;
        }
        T v = K::Load(a, at(r, c));
        K::Negate(&v);
        for (std::uint32_t i = r + 1; i < rows; ++i) {
            T x = K::Load(a, at(i, c));
            if (K::IsZero(x))
                continue;
            // A division that fails is reported the same way as a singular system.
            if (!IsMathOk(K::Div(x, v, &x)))
                return false;
            K::StoreZero(a, at(i, c));
            for (std::uint32_t k = c + 1; k < cols; ++k)
                K::StoreClean(a, at(i, k), K::MulAdd(K::Load(a, at(i, k)), K::Load(a, at(r, k)), x), threshold);
        }
    }
    for (std::uint32_t b = rows; b-- > 0;) {
        T v = K::Load(a, at(b, b));
        // Happens when the forward pass had to take a pivot right of the diagonal, which leaves no
        // entry to solve this unknown with.
        if (K::IsZero(v))
            return false;
        K::Negate(&v);
        for (std::uint32_t i = b; i-- > 0;) {
            T x = K::Load(a, at(i, b));
            if (K::IsZero(x))
                continue;
            if (!IsMathOk(K::Div(x, v, &x)))
                return false;
            K::StoreZero(a, at(i, b));
            for (std::uint32_t k = cols; k-- > i;) {
                // Column b has just been set to zero. Updating it again would add the pivot times
                // the factor and undo that.
                if (k != b)
                    K::StoreClean(a, at(i, k), K::MulAdd(K::Load(a, at(i, k)), K::Load(a, at(b, k)), x), threshold);
            }
        }
        // The original sign is needed so that the division turns the diagonal into 1, not -1.
        K::Negate(&v);
        for (std::uint32_t k = 0; k < cols; ++k) {
            T q;
            const TErrorCode code = K::Div(K::Load(a, at(b, k)), v, &q);
            K::Round(&q, code);
            K::StoreClean(a, at(b, k), q, threshold);
        }
    }
    return true;
}

} // namespace

std::uint32_t FindRealPivot(const TVexaMatrice *work, std::uint32_t c, TBcdReal *pivot)
{
    // The same index serves as first row and as column, so the search starts on the diagonal and
    // skips rows already used. It reports the row but does not swap.
    return FindPivot<TRealElements>(work, c, c, TRealElements::PivotSize, pivot);
}

std::uint32_t FindComplexPivot(const TVexaMatrice *work, std::uint32_t c, TBcdComplex *pivot)
{
    return FindPivot<TComplexElements>(work, c, c, TComplexElements::PivotSize, pivot);
}

TErrorCode RealDeterminant(const TVexaMatrice *m, TBcdReal *det, bool clean)
{
    // An integer matrix has an integer determinant: computed exactly.
    if (IsSquareOfKind(m, false) && IntegerDeterminant(m, det))
        return ErrNone;
    // Also reached by matrices that are not square or not real, which are refused there with
    // ErrInvalidDimension.
    return Determinant<TRealElements>(m, det, clean);
}

TErrorCode ComplexDeterminant(const TVexaMatrice *m, TBcdComplex *det, bool clean)
{
    // A real matrix is refused here, not widened to complex.
    return Determinant<TComplexElements>(m, det, clean);
}

TErrorCode InvertMatrix(const TVexaMatrice *m, TVexaMatrice **out, bool clean)
{
    // The kind is not checked because it selects the struct below, so both kinds are accepted.
    if (!IsMatrixShape(m) || m->rows != m->columns)
        return ErrInvalidDimension;
    return IsComplexMatrix(m) ? InvertOfKind<TComplexElements>(m, out, clean) : InvertOfKind<TRealElements>(m, out, clean);
}

TErrorCode RowReduceSystem(const TVexaMatrice *m, TVexaMatrice **out, bool clean, bool keep)
{
    // Anything but n rows of n + 1 columns would send the elimination
    // outside the block.
    if (!IsMatrixShape(m) || std::uint64_t{m->columns} != std::uint64_t{m->rows} + 1)
        return ErrInvalidDimension;
    bool made = false;
    const TErrorCode code = TakeResultBlock(out, 2, m->rows, m->columns, IsComplexMatrix(m), &made);
    if (code != ErrNone)
        return code;
    TVexaMatrice *a = *out;
    // Copies elements only, as the result already has its own header of the same shape and kind.
    // memcpy requires separate blocks, so a supplied result must not be m.
    std::memcpy(MatrixWords(a), MatrixWords(m), MatrixByteSize(m) - sizeof(TVexaMatrice));
    const TCleanThreshold threshold = CleanThreshold(a, clean);
    const bool solved = IsComplexMatrix(m) ? ReduceSystem<TComplexElements>(a, threshold)
                                           : ReduceSystem<TRealElements>(a, threshold);
    if (solved)
        return ErrNone;
    // The block now holds a partly reduced system, and its zero rows are gathered for a caller who
    // wants to look at it.
    SortSingularRows(a);
    // With keep set, a block made here is handed over despite the error code, and the caller must
    // free it. A supplied block is kept either way.
    if (made && !keep)
        DropResultBlock(out, made);
    return ErrManyOrNoSolutions;
}
