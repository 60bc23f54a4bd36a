#include "Tamsk/builtins/functions/calculus_builtins.h"

#include "Tamsk/builtins/cas/calls/cas_locals.h"
#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/programs/case_piecewise.h"
#include "Tamsk/builtins/programs/control_handlers.h"
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/language/transforms/tree_transform.h"
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"
#include "Tamsk/numbers/solvers/numeric_integration.h"
#include "Tamsk/numbers/solvers/root_finder.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

constexpr int kTransformDepth = 40;
// Two estimates of an integral agree when their difference lies this many
// decimal places below the larger of them.
constexpr int kAgreementDigits = 9;
constexpr TBcdReal kIntegralTolerance = {0, 0, KindPositive, -10, MantissaOne};

// A function of one real variable made of an expression: the variable
// replaced by a private real that each evaluation writes first.
class TPreparedFunction {
public:
    // expression is held by the caller while this lives.
    TPreparedFunction(TVexaObj *expression, TVexaObj *variable, bool equationAsDifference)
    {
        TBcdReal zero = RealZero;
        m_slot = NewRealObject(&zero, 0, true);
        if (IsErrorObject(m_slot)) {
            m_prepared = m_slot;
            return;
        }
        HoldObject(m_slot);
        TVexaObj *prepared = SubstituteObject(expression, variable, m_slot, false);
        const TVexaObj *left = nullptr, *right = nullptr;
        if (equationAsDifference && SplitEquation(prepared, &left, &right)) {
            HoldObject(prepared);
            TVexaObj *difference = NewCallNode2(BuiltinAt(RowSubtract), const_cast<TVexaObj *>(left),
                                                const_cast<TVexaObj *>(right));
            HoldObject(difference);
            DropObjectRef(prepared);
            UnholdObject(difference);
            prepared = difference;
        }
        m_prepared = prepared;
        HoldObject(m_prepared);
    }
    ~TPreparedFunction()
    {
        DropObjectRef(m_prepared);
        DropObjectRef(m_slot);
    }
    TPreparedFunction(const TPreparedFunction &) = delete;
    TPreparedFunction &operator=(const TPreparedFunction &) = delete;

    TVexaObj *Failure() const { return IsErrorObject(m_prepared) ? m_prepared : nullptr; }

    // What ended the evaluations for good: the run's time limit (or its
    // budget) spent, or a recursion through this function (a user function
    // that calls the solver that calls it) too deep for the stack or the
    // count of user function calls. ErrNone while it goes on.
    TErrorCode Stopped() const { return m_stopped; }

    // f(x). Where the expression has no real value (an error, a complex
    // number) f is undefined, so that the solver and the integrator see a
    // gap or a pole there rather than a zero. An interruption is no gap: it
    // stops the function for good, and its caller answers it.
    static int Evaluate(const TBcdReal *x, void *self, TBcdReal *value)
    {
        auto *f = static_cast<TPreparedFunction *>(self);
        *value = RealUndefined;
        if (f->m_stopped != ErrNone)
            return 0;
        // The evaluation may come back here through a user function: its
        // levels are counted, and its stack measured, with the tree walkers'
        // (a derivative evaluates in the same way).
        const TTreeDepth depth;
        if (depth.Exceeded()) {
            f->m_stopped = ErrInsufficientMemory;
            return 0;
        }
        TRealObj *slot = As<TRealObj>(f->m_slot);
        slot->head.extra = static_cast<std::uint8_t>(x->kind);
        slot->exponent = x->exponent;
        slot->mantissa = x->mantissa;
        TVexaObj *result = EvalObjectFor(f->m_prepared, EvalFlagNoInteraction, SystemEvalTimeLimit());
        HoldObject(result);
        const TErrorCode code = IsErrorObject(result) ? ErrorObjectCode(result) : ErrNone;
        if (code == ErrInsufficientMemory || code == ErrProgramInterrupted)
            f->m_stopped = code;
        else if (!GetRealValue(result, value))
            *value = RealUndefined;
        DropObjectRef(result);
        return 0;
    }

