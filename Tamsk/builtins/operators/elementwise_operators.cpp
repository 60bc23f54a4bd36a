/*
 * Works the element-wise operators where a matrix is involved and passes the remaining pairs to
 * the plain handlers. Multiplication, division and power run through ElementWise, which takes two
 * matrices, or one matrix and a scalar read by ByScalar, chooses real or complex arithmetic once
 * for the whole result and fills a new block. Subtraction with a scalar goes to the matrix
 * addition routines instead. Each handler checks the argument count before it looks at the operand
 * types.
 */
#include "Tamsk/builtins/operators/elementwise_operators.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum class TElementOp { Multiply, Divide, Power };

bool IsScalar(const TVexaObj *obj)
{
    const TObjType t = ObjectType(obj);
    return t == ObjReal || t == ObjInteger || t == ObjComplex;
}

// An element's operation; an undefined value counts as a failure.
TErrorCode RealElement(TElementOp op, const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TErrorCode status;
    switch (op) {
    case TElementOp::Multiply: status = MulReal(x, y, out); break;
    case TElementOp::Divide: status = DivReal(x, y, out); break;
    default: status = PowReal(x, y, out, PowInfiniteRules | PowZeroToZeroIsError); break;
    }
    // Only a successful result is rounded, and an undefined value that came with a good status
    // becomes an error here, so it is not stored in the matrix.
    if (IsMathOk(status))
        status = RoundReal12(status, out, false);
    if (IsMathOk(status) && out->kind == KindUndefined)
        status = ErrUndefinedResult;
    return status;
}

TErrorCode ComplexElement(TElementOp op, const TBcdComplex *x, const TBcdComplex *y, TBcdComplex *out)
{
    TErrorCode status;
    switch (op) {
    case TElementOp::Multiply: status = MulComplex(x, y, out); break;
    case TElementOp::Divide: status = DivComplex(x, y, out); break;
    default: status = PowComplex(x, y, out); break;
    }
    if (IsMathOk(status)) {
        // The two parts are rounded separately, and one undefined part is enough to fail the
        // element.
        RoundReal12(ErrNone, &out->re, false);
        RoundReal12(ErrNone, &out->im, false);
        if (out->re.kind == KindUndefined || out->im.kind == KindUndefined)
            status = ErrUndefinedResult;
    }
    return status;
}

// a op b element by element over the larger shape (missing elements are
// zero), or a op scalar when b is null. The first failing element ends it.
TVexaObj *ElementWise(TElementOp op, const TVexaMatrice *a, const TVexaMatrice *b, const TBcdComplex *scalar,
                      bool complexScalar)
{
    // Each dimension takes its own maximum, so a 1×3 with a 2×1 gives a 2×3. In [1 2 3] .* [4 5]
    // the third product is 3·0, and the result is [4 10 0].
    const std::uint32_t rows = b ? std::max(a->rows, b->rows) : a->rows;
    const std::uint32_t columns = b ? std::max(a->columns, b->columns) : a->columns;
    const std::int32_t dimensions = b ? std::max(a->dimensions, b->dimensions) : a->dimensions;
    // One complex operand makes the whole result complex; with two real ones every element stays
    // on the real path.
    const bool complex = IsComplexMatrix(a) || (b ? IsComplexMatrix(b) : complexScalar);
    // The product is formed in 64 bits, since 65536 × 65536 would wrap to 0 in 32 bits and slip
    // under the limit.
    if (std::uint64_t{rows} * columns >= MatrixElementLimit)
        return ErrorObject(ErrInsufficientMemory);
    // The block is requested without a fill, so every element must be written before it is handed
    // out. The loop either does that or leaves with the error of the element that failed.
    TVexaMatrice *out = NewMatrixChecked(rows, columns, dimensions, MatrixFillNone, complex);
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            TBcdComplex x{}, y{}, result{};
            GetMatrixElement(a, r, c, &x);
            if (b)
                GetMatrixElement(b, r, c, &y);
            else
                y = *scalar;
            TErrorCode status;
            if (complex) {
                status = ComplexElement(op, &x, &y, &result);
                if (IsMathOk(status))
                    SetComplexMatrixElement(out, r, c, &result);
            } else {
                status = RealElement(op, &x.re, &y.re, &result.re);
                if (IsMathOk(status))
                    SetRealMatrixElement(out, r, c, &result.re);
            }
            if (!IsMathOk(status))
                return MatrixAnswer(status, &out);
        }
    }
    return AdoptMatrix(out);
}

