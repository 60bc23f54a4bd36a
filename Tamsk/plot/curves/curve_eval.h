// TCurveEval is one curve prepared for analysis: its variable and its
// expression compiled against the variable's value slot. TCurveSolveContext
// is what the root finder calls back with: it writes x into the slot,
// evaluates in its own lazy context and watches the break key (On), which
// ends a search once per press.
#pragma once

#include "Tamsk/plot/curves/curve_vars.h"
#include "Tamsk/plot/curves/lazy_context.h"

#include <cstdint>

// The break key polled by long plot work.
inline constexpr int PlotBreakKey = 46;
// Whether the break key is held: the host's answer, or the firmware's hook.
bool IsPlotBreakKeyHeld();

struct TCurveEval : TCurveVars {
    // The variable parsed from its name; the expression compiled.
    TCurveEval(const char16_t *variableName, TVexaObj *expression);

    TObjRef expr;
};

class TCurveSolveContext {
public:
    TCurveSolveContext(TCurveEval &curve, TVexaObj *compiled);
    ~TCurveSolveContext() = default;
    TCurveSolveContext(const TCurveSolveContext &) = delete;
    TCurveSolveContext &operator=(const TCurveSolveContext &) = delete;

    TBcdReal Evaluate(const TBcdReal &x);
    // True exactly when the break key has become held since the last call
    // (or since construction).
    bool Interrupted();

    TLazyEvalContext &Lazy() { return m_lazy; }

private:
    TCurveEval &m_curve;
    TObjRef m_expr;
    TLazyEvalContext m_lazy;
    std::uint8_t m_onKeyState;
};
