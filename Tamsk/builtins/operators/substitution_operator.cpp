#include "Tamsk/builtins/operators/substitution_operator.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_nodes.h"

namespace {

bool IsCallOf(const TVexaObj *obj, const TBuiltinDesc *desc)
{
    return IsObjectOfType(obj, ObjCall) && CallArgCount(obj) >= 1 && As<TCallObj>(obj)->desc == desc;
}

// A binding as written, seen through parentheses and quotes: a call of =
// whose left side is a name. Null otherwise.
const TVexaObj *Binding(const TVexaObj *condition)
{
    if (IsObjectOfType(condition, ObjCall) && CallArgCount(condition) >= 1 && As<TCallObj>(condition)->desc &&
        As<TCallObj>(condition)->desc->handler == FastVar)
        condition = CallArgs(condition)[0];
    const TVexaObj *name = nullptr;
    const TVexaObj *value = nullptr;
    if (!SplitEquation(condition, &name, &value) || !IsObjectOfType(name, ObjCall))
        return nullptr;
    return condition;
}

// The expression with every binding applied in order; an error object when
// a binding is not one. The result may be the expression itself.
TVexaObj *ApplyBindings(TVexaObj *expression, const TVexaObj *conditions)
{
    while (IsCallOf(conditions, BuiltinAt(RowParenthesis)) || IsCallOf(conditions, BuiltinAt(RowEvalList)))
        conditions = CallArgs(conditions)[0];
    const bool many = IsObjectOfType(conditions, ObjList);
    const int n = many ? ListCount(conditions) : 1;
    TVexaObj *result = expression;
    RetainObject(result);
    for (int i = 0; i < n; ++i) {
        const TVexaObj *binding = Binding(many ? ListItems(conditions)[i] : conditions);
        TVexaObj *next = binding ? SubstituteObject(result, CallArgs(binding)[0], CallArgs(binding)[1], false)
                                 : ErrorObject(ErrInvalidInput);
        if (IsErrorObject(next)) {
            ReleaseObjectRef(result);
            return next;
        }
        RetainObject(next);
        ReleaseObjectRef(result);
        result = next;
    }
    // Handed on with the count it had before this function held it.
    if (IsHeapObject(result) && result->refCount > 0)
        --result->refCount;
    return result;
}

} // namespace

TVexaObj *WhereHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    if (teller.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (teller.Phase() != 0)
        return *teller.TakeSlot();
    TVexaObj *substituted = ApplyBindings(args[0], args[1]);
    if (IsErrorObject(substituted))
        return substituted;
    // The interpreter takes over a new tree with the evaluation it asks for.
    teller.SetPhase(1);
    return teller.ClearSlot(substituted);
}
