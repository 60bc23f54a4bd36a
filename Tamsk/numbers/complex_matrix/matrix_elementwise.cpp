/*
 * Applies one operation to each element of a matrix or vector and writes the answers to a result
 * block of the same shape. Two templates carry most of the work: one walks the stored reals, the
 * other walks whole elements as complex values, and each public function supplies a lambda for the
 * arithmetic. The sum and difference of two matrices have their own loop. Shape and operand checks
 * come before the block is taken, and scalars are copied before any element is written. Operations
 * that may fail half-way ask the template to stop, drop the block and return the code.
 */
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"

#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_result.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_parts.h"

namespace {

// Counts reals, not elements: a complex 2 x 2 matrix gives 4 x 2 = 8.
std::uint32_t WordCount(const TVexaMatrice *m) { return MatrixItemCount(m) * MatrixElementWords(m); }

// A result block of m's own shape.
TErrorCode TakeLike(const TVexaMatrice *m, bool complex, TVexaMatrice **out, bool *made)
{
    // made reports how the block was obtained and has to reach DropResultBlock unchanged if the
    // operation fails later.
    return TakeResultBlock(out, m->dimensions, m->rows, m->columns, complex, made);
}

// Applies op to every stored real of m (both parts of complex elements) into
// a result of m's kind; a failing code from op discards the result.
template <typename Op>
TErrorCode MapWords(const TVexaMatrice *m, TVexaMatrice **out, bool stopOnFailure, Op op)
{
    bool made = false;
    const TErrorCode code = TakeLike(m, IsComplexMatrix(m), out, &made);
    if (code != ErrNone)
        return code;
    const TCompactReal *from = MatrixWords(m);
    TCompactReal *to = MatrixWords(*out);
    // One index serves both arrays because the result has m's shape and kind, so the words line up
    // one for one.
    for (std::uint32_t i = 0, n = WordCount(m); i < n; ++i) {
        TBcdReal x = RealZero;
        UnpackCompactReal(from[i], &x);
        const TErrorCode c = op(&x);
        // Without stopOnFailure the code is ignored and whatever op left in x is stored as the
        // element.
        if (stopOnFailure && !IsMathOk(c)) {
            DropResultBlock(out, made);
            return c;
        }
        to[i] = PackCompactReal(&x);
    }
    return ErrNone;
}

// Applies op to every element read as a complex value (a real element with
// imaginary part zero); a real result keeps the real part only.
template <typename Op>
TErrorCode MapElements(const TVexaMatrice *m, bool complex, TVexaMatrice **out, bool stopOnFailure, Op op)
{
    // complex is the kind of the result, not of m: a real matrix combined with a complex scalar
    // needs a complex block.
    bool made = false;
    const TErrorCode code = TakeLike(m, complex, out, &made);
    if (code != ErrNone)
        return code;
    for (std::uint32_t i = 0, n = MatrixItemCount(m); i < n; ++i) {
        TBcdComplex e;
        GetComplexMatrixItem(m, i, &e);
        const TErrorCode c = op(&e);
        if (stopOnFailure && !IsMathOk(c)) {
            DropResultBlock(out, made);
            return c;
        }
        // op may change e.im, but for a real result that part is discarded here.
        if (complex)
            SetComplexMatrixItem(*out, i, &e);
        else
            SetRealMatrixItem(*out, i, &e.re);
    }
    return ErrNone;
}

// Finite operands go to the 15-digit worker; others to the kind rules.
TErrorCode Multiply(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // The 15-digit result is not yet fit for storage; the callers round it to 12 digits
    // themselves.
    if (IsFiniteReal(x) && IsFiniteReal(y))
        return MulReal15(x, y, out);
    return MulReal(x, y, out);
}

TErrorCode Divide(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    if (IsFiniteReal(x) && IsFiniteReal(y))
        return DivReal15(x, y, out);
    return DivReal(x, y, out);
}

TErrorCode AddOrSubtractPair(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out, bool subtract)
{
    // Checked before a block is taken, and needed because the loop counts a's elements and uses
    // the same index on b.
    if (!SameShape(a, b))
        return ErrInvalidDimension;
    // One complex operand is enough to make the result complex; the real operand is then read with
    // imaginary parts of zero.
    const bool complex = IsComplexMatrix(a) || IsComplexMatrix(b);
    bool made = false;
    const TErrorCode code = TakeLike(a, complex, out, &made);
    if (code != ErrNone)
        return code;
    for (std::uint32_t i = 0, n = MatrixItemCount(a); i < n; ++i) {
        if (complex) {
            TBcdComplex x, y, r;
            GetComplexMatrixItem(a, i, &x);
            GetComplexMatrixItem(b, i, &y);
            if (subtract)
                SubComplex(&x, &y, &r);
            else
                AddComplex(&x, &y, &r);
            SetComplexMatrixItem(*out, i, &r);
        } else {
            TBcdReal x = RealZero, y = RealZero;
            GetRealMatrixItem(a, i, &x);
            GetRealMatrixItem(b, i, &y);
            // The addition is an argument, so it has finished and left its sum in x before the
            // rounding starts; its code tells the rounding how the sum came out.
            RoundReal12(AddReal(&x, &y, &x, subtract), &x, false);
            SetRealMatrixItem(*out, i, &x);
        }
    }
    return ErrNone;
}

} // namespace

