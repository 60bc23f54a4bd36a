/*
 * Builds derivatives as new expression trees, with one rule per differentiable built-in. A rule
 * checks its argument count, gets the derivatives of its operands through DifferentiateObject, and
 * joins them with the original operands into new call nodes. The plain one- and two-operand
 * functions share this path through Unary and Binary, while powers and roots meet in PowerRule.
 * Reference order matters throughout: operand derivatives stay held until the result that may
 * contain them is itself held, and only then is the result passed to FinishDerivative. Errors
 * travel as error objects, so each derivative is tested before it is held or built upon.
 */
#include "Tamsk/builtins/functions/derivative_rules.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_nodes.h"

namespace {

// 2.30258509299405, the natural logarithm of ten.
constinit TRealObj g_ln10 = {{0, ObjReal, KindPositive}, 0, 0x0230258509299405ull};

// Hands out the shared constant itself, so nothing is allocated for it.
TVexaObj *Ln10() { return &g_ln10.head; }
TVexaObj *Two() { return StaticReal(2); }
TVexaObj *One() { return StaticReal(1); }

// The records the rules build with, found once by their exact names.
struct TRecords {
    // Found by name, unlike the operators further down, which BuiltinAt reaches by fixed row.
    const TBuiltinDesc *sin = RecordNamed(u"SIN");
    const TBuiltinDesc *cos = RecordNamed(u"COS");
    const TBuiltinDesc *tan = RecordNamed(u"TAN");
    const TBuiltinDesc *cot = RecordNamed(u"COT");
    const TBuiltinDesc *sec = RecordNamed(u"SEC");
    const TBuiltinDesc *csc = RecordNamed(u"CSC");
    const TBuiltinDesc *sinh = RecordNamed(u"SINH");
    const TBuiltinDesc *cosh = RecordNamed(u"COSH");
    const TBuiltinDesc *ln = RecordNamed(u"LN");
    const TBuiltinDesc *sigma = RecordNamed(u"Σ");
};
const TRecords &Records()
{
    // A function-local static, so the name lookups run at the first rule that needs them and not
    // during program start-up; later calls reuse the same pointers.
    static const TRecords records;
    return records;
}

TVexaObj *Call1(const TBuiltinDesc *desc, TVexaObj *a) { return BuildCall(desc, &a, 1); }
TVexaObj *Call2(const TBuiltinDesc *desc, TVexaObj *a, TVexaObj *b)
{
    TVexaObj *const args[2] = {a, b};
    return BuildCall(desc, args, 2);
}
// These wrappers build nodes without looking for zeros or ones. Rules that want such terms folded
// go through MakeSum and MakeProduct instead.
TVexaObj *Neg(TVexaObj *a) { return Call1(BuiltinAt(RowNeg), a); }
TVexaObj *Square(TVexaObj *a) { return Call1(BuiltinAt(RowSquare), a); }
TVexaObj *Sqrt(TVexaObj *a) { return Call1(BuiltinAt(RowSqrt), a); }
TVexaObj *Inverse(TVexaObj *a) { return Call1(BuiltinAt(RowInverse), a); }
TVexaObj *Plus(TVexaObj *a, TVexaObj *b) { return Call2(BuiltinAt(RowAdd), a, b); }
TVexaObj *Minus(TVexaObj *a, TVexaObj *b) { return Call2(BuiltinAt(RowSubtract), a, b); }
TVexaObj *Times(TVexaObj *a, TVexaObj *b) { return Call2(BuiltinAt(RowMultiply), a, b); }
TVexaObj *Over(TVexaObj *a, TVexaObj *b) { return Call2(BuiltinAt(RowDivide), a, b); }
TVexaObj *Raise(TVexaObj *a, TVexaObj *b) { return Call2(BuiltinAt(RowPower), a, b); }

// Does no range check: callers must have compared CallArgCount with the index first.
TVexaObj *Arg(const TVexaObj *node, int i) { return CallArgs(node)[i]; }

// The derivative of argument i of node; held (one reference) by the caller
// unless it is an error.
TVexaObj *Operand(const TVexaObj *node, int i, const TVexaObj *variable, bool noEvaluation)
{
    // Guards Arg against a node with too few arguments.
    if (i >= CallArgCount(node))
        return ErrorObject(ErrInvalidInput);
    // The recursive step: the chain rule's inner derivative comes from here.
    TVexaObj *d = DifferentiateObject(Arg(node, i), variable, noEvaluation);
    if (!IsErrorObject(d))
        HoldObject(d);
    return d;
}

// A result built from held operand derivatives: the builder's result is
// held while the derivatives' own references go, then finished.
template <typename Build>
TVexaObj *Finish(bool noEvaluation, Build &&build, std::initializer_list<TVexaObj *> held)
{
    // The result may contain the derivatives or even be one of them, as in DerivParenthesis, where
    // it is du itself. Without the hold taken first, dropping du's last reference would free the
    // object about to be returned.
    TVexaObj *result = build();
    HoldObject(result);
    for (TVexaObj *d : held)
        DropObjectRef(d);
    // Takes the temporary hold off again, so the caller receives the result without a reference
    // owned by this function.
    UnholdObject(result);
    return FinishDerivative(result, noEvaluation);
}

// f(u) whose derivative is built from u, du and the node itself.
template <typename Build>
TVexaObj *Unary(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation, Build &&build)
{
    // The count must match exactly: a call of the same built-in with an extra argument is an
    // error, which is how a LOG with a base is turned away.
    if (CallArgCount(node) != 1)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *du = Operand(node, 0, variable, noEvaluation);
    if (IsErrorObject(du))
        return du;
    TVexaObj *u = Arg(node, 0);
    // The node itself may become part of the new tree, as in the rules for EXP and SEC, whose
    // derivatives contain the original call; the builders take non-const pointers.
    auto *self = const_cast<TVexaObj *>(node);
    return Finish(noEvaluation, [&] { return build(u, du, self); }, {du});
}

// f(u, v) whose derivative is built from u, v, du and dv.
template <typename Build>
TVexaObj *Binary(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation, Build &&build)
{
    if (CallArgCount(node) != 2)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *du = Operand(node, 0, variable, noEvaluation);
    if (IsErrorObject(du))
        return du;
    TVexaObj *dv = Operand(node, 1, variable, noEvaluation);
    if (IsErrorObject(dv)) {
        // du is already held at this point, so this exit has to give its reference back; the exit
        // above has nothing to drop.
        DropObjectRef(du);
        return dv;
    }
    return Finish(noEvaluation, [&] { return build(Arg(node, 0), Arg(node, 1), du, dv); }, {du, dv});
}

// d(b^e) = e·b^(e−1)·db + b^e·LN(b)·de.
TVexaObj *PowerRule(TVexaObj *b, TVexaObj *e, const TVexaObj *variable, bool noEvaluation)
{
    // Takes base and exponent separately instead of a node, so that RootRule can pass an exponent
    // that is in no call yet. Both derivatives are needed because either part may contain the
    // variable.
    TVexaObj *db = DifferentiateObject(b, variable, noEvaluation);
    if (IsErrorObject(db))
        return db;
    HoldObject(db);
    TVexaObj *de = DifferentiateObject(e, variable, noEvaluation);
    if (IsErrorObject(de)) {
        DropObjectRef(db);
        return de;
    }
    HoldObject(de);
    return Finish(
        noEvaluation,
        [&] {
            // For x^3, db is 1 and de is 0: this term becomes 3·x^(3+−1), the factor 1 being
            // folded away.
            TVexaObj *first = MakeProduct(MakeProduct(e, Raise(b, Plus(e, StaticReal(-1)))), db);
            // With a constant exponent de is zero, so MakeProduct discards the whole term and no
            // LN(b) is left in the result. With a constant base, as in 2^x, the first term
            // vanishes instead and 2^x·LN(2) remains.
            TVexaObj *second = MakeProduct(MakeProduct(Raise(b, e), Call1(Records().ln, b)), de);
            return MakeSum(first, second);
        },
        {db, de});
}

// Treats the root as radicand^(1/index). NTHROOT(3, x) is differentiated as x to the power 3⁻¹,
// which amounts to (1/3)·x^(−2/3).
TVexaObj *RootRule(TVexaObj *index, TVexaObj *radicand, const TVexaObj *variable, bool noEvaluation)
{
    TVexaObj *exponent = Inverse(index);
    if (IsErrorObject(exponent))
        return exponent;
    // The exponent is a fresh node that nothing else owns, so it must be held while PowerRule
    // differentiates it and builds with it.
    HoldObject(exponent);
    TVexaObj *result = PowerRule(radicand, exponent, variable, noEvaluation);
    // The result can contain the exponent node, so it is secured before the exponent's reference
    // is dropped.
    HoldObject(result);
    DropObjectRef(exponent);
    UnholdObject(result);
    return result;
}

// The real value of u; 0 on success, else 47 (not a real) or the error.
int SignOf(const TVexaObj *u, int *sign)
{
    // Evaluates u with the values its variables have now, so the sign found holds for the current
    // point and not for the whole expression.
    TVexaObj *value = EvalObject(const_cast<TVexaObj *>(u));
    if (IsErrorObject(value))
        return ErrorObjectCode(value);
    // The value is held only while its real is copied into x; from then on just the copy is used.
    HoldObject(value);
    TBcdReal x;
    const bool real = GetRealValue(value, &x);
    DropObjectRef(value);
    if (!real || x.kind == KindUndefined)
        return ErrBadArgumentType;
    // At zero ABS and SIGN have no derivative, so this is reported as an error and not as sign 0.
    if (IsRealZero(&x))
        return ErrInvalidInput;
    *sign = x.kind < 0 ? -1 : 1;
    return 0;
}

// √(1 − u²) and kin: the denominators of the inverse functions.
TVexaObj *OneMinusSquare(TVexaObj *u) { return Minus(One(), Square(u)); }
// Equals |u|·√(u² − 1), written without an absolute value. For u = −2 it is 4·√(3/4), about 3.464,
// the same as 2·√3, so the sign of u does not leak into the result.
TVexaObj *SecantDenominator(TVexaObj *u) { return MakeProduct(Square(u), Sqrt(Over(Minus(Square(u), One()), Square(u)))); }

} // namespace

