// MAKEMAT and RANDMAT: matrices filled element by element, the elements of
// MAKEMAT (and of RANDMAT with a generator) evaluated by the interpreter one
// at a time. Whatever a handler must keep across those evaluations and own
// (the matrix, the substituted expression, the I and J objects) lives in the
// frame's argument slots, so an error that unwinds through the frame frees
// it; the private words hold only positions.
#include "Tamsk/builtins/lists_matrices/matrix_builtins.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/matrix_builtins_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <cstdlib>

namespace {

constexpr int kFilling = 1;

// MAKEMAT's state: the slot of argument 1 holds a record of the matrix, the
// row object and the column object (a program object: a list there would
// make the interpreter map the call over it); argument 0 the substituted
// expression.
enum : int { kStateMatrix = 0, kStateRow = 1, kStateColumn = 2, kStateItems = 3 };

struct TMakeMatPosition {
    std::uint32_t row;
    std::uint32_t column;
};

// A private real object takes a new whole value in place.
void SetPrivateReal(TVexaObj *obj, std::int32_t n)
{
    TBcdReal value;
    IntToReal(n, &value);
    auto *real = As<TRealObj>(obj);
    real->head.extra = static_cast<std::uint8_t>(value.kind);
    real->exponent = value.exponent;
    real->mantissa = value.mantissa;
}

// The expression with every I replaced by row and every J by column.
TVexaObj *SubstituteIndices(TVexaObj *expression, TVexaObj *row, TVexaObj *column)
{
    TVexaObj *jName = NewCallNode(RecordNamed(u"J"), nullptr, 0);
    TVexaObj *iName = NewCallNode(RecordNamed(u"I"), nullptr, 0);
    TVexaObj *result = ErrorObject(ErrInsufficientMemory);
    if (!IsErrorObject(jName) && !IsErrorObject(iName)) {
        TVexaObj *withColumn = SubstituteObject(expression, jName, column, false);
        result = withColumn;
        if (!IsErrorObject(withColumn)) {
            result = SubstituteObject(withColumn, iName, row, false);
            // A changed tree never holds the root it was made from.
            if (result != withColumn)
                ReleaseObject(withColumn);
        }
    }
    ReleaseObject(jName);
    ReleaseObject(iName);
    return result;
}

TVexaObj *MakeMatStart(EvalTellerT<TMakeMatPosition> &teller, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::int32_t rows = 1, columns = 0;
    const bool vector = in.Count() == 2;
    if (!GetIntValue(in[1], vector ? &columns : &rows, false) || (!vector && !GetIntValue(in[2], &columns, false)))
        return ErrorObject(ErrBadArgumentType);
    if (rows == 0 || columns == 0)
        return ErrorObject(ErrInvalidDimension);
    if (rows < 0 || columns < 0)
        return ErrorObject(ErrInvalidInput);
    TMakeMatPosition *position = teller.Value();
    if (!position)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *matrix = AdoptMatrix(NewMatrixChecked(static_cast<std::uint32_t>(rows),
                                                    static_cast<std::uint32_t>(columns), vector ? 1 : 2,
                                                    MatrixFillZero, false));
    if (IsErrorObject(matrix))
        return matrix;
    TVexaObj *state[kStateItems] = {matrix, NewRealFromInt(1, true), NewRealFromInt(1, true)};
    TVexaObj *record = NewProgramFromItems(state, kStateItems);
    if (IsErrorObject(record)) {
        for (TVexaObj *obj : state)
            ReleaseObject(obj);
        return record;
    }
    teller.SetArgument(1, record);
    TVexaObj *expression = SubstituteIndices(teller.GetArgument(0), state[kStateRow], state[kStateColumn]);
    if (IsErrorObject(expression))
        return expression;
    teller.SetArgument(0, expression);
    *position = {0, 0};
    teller.SetPhase(kFilling);
    return teller.ClearSlot(teller.GetArgument(0));
}

// Stores v at the position; false when v is no number (the caller answers v).
bool StoreElement(TVexaObj *record, std::uint32_t index, TVexaObj *v)
{
    TVexaMatrice *m = MatrixOf(ListItems(record)[kStateMatrix]);
    TBcdReal x;
    if (!IsComplexMatrix(m) && GetRealValue(v, &x)) {
        SetRealMatrixItem(m, index, &x);
        return true;
    }
    TBcdComplex z;
    if (!GetComplexValue(v, &z))
        return false;
    if (!IsComplexMatrix(m)) {
        TVexaObj *wide = AdoptMatrix(ComplexCopyOfMatrix(m));
        if (IsErrorObject(wide))
            return false;
        ListReplaceItem(record, kStateMatrix, wide);
        m = MatrixOf(wide);
    }
    SetComplexMatrixItem(m, index, &z);
    return true;
}

} // namespace

