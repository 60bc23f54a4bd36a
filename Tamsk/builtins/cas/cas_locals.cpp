/*
 * Replaces the program's local variables inside an object tree by their current values, copying
 * just the nodes that change. SubstituteLocals runs one walk over the tree; each step looks in the
 * table of finished nodes, resolves identifiers through the evaluation context and rebuilds a
 * parent when one of its children came back different. The walk holds a reference to each
 * replacement it records and lets go of them when it is destroyed, so the final result needs a
 * hold of its own before that point.
 */
#include "Tamsk/builtins/cas/cas_locals.h"

#include "Tamsk/language/builtin_routines.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/name_resolution.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/tree_depth.h"
#include "Tamsk/language/tree_nodes.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

class TLocalSubstitution {
public:
    explicit TLocalSubstitution(TEvalContext *context) : m_context(context) {}
    ~TLocalSubstitution()
    {
        // Mirrors Remember, which takes a reference just for results that differ from their key.
        for (auto &[tree, result] : m_done)
            if (result != tree)
                DropObjectRef(result);
    }
    // A copy would drop the same references a second time.
    TLocalSubstitution(const TLocalSubstitution &) = delete;
    TLocalSubstitution &operator=(const TLocalSubstitution &) = delete;

    // The result is held by the walk (released with it) unless it is tree.
    TVexaObj *Walk(TVexaObj *tree)
    {
        if (!tree)
            return tree;
        // A node shared by several parents is substituted once, and each parent gets the same
        // result.
        if (const auto found = m_done.find(tree); found != m_done.end())
            return found->second;
        const TTreeDepth depth;
        if (depth.Exceeded())
            return ErrorObject(ErrInsufficientMemory);
        switch (ObjectType(tree)) {
        case ObjIdentifier: {
            TVexaObj **slot = LocalSlot(tree);
            // The value is not walked in turn: if A holds the name B and B is a local too, A
            // becomes B and stays so. A name without a local or without a value stands for itself.
            return Remember(tree, slot && *slot ? *slot : tree);
        }
        case ObjList:
        case ObjProgram: return WalkItems(tree, ListItems(tree), ListCount(tree), false);
        case ObjCall: return WalkItems(tree, CallArgs(tree), CallArgCount(tree), true);
        case ObjUnit: {
            TVexaObj *value = Walk(As<TUnitObj>(tree)->value);
            // An error object already stored in the tree is data and passes through; one that
            // differs from the child is a failure and ends the walk.
            if (IsErrorObject(value) && value != As<TUnitObj>(tree)->value)
                return value;
            if (value == As<TUnitObj>(tree)->value)
                return Remember(tree, tree);
            TVexaObj *copy = CopyObject(tree);
            if (IsErrorObject(copy))
                return copy;
            // The copy's reference to the old value is given up before the new value takes its
            // place with a hold of its own.
            DropObjectRef(As<TUnitObj>(copy)->value);
            As<TUnitObj>(copy)->value = value;
            HoldObject(value);
            return Remember(tree, copy);
        }
        default: return tree;
        }
    }

private:
    TVexaObj **LocalSlot(const TVexaObj *id) const
    {
        // A qualified name is left alone, even when a local has the same name.
        if (!m_context || !IsObjectOfType(id, ObjIdentifier) || QualifierLength(id) > 0)
            return nullptr;
        TLocalVar local;
        const std::u16string_view name(IdentifierName(id), static_cast<std::size_t>(IdentifierNameLength(id)));
        return FindLocal(m_context, name, true, &local) ? local.slot : nullptr;
    }

    TVexaObj *Remember(TVexaObj *tree, TVexaObj *result)
    {
        // Failures are passed up without being recorded or held.
        if (IsErrorObject(result) && result != tree)
            return result;
        if (result != tree)
            HoldObject(result);
        m_done[tree] = result;
        return result;
    }

    TVexaObj *WalkItems(TVexaObj *tree, TVexaObj *const *items, int n, bool call)
    {
        std::vector<TVexaObj *> results(items, items + n);
        bool changed = false;
        for (TVexaObj *&item : results) {
            TVexaObj *result = Walk(item);
            if (IsErrorObject(result) && result != item)
                return result;
            // With A = 5, {1, A} gives the results 1 and 5 and is copied, while {1, 2} stays the
            // same object.
            changed = changed || result != item;
            item = result;
        }
        TVexaObj *node = tree;
        if (changed) {
            node = call ? CopyCallNode(tree, results.data()) : CopyListLike(tree, results.data());
            if (IsErrorObject(node))
                return node;
        }
        if (call && !As<TCallObj>(tree)->desc) {
            // A local applied to arguments: its value subscripted by them.
            if (TVexaObj **slot = LocalSlot(As<TCallObj>(tree)->leading); slot && *slot) {
                // Keeps a freshly copied node alive while its arguments are read.
                HoldObject(node);
                TVexaObj *value = RecallSubscripted(*slot, CallArgs(node), CallArgCount(node));
                // When the recall fails, the call stays with its arguments substituted: L(I) with
                // I = 2 becomes L(2).
                if (value == *slot || !IsErrorObject(value)) {
                    // Held before the node goes, since the value may be reachable only through it.
                    HoldObject(value);
                    DropObjectRef(node);
                    UnholdObject(value);
                    return Remember(tree, value);
                }
                UnholdObject(node);
            }
        }
        return Remember(tree, node);
    }

    TEvalContext *m_context;
    std::unordered_map<const TVexaObj *, TVexaObj *> m_done;
};

} // namespace

TVexaObj *SubstituteLocals(TVexaObj *object, TEvalContext *context)
{
    if (!context || !object)
        return object;
    TVexaObj *result = nullptr;
    {
        TLocalSubstitution walk(context);
        result = walk.Walk(object);
        // Kept across the walk's end, which drops the walk's references.
        HoldObject(result);
    }
    UnholdObject(result);
    return result;
}
