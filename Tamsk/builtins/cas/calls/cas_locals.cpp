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
    explicit CLocalSubstitution(TEvalContext *context) : m_context(context) {}

protected:
    TVexaObj *Replace(TVexaObj *object) override
    {
        TVexaObj **slot = LocalSlot(object);
        return slot && *slot ? *slot : object;
    }

    TVexaObj *Call(TVexaObj *, TVexaObj *node) override
    {
        if (As<TCallObj>(node)->desc)
            return node;
        TVexaObj **slot = LocalSlot(As<TCallObj>(node)->leading);
        if (!slot || !*slot)
            return node;
        HoldObject(node);
        TVexaObj *value = RecallSubscripted(*slot, CallArgs(node), CallArgCount(node));
        if (value == *slot || !IsErrorObject(value)) {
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
        return FindLocalVar(m_context, name, true, &local) ? local.slot : nullptr;
    }

    TEvalContext *m_context;
};

} // namespace

TVexaObj *SubstituteLocals(TVexaObj *object, TEvalContext *context)
{
    if (!context || !object)
        return object;
    TVexaObj *result = nullptr;
    {
        CLocalSubstitution walk(context);
        result = walk.Walk(object);
        // Kept across the walk's end, which drops the walk's references.
        HoldObject(result);
    }
    UnholdObject(result);
    return result;
}
