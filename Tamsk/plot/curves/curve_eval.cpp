/*
 * Connects a compiled curve to the root finder: each x goes into the value slot, and the tree is
 * then evaluated to a real.
 */
#include "Tamsk/plot/curves/curve_eval.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/native/host_clock.h"

bool IsPlotBreakKeyHeld() { return IsKeyHeld(PlotBreakKey) || EvalIsKeyHeld(PlotBreakKey); }

TCurveEval::TCurveEval(const char16_t *variableName, TVexaObj *expression)
{
    // Compile puts the slot into the tree only if firstVar is already set.
    firstVar.FromText(variableName);
    expr = Compile(expression);
}

TCurveSolveContext::TCurveSolveContext(TCurveEval &curve, TVexaObj *compiled)
    : m_curve(curve), m_expr(compiled), m_onKeyState(IsPlotBreakKeyHeld() ? 1 : 0)
{
}

TBcdReal TCurveSolveContext::Evaluate(const TBcdReal &x)
{
    m_curve.SetFirstValue(x);
    return EvalToReal(m_expr.Get(), m_lazy);
}

bool TCurveSolveContext::Interrupted()
{
    const std::uint8_t held = IsPlotBreakKeyHeld() ? 1 : 0;
    // A key held since construction counts again only after a call has seen it released.
    if (held == m_onKeyState)
        return false;
    m_onKeyState = held;
    return held != 0;
}
