/*
 * Recognises equation nodes and makes call and list nodes, mostly modelled on existing ones. The
 * descriptors of = and == are looked up once and then compared by address. The copying functions
 * need one replacement for each argument or item, in the same order.
 */
#include "Tamsk/language/transforms/tree_nodes.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"

const TBuiltinDesc *EquationDesc()
{
    static const TBuiltinDesc *const desc = FindBuiltinByName(u"=", 0);
    return desc;
}

const TBuiltinDesc *EqualityDesc()
{
    static const TBuiltinDesc *const desc = FindBuiltinByName(u"==", 0);
    return desc;
}

bool IsEquationNode(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjCall) || CallArgCount(obj) != 2)
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    return desc && (desc == EquationDesc() || desc == EqualityDesc());
}

bool SplitEquation(const TVexaObj *obj, const TVexaObj **left, const TVexaObj **right)
{
    // Stricter than IsEquationNode: == is refused, and on refusal neither output is written.
    if (!IsObjectOfType(obj, ObjCall) || CallArgCount(obj) != 2 || As<TCallObj>(obj)->desc != EquationDesc())
        return false;
    if (left)
        *left = CallArgs(obj)[0];
    if (right)
        *right = CallArgs(obj)[1];
    return true;
}

TVexaObj *CopyCallNode(const TVexaObj *node, TVexaObj *const *args)
{
    const TCallObj *call = As<TCallObj>(node);
    TVexaObj *copy = NewFunctionNode(call->leading, args, CallArgCount(node));
    if (IsErrorObject(copy))
        return copy;
    // The new node is made from the leading name and arguments alone, so the descriptor and these
    // two flags are carried over by hand.
    As<TCallObj>(copy)->desc = call->desc;
    copy->type |= node->type & (CallNoArgumentEvaluation | CallDownToFlag);
    return copy;
}

TVexaObj *CopyListLike(const TVexaObj *list, TVexaObj *const *items)
{
    const int n = ListCount(list);
    return ObjectType(list) == ObjProgram ? NewProgramFromItems(items, n) : NewListFromItems(items, n);
}

TVexaObj *BuildCall(const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    TVexaObj *node = NewCallNode(desc, args, n);
    if (!IsErrorObject(node))
        return node;
    // On failure the arguments are given up here, each object once: for {x, x}, x is released a
    // single time.
    for (int i = 0; i < n; ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || args[j] == args[i];
        if (!seen)
            ReleaseObject(args[i]);
    }
    return node;
}