    // The solver's progress: a stopped function ends the search, else the
    // caller's progress (if any) decides.
    static bool Progress(const TBcdReal *xLow, const TBcdReal *xHigh, const TBcdReal *fLow, const TBcdReal *fHigh,
                         void *self, int count)
    {
        const auto *f = static_cast<const TPreparedFunction *>(self);
        if (f->m_stopped != ErrNone)
            return true;
        return f->m_progress && f->m_progress(xLow, xHigh, fLow, fHigh, self, count);
    }

    void SetProgress(TSearchProgress progress) { m_progress = progress; }

private:
    TVexaObj *m_slot = nullptr;
    TVexaObj *m_prepared = nullptr;
    TErrorCode m_stopped = ErrNone;
    TSearchProgress m_progress = nullptr;
};

// The transform's callback of the root finder: the variable is neither
// expanded nor entered.
bool NotTheVariable(const TVexaObj *object, int *, void *variable)
{
    return ObjectsDiffer(object, static_cast<const TVexaObj *>(variable)) != 0;
}

// The transform's callback of the integral: the variable is neither
// expanded nor entered, and neither is a call that binds names of its own
// (an integral, a derivative, a sum, a root inside), known by the arguments
// its built-in leaves unevaluated; the conditionals' unevaluated arguments
// are branches, and an order's unevaluated side is a value, which are
// entered.
bool OutsideBoundNames(const TVexaObj *object, int *depth, void *variable)
{
    if (!NotTheVariable(object, depth, variable))
        return false;
    if (!IsObjectOfType(object, ObjCall))
        return true;
    const TBuiltinDesc *desc = As<TCallObj>(object)->desc;
    static constexpr TBuiltinHandler kEntered[] = {IfHandler,   PiecewiseHandler,   LessHandler,
                                                   LessEqualHandler, GreaterHandler, GreaterEqualHandler};
    if (!desc || std::find(std::begin(kEntered), std::end(kEntered), desc->handler) != std::end(kEntered))
        return true;
    const int n = std::min(CallArgCount(object), 16);
    for (int i = 0; i < n; ++i)
        if (!(desc->evalMask & (1u << i)))
            return false;
    return true;
}

// Two estimates [I, E] of the integral that agree to about nine digits.
bool AgreeingPair(const TVexaObj *result, TBcdReal *integral)
{
    if (!IsObjectOfType(result, ObjMatrix))
        return false;
    const TVexaMatrice *m = MatrixOf(result);
    if (IsComplexMatrix(m) || std::uint64_t{m->rows} * m->columns != 2)
        return false;
    TBcdComplex first, second;
    GetMatrixElement(m, 0, 0, &first);
    GetMatrixElement(m, m->rows == 2 ? 1 : 0, m->rows == 2 ? 0 : 1, &second);
    TBcdReal difference;
    RealSub(&first.re, &second.re, &difference);
    *integral = first.re;
    if (IsRealZero(&difference))
        return true;
    return difference.exponent <= std::max(first.re.exponent, second.re.exponent) - kAgreementDigits;
}

// The CAS's answer that the integral is undefined (it diverges): its name
// undef, which names no value of the calculator's.
bool IsUndefinedAnswer(const TVexaObj *result)
{
    if (!IsObjectOfType(result, ObjCall) || As<TCallObj>(result)->desc || CallArgCount(result) != 0)
        return false;
    const TVexaObj *name = As<TCallObj>(result)->leading;
    static constexpr std::u16string_view kUndefined = u"undef";
    return IsObjectOfType(name, ObjIdentifier) && QualifierLength(name) == 0 &&
           std::u16string_view(IdentifierName(name), static_cast<std::size_t>(IdentifierNameLength(name))) ==
               kUndefined;
}

