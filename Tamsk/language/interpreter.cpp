#include "Tamsk/language/interpreter.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/name_resolution.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/unit_values.h"

#include <vector>

// A direct evaluator: arguments are evaluated as the descriptor's mask asks,
// then the handler runs. Handlers that suspend themselves for a nested
// evaluation, list mapping and the debugger are not served here; nesting is
// bounded so that no input can exhaust the machine stack.

namespace {

constexpr int kNestingLimit = 512;
constexpr std::uint8_t kSymbolicNameFlag = 0x20;

// Takes back one reference without freeing the object.
void Unhold(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount > 0 && obj->refCount != 0xFFFF)
        --obj->refCount;
}

TVexaObj *Evaluate(TEvalContext *context, TVexaObj *obj, int depth);

bool TakeStep(TEvalContext *context)
{
    if (!context->budgetLimited)
        return true;
    if (context->stepBudget == 0)
        return false;
    --context->stepBudget;
    return true;
}

TVexaObj *EvaluateCall(TEvalContext *context, TVexaObj *node, int depth)
{
    if (!TakeStep(context))
        return ErrorObject(ErrProgramInterrupted);
    const auto *call = As<TCallObj>(node);
    const TBuiltinDesc *desc = call->desc;
    const TBuiltinDesc *resolved = nullptr;
    if (!desc) {
        if (!ResolveName(context, call->leading, &resolved, false, false))
            return call->leading && (call->leading->type & kSymbolicNameFlag) ? node : ErrorObject(ErrUnmatchedControlWord);
        desc = resolved;
    }
    const int n = CallArgCount(node);
    std::vector<TVexaObj *> slots(static_cast<std::size_t>(n) + 1);
    TVexaObj *result = nullptr;
    int held = 0;
    for (; held < n; ++held) {
        TVexaObj *arg = CallArgs(node)[held];
        TVexaObj *value = (desc->evalMask >> held) & 1 ? Evaluate(context, arg, depth + 1) : arg;
        if (IsErrorObject(value)) {
            result = value;
            break;
        }
        RetainObject(value);
        slots[static_cast<std::size_t>(held)] = value;
    }
    if (!result) {
        slots[static_cast<std::size_t>(n)] = reinterpret_cast<TVexaObj *>(context);
        result = CallBuiltin(desc, slots.data(), n);
        if (result && ObjectType(result) == ObjEvaluateThis)
            result = ErrorObject(ErrUndefinedNativeCall);
    }
    RetainObject(result);
    for (int i = held; i-- > 0;)
        ReleaseObjectRef(slots[static_cast<std::size_t>(i)]);
    Unhold(result);
    return result ? result : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *EvaluateUnit(TEvalContext *context, TVexaObj *unit, int depth)
{
    TVexaObj *part = As<TUnitObj>(unit)->value;
    TVexaObj *value = Evaluate(context, part, depth + 1);
    if (IsErrorObject(value) || value == part)
        return IsErrorObject(value) ? value : unit;
    return NewUnitObject(UnitObjectText(unit), UnitObjectTextLength(unit), UnitItems(unit), UnitItemBytes(unit), value);
}

TVexaObj *EvaluateProgram(TEvalContext *context, TVexaObj *program, int depth)
{
    TVexaObj *latest = program;
    RetainObject(latest);
    for (int i = 0; i < ListCount(program); ++i) {
        TVexaObj *value = Evaluate(context, ListItems(program)[i], depth + 1);
        RetainObject(value);
        ReleaseObjectRef(latest);
        latest = value;
        if (IsErrorObject(value))
            break;
    }
    Unhold(latest);
    return latest;
}

TVexaObj *Evaluate(TEvalContext *context, TVexaObj *obj, int depth)
{
    if (!obj)
        return ErrorObject(ErrInvalidInput);
    if (depth > kNestingLimit)
        return ErrorObject(ErrInsufficientMemory);
    switch (ObjectType(obj)) {
    case ObjCall: return EvaluateCall(context, obj, depth);
    case ObjUnit: return EvaluateUnit(context, obj, depth);
    case ObjProgram: return EvaluateProgram(context, obj, depth);
    default: return obj;
    }
}

} // namespace

TVexaObj *EvalObjectWith(TVexaObj *obj, std::uint32_t flags, std::uint32_t stepBudget)
{
    TEvalContext context{flags, stepBudget, stepBudget != 0};
    TVexaObj *result = Evaluate(&context, obj, 0);
    if (IsErrorObject(result) && IsHeapObject(result)) {
        const TErrorCode code = ErrorObjectCode(result);
        ReleaseObject(result);
        result = ErrorObject(code);
    }
    return result;
}

TVexaObj *EvalObject(TVexaObj *obj) { return EvalObjectWith(obj, 0, 0); }

TVexaObj *CallBuiltin(const TBuiltinDesc *desc, TVexaObj **args, int count)
{
    if (!desc || !desc->handler)
        return ErrorObject(ErrUndefinedNativeCall);
    return desc->handler(desc, args, count);
}