TVexaObj *MakeMatHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() < 2 || in.Count() > 3)
        return ErrorObject(ErrBadArgumentCount);
    EvalTellerT<TMakeMatPosition> teller(args, argc);
    if (!teller.Context())
        return ErrorObject(ErrInsufficientMemory);
    if (teller.Phase() == 0)
        return MakeMatStart(teller, args, argc);

    TMakeMatPosition *position = teller.Value();
    TVexaObj **slot = teller.TakeSlot();
    TVexaObj *v = *slot;
    *slot = StaticZero();
    TVexaObj *record = teller.GetArgument(1);
    if (!position || IsErrorObject(v) || !IsObjectOfType(record, ObjProgram) || ListCount(record) != kStateItems)
        return v;
    const TVexaMatrice *m = MatrixOf(ListItems(record)[kStateMatrix]);
    const std::uint32_t index = position->row * m->columns + position->column;
    if (!StoreElement(record, index, v))
        return v;
    ReleaseObject(v);
    m = MatrixOf(ListItems(record)[kStateMatrix]);
    if (++position->column == m->columns) {
        position->column = 0;
        ++position->row;
    }
    if (position->row == m->rows)
        return ListItems(record)[kStateMatrix];
    SetPrivateReal(ListItems(record)[kStateRow], static_cast<std::int32_t>(position->row + 1));
    SetPrivateReal(ListItems(record)[kStateColumn], static_cast<std::int32_t>(position->column + 1));
    return teller.ClearSlot(teller.GetArgument(0));
}