// The calculator's own integration of integrand over [a, b].
TVexaObj *IntegrateOwn(TVexaObj *integrand, TVexaObj *variable, const TVexaObj *a, const TVexaObj *b)
{
    TBcdReal lower, upper;
    if (!IsObjectOfType(a, ObjReal) || !IsObjectOfType(b, ObjReal) || !GetRealValue(a, &lower) ||
        !GetRealValue(b, &upper))
        return ErrorObject(ErrInvalidInput);
    TPreparedFunction f(integrand, variable, false);
    if (TVexaObj *failure = f.Failure())
        return failure;
    // An integrand whose levels still disagree at the integrator's last (a
    // jump it cannot place) has the integrator's best value, as any other.
    TBcdReal integral = RealZero;
    const TErrorCode status =
        IntegrateReal(TPreparedFunction::Evaluate, &f, &kIntegralTolerance, &lower, &upper, &integral, nullptr);
    if (f.Stopped() != ErrNone)
        return ErrorObject(f.Stopped());
    if (!IsMathOk(status))
        return ErrorObject(status);
    return NewRealFromValueRounded(&integral, false);
}

// The CAS's integral of the node, or null when the calculator's own
// integrator is to run.
// Set while the CAS works on an integral: the CAS may call the calculator's
// own integral back for a function it does not know, which then integrates
// by itself instead of asking the CAS again, round and round.
thread_local bool g_integralInCas = false;

TVexaObj *IntegrateByCas(TVexaObj *node, bool *own)
{
    *own = true;
    const TCasServices &cas = CasServices();
    if (!cas.evaluateNumerically || g_integralInCas)
        return nullptr;
    g_integralInCas = true;
    TVexaObj *result = cas.evaluateNumerically(node);
    g_integralInCas = false;
    if (!result)
        return nullptr;
    // An integral that grows without bound has no value.
    TBcdReal value;
    if (IsObjectOfType(result, ObjReal) && GetRealValue(result, &value) &&
        (value.kind == KindPlusInfinity || value.kind == KindMinusInfinity)) {
        *own = false;
        DropUnheld(result);
        return ErrorObject(ErrInfiniteResult);
    }
    // A complex integrand has a complex integral, which only the CAS
    // computes.
    if (IsObjectOfType(result, ObjReal) || IsObjectOfType(result, ObjComplex)) {
        *own = false;
        return result;
    }
    // What the CAS leaves as an expression or refuses, and estimates that
    // disagree, the calculator integrates itself; an integral the CAS finds
    // undefined is no number.
    HoldObject(result);
    TBcdReal integral;
    TVexaObj *answer = nullptr;
    if (AgreeingPair(result, &integral)) {
        answer = NewRealFromValueRounded(&integral, false);
        *own = false;
    } else if (IsUndefinedAnswer(result) ||
               (!IsErrorObject(result) && !IsObjectOfType(result, ObjCall) &&
               !(IsObjectOfType(result, ObjMatrix) && !IsComplexMatrix(MatrixOf(result)) &&
                 std::uint64_t{MatrixOf(result)->rows} * MatrixOf(result)->columns == 2))) {
        answer = ErrorObject(ErrInvalidInput);
        *own = false;
    }
    DropObjectRef(result);
    return answer;
}

// The integral of one part (RE or IM) of the integrand: a real integral,
// by the CAS, else by the calculator. Null when it has no real value.
TVexaObj *IntegratePart(const TBuiltinDesc *desc, TBuiltinRow part, TVexaObj *integrand, TVexaObj *const *rest)
{
    TVexaObj *partOf = NewCallNode(BuiltinAt(part), &integrand, 1);
    if (IsErrorObject(partOf))
        return nullptr;
    HoldObject(partOf);
    TVexaObj *const args[4] = {partOf, rest[0], rest[1], rest[2]};
    TVexaObj *node = NewCallNode(desc, args, 4);
    TVexaObj *answer = nullptr;
    if (!IsErrorObject(node)) {
        HoldObject(node);
        bool own = true;
        answer = IntegrateByCas(node, &own);
        if (own)
            answer = IntegrateOwn(partOf, rest[0], rest[1], rest[2]);
        HoldObject(answer);
        DropObjectRef(node);
        UnholdObject(answer);
    }
    if (answer && !IsObjectOfType(answer, ObjReal)) {
        DropUnheld(answer);
        answer = nullptr;
    }
    HoldObject(answer);
    DropObjectRef(partOf);
    UnholdObject(answer);
    return answer;
}

