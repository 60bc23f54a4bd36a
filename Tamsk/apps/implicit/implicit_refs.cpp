/*
 * Decides whether a definition depends on a relation by walking its object tree. RefersToRelation
 * tests a call's arguments first, then its name, and last the result of running it when it is a
 * user program's function. That result goes through the same test with a smaller budget. What it
 * cannot look into answers true, and a counter shared with ReferenceTestRunning shows when user
 * code is being run.
 */
#include "Tamsk/apps/implicit/implicit_refs.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/core_handlers.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"

namespace implicitapp {

namespace {

// A counter rather than a flag, so a guard that ends inside another one's lifetime does not clear
// the state early.
int g_running = 0;

// Marks user code as running for its lifetime.
struct TRunningGuard {
    TRunningGuard() { ++g_running; }
    ~TRunningGuard() { --g_running; }
};

// Null when the call has no descriptor and its leading object is not an identifier. IsRelationName
// accepts that null.
const char16_t *CallName(const TVexaObj *call)
{
    const TCallObj *node = As<TCallObj>(call);
    if (node->desc)
        return node->desc->name;
    if (node->leading && IsObjectOfType(node->leading, ObjIdentifier))
        return IdentifierName(node->leading);
    return nullptr;
}

bool IsRelationName(const char16_t *name, int digit)
{
    // For digit 3 only the exact name V3 matches; V33 fails on the terminator test.
    return name && name[0] == u'V' && name[1] == char16_t(u'0' + digit) && name[2] == 0;
}

bool IsProgramFunctionDesc(const TBuiltinDesc *desc)
{
    return desc && desc->handler == UserFunctionCallHandler && desc->store == nullptr;
}

// The result of calling a user program's function without arguments, or
// null when the call fails.
TVexaObj *CallWithoutArguments(const TVexaObj *call)
{
    TVexaObj *leading = As<TCallObj>(call)->leading;
    if (!leading)
        return nullptr;
    // The call's own arguments are not passed on, as RefersToRelation has already tested them. The
    // caller must drop the returned result.
    TVexaObj *node = NewFunctionNode(leading, nullptr, 0);
    if (IsErrorObject(node))
        return nullptr;
    HoldObject(node);
    TVexaObj *result = nullptr;
    {
        TRunningGuard guard;
        result = EvalObjectFor(node, EvalFlagNoInteraction, SystemEvalTimeLimit());
    }
    // Held before the node is dropped, so that releasing the node cannot take the result with it.
    HoldObject(result);
    DropObjectRef(node);
    if (!result || IsErrorObject(result)) {
        DropObjectRef(result);
        return nullptr;
    }
    return result;
}

} // namespace

bool ReferenceTestRunning() { return g_running > 0; }

bool RefersToRelation(const TVexaObj *definition, int digit, int budget)
{
    if (!definition)
        return false;
    const int type = ObjectType(definition);
    if (type == ObjReal || type == ObjInteger)
        return false;
    // Numbers cannot refer to anything, while every other type that is not a call counts as
    // referring.
    if (type != ObjCall)
        return true;
    // Only following a function's result costs budget; arguments keep the same one. Starting from
    // 8, eight results can be followed in a chain, and a call found in the eighth answers true.
    // This ends functions that keep returning calls to each other.
    if (budget <= 0)
        return true;
    const int n = CallArgCount(definition);
    TVexaObj *const *args = CallArgs(definition);
    for (int i = n - 1; i >= 0; --i)
        if (RefersToRelation(args[i], digit, budget))
            return true;
    const char16_t *name = CallName(definition);
    if (IsRelationName(name, digit))
        return true;
    const TCallObj *node = As<TCallObj>(definition);
    if (node->desc || !node->leading)
        return false;
    const TBuiltinDesc *resolved = nullptr;
    if (!ResolveName(nullptr, node->leading, &resolved, false, true) || !resolved)
        return false;
    // Worked out before the descriptor is freed, since it reads the descriptor's fields.
    const bool program = IsProgramFunctionDesc(resolved);
    if (resolved->flags & BuiltinDynamic)
        FreeDescriptor(resolved);
    if (!program)
        return false;
    TVexaObj *result = CallWithoutArguments(definition);
    if (!result)
        return true;
    const bool refers = RefersToRelation(result, digit, budget - 1);
    DropObjectRef(result);
    return refers;
}

} // namespace implicitapp