TVexaObj *ByScalar(TElementOp op, const TVexaObj *m, const TVexaObj *s)
{
    // z holds a real scalar as well, and the real path then uses its real part alone. A failed
    // reading as a real is what marks the scalar as complex.
    TBcdComplex z;
    ReadComplex(s, &z);
    TBcdReal real;
    const bool complexScalar = !ReadReal(s, &real);
    return ElementWise(op, MatrixOf(m), nullptr, &z, complexScalar);
}

// The operands may be used only when the returned count is 2.
int Shape(TVexaObj **args, int argc, const TVexaObj **a, const TVexaObj **b)
{
    const THandlerArgs in(args, argc);
    *a = in[0];
    *b = in[1];
    return in.Count();
}

} // namespace

TVexaObj *ElementSubtractHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *a, *b;
    if (Shape(args, argc, &a, &b) != 2)
        return ErrorObject(ErrBadArgumentCount);
    const bool left = ObjectType(a) == ObjMatrix && IsScalar(b);
    const bool right = IsScalar(a) && ObjectType(b) == ObjMatrix;
    // Two matrices also go to the plain handler, unlike in the other three operators, as a matrix
    // difference is already element by element.
    if (!left && !right)
        return SubtractHandler(BuiltinAt(RowSubtract), args, argc);
    const TVexaMatrice *m = MatrixOf(left ? a : b);
    const TVexaObj *s = left ? b : a;
    TVexaMatrice *block = nullptr;
    TBcdReal real;
    // right tells the routine that the matrix is being subtracted from the scalar: 10 .- [1 2] is
    // [9 8], while [1 2] .- 10 is [-9 -8].
    if (ReadReal(s, &real))
        return MatrixAnswer(AddMatrixScalar(m, &real, &block, true, right), &block);
    TBcdComplex z;
    ReadComplex(s, &z);
    return MatrixAnswer(AddMatrixComplexScalar(m, &z, &block, true, right), &block);
}

TVexaObj *ElementMultiplyHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *a, *b;
    if (Shape(args, argc, &a, &b) != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (ObjectType(a) == ObjMatrix && ObjectType(b) == ObjMatrix)
        return ElementWise(TElementOp::Multiply, MatrixOf(a), MatrixOf(b), nullptr, false);
    return MultiplyHandler(BuiltinAt(RowMultiply), args, argc);
}

TVexaObj *ElementDivideHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *a, *b;
    if (Shape(args, argc, &a, &b) != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (ObjectType(a) == ObjMatrix && ObjectType(b) == ObjMatrix)
        return ElementWise(TElementOp::Divide, MatrixOf(a), MatrixOf(b), nullptr, false);
    // Only a scalar on the right is worked here; a scalar divided by a matrix goes on to
    // DivideHandler.
    if (ObjectType(a) == ObjMatrix && IsScalar(b))
        return ByScalar(TElementOp::Divide, a, b);
    return DivideHandler(BuiltinAt(RowDivide), args, argc);
}

TVexaObj *ElementPowerHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *a, *b;
    if (Shape(args, argc, &a, &b) != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (ObjectType(a) == ObjMatrix && ObjectType(b) == ObjMatrix)
        return ElementWise(TElementOp::Power, MatrixOf(a), MatrixOf(b), nullptr, false);
    // This pair must be caught before PowerHandler, as a matrix power means repeated matrix
    // products: [2 3] .^ 2 is [4 9], though a 1×2 matrix has no matrix square.
    if (ObjectType(a) == ObjMatrix && IsScalar(b))
        return ByScalar(TElementOp::Power, a, b);
    return PowerHandler(BuiltinAt(RowPower), args, argc);
}
