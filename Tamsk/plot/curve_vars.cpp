/*
 * Prepares expressions for repeated evaluation on a plot. Compile puts the address of a value slot
 * in place of each plot variable, so writing a new number into the slot changes what the compiled
 * tree evaluates to without rebuilding it. Unbind reverses this for the first variable by finding
 * the slot by address, and Differentiate goes through Unbind, the derivative hook and a new
 * substitution. Trees are replaced by copies where they change; unchanged parts are reused.
 */
#include "Tamsk/plot/curve_vars.h"

#include "Tamsk/language/derivative.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/substitute.h"
#include "Tamsk/language/tree_depth.h"
#include "Tamsk/language/tree_nodes.h"
#include "Tamsk/language/tree_transform.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kResolveDepth = 40;
constexpr std::uint32_t kResolveMode = TransformRecallVariables | TransformSkipUnevaluated;

TVexaObj *LanguageDerivative(TVexaObj *expression, TVexaObj *variable)
{
    return DifferentiateObject(expression, variable, true);
}

TCurveDerivativeHook g_derivative = LanguageDerivative;

void InitSlot(TRealObj *slot)
{
    std::memset(slot, 0, sizeof *slot);
    slot->head.refCount = 1;
}

// Copy-on-write replacement of one object by identity. Results of the parts
// seen so far are held by the walk, so shared parts are done once.
class TIdentityReplacement {
public:
    TIdentityReplacement(const TVexaObj *from, TVexaObj *to) : m_from(from), m_to(to) {}
    ~TIdentityReplacement()
    {
        // Gives back the holds Remember took, under the same condition: an entry that maps to
        // itself was never held. A result of Walk must therefore be held by the caller before this
        // object is destroyed.
        for (auto &[tree, result] : m_done)
            if (result != tree)
                DropObjectRef(result);
    }
    TIdentityReplacement(const TIdentityReplacement &) = delete;
    TIdentityReplacement &operator=(const TIdentityReplacement &) = delete;

    TVexaObj *Walk(TVexaObj *tree)
    {
        if (!tree)
            return tree;
        // The match is by address, not by value, so an equal number elsewhere in the tree stays as
        // it is. It comes before the look at the type, so nothing inside the matched object is
        // visited.
        if (tree == m_from)
            return m_to;
        if (const auto found = m_done.find(tree); found != m_done.end())
            return found->second;
        const TTreeDepth depth;
        if (depth.Exceeded())
            return ErrorObject(ErrInsufficientMemory);
        switch (ObjectType(tree)) {
        case ObjList:
        case ObjProgram: return WalkItems(tree, ListItems(tree), ListCount(tree), false);
        case ObjCall: return WalkItems(tree, CallArgs(tree), CallArgCount(tree), true);
        case ObjUnit: {
            TVexaObj *value = Walk(As<TUnitObj>(tree)->value);
            // An unchanged value is remembered as well, so a shared unit is not walked twice.
            if (IsErrorObject(value) || value == As<TUnitObj>(tree)->value)
                return IsErrorObject(value) ? value : Remember(tree, tree);
            TVexaObj *copy = CopyObject(tree);
            if (IsErrorObject(copy))
                return copy;
            // The copy gives up its reference to the old value and takes one to the new, since the
            // copy and m_done each need a hold of their own.
            DropObjectRef(As<TUnitObj>(copy)->value);
            As<TUnitObj>(copy)->value = value;
            HoldObject(value);
            return Remember(tree, copy);
        }
        default: return tree;
        }
    }

private:
    TVexaObj *Remember(TVexaObj *tree, TVexaObj *result)
    {
        // Errors are passed up without being recorded or held.
        if (IsErrorObject(result))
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
            // An error object that was already an item of the tree is ordinary content and stays;
            // only an error produced by the walk stops it.
            if (IsErrorObject(result) && result != item)
                return result;
            changed = changed || result != item;
            item = result;
        }
        if (!changed)
            return Remember(tree, tree);
        return Remember(tree, call ? CopyCallNode(tree, results.data()) : CopyListLike(tree, results.data()));
    }

    const TVexaObj *m_from;
    TVexaObj *m_to;
    std::unordered_map<const TVexaObj *, TVexaObj *> m_done;
};

} // namespace