// A complex integral as its real and imaginary parts integrated apart, each
// as exactly as a real integral is; a part lying 12 digits below the other
// is the other's rounding, zero. Null when a part has no real value.
TVexaObj *IntegrateComplexByParts(const TBuiltinDesc *desc, TVexaObj *integrand, TVexaObj *const *rest)
{
    TVexaObj *re = IntegratePart(desc, RowRe, integrand, rest);
    if (!re)
        return nullptr;
    HoldObject(re);
    TVexaObj *im = IntegratePart(desc, RowIm, integrand, rest);
    TBcdComplex z;
    const bool parts = im && GetRealValue(re, &z.re) && GetRealValue(im, &z.im);
    if (im) {
        HoldObject(im);
        DropObjectRef(im);
    }
    DropObjectRef(re);
    if (!parts)
        return nullptr;
    const auto below = [](const TBcdReal *small, const TBcdReal *large) {
        return !IsRealZero(large) && !IsRealZero(small) && small->exponent <= large->exponent - 12;
    };
    if (below(&z.re, &z.im))
        z.re = RealZero;
    else if (below(&z.im, &z.re))
        z.im = RealZero;
    return NewComplexObject(&z, 0);
}

TVexaObj *RootAnswer(TErrorCode code, const TBcdReal *root, const TBcdReal *other)
{
    if (code == ErrNone)
        return NewRealObject(root, 0, false);
    if (code != ErrExtremumFound && code != ErrPoleFound && code != ErrGapFound)
        return ErrorObject(code);
    TVexaObj *items[3] = {ErrorObject(code), NewRealObject(root, 0, false), nullptr};
    int n = 2;
    if (code == ErrGapFound)
        items[n++] = NewRealObject(other, 0, false);
    TVexaObj *list = NewListFromItems(items, n);
    if (IsErrorObject(list))
        for (int i = 0; i < n; ++i)
            ReleaseObject(items[i]);
    return list;
}

} // namespace

TVexaObj *DerivativeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    const TProgramNamesScope names(in.Context());
    return DifferentiateAt(in[0], in[1], false);
}

TVexaObj *IntegralHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 4)
        return ErrorObject(ErrBadArgumentCount);
    const TProgramNamesScope names(in.Context());
    TVexaObj *copy = CopyObject(in[0]);
    if (IsErrorObject(copy))
        return copy;
    HoldObject(copy);
    // The calculator's variables other than the integration variable go to
    // the CAS as their values (the CAS does not read Home variables), so
    // that an integrand in them is integrated exactly there.
    TVexaObj *transformed =
        TransformObject(copy, kTransformDepth, OutsideBoundNames, nullptr, TransformRecallVariables, in[1]);
    HoldObject(transformed);
    DropObjectRef(copy);
    if (IsErrorObject(transformed))
        return transformed;
    // The CAS does not see the running program's frames: its locals other
    // than the variable go to it as their values.
    TVexaObj *expanded = SubstituteLocals(transformed, in.Context(), in[1]);
    HoldObject(expanded);
    DropObjectRef(transformed);
    if (IsErrorObject(expanded)) {
        UnholdObject(expanded);
        return expanded;
    }
    TVexaObj *answer;
    if (!desc || desc->minArgs > 4 || desc->maxArgs < 4) {
        answer = ErrorObject(ErrBadArgumentCount);
    } else {
        TVexaObj *const callArgs[4] = {expanded, in[1], in[2], in[3]};
        TVexaObj *node = NewCallNode(desc, callArgs, 4);
        HoldObject(node);
        bool own = true;
        answer = IsErrorObject(node) ? node : IntegrateByCas(node, &own);
        if (own && !IsErrorObject(node)) {
            answer = IntegrateOwn(expanded, in[1], in[2], in[3]);
        } else if (IsObjectOfType(answer, ObjComplex)) {
            // The CAS's complex value of an integral between numbers is an
            // estimate; its parts are real integrals.
            HoldObject(answer);
            if (TVexaObj *byParts = IntegrateComplexByParts(desc, expanded, &callArgs[1])) {
                DropObjectRef(answer);
                answer = byParts;
            } else {
                UnholdObject(answer);
            }
        }
        HoldObject(answer);
        DropObjectRef(node);
        UnholdObject(answer);
    }
    HoldObject(answer);
    DropObjectRef(expanded);
    UnholdObject(answer);
    return answer;
}

