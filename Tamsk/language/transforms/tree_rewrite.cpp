/*
 * Rewrites an object tree from the leaves up and copies only nodes with a changed part. Walk
 * consults m_done, offers the object to Replace, then sends containers to WalkItems or WalkUnit,
 * which call Walk again for the parts. Finished containers and replacements pass through Remember,
 * whose holds last until the destructor, so results must not be used after the walk object is
 * gone.
 */
#include "Tamsk/language/transforms/tree_rewrite.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"

#include <vector>

CTreeRewrite::~CTreeRewrite()
{
    for (auto &[tree, result] : m_done)
        if (result != tree)
            DropObjectRef(result);
}

TVexaObj *CTreeRewrite::Walk(TVexaObj *tree)
{
    if (!tree)
        return tree;
    if (const auto found = m_done.find(tree); found != m_done.end())
        return found->second;
    // A replacement is final: its own parts are not walked.
    if (TVexaObj *replaced = Replace(tree); replaced != tree)
        return Remember(tree, replaced);
    const TTreeDepth depth;
    if (depth.Exceeded())
        return ErrorObject(ErrInsufficientMemory);
    switch (ObjectType(tree)) {
    case ObjList:
    case ObjProgram: return WalkItems(tree, ListItems(tree), ListCount(tree), false);
    case ObjCall: return WalkItems(tree, CallArgs(tree), CallArgCount(tree), true);
    case ObjUnit: return WalkUnit(tree);
    default: return tree;
    }
}

TVexaObj *CTreeRewrite::Remember(TVexaObj *tree, TVexaObj *result)
{
    // A new error gets neither a hold nor an entry, while an error object that was already in the
    // tree counts as an unchanged part.
    if (IsErrorObject(result) && result != tree)
        return result;
    if (result != tree)
        HoldObject(result);
    m_done[tree] = result;
    return result;
}

TVexaObj *CTreeRewrite::WalkItems(TVexaObj *tree, TVexaObj *const *items, int n, bool call)
{
    std::vector<TVexaObj *> results(items, items + n);
    bool changed = false;
    for (TVexaObj *&item : results) {
        TVexaObj *result = Walk(item);
        if (IsErrorObject(result) && result != item)
            return result;
        changed = changed || result != item;
        item = result;
    }
    TVexaObj *node = tree;
    if (changed) {
        node = call ? CopyCallNode(tree, results.data()) : CopyListLike(tree, results.data());
        if (IsErrorObject(node))
            return node;
    }
    // Call is asked even when no argument changed; node is then tree itself.
    return Remember(tree, call ? Call(tree, node) : node);
}

TVexaObj *CTreeRewrite::WalkUnit(TVexaObj *tree)
{
    TVexaObj *const old = As<TUnitObj>(tree)->value;
    TVexaObj *value = Walk(old);
    if (IsErrorObject(value) && value != old)
        return value;
    if (value == old)
        return Remember(tree, tree);
    TVexaObj *copy = CopyUnitWithValue(tree, value);
    return IsErrorObject(copy) ? copy : Remember(tree, copy);
}