TVexaObj *MakeSum(TVexaObj *a, TVexaObj *b)
{
    // A zero term goes to ReleaseObject because it will not enter any tree; that leaves it alone
    // if something else, such as the caller's hold on du, still keeps it.
    if (IsZeroObject(a)) {
        ReleaseObject(a);
        return b;
    }
    if (IsZeroObject(b)) {
        ReleaseObject(b);
        return a;
    }
    return Plus(a, b);
}

TVexaObj *MakeProduct(TVexaObj *a, TVexaObj *b)
{
    // Zero is tested before one, so 0·1 gives the shared zero. The discarded operand can be a
    // whole subtree built just for this product.
    if (IsZeroObject(a) || IsZeroObject(b)) {
        ReleaseObject(a);
        // Both parameters may be the same object, which must not be released twice.
        if (b != a)
            ReleaseObject(b);
        return StaticZero();
    }
    if (IsOneObject(a)) {
        ReleaseObject(a);
        return b;
    }
    if (IsOneObject(b)) {
        ReleaseObject(b);
        return a;
    }
    return Times(a, b);
}

// The operands themselves are not needed; for x + 3, dv is zero and du is returned alone.
TVexaObj *DerivSum(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Binary(node, variable, noEvaluation, [](TVexaObj *, TVexaObj *, TVexaObj *du, TVexaObj *dv) { return MakeSum(du, dv); });
}

