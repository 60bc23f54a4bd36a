/*
 * Turns statuses and raw numbers into result objects, and spreads one sub-evaluation over two
 * calls of the same handler. On the first pass EvaluateCallNode builds a call node and
 * FetchUnitArg hands it out as the request; on re-entry, told by a non-zero phase, the same call
 * yields the evaluated value.
 */
#include "Tamsk/builtins/core/handler_frame.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"

#include <cstdlib>
#include <string_view>

TVexaObj *StatusObject(TErrorCode status)
{
    return status == ErrProgramInterrupted ? NewErrorObject(ErrProgramInterrupted, 0) : ErrorObject(status);
}

TVexaObj *RealAnswer(TErrorCode status, TBcdReal *value, std::uint8_t flags)
{
    // Rounding returns a status of its own, so the test below covers both the calculation and the
    // rounding.
    if (IsMathOk(status))
        status = RoundReal12(status, value, false);
    if (!IsMathOk(status))
        return StatusObject(status);
    return NewRealObject(value, (flags & RealSexagesimalFlag) ? RealOptionSexagesimal : 0, false);
}

TVexaObj *ComplexAnswer(TErrorCode status, const TBcdComplex *value, std::uint8_t flags)
{
    if (!IsMathOk(status))
        return StatusObject(status);
    if (value->re.kind == KindUndefined || value->im.kind == KindUndefined)
        return ErrorObject(ErrUndefinedResult);
    // Bits 5 and 6 move down to bits 1 and 2: 0x20 gives 2, 0x40 gives 4, and the other bits are
    // masked off.
    return NewComplexObject(value, (flags >> 4) & 0x6);
}

TVexaObj *MatrixAnswer(TErrorCode status, TVexaMatrice **block)
{
    // Ownership moves here before the status is tested, so the caller's pointer never refers to a
    // block that was freed or adopted.
    TVexaMatrice *made = *block;
    *block = nullptr;
    if (!IsMathOk(status)) {
        std::free(made);
        return StatusObject(status);
    }
    return AdoptMatrix(made);
}

bool ReadReal(const TVexaObj *obj, TBcdReal *out) { return GetRealValue(obj, out); }

bool ReadComplex(const TVexaObj *obj, TBcdComplex *out) { return GetComplexValue(obj, out); }

bool IsHandlerReentry(TVexaObj **args, int argc)
{
    const TEvalContext *context = HandlerContext(args, argc);
    return context && context->top >= 0 && context->Phase(context->top) != 0;
}

bool FetchUnitArg(TVexaObj **args, int argc, TVexaObj **out, TVexaObj *node)
{
    EvalTeller teller(args, argc);
    if (teller.Phase() == 0) {
        if (IsErrorObject(node) || !teller.Context()) {
            if (!IsErrorObject(node))
                ReleaseObject(node);
            *out = IsErrorObject(node) ? node : ErrorObject(ErrInsufficientMemory);
            return true;
        }
        teller.SetPhase(1);
        *out = teller.ClearSlot(node);
        return true;
    }
    // The value leaves with the caller and a zero takes its place, so the slot no longer refers to
    // it.
    TVexaObj **slot = teller.TakeSlot();
    *out = *slot;
    *slot = StaticZero();
    return IsErrorObject(*out);
}

bool EvaluateCallNode(const TBuiltinDesc *desc, TVexaObj *first, TVexaObj *second, TVexaObj **args, int argc,
                      TVexaObj **out)
{
    TVexaObj *node = nullptr;
    if (!IsHandlerReentry(args, argc)) {
        node = NewCallNode2(desc, first, second);
        // A failed node has not taken the operands, so they are released here; FetchUnitArg then
        // passes the error on.
        if (IsErrorObject(node)) {
            ReleaseObject(first);
            if (second)
                ReleaseObject(second);
        }
    } else {
        // Operands made for the first pass are not needed again.
        ReleaseObject(first);
        if (second)
            ReleaseObject(second);
    }
    return FetchUnitArg(args, argc, out, node);
}

const TBuiltinDesc *RecordNamed(const char16_t *name)
{
    for (int row = 0; row < BuiltinTableSize; ++row)
        if (!IsSeparatorDesc(&g_builtinTable[row]) && std::u16string_view(g_builtinTable[row].name) == name)
            return &g_builtinTable[row];
    return nullptr;
}
