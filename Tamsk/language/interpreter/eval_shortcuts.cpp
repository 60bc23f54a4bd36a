/*
 * Answers simple calls by running their handlers on an argument array on the C++ stack instead of
 * in an interpreter frame. FramelessValue checks the call, settles its arguments by calling itself
 * to a limited depth, and passes them to CallFrameless; FramelessBlock feeds it the one statement
 * of a block. A store into a home variable first tries to overwrite the variable's real. Null
 * sends the caller to the frames, so temporaries are dropped on the way out.
 */
#include "Tamsk/language/interpreter/eval_shortcuts.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_reuse.h"
#include "Tamsk/language/objects/objects.h"

namespace {

// X:=Y op Z into a home variable whose real nobody else holds (+, -, *, /
// of two reals): the value goes into X's object in place, as the full store
// would have put an equal new object there. Null when the full way must run.
TVexaObj *StoreRealInPlace(TEvalContext *context, const TBuiltinDesc *store, const TVexaObj *call, int depth)
{
    const TVexaObj *expression = CallArgs(call)[1];
    if (!((store->evalMask >> 1) & 1) || ObjectType(expression) != ObjCall ||
        (expression->type & (CallNoArgumentEvaluation | CallSpareSlotFlag)) || CallArgCount(expression) != 2)
        return nullptr;
    const TBuiltinDesc *op = As<TCallObj>(expression)->desc;
    const TRealBinaryOperation operation = op ? RowRealOperation(op) : nullptr;
    if (!operation || (op->evalMask & 3) != 3 || IsBuiltinDisabled(op))
        return nullptr;
    TBcdReal x[2];
    for (int i = 0; i < 2; ++i) {
        TVexaObj *operand = CallArgs(expression)[i];
        // Operands lie two calls below the store, so depth 3 leaves them 1: X:=Y+1 can read Y, a
        // call without arguments, but an operand with a further call inside gives null.
        TVexaObj *value = IsPlainValue(operand) ? operand
                          : depth > 2          ? FramelessValue(context, operand, depth - 2)
                                               : nullptr;
        const bool read = value && GetRealValue(value, &x[i]);
        // The number is in x[i] by now, so a temporary can go; a literal operand belongs to the
        // call node and must stay.
        if (value != operand)
            DropUnheld(value);
        if (!read)
            return nullptr;
    }
    TBcdReal out;
    // A failed operation leaves the variable untouched, and the full way raises the error.
    if (!IsMathOk(operation(&x[0], &x[1], &out)))
        return nullptr;
    const TBuiltinDesc *variable = As<TCallObj>(CallArgs(call)[0])->desc;
    TVexaObj *slots[1] = {reinterpret_cast<TVexaObj *>(context)};
    TVexaObj *current = variable->handler(variable, slots, 0);
    return SetRealInPlace(current, &out) ? current : nullptr;
}

} // namespace

bool IsValueDisabled(const TVexaObj *p)
{
    switch (ObjectType(p)) {
    case ObjUnit: return EvalIsExamDisabled(ExamFeatureUnits);
    case ObjComplex: return EvalIsExamDisabled(ExamFeatureComplex);
    case ObjMatrix:
        return EvalIsExamDisabled(ExamFeatureMatrices) ||
               (IsComplexMatrix(MatrixOf(p)) && EvalIsExamDisabled(ExamFeatureComplex));
    default: return false;
    }
}

TVexaObj *CallFrameless(TEvalContext *context, const TBuiltinDesc *desc, TVexaObj **args, int n)
{
    args[n] = reinterpret_cast<TVexaObj *>(context);
    TVexaObj *result = desc->handler(desc, args, n);
    if (result && IsPlainValue(result))
        return result;
    DropUnheld(result);
    return nullptr;
}

TVexaObj *FramelessValue(TEvalContext *context, const TVexaObj *call, int depth)
{
    if (ObjectType(call) != ObjCall || (call->type & CallNoArgumentEvaluation) || CallHasSpareSlot(call))
        return nullptr;
    const TBuiltinDesc *desc = As<TCallObj>(call)->desc;
    const int n = CallArgCount(call);
    if (!desc || n > FramelessArgLimit || n < desc->minArgs || n > desc->maxArgs)
        return nullptr;
    const TFramelessCall kind = FramelessCallKind(desc, CallArgs(call), n);
    if (kind == TFramelessCall::None || IsBuiltinDisabled(desc))
        return nullptr;
    // One element more than the argument limit, because CallFrameless writes the context at
    // args[n].
    TVexaObj *args[FramelessArgLimit + 1];
    if (n == 0)
        return CallFrameless(context, desc, args, 0);
    if (kind == TFramelessCall::HomeStore)
        if (TVexaObj *stored = StoreRealInPlace(context, desc, call, depth))
            return stored;
    const bool mapsLists = (desc->flags & BuiltinMapsLists) != 0;
    bool held[FramelessArgLimit] = {};
    bool ready = true;
    for (int i = 0; i < n && ready; ++i) {
        TVexaObj *arg = CallArgs(call)[i];
        // A clear mask bit passes the argument on unevaluated: mask 2 leaves argument 0 as it is
        // and evaluates argument 1.
        if (((desc->evalMask >> i) & 1) && !IsPlainValue(arg)) {
            // From depth 3, f(g(h(1))) works: g gets 2 and h gets 1, where a call in place of the
            // 1 would end in null.
            arg = depth > 1 ? FramelessValue(context, arg, depth - 1) : nullptr;
            held[i] = arg != nullptr;
            HoldObject(arg);
        }
        args[i] = arg;
        // A list given to a mapping built-in needs the list frame, so it ends the shortcut.
        ready = arg && !(mapsLists && IsObjectOfType(arg, ObjList));
    }
    TVexaObj *result = ready ? CallFrameless(context, desc, args, n) : nullptr;
    // The result may be one of the arguments, so it is held while they are dropped.
    HoldObject(result);
    for (int i = n; i-- > 0;)
        if (held[i])
            DropObjectRef(args[i]);
    UnholdObject(result);
    return result;
}

TVexaObj *FramelessBlock(TEvalContext *context, const TVexaObj *program)
{
    if (ListCount(program) != 1 || context->stepFlag || context->stepTarget == &ListItems(program)[0])
        return nullptr;
    return FramelessValue(context, ListItems(program)[0], FramelessDepth);
}
