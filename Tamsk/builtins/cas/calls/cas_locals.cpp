/*
 * Walks an expression tree and swaps the names that FindLocalVar knows for the objects in their
 * slots. CLocalSubstitution supplies two hooks to the walk, Replace for an object and Call for a
 * call node. Both look names up through LocalSlot, which turns away qualified names and the kept
 * one.
 */
#include "Tamsk/builtins/cas/calls/cas_locals.h"

#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_rewrite.h"

#include <string_view>

namespace {

// Program locals replaced by their values, and a local applied to
// arguments by its value subscripted by them.
class CLocalSubstitution : public CTreeRewrite {
public:
    // m_kept is only a view of the name's characters, so kept must outlive the walk. Any other
    // shape of kept leaves it empty, and then no name is spared.
    CLocalSubstitution(TEvalContext *context, const TVexaObj *kept) : m_context(context)
    {
        if (IsObjectOfType(kept, ObjCall) && IsObjectOfType(As<TCallObj>(kept)->leading, ObjIdentifier)) {
            const TVexaObj *id = As<TCallObj>(kept)->leading;
            m_kept = std::u16string_view(IdentifierName(id), static_cast<std::size_t>(IdentifierNameLength(id)));
        }
    }

protected:
    TVexaObj *Replace(TVexaObj *object) override
    {
        TVexaObj **slot = LocalSlot(object);
        return slot && *slot ? *slot : object;
    }

    TVexaObj *Call(TVexaObj *, TVexaObj *node) override
    {
        // A node with a descriptor is already bound to it, so only a call by bare name can mean a
        // local.
        if (As<TCallObj>(node)->desc)
            return node;
        TVexaObj **slot = LocalSlot(As<TCallObj>(node)->leading);
        if (!slot || !*slot)
            return node;
        HoldObject(node);
        TVexaObj *value = RecallSubscripted(*slot, CallArgs(node), CallArgCount(node));
        // When subscripting fails the call stays as it was, unless the error object is the local's
        // own value.
        if (value == *slot || !IsErrorObject(value)) {
            // Held while the node's reference is dropped, so that freeing the node cannot take the
            // value along.
            HoldObject(value);
            DropObjectRef(node);
            UnholdObject(value);
            return value;
        }
        UnholdObject(node);
        return node;
    }

private:
    TVexaObj **LocalSlot(const TVexaObj *id) const
    {
        if (!m_context || !IsObjectOfType(id, ObjIdentifier) || QualifierLength(id) > 0)
            return nullptr;
        TLocalVar local;
        const std::u16string_view name(IdentifierName(id), static_cast<std::size_t>(IdentifierNameLength(id)));
        if (!m_kept.empty() && name == m_kept)
            return nullptr;
        return FindLocalVar(m_context, name, true, &local) ? local.slot : nullptr;
    }

    TEvalContext *m_context;
    std::u16string_view m_kept;
};

} // namespace

TVexaObj *SubstituteLocals(TVexaObj *object, TEvalContext *context, const TVexaObj *kept)
{
    if (!context || !object)
        return object;
    TVexaObj *result = nullptr;
    {
        CLocalSubstitution walk(context, kept);
        result = walk.Walk(object);
        // Kept across the walk's end, which drops the walk's references.
        HoldObject(result);
    }
    UnholdObject(result);
    return result;
}