TErrorCode SolveExpression(TVexaObj *f, TVexaObj *x, const TBcdReal *guess1, const TBcdReal *guess2, TBcdReal *root,
                           TBcdReal *other, TSearchProgress progress)
{
    *root = RealZero;
    *other = RealZero;
    TVexaObj *expanded = TransformObject(f, kTransformDepth, NotTheVariable, nullptr, 0, x);
    if (IsErrorObject(expanded))
        return ErrorObjectCode(expanded);
    HoldObject(expanded);
    TErrorCode code;
    {
        TPreparedFunction prepared(expanded, x, true);
        if (TVexaObj *failure = prepared.Failure()) {
            code = ErrorObjectCode(failure);
        } else {
            const TBcdReal first = guess1 ? *guess1 : RealZero;
            const TBcdReal second = guess2 ? *guess2 : first;
            prepared.SetProgress(progress);
            code = SolveRoot(&first, &second, TPreparedFunction::Evaluate, TPreparedFunction::Progress, &prepared,
                             root, other);
            if (prepared.Stopped() != ErrNone)
                code = prepared.Stopped();
        }
    }
    DropObjectRef(expanded);
    RoundReal12(ErrNone, root, false);
    RoundReal12(ErrNone, other, false);
    return code;
}

TVexaObj *FnRootHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    const int n = in.Count();
    if (n < 2 || n > 4)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *x = in[1];
    if (!IsObjectOfType(x, ObjCall) || CallArgCount(x) != 0)
        return ErrorObject(ErrBadArgumentType);
    TBcdReal guess1 = RealZero, guess2;
    if (n >= 3 && !GetRealValue(in[2], &guess1))
        return ErrorObject(ErrBadArgumentType);
    guess2 = guess1;
    if (n == 4 && !GetRealValue(in[3], &guess2))
        return ErrorObject(ErrBadArgumentType);
    TBcdReal root, other;
    const TProgramNamesScope names(in.Context());
    const TErrorCode code = SolveExpression(in[0], x, &guess1, &guess2, &root, &other);
    return RootAnswer(code, &root, &other);
}

TVexaObj *ElementAddHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    const TVexaObj *a = in[0], *b = in[1];
    const auto scalar = [](const TVexaObj *obj) {
        const TObjType t = ObjectType(obj);
        return t == ObjReal || t == ObjInteger || t == ObjComplex;
    };
    const bool left = ObjectType(a) == ObjMatrix && scalar(b);
    const bool right = scalar(a) && ObjectType(b) == ObjMatrix;
    if (!left && !right)
        return AddHandler(BuiltinAt(RowAdd), args, argc);
    const TVexaMatrice *m = MatrixOf(left ? a : b);
    const TVexaObj *s = left ? b : a;
    TVexaMatrice *block = nullptr;
    TBcdReal real;
    if (ObjectType(s) != ObjComplex && ReadReal(s, &real))
        return MatrixAnswer(AddMatrixScalar(m, &real, &block, false, right), &block);
    TBcdComplex z;
    ReadComplex(s, &z);
    return MatrixAnswer(AddMatrixComplexScalar(m, &z, &block, false, right), &block);
}
