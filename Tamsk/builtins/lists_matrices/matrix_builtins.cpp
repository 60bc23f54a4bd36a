// The matrix built-ins that compute from their arguments in one call: DET,
// TRACE, TRN, DOT, CROSS, IDENMAT and ListToMat.
#include "Tamsk/builtins/lists_matrices/matrix_builtins.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/matrix_builtins_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"

#include <cstdlib>

namespace {

// Largest size IDENMAT accepts: 32 gives a 32 x 32 matrix, 33 answers ErrInvalidInput.
constexpr std::int64_t kIdentityLimit = 32;
// Items ahead of the elements in ListToMat's list (shape, rows, columns), so element i sits at
// items[3 + i].
constexpr int kShapeItems = 3;

// The one matrix argument of a unary built-in, or null.
const TVexaMatrice *MatrixArg(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    // A wrong count and a wrong type both come back as null, so the callers answer
    // ErrBadArgumentType for either.
    return in.Count() == 1 && IsObjectOfType(in[0], ObjMatrix) ? MatrixOf(in[0]) : nullptr;
}

// Must hold before DOT and CROSS call MatrixOf on args[0] and args[1], which they do without
// another type check.
bool BothMatrices(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    return in.Count() == 2 && IsObjectOfType(in[0], ObjMatrix) && IsObjectOfType(in[1], ObjMatrix);
}

} // namespace

TVexaObj *DetHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaMatrice *m = MatrixArg(args, argc);
    if (!m)
        return ErrorObject(ErrBadArgumentType);
    // The vector test is needed beside the square test: a one-element vector has 1 row and 1
    // column and would otherwise pass as square.
    if (IsVectorMatrix(m) || m->rows != m->columns)
        return ErrorObject(ErrInvalidDimension);
    if (IsComplexMatrix(m)) {
        TBcdComplex det{};
        const TErrorCode code = ComplexDeterminant(m, &det, true);
        return ComplexAnswer(code, &det, 0);
    }
    TBcdReal det;
    const TErrorCode code = RealDeterminant(m, &det, true);
    return RealAnswer(code, &det, 0);
}

TVexaObj *TraceHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaMatrice *m = MatrixArg(args, argc);
    if (!m)
        return ErrorObject(ErrBadArgumentType);
    if (IsComplexMatrix(m)) {
        TBcdComplex sum{};
        const TErrorCode code = TraceComplex(m, &sum);
        return ComplexAnswer(code, &sum, 0);
    }
    TBcdReal sum;
    const TErrorCode code = TraceReal(m, &sum);
    return RealAnswer(code, &sum, 0);
}

TVexaObj *TransposeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaMatrice *m = MatrixArg(args, argc);
    if (!m)
        return ErrorObject(ErrBadArgumentType);
    TVexaMatrice *block = nullptr;
    const TErrorCode code = TransposeMatrix(m, &block);
    return MatrixAnswer(code, &block);
}

TVexaObj *DotHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!BothMatrices(args, argc))
        return ErrorObject(ErrBadArgumentType);
    const TVexaMatrice *a = MatrixOf(args[0]);
    const TVexaMatrice *b = MatrixOf(args[1]);
    // One complex operand is enough to take the complex path; the real one is used only when both
    // are real.
    if (IsComplexMatrix(a) || IsComplexMatrix(b)) {
        TBcdComplex dot{};
        const TErrorCode code = DotComplex(a, b, &dot);
        return ComplexAnswer(code, &dot, 0);
    }
    TBcdReal dot;
    const TErrorCode code = DotReal(a, b, &dot);
    return RealAnswer(code, &dot, 0);
}

TVexaObj *CrossHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (!BothMatrices(args, argc))
        return ErrorObject(ErrBadArgumentType);
    TVexaMatrice *block = nullptr;
    const TErrorCode code = CrossProduct(MatrixOf(args[0]), MatrixOf(args[1]), &block);
    return MatrixAnswer(code, &block);
}

TVexaObj *IdentityMatrixHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::int64_t n = 0;
    if (in.Count() != 1 || !ReadWholeNumber(in[0], &n))
        return ErrorObject(ErrBadArgumentType);
    // Checked on the 64-bit value, before the cast: -1 would turn into 4294967295 as an unsigned
    // size.
    if (n < 1 || n > kIdentityLimit)
        return ErrorObject(ErrInvalidInput);
    const auto size = static_cast<std::uint32_t>(n);
    return AdoptMatrix(NewMatrixChecked(size, size, 2, MatrixFillIdentity, false));
}

TVexaObj *ListToMatHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TVexaObj *list = in[0];
    // At least three items must exist before items[0] to items[2] are read. A list of exactly
    // three passes here and fails the shape check below, as it leaves no elements.
    if (in.Count() != 1 || !IsObjectOfType(list, ObjList) || ListCount(list) < kShapeItems)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *const *items = ListItems(list);
    std::int64_t shape = 0, rows = 0, columns = 0;
    if (!ReadWholeNumber(items[0], &shape) || !ReadWholeNumber(items[1], &rows) ||
        !ReadWholeNumber(items[2], &columns))
        return ErrorObject(ErrInvalidInput);
    // For a vector the rows item must still be a whole number, but its value is dropped: {0, 7, 2,
    // a, b} gives a vector of two elements.
    const bool vector = shape == 0;
    if (vector)
        rows = 1;
    // Every position gets exactly one element: a count that does not match
    // the shape would leave positions unset or drop elements.
    const int count = ListCount(list) - kShapeItems;
    // Bounding rows and columns by count, an int, first keeps their 64-bit product from
    // overflowing. With six elements, 2 x 3 passes and 2 x 4 is refused.
    if (rows < 1 || columns < 1 || rows > count || columns > count || rows * columns != count)
        return ErrorObject(ErrInvalidInput);
    // Starts as a real matrix; the loop widens it only if an element needs it.
    TVexaMatrice *m = NewMatrixChecked(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                                       vector ? 1 : 2, MatrixFillZero, false);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    // Elements fill the flat positions in list order.
    for (int i = 0; i < count; ++i) {
        TBcdComplex z;
        // The block is not yet owned by an object, so each early return from this loop has to free
        // it by hand.
        if (!GetComplexValue(items[kShapeItems + i], &z)) {
            std::free(m);
            return ErrorObject(ErrInvalidInput);
        }
        // The first element with a nonzero imaginary part turns the whole matrix complex. For 1,
        // 2, 3+i the first two are stored as reals, then copied over with the rest of the block; a
        // complex value whose imaginary part is zero leaves the matrix real.
        if (!IsRealZero(&z.im) && !IsComplexMatrix(m)) {
            TVexaMatrice *wide = ComplexCopyOfMatrix(m);
            // The old block goes whether or not the copy succeeded, so the failure return below
            // has nothing left to free.
            std::free(m);
            if (!wide)
                return ErrorObject(ErrInsufficientMemory);
            m = wide;
        }
        // Asked again because m may have been replaced just above; once it is complex, later real
        // elements are stored as complex too.
        if (IsComplexMatrix(m))
            SetComplexMatrixItem(m, static_cast<std::uint32_t>(i), &z);
        else
            SetRealMatrixItem(m, static_cast<std::uint32_t>(i), &z.re);
    }
    return AdoptMatrix(m);
}