TVexaObj *DerivDifference(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Binary(node, variable, noEvaluation,
                  [](TVexaObj *, TVexaObj *, TVexaObj *du, TVexaObj *dv) { return MakeDifference(du, dv); });
}

TVexaObj *DerivProduct(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // For x·SIN(x), du is 1 and dv is COS(x), giving SIN(x) + x·COS(x). The operands u and v still
    // belong to the node, so folding one away here does not destroy it.
    return Binary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *v, TVexaObj *du, TVexaObj *dv) {
        return MakeSum(MakeProduct(du, v), MakeProduct(u, dv));
    });
}

TVexaObj *DerivQuotient(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // For x/2, du is 1 and dv is 0, so the numerator comes to 2 and the result to 2/2², that is
    // 1/2.
    return Binary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *v, TVexaObj *du, TVexaObj *dv) {
        return Over(MakeDifference(MakeProduct(du, v), MakeProduct(u, dv)), Square(v));
    });
}

TVexaObj *DerivPower(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 2)
        return ErrorObject(ErrInvalidInput);
    return PowerRule(Arg(node, 0), Arg(node, 1), variable, noEvaluation);
}

TVexaObj *DerivNthRoot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 2)
        return ErrorObject(ErrInvalidInput);
    return RootRule(Arg(node, 0), Arg(node, 1), variable, noEvaluation);
}

