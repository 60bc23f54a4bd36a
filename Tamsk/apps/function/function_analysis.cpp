#include "Tamsk/apps/function/function_analysis.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/solvers/numeric_integration.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/lazy_context.h"

namespace functionapp {

namespace {

int EvaluateForSolver(const TBcdReal *x, void *data, TBcdReal *value)
{
    *value = static_cast<TCurveSolveContext *>(data)->Evaluate(*x);
    return 0;
}

// The relative tolerance of the integrals: 1E-10.
constexpr TBcdReal kIntegralTolerance = {0, 0, KindPositive, -10, MantissaOne};

TVexaObj *RealResult(const TBcdReal &value)
{
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

// A guess or bound: a defined real, else false.
bool DefinedReal(const TVexaObj *obj, TBcdReal *out)
{
    return obj && GetRealValue(obj, out) && out->kind != KindUndefined;
}

// f, or f - g when g is given; a new reference.
TObjRef Difference(TVexaObj *f, TVexaObj *g)
{
    TObjRef expression(f);
    if (g)
        SubtractObjectsRef(expression, g);
    return expression;
}

// The error of an interrupted analysis.
TVexaObj *InterruptedAnswer(const TAnalysis &found)
{
    return ErrorObject(found.outOfMemory ? ErrInsufficientMemory : ErrProgramInterrupted);
}

// The x found as the function's answer: kinds in accepted, else "No
// solution found"; an interrupted search answers "Program interrupted" (or
// "Insufficient memory" when that interrupted it).
TVexaObj *AnswerOf(const TAnalysis &found, bool (*accepted)(int kind))
{
    if (found.interrupted)
        return InterruptedAnswer(found);
    if (!accepted(found.kind))
        return ErrorObject(ErrNoSolutionFound);
    return RealResult(found.x);
}

bool RootOrExtremumOrPole(int kind)
{
    return kind == CurveFoundRoot || kind == CurveFoundExtremum || kind == CurveFoundPole;
}
bool StrictRoot(int kind) { return kind == CurveFoundRoot; }

// The real a handler's argument evaluated to, into out: null, or the error
// to answer (the argument's own, or a bad type when it is no defined real).
TVexaObj *RealArgument(TVexaObj *value, TBcdReal &out)
{
    if (IsErrorObject(value))
        return value;
    return DefinedReal(value, &out) ? nullptr : ErrorObject(ErrBadArgumentType);
}

// A handler's two arguments, an expression and a real (into x): null, or
// the error to answer.
TVexaObj *ExpressionAndReal(TVexaObj **args, int argc, TBcdReal &x)
{
    if (argc != 2)
        return ErrorObject(ErrInvalidInput);
    if (IsErrorObject(args[0]))
        return args[0];
    return RealArgument(args[1], x);
}

TVexaObj *SearchHandler(TVexaObj **args, int argc, TCurveSearchMode mode)
{
    TBcdReal guess{};
    if (TVexaObj *error = ExpressionAndReal(args, argc, guess))
        return error;
    return AnswerOf(AnalyzeExpression(args[0], mode, guess), RootOrExtremumOrPole);
}

} // namespace

TAnalysis AnalyzeExpression(TVexaObj *expression, TCurveSearchMode mode, const TBcdReal &start)
{
    TAnalysis out;
    TCurveEval curve(u"X", expression);
    TCurveAnalysisResult found{};
    out.interrupted = !AnalyzeCurve(curve, &found, mode, TObjRef(curve.expr.Get()), start);
    out.kind = found.kind;
    out.x = found.x;
    out.outOfMemory = found.outOfMemory;
    return out;
}

TAnalysis IntegrateExpression(TVexaObj *expression, const TBcdReal &a, const TBcdReal &b)
{
    // The calculator's own integrator over the compiled curve: every sample
    // runs in the lazy context, within its budget.
    TAnalysis out;
    TCurveEval curve(u"X", expression);
    const TBcdReal lower = a.kind == KindUndefined ? RealZero : a;
    const TBcdReal upper = b.kind == KindUndefined ? RealZero : b;
    TErrorCode status;
    {
        TCurveSolveContext context(curve, curve.expr.Get());
        out.x = RealUndefined;
        status = IntegrateReal(EvaluateForSolver, &context, &kIntegralTolerance, &lower, &upper, &out.x, nullptr);
        out.interrupted = context.Lazy().failed != 0;
        out.outOfMemory = context.Lazy().outOfMemory != 0;
    }
    if (!IsMathOk(status) || out.interrupted)
        out.x = RealUndefined;
    else
        RoundReal12(ErrNone, &out.x, false);
    out.kind = out.x.kind == KindUndefined ? CurveFoundNothing : CurveFoundRoot;
    return out;
}

TAnalysis SlopeOfExpression(TVexaObj *expression, const TBcdReal &x)
{
    TAnalysis out;
    TCurveEval curve(u"X", expression);
    curve.expr = curve.Differentiate(curve.expr.Get());
    out.interrupted = !EvaluateSlope(curve, &out.x, x);
    out.kind = out.x.kind == KindUndefined ? CurveFoundNothing : CurveFoundRoot;
    return out;
}

TVexaObj *RootHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return SearchHandler(args, argc, CurveSearchRoot);
}

TVexaObj *ExtremumHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return SearchHandler(args, argc, CurveSearchExtremum);
}

TVexaObj *IsectHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    const int count = teller.Count();
    if (count < 2 || count > 3)
        return ErrorObject(ErrInvalidInput);
    if (teller.Phase() == 0) {
        teller.SetPhase(1);
        return teller.ClearSlot(args[count - 1]);
    }
    TBcdReal guess{};
    if (TVexaObj *error = RealArgument(args[count + 1], guess))
        return error;
    TObjRef expression = Difference(args[0], count == 3 ? args[1] : nullptr);
    return AnswerOf(AnalyzeExpression(expression.Get(), CurveSearchRoot, guess), StrictRoot);
}

TVexaObj *AreaHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTellerT<TBcdReal> teller(args, argc);
    const int count = teller.Count();
    if (count < 3 || count > 4)
        return ErrorObject(ErrInvalidInput);
    const int phase = teller.Phase();
    if (phase == 0) {
        teller.SetPhase(1);
        return teller.ClearSlot(args[count - 2]);
    }
    TBcdReal bound{};
    if (TVexaObj *error = RealArgument(args[count + 1], bound))
        return error;
    TBcdReal *lower = teller.Value();
    if (!lower)
        return ErrorObject(ErrInsufficientMemory);
    if (phase == 1) {
        *lower = bound;
        teller.SetPhase(2);
        return teller.ClearSlot(args[count - 1]);
    }
    TObjRef expression = Difference(args[0], count == 4 ? args[1] : nullptr);
    const TAnalysis area = IntegrateExpression(expression.Get(), *lower, bound);
    if (area.interrupted)
        return InterruptedAnswer(area);
    return RealResult(area.x);
}

TVexaObj *SlopeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x{};
    if (TVexaObj *error = ExpressionAndReal(args, argc, x))
        return error;
    const TAnalysis slope = SlopeOfExpression(args[0], x);
    if (slope.interrupted)
        return ErrorObject(ErrProgramInterrupted);
    return RealResult(slope.x);
}

} // namespace functionapp