void SetCurveDerivativeHook(TCurveDerivativeHook hook) { g_derivative = hook ? hook : LanguageDerivative; }

void WriteValueSlot(TRealObj *slot, const TBcdReal &value)
{
    // The copy starts at the first byte of the slot, where the object header lies, so the type and
    // the count are set again after it.
    std::memcpy(slot, &value, sizeof value);
    slot->head.type = static_cast<std::uint8_t>(value.type & ObjFlagMask);
    slot->head.refCount = 1;
}

TObjRef SubstituteRef(TVexaObj *expr, const TObjRef &pattern, TVexaObj *value)
{
    if (pattern.IsZeroRef())
        return TObjRef(expr);
    return TObjRef(SubstituteObject(expr, pattern.Get(), value, false));
}

TObjRef ReplaceObjectIdentity(TVexaObj *tree, const TVexaObj *from, TVexaObj *to)
{
    TObjRef result;
    {
        // The inner block makes result take its own reference before the walk's destructor drops
        // the ones it holds.
        TIdentityReplacement walk(from, to);
        result.Set(walk.Walk(tree));
    }
    return result;
}

TObjRef ResolveNamesForPlot(TVexaObj *expr, bool bound)
{
    if (bound)
        return TObjRef(TransformObject(expr, kResolveDepth, nullptr, nullptr, kResolveMode, nullptr));
    // X and Y stand aside as two private reals while the names resolve.
    TRealObj xHolder, yHolder;
    InitSlot(&xHolder);
    InitSlot(&yHolder);
    TObjRef x, y;
    x.FromChar(u'X');
    y.FromChar(u'Y');
    // The holders are both zero-filled and differ only in address, which is why they are turned
    // back by identity. They live on this stack frame, so both must be out of the tree before it
    // is returned.
    TObjRef held = SubstituteRef(expr, x, &xHolder.head);
    held = SubstituteRef(held.Get(), y, &yHolder.head);
    held.Set(TransformObject(held.Get(), kResolveDepth, nullptr, nullptr, kResolveMode, nullptr));
    held = ReplaceObjectIdentity(held.Get(), &yHolder.head, y.Get());
    return ReplaceObjectIdentity(held.Get(), &xHolder.head, x.Get());
}

TObjRef DifferentiateByCas(TVexaObj *expr, TVexaObj *variable)
{
    // An error goes back unchanged instead of reaching the hook.
    if (IsErrorObject(expr))
        return TObjRef(expr);
    return TObjRef(g_derivative(expr, variable));
}

TCurveVars::TCurveVars()
{
    InitSlot(&firstSlot);
    InitSlot(&secondSlot);
}

TObjRef TCurveVars::Compile(TVexaObj *expr)
{
    TObjRef held(expr);
    if (!firstVar.IsZeroRef())
        held = SubstituteRef(held.Get(), firstVar, FirstSlot());
    if (!secondVar.IsZeroRef())
        held = SubstituteRef(held.Get(), secondVar, SecondSlot());
    // The variables are replaced before names resolve, so a name bound to a slot is no longer
    // there to be looked up. Only firstVar decides the mode: without it, X and Y are kept as
    // names; with it, say T, a leftover X resolves like any other name.
    return ResolveNamesForPlot(held.Get(), !firstVar.IsZeroRef());
}

TObjRef TCurveVars::Unbind(TVexaObj *compiled)
{
    // This wipes the current value of the first slot, so a value must be written again before a
    // tree that uses the slot is evaluated. The second slot is left in place.
    WriteValueSlot(&firstSlot, RealEmptyMarker);
    return ReplaceObjectIdentity(compiled, FirstSlot(), firstVar.Get());
}

TObjRef TCurveVars::Differentiate(TVexaObj *compiled)
{
    // The derivative needs the variable as a name. With 3 in the slot, the square of x would read
    // as the constant 9, whose derivative is 0.
    TObjRef unbound = Unbind(compiled);
    TObjRef derivative = DifferentiateByCas(unbound.Get(), firstVar.Get());
    return SubstituteRef(derivative.Get(), firstVar, FirstSlot());
}