TVexaObj *DerivNthRootSwapped(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 2)
        return ErrorObject(ErrInvalidInput);
    // The arguments are exchanged because RootRule expects the index first.
    return RootRule(Arg(node, 1), Arg(node, 0), variable, noEvaluation);
}

TVexaObj *DerivSin(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // For SIN(x²), du is 2·x and the result (2·x)·COS(x²). When u does not contain the variable,
    // du is zero and the product folds to zero.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, Call1(Records().cos, u)); });
}

TVexaObj *DerivCos(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The minus sits on the factor and not round the product, so a zero du still folds to a plain
    // zero.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, Neg(Call1(Records().sin, u))); });
}

TVexaObj *DerivTan(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, Square(Call1(Records().sec, u))); });
}

TVexaObj *DerivCot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *du, TVexaObj *) {
        return MakeProduct(du, Neg(Square(Call1(Records().csc, u))));
    });
}

TVexaObj *DerivSec(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The original call serves as the SEC(u) factor, so no second copy of it is built.
    return Unary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *du, TVexaObj *self) {
        return MakeProduct(MakeProduct(du, Call1(Records().tan, u)), self);
    });
}

TVexaObj *DerivCsc(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *du, TVexaObj *self) {
        return Neg(MakeProduct(MakeProduct(du, Call1(Records().cot, u)), self));
    });
}

TVexaObj *DerivAsin(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Sqrt(OneMinusSquare(u))); });
}

TVexaObj *DerivAcos(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The negated ASIN rule; the ACOT and ACSC rules likewise negate those of ATAN and ASEC.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Neg(Over(du, Sqrt(OneMinusSquare(u)))); });
}

TVexaObj *DerivAtan(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Plus(Square(u), One())); });
}

TVexaObj *DerivAcot(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Neg(Over(du, Plus(Square(u), One()))); });
}

TVexaObj *DerivAsec(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, SecantDenominator(u)); });
}

TVexaObj *DerivAcsc(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Neg(Over(du, SecantDenominator(u))); });
}

TVexaObj *DerivSinh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, Call1(Records().cosh, u)); });
}

TVexaObj *DerivCosh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, Call1(Records().sinh, u)); });
}

TVexaObj *DerivTanh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *du, TVexaObj *) {
        // Uses 1/COSH(u), squared, as the derivative of TANH.
        return MakeProduct(du, Square(Inverse(Call1(Records().cosh, u))));
    });
}

TVexaObj *DerivAsinh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Sqrt(Plus(Square(u), One()))); });
}

TVexaObj *DerivAcosh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Sqrt(Minus(Square(u), One()))); });
}

TVexaObj *DerivAtanh(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, OneMinusSquare(u)); });
}

TVexaObj *DerivSqrt(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // At u = x = 9 this gives 1/(2·3), or 1/6.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Times(Two(), Sqrt(u))); });
}

TVexaObj *DerivInverse(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Neg(Over(du, Square(u))); });
}

TVexaObj *DerivSquare(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return MakeProduct(du, MakeProduct(Two(), u)); });
}

TVexaObj *DerivNeg(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation, [](TVexaObj *, TVexaObj *du, TVexaObj *) { return Neg(du); });
}

TVexaObj *DerivParenthesis(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The parentheses are dropped, since the tree structure already keeps the grouping.
    return Unary(node, variable, noEvaluation, [](TVexaObj *, TVexaObj *du, TVexaObj *) { return du; });
}

TVexaObj *DerivLn(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    return Unary(node, variable, noEvaluation, [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, u); });
}

TVexaObj *DerivLog(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // LOG(u) is LN(u)/LN(10), hence the constant in the denominator.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *u, TVexaObj *du, TVexaObj *) { return Over(du, Times(Ln10(), u)); });
}

TVexaObj *DerivExp(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The function is its own derivative, so the node itself is reused as the factor.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *, TVexaObj *du, TVexaObj *self) { return MakeProduct(du, self); });
}

TVexaObj *DerivAlog(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The same as EXP with an additional factor LN(10), for a function that raises ten to u. A
    // zero du folds the inner product first and then the outer one.
    return Unary(node, variable, noEvaluation,
                 [](TVexaObj *, TVexaObj *du, TVexaObj *self) { return MakeProduct(Ln10(), MakeProduct(du, self)); });
}

