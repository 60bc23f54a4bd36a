/*
 * Searches a compiled curve for roots and extrema, integrates it between two bounds and evaluates
 * it at a point. The searches hand SolveRoot a context that evaluates the curve and records
 * failures on the side, so the outcome is judged from the context as well as from the solver's
 * status.
 */
#include "Tamsk/plot/curves/curve_analysis.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/solvers/root_finder.h"

namespace {

// One row per root finder answer: the kind in root mode, in extremum mode.
struct TKindRow {
    TErrorCode status;
    TCurveResultKind root;
    TCurveResultKind extremum;
};
// In extremum mode the solver works on the derivative, so its answers shift by one order: a root
// of the derivative is an extremum of the curve, and a constant derivative is a constant slope.
constexpr TKindRow kKinds[] = {
    {ErrNone, CurveFoundRoot, CurveFoundExtremum},
    {ErrExtremumFound, CurveFoundExtremum, CurveFoundTurningPoint},
    {ErrConstantFunction, CurveFoundConstant, CurveFoundConstantSlope},
    {ErrPoleFound, CurveFoundPole, CurveFoundExtremum},
};

int EvaluateForSolver(const TBcdReal *x, void *data, TBcdReal *value)
{
    *value = static_cast<TCurveSolveContext *>(data)->Evaluate(*x);
    // The return value reports no failure; the context keeps it, and AnalyzeCurve reads it after
    // the search.
    return 0;
}

bool SolverInterrupted(const TBcdReal *, const TBcdReal *, const TBcdReal *, const TBcdReal *, void *data, int)
{
    return static_cast<TCurveSolveContext *>(data)->Interrupted();
}

// A bound as an argument of the integral: undefined becomes zero.
TVexaObj *BoundObject(const TBcdReal &bound)
{
    return bound.kind == KindUndefined ? StaticZero() : NewRealObject(&bound, 0, false);
}

} // namespace

TCurveResultKind CurveResultKind(TErrorCode status, TCurveSearchMode mode)
{
    for (const TKindRow &row : kKinds)
        if (row.status == status)
            return mode == CurveSearchExtremum ? row.extremum : row.root;
    // A status without a row, such as ErrUserAbort, counts as nothing found.
    return CurveFoundNothing;
}

bool AnalyzeCurve(TCurveEval &curve, TCurveAnalysisResult *out, TCurveSearchMode mode, TObjRef compiled,
                  const TBcdReal &start)
{
    if (mode == CurveSearchExtremum)
        compiled = curve.Differentiate(compiled.Get());
    TErrorCode status;
    bool completed;
    {
        TCurveSolveContext context(curve, compiled.Get());
        TBcdReal other;
        out->x = RealZero;
        // Both bounds are the same point, so the search has a starting place but no interval.
        status = SolveRoot(&start, &start, EvaluateForSolver, SolverInterrupted, &context, &out->x, &other);
        // Once the curve could not be evaluated to the end (the break key,
        // or the budget spent) the search ended on undefined values,
        // whatever the solver made of them.
        completed = !context.Lazy().failed;
        out->outOfMemory = context.Lazy().outOfMemory != 0;
        // Overrides even a reported root, so an unfinished search yields CurveFoundNothing; out->x
        // may still have been written.
        if (!completed)
            status = ErrUserAbort;
    }
    out->kind = CurveResultKind(status, mode);
    return completed;
}

void IntegrateCurve(TCurveEval &curve, TBcdReal *out, TObjRef compiled, const TBcdReal &lower,
                    const TBcdReal &upper)
{
    // The integral takes its variable as a name, so the slot is turned back into firstVar first.
    TObjRef expression = curve.Unbind(compiled.Get());
    compiled.Release();
    TObjRef low(BoundObject(lower));
    TObjRef high(BoundObject(upper));
    TVexaObj *const args[4] = {expression.Get(), curve.firstVar.Get(), low.Get(), high.Get()};
    TObjRef integral(NewCallNode(BuiltinAt(RowIntegral), args, 4));
    TObjRef result(EvalObjectFor(integral.Get(), EvalFlagNoInteraction | EvalFlagForPlot, SystemEvalTimeLimit()));
    // A result that is not a real number, an error object for example, is reported as undefined.
    if (!GetRealValue(result.Get(), out))
        *out = RealUndefined;
}

bool EvaluateSlope(TCurveEval &curve, TBcdReal *out, const TBcdReal &x)
{
    // Evaluates curve.expr as it stands, without forming a derivative, so the caller must have put
    // the wanted expression there.
    curve.SetFirstValue(x);
    TLazyEvalContext lazy;
    *out = EvalToReal(curve.expr.Get(), lazy);
    // Read before Close; out is written even when the evaluation failed, so the return value tells
    // whether it counts.
    const bool completed = !lazy.failed;
    lazy.Close();
    return completed;
}
