// Variable binding of compiled curves. A curve is compiled once: its
// independent variable is replaced in the tree by a value slot (a real
// object embedded in TCurveVars, never counted or freed), the other names
// are resolved to their definitions, and each evaluation only overwrites the
// slot's 16 bytes. TCurveVars is the head of TCurveSet and TCurveEval; its
// slots' addresses live inside compiled trees, so it never moves, and every
// tree compiled against it must be dropped before it is.
#pragma once

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/plot/curves/object_refs.h"

// The derivative of expression with respect to variable: a new tree
// (count 0) or an error object. The CAS binding installs its own; until
// then the language's symbolic derivative serves, unevaluated so that the
// variable stays a name.
using TCurveDerivativeHook = TVexaObj *(*)(TVexaObj *expression, TVexaObj *variable);
void SetCurveDerivativeHook(TCurveDerivativeHook hook);

// The 16 bytes of value copied over the slot, then its type byte made a
// plain real (value's flags kept, heap bit clear) and its count 1.
void WriteValueSlot(TRealObj *slot, const TBcdReal &value);

// expr itself when pattern is the static zero, else the substitution of
// pattern (by value) by value.
TObjRef SubstituteRef(TVexaObj *expr, const TObjRef &pattern, TVexaObj *value);
// tree with every occurrence of the very object from (not an equal one)
// replaced by to; tree itself when from does not occur; an error object
// for a tree too deep to walk.
TObjRef ReplaceObjectIdentity(TVexaObj *tree, const TVexaObj *from, TVexaObj *to);
// The names of expr replaced by their definitions. Unbound (no variable
// set), X and Y are kept as names.
TObjRef ResolveNamesForPlot(TVexaObj *expr, bool bound);
// An error object as it is; else the derivative by the installed hook.
TObjRef DifferentiateByCas(TVexaObj *expr, TVexaObj *variable);

struct TCurveVars {
    TCurveVars();
    ~TCurveVars() = default;
    TCurveVars(const TCurveVars &) = delete;
    TCurveVars &operator=(const TCurveVars &) = delete;

    // The variables substituted by their slots, then names resolved.
    TObjRef Compile(TVexaObj *expr);
    // The first slot replaced by the first variable again (the slot is
    // first reset to the empty-marker real).
    TObjRef Unbind(TVexaObj *compiled);
    // Unbind, DifferentiateByCas with the first variable, then the first
    // slot substituted again: the compiled derivative.
    TObjRef Differentiate(TVexaObj *compiled);

    TVexaObj *FirstSlot() { return &firstSlot.head; }
    TVexaObj *SecondSlot() { return &secondSlot.head; }
    void SetFirstValue(const TBcdReal &x) { WriteValueSlot(&firstSlot, x); }

    TObjRef firstVar;
    TRealObj firstSlot;
    TObjRef secondVar;
    TRealObj secondSlot;
};