TErrorCode NegateMatrix(const TVexaMatrice *m, TVexaMatrice **out)
{
    return MapWords(m, out, false, [](TBcdReal *x) { return NegateRealInPlace(x); });
}

TErrorCode ScaleMatrixReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out)
{
    // A local copy keeps the factor fixed while elements are written, even if s refers to storage
    // that changes.
    const TBcdReal factor = *s;
    return MapWords(m, out, false, [&factor](TBcdReal *x) {
        // The product is complete before RoundReal12 is entered. Returning ErrNone means no
        // element can end the scaling early.
        RoundReal12(Multiply(x, &factor, x), x, false);
        return ErrNone;
    });
}

TErrorCode ScaleMatrixComplex(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out)
{
    const TBcdComplex factor = *z;
    // The result is complex even for a real m. Codes from the multiplication are ignored, since
    // the map is told not to stop.
    return MapElements(m, true, out, false, [&factor](TBcdComplex *e) { return MulComplex(e, &factor, e); });
}

TErrorCode DivideMatrixByReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out)
{
    const TBcdReal divisor = *s;
    return MapWords(m, out, true, [&divisor](TBcdReal *x) {
        // A failed quotient is returned unrounded, so that MapWords sees the division's own code
        // and drops the block. Otherwise the code goes on into the rounding, whose code is checked
        // in turn.
        const TErrorCode code = Divide(x, &divisor, x);
        if (!IsMathOk(code))
            return code;
        return RoundReal12(code, x, false);
    });
}

TErrorCode DivideMatrixByComplex(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out)
{
    const TBcdComplex divisor = *z;
    return MapElements(m, true, out, true, [&divisor](TBcdComplex *e) { return DivComplex(e, &divisor, e); });
}

TErrorCode AddMatrixPair(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out)
{
    return AddOrSubtractPair(a, b, out, false);
}

TErrorCode SubMatrixPair(const TVexaMatrice *a, const TVexaMatrice *b, TVexaMatrice **out)
{
    return AddOrSubtractPair(a, b, out, true);
}

TErrorCode AddMatrixScalar(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out, bool subtract,
                           bool reversed)
{
    const TBcdReal scalar = *s;
    // reversed matters only for a subtraction; with an addition it is ignored, as the order makes
    // no difference.
    const bool fromScalar = subtract && reversed;
    return MapElements(m, IsComplexMatrix(m), out, false, [&](TBcdComplex *e) {
        // Example with e = 5 + 2i and s = 3: e - s gives 2 + 2i, while s - e gives 3 - 5 = -2 here
        // and -2i below.
        const TErrorCode code = fromScalar ? AddReal(&scalar, &e->re, &e->re, true)
                                           : AddReal(&e->re, &scalar, &e->re, subtract);
        RoundReal12(code, &e->re, false);
        // Only s - e turns the imaginary part round, because the scalar has none of its own to
        // contribute.
        if (fromScalar)
            NegateRealInPlace(&e->im);
        return ErrNone;
    });
}

TErrorCode AddMatrixComplexScalar(const TVexaMatrice *m, const TBcdComplex *z, TVexaMatrice **out,
                                  bool subtract, bool reversed)
{
    // Besides saving work, this keeps a real matrix real: AddMatrixScalar makes a result of m's
    // kind, whereas the path below always makes a complex one.
    if (IsPlainZeroPart(&z->im))
        return AddMatrixScalar(m, &z->re, out, subtract, reversed);
    const TBcdComplex scalar = *z;
    const bool fromScalar = subtract && reversed;
    const bool complexElements = IsComplexMatrix(m);
    return MapElements(m, true, out, false, [&](TBcdComplex *e) {
        if (complexElements) {
            if (!subtract)
                AddComplex(e, &scalar, e);
            else if (reversed)
                SubComplex(&scalar, e, e);
            else
                SubComplex(e, &scalar, e);
            return ErrNone;
        }
        // A real element needs only one real addition, as its imaginary part is zero and the
        // scalar's can be taken over. For e = 5 and z = 3 + 2i: e + z = 8 + 2i, e - z = 2 - 2i, z
        // - e = -2 + 2i.
        const TErrorCode code = fromScalar ? AddReal(&scalar.re, &e->re, &e->re, true)
                                           : AddReal(&e->re, &scalar.re, &e->re, subtract);
        RoundReal12(code, &e->re, false);
        e->im = scalar.im;
        // The scalar's imaginary part changes sign only when the scalar is what is being
        // subtracted.
        if (subtract && !reversed)
            NegateRealInPlace(&e->im);
        return ErrNone;
    });
}

TErrorCode MatrixModReal(const TVexaMatrice *m, const TBcdReal *s, TVexaMatrice **out)
{
    if (IsComplexMatrix(m))
        return ErrInvalidDimension;
    // Tested once up front because the map below does not stop on failures, so a zero divisor
    // would not be reported from there.
    if (IsRealZero(s))
        return ErrDivideByZero;
    const TBcdReal divisor = *s;
    return MapWords(m, out, false, [&divisor](TBcdReal *x) { return ModReal(x, &divisor, x); });
}
