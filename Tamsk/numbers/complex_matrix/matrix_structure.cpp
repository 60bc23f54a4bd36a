/*
 * Measures, transposes and compares whole matrices, reading either their compact words or single
 * elements. Sums build up in local values and reach the caller's output in one store at the end.
 * The transpose fills a block obtained from TakeResultBlock, while the equality test compares
 * stored words without unpacking them.
 */
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_result.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

TErrorCode MatrixNorm(const TVexaMatrice *m, TBcdReal *out)
{
    const TCompactReal *words = MatrixWords(m);
    TBcdReal sum = RealZero, x = RealZero;
    // Real and imaginary words are treated alike: a stored 3+4i adds 9 and 16, which is its
    // squared magnitude. The post-decrement test ends the loop at zero although i is unsigned.
    for (std::uint32_t i = MatrixItemCount(m) * MatrixElementWords(m); i-- > 0;) {
        UnpackCompactReal(words[i], &x);
        MulReal(&x, &x, &x);
        AddReal(&sum, &x, &sum, false);
    }
    TBcdReal root = RealZero;
    const TErrorCode code = SqrtRealRounded(&sum, &root);
    SetRealValue(out, &root);
    return code;
}

TErrorCode TraceReal(const TVexaMatrice *m, TBcdReal *out)
{
    if (m->rows != m->columns || IsComplexMatrix(m))
        return ErrInvalidDimension;
    TBcdReal sum = RealZero, x = RealZero;
    TErrorCode code = ErrNone;
    for (std::uint32_t i = 0; i < m->rows; ++i) {
        GetRealMatrixElement(m, i, i, &x);
        code = AddReal(&sum, &x, &sum, false);
    }
    RoundReal12(code, &sum, false);
    SetRealValue(out, &sum);
    return ErrNone;
}

TErrorCode TraceComplex(const TVexaMatrice *m, TBcdComplex *out)
{
    if (m->rows != m->columns)
        return ErrInvalidDimension;
    TBcdComplex sum{RealZero, RealZero}, z;
    for (std::uint32_t i = 0; i < m->rows; ++i) {
        GetComplexMatrixElement(m, i, i, &z);
        AddComplex(&sum, &z, &sum);
    }
    RoundReal12(ErrNone, &sum.re, false);
    RoundReal12(ErrNone, &sum.im, false);
    SetRealValue(&out->re, &sum.re);
    SetRealValue(&out->im, &sum.im);
    return ErrNone;
}

TErrorCode TransposeMatrix(const TVexaMatrice *m, TVexaMatrice **out)
{
    bool made = false;
    const TErrorCode code = TakeResultBlock(out, 2, m->columns, m->rows, IsComplexMatrix(m), &made);
    if (code != ErrNone)
        return code;
    // Element (i, j) lands at (j, i), which is why the block was requested with the two sizes
    // swapped.
    for (std::uint32_t i = 0; i < m->rows; ++i)
        for (std::uint32_t j = 0; j < m->columns; ++j)
            CopyMatrixElement(*out, j, i, m, i, j);
    return ErrNone;
}

bool EqualMatrices(const TVexaMatrice *a, const TVexaMatrice *b)
{
    // The dimension count matters too: a vector and a one-row matrix holding the same words are
    // not equal.
    if (a->dimensions != b->dimensions || a->rows != b->rows || a->columns != b->columns)
        return false;
    const TCompactReal *x = MatrixWords(a), *y = MatrixWords(b);
    const std::uint32_t n = MatrixItemCount(a);
    if (IsComplexMatrix(a) == IsComplexMatrix(b)) {
        for (std::uint32_t i = 0, words = n * MatrixElementWords(a); i < words; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }
    // Complex elements are stored as pairs, so element 3 has its real part in word 6 and its
    // imaginary part in word 7.
    const TCompactReal *real = IsComplexMatrix(a) ? y : x;
    const TCompactReal *complex = IsComplexMatrix(a) ? x : y;
    for (std::uint32_t i = 0; i < n; ++i)
        if (real[i] != complex[2 * i] || complex[2 * i + 1] != 0)
            return false;
    return true;
}