namespace {

// RANDMAT's private words: the element being generated and where the sizes
// start (1 when a target comes first).
struct TRandMatState {
    std::uint32_t next;
    std::uint32_t start;
};

// The first argument as written when it is a plain name and its value a
// matrix: the variable that receives the result.
TVexaObj *RandMatTarget(TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    if (!context || context->top < 0 || argc < 1 || !IsObjectOfType(args[0], ObjMatrix))
        return nullptr;
    TVexaObj *call = context->FrameObj(context->top);
    if (!IsObjectOfType(call, ObjCall) || CallArgCount(call) != argc)
        return nullptr;
    TVexaObj *written = CallArgs(call)[0];
    return IsObjectOfType(written, ObjCall) && CallArgCount(written) == 0 ? written : nullptr;
}

TBcdReal NextRandom()
{
    TBcdReal r = RealZero;
    RandomReal(&r, RandomGeneratorNow().state);
    return r;
}

// r x scale, optionally plus offset, rounded; truncated to a whole number
// when asked.
TErrorCode RandomElement(const TBcdReal *scale, const TBcdReal *offset, bool whole, TBcdReal *out)
{
    const TBcdReal r = NextRandom();
    TErrorCode code = MulRealRounded(&r, scale, out);
    if (IsMathOk(code) && offset)
        code = AddRealRounded(offset, out, out);
    if (IsMathOk(code) && whole && !TruncRealTo(out, 0, out, false))
        code = ErrInvalidInput;
    return code;
}

// Fills m by the rule of the extra arguments that are not a generator.
TErrorCode FillByRule(TVexaMatrice *m, TVexaObj *const *extras, int count)
{
    TBcdReal scale, low, high;
    const TBcdReal *offset = nullptr;
    bool whole = true;
    TBcdReal minus99;
    IntToReal(-99, &minus99);
    if (count == 0) {
        IntToReal(200, &scale);
        offset = &minus99;
    } else if (count == 1) {
        GetRealValue(extras[0], &scale);
    } else {
        if (!GetRealValue(extras[0], &low) || !GetRealValue(extras[1], &high))
            return ErrInvalidInput;
        const TErrorCode code = SubRealRounded(&high, &low, &scale);
        if (!IsMathOk(code))
            return code;
        offset = &low;
        whole = false;
    }
    TBcdReal x;
    for (std::uint32_t i = 0, n = MatrixItemCount(m); i < n; ++i) {
        const TErrorCode code = RandomElement(&scale, offset, whole, &x);
        if (!IsMathOk(code))
            return code;
        SetRealMatrixItem(m, i, &x);
    }
    return ErrNone;
}

// The written first argument of the call when it names the target.
TVexaObj *WrittenTarget(TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    TVexaObj *call = context && context->top >= 0 ? context->FrameObj(context->top) : nullptr;
    return IsObjectOfType(call, ObjCall) && CallArgCount(call) == argc ? CallArgs(call)[0] : nullptr;
}

TVexaObj *RandMatFinish(TVexaObj *matrix, bool toTarget, TVexaObj **args, int argc)
{
    if (!toTarget)
        return matrix;
    return StoreBackObject(matrix, WrittenTarget(args, argc), args, argc);
}

TVexaObj *RandMatStart(EvalTellerT<TRandMatState> &teller, TVexaObj **args, int argc)
{
    const int start = RandMatTarget(args, argc) ? 1 : 0;
    const int rest = argc - start;
    if (rest < 1)
        return ErrorObject(ErrInvalidInput);
    std::int32_t rows = 1, columns = 0;
    const bool vector = rest == 1;
    if (!GetIntValue(args[start], vector ? &columns : &rows, false) ||
        (!vector && !GetIntValue(args[start + 1], &columns, false)) || rows < 1 || columns < 1)
        return ErrorObject(ErrInvalidInput);
    const int sizes = vector ? 1 : 2;
    TVexaObj *const *extras = args + start + sizes;
    const int extraCount = rest - sizes;
    if (extraCount > 2)
        return ErrorObject(ErrInvalidInput);
    TVexaMatrice *m = NewMatrixChecked(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns),
                                       vector ? 1 : 2, MatrixFillZero, false);
    if (!m)
        return ErrorObject(ErrInsufficientMemory);
    const bool generator = extraCount == 1 && !GetRealValue(extras[0], nullptr);
    if (!generator) {
        const TErrorCode code = FillByRule(m, extras, extraCount);
        if (!IsMathOk(code)) {
            std::free(m);
            return StatusObject(code);
        }
        return RandMatFinish(AdoptMatrix(m), start == 1, args, argc);
    }
    TRandMatState *state = teller.Value();
    TVexaObj *matrix = AdoptMatrix(m);
    if (!state || IsErrorObject(matrix)) {
        ReleaseObject(matrix);
        return ErrorObject(ErrInsufficientMemory);
    }
    *state = {0, static_cast<std::uint32_t>(start)};
    // The slot of the first size keeps the matrix being filled.
    teller.SetArgument(start, matrix);
    teller.SetPhase(kFilling);
    return teller.ClearSlot(teller.GetArgument(start + sizes));
}

} // namespace

TVexaObj *RandMatHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() < 1)
        return ErrorObject(ErrBadArgumentCount);
    EvalTellerT<TRandMatState> teller(args, argc);
    const int phase = teller.Phase();
    if (phase == 0)
        return RandMatStart(teller, args, argc);
    TVexaObj **slot = teller.TakeSlot();
    TVexaObj *v = *slot;
    *slot = StaticZero();
    // The store back's value, or the generator's.
    if (phase == StoreBackPhase || IsErrorObject(v))
        return v;
    TRandMatState *state = teller.Value();
    if (!state)
        return v;
    TBcdReal x;
    const bool isReal = GetRealValue(v, &x);
    ReleaseObject(v);
    if (!isReal)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *matrix = teller.GetArgument(static_cast<int>(state->start));
    TVexaMatrice *m = MatrixOf(matrix);
    SetRealMatrixItem(m, state->next, &x);
    if (++state->next < MatrixItemCount(m)) {
        const int generatorAt = static_cast<int>(state->start) + (IsVectorMatrix(m) ? 1 : 2);
        return teller.ClearSlot(teller.GetArgument(generatorAt));
    }
    return RandMatFinish(matrix, state->start == 1, args, argc);
}
