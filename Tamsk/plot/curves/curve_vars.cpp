/*
 * Compiles an expression so that evaluating it at a new x needs no new tree: the variable gives
 * way to a slot embedded in this object, and the remaining names to their definitions. Going back
 * to a named variable, as differentiation requires, relies on the slot's address, which marks its
 * places in the tree whatever number it holds. The derivative hook is one setting shared by all
 * curves.
 */
#include "Tamsk/plot/curves/curve_vars.h"

#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_rewrite.h"
#include "Tamsk/language/transforms/tree_transform.h"

#include <cstring>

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

// One object replaced by identity wherever it stands.
class CIdentityReplacement : public CTreeRewrite {
public:
    CIdentityReplacement(const TVexaObj *from, TVexaObj *to) : m_from(from), m_to(to) {}

protected:
    // Comparing addresses keeps a literal 2 in the tree apart from a slot that happens to hold 2.
    TVexaObj *Replace(TVexaObj *object) override { return object == m_from ? m_to : object; }

private:
    const TVexaObj *m_from;
    TVexaObj *m_to;
};

} // namespace

void SetCurveDerivativeHook(TCurveDerivativeHook hook) { g_derivative = hook ? hook : LanguageDerivative; }

void WriteValueSlot(TRealObj *slot, const TBcdReal &value)
{
    std::memcpy(slot, &value, sizeof value);
    // The copy also runs over the object's header, so type and count have to be put right after
    // it, not before.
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
        CIdentityReplacement walk(from, to);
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
    // The holders have equal contents and differ only by address, which is enough to tell X from Y
    // when they are put back.
    InitSlot(&xHolder);
    InitSlot(&yHolder);
    TObjRef x, y;
    x.FromChar(u'X');
    y.FromChar(u'Y');
    TObjRef held = SubstituteRef(expr, x, &xHolder.head);
    held = SubstituteRef(held.Get(), y, &yHolder.head);
    held.Set(TransformObject(held.Get(), kResolveDepth, nullptr, nullptr, kResolveMode, nullptr));
    held = ReplaceObjectIdentity(held.Get(), &yHolder.head, y.Get());
    // Both holders live on this function's stack, so neither may remain in the tree that is
    // returned.
    return ReplaceObjectIdentity(held.Get(), &xHolder.head, x.Get());
}

TObjRef DifferentiateByCas(TVexaObj *expr, TVexaObj *variable)
{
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
    // The slots go in before names are resolved; otherwise a variable that also has a stored value
    // would be replaced by it. For X+A with X as the variable, X becomes the slot first and A its
    // definition afterwards.
    TObjRef held(expr);
    if (!firstVar.IsZeroRef())
        held = SubstituteRef(held.Get(), firstVar, FirstSlot());
    if (!secondVar.IsZeroRef())
        held = SubstituteRef(held.Get(), secondVar, SecondSlot());
    return ResolveNamesForPlot(held.Get(), !firstVar.IsZeroRef());
}

TObjRef TCurveVars::Unbind(TVexaObj *compiled)
{
    // This overwrites the current x, so after Unbind or Differentiate the slot needs a new value
    // before the next evaluation.
    WriteValueSlot(&firstSlot, RealEmptyMarker);
    return ReplaceObjectIdentity(compiled, FirstSlot(), firstVar.Get());
}

TObjRef TCurveVars::Differentiate(TVexaObj *compiled)
{
    // To the derivative a slot is just a number, so the name has to return first: slot^2 becomes
    // X^2, its derivative 2*X, and that 2*slot.
    TObjRef unbound = Unbind(compiled);
    TObjRef derivative = DifferentiateByCas(unbound.Get(), firstVar.Get());
    return SubstituteRef(derivative.Get(), firstVar, FirstSlot());
}