TVexaObj *DerivAbs(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 1)
        return ErrorObject(ErrInvalidInput);
    int sign = 0;
    // The sign is fixed before anything is differentiated, so an argument of zero or a non-real
    // one ends here. This evaluation takes place even when noEvaluation is set.
    if (const int code = SignOf(Arg(node, 0), &sign))
        return ErrorObject(static_cast<TErrorCode>(code));
    // At x = −3, ABS(x) has sign −1 and du 1, so the result is −1.
    return Unary(node, variable, noEvaluation,
                 [sign](TVexaObj *, TVexaObj *du, TVexaObj *) { return MakeProduct(StaticReal(sign), du); });
}

TVexaObj *DerivSign(const TVexaObj *node, const TVexaObj *, bool)
{
    if (CallArgCount(node) != 1)
        return ErrorObject(ErrInvalidInput);
    int sign = 0;
    // The sign itself is not used; the call is made for its errors, since the derivative is zero
    // only away from the jump at 0.
    if (const int code = SignOf(Arg(node, 0), &sign))
        return ErrorObject(static_cast<TErrorCode>(code));
    return StaticZero();
}

TVexaObj *DerivSigma(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 4)
        return ErrorObject(ErrInvalidInput);
    // The index is bound by the sum, so the sum does not vary with it.
    if (SameVariable(Arg(node, 1), variable))
        return StaticZero();
    int status = 0;
    // The sum is differentiated term by term, which is valid only while the number of terms stays
    // fixed. A set status means the search itself failed, and this is reported as a memory error.
    if (DependsOnVariable(Arg(node, 2), variable, &status) || DependsOnVariable(Arg(node, 3), variable, &status))
        return ErrorObject(status ? ErrInsufficientMemory : ErrInvalidInput);
    if (!DependsOnVariable(Arg(node, 0), variable, &status))
        return StaticZero();
    if (status)
        return ErrorObject(ErrInsufficientMemory);
    // Evaluation is forced off whatever the caller asked: the index has its proper values only
    // while the sum runs, so evaluating the body now would use an unrelated one. In Σ(K·X, K, 1,
    // 3) by X the body becomes K, and the new sum gives 6.
    TVexaObj *de = Operand(node, 0, variable, true);
    if (IsErrorObject(de))
        return de;
    return Finish(
        noEvaluation,
        [&] {
            TVexaObj *const args[4] = {de, Arg(node, 1), Arg(node, 2), Arg(node, 3)};
            return NewCallNode(Records().sigma, args, 4);
        },
        {de});
}

TVexaObj *DerivDerivative(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    if (CallArgCount(node) != 2)
        return ErrorObject(ErrInvalidInput);
    // The inner derivative must stay symbolic: evaluated to a number, it would leave nothing for
    // the second differentiation to work on.
    TVexaObj *inner = DifferentiateAt(Arg(node, 0), Arg(node, 1), true);
    if (IsErrorObject(inner))
        return inner;
    // With X = v as second argument, the point is attached to the inner derivative as a condition,
    // so it is not lost before the outer differentiation.
    if (IsEquationNode(Arg(node, 1)))
        inner = Call2(BuiltinAt(RowWhere), inner, Arg(node, 1));
    if (IsErrorObject(inner))
        return inner;
    HoldObject(inner);
    TVexaObj *result = DifferentiateObject(inner, variable, noEvaluation);
    // The result may share parts of inner, so it is held before inner's reference goes.
    HoldObject(result);
    DropObjectRef(inner);
    UnholdObject(result);
    return result;
}

TVexaObj *DerivWhere(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    // The condition must be an equation, since its two sides are read as arguments 0 and 1 below.
    if (CallArgCount(node) != 2 || !IsEquationNode(Arg(node, 1)))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *condition = Arg(node, 1);
    if (SameVariable(CallArgs(condition)[1], variable))
        return DifferentiateObject(Arg(node, 0), CallArgs(condition)[0], noEvaluation);
    TVexaObj *de = Operand(node, 0, variable, noEvaluation);
    if (IsErrorObject(de))
        return de;
    // Puts the same condition round the differentiated body.
    return Finish(noEvaluation, [&] { return Call2(BuiltinAt(RowWhere), de, condition); }, {de});
}
