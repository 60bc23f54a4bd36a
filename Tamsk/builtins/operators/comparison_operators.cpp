/*
 * Answers comparisons of two objects with a truth value, a symbolic node or an error. The equality
 * tests settle in one call, through CompareObjects or a switch on the pair of types. The four
 * orders share one handler that works in phases: it returns the left operand for evaluation, is
 * entered again with the value in the frame's slot, then compares or moves on to the next link of
 * a chain. Phase and slot carry the state between entries, so the phase must be set before an
 * object is returned for evaluation.
 */
#include "Tamsk/builtins/operators/comparison_operators.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/integer_arithmetic.h"
#include "Tamsk/builtins/operators/object_compare.h"
#include "Tamsk/builtins/operators/unit_arithmetic.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <string_view>

namespace {

TVexaObj *Truth(bool value) { return StaticReal(value ? 1 : 0); }

// The answer of == for a CompareObjects code.
TVexaObj *EqualityAnswer(int code)
{
    // Any code other than 0 and -1 is passed on as an error, so a pair that cannot be compared
    // does not read as merely different.
    if (code == 0 || code == -1)
        return Truth(code == 0);
    return StatusObject(static_cast<TErrorCode>(code));
}

TVexaObj *IntegerTruth(bool value, const TVexaObj *model)
{
    return NewIntegerLike(value ? 1 : 0, model);
}

std::uint64_t CompareIntegerValue(const TVexaObj *n) { return As<TIntegerObj>(n)->value; }

// The relation of one order handler on a three-way result (-1, 0, 1).
enum class TRelation { Less, LessEqual, Greater, GreaterEqual };

bool Holds(TRelation relation, int order)
{
    switch (relation) {
    case TRelation::Less: return order < 0;
    case TRelation::LessEqual: return order <= 0;
    case TRelation::Greater: return order > 0;
    default: return order >= 0;
    }
}

// Two primitives serve all four relations by swapping the operands: with x = 2 and y = 5, Greater
// asks whether 5 < 2 and fails.
bool HoldsReal(TRelation relation, const TBcdReal *x, const TBcdReal *y)
{
    switch (relation) {
    case TRelation::Less: return LessReal(x, y);
    case TRelation::LessEqual: return LessEqualReal(x, y);
    case TRelation::Greater: return LessReal(y, x);
    default: return LessEqualReal(y, x);
    }
}

bool IsLessFamily(TRelation relation) { return relation == TRelation::Less || relation == TRelation::LessEqual; }

// Whether node is a call of a record of the relation's family.
bool IsSameFamily(const TVexaObj *node, TRelation relation)
{
    // The record can be null, hence the test before its name is read. Only the direction has to
    // agree: 1 < X ≤ 5 is a chain, while 3 < 5 > 0 is not and compares the value 1 of its left
    // part with 0.
    if (!IsObjectOfType(node, ObjCall) || CallArgCount(node) != 2 || !As<TCallObj>(node)->desc)
        return false;
    const std::u16string_view name = As<TCallObj>(node)->desc->name;
    if (IsLessFamily(relation))
        return name == u"<" || name == u"<=" || name == u"≤";
    return name == u">" || name == u">=" || name == u"≥";
}

// Strings are ordered by their UTF-16 units, with no alphabet or case rules: "B" (66) comes before
// "a" (97), and "AB" before "ABC", as a prefix is the smaller. compare may return any magnitude,
// so only its sign is kept.
int CodeUnitOrder(const TVexaObj *a, const TVexaObj *b)
{
    const std::u16string_view x(StringText(a), static_cast<std::size_t>(StringLength(a)));
    const std::u16string_view y(StringText(b), static_cast<std::size_t>(StringLength(b)));
    const int order = x.compare(y);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// a relation b with a already evaluated.
TVexaObj *Order(const TBuiltinDesc *desc, TRelation relation, TVexaObj *a, TVexaObj *b)
{
    switch (TypePair(a, b)) {
    case Pair(ObjInteger, ObjInteger):
        return IntegerTruth(Holds(relation, IntegerOrder(CompareIntegerValue(a), IntegerWidth(a),
                                                         CompareIntegerValue(b), IntegerWidth(b))),
                            a);
    case Pair(ObjString, ObjString): return Truth(Holds(relation, CodeUnitOrder(a, b)));
    case Pair(ObjUnit, ObjUnit): {
        // Positive codes are errors, so the unit results sit one below a three-way result: -2 is
        // less, -1 equal, 0 greater. Adding 1 gives what Holds expects.
        const int order = CompareUnitValues(a, b);
        if (order > 0)
            return StatusObject(static_cast<TErrorCode>(order));
        return Truth(Holds(relation, order + 1));
    }
    default: break;
    }
    TBcdReal x, y;
    if (ReadReal(a, &x) && ReadReal(b, &y))
        return Truth(HoldsReal(relation, &x, &y));
    // An expression on the left stays a symbolic comparison.
    if (IsObjectOfType(a, ObjCall))
        return NewCallNode2(desc, a, b);
    return ErrorObject(ErrBadArgumentType);
}

// The value of the frame's sub-evaluation, now the caller's.
TVexaObj *TakeValue(EvalTeller &teller)
{
    TVexaObj **slot = teller.TakeSlot();
    // The static zero replaces the value in the slot, so the frame no longer refers to an object
    // that the caller is going to release.
    TVexaObj *value = *slot;
    *slot = StaticZero();
    return value;
}

// Phases of the order handlers.
constexpr int kStart = 0;
constexpr int kChainLeft = 1;
constexpr int kChainRight = 2;
constexpr int kLeftValue = 3;

TVexaObj *OrderHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc, TRelation relation)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *left = in[0];
    EvalTeller teller(args, argc);
    // Without a context nothing can be sent off for evaluation, so an expression on the left is
    // refused and values are compared at once.
    if (!teller.Context())
        return IsObjectOfType(left, ObjCall) ? ErrorObject(ErrBadArgumentType) : Order(desc, relation, left, in[1]);
    switch (teller.Phase()) {
    case kStart:
        // This test must come before the one for expressions in general: a chain's left link is
        // itself a call and would otherwise be reduced to 1 or 0 and compared with the right
        // operand.
        if (IsSameFamily(left, relation)) {
            teller.SetPhase(kChainLeft);
            return teller.ClearSlot(left);
        }
        if (IsObjectOfType(left, ObjCall) || IsObjectOfType(left, ObjUnit)) {
            teller.SetPhase(kLeftValue);
            return teller.ClearSlot(left);
        }
        return Order(desc, relation, left, in[1]);
    case kChainLeft: {
        TVexaObj *value = TakeValue(teller);
        TBcdReal x;
        // A link whose value does not read as a real counts as not holding, just as 0 does. Either
        // way the chain ends here and its right link is not evaluated.
        const bool holds = ReadReal(value, &x) && !IsRealZero(&x);
        ReleaseObject(value);
        if (!holds)
            return StaticZero();
        teller.SetPhase(kChainRight);
        // The next link joins the left link's second operand to this call's right one, under this
        // call's record. For 1 < X ≤ 5 it is X ≤ 5, evaluated once 1 < X has given 1.
        return teller.ClearSlot(NewCallNode2(desc, CallArgs(left)[1], in[1]));
    }
    case kChainRight: return TakeValue(teller);
    default: {
        TVexaObj *value = TakeValue(teller);
        // value is released only after Order has run, because a symbolic answer is built from it.
        TVexaObj *answer = Order(desc, relation, value, in[1]);
        ReleaseObject(value);
        return answer;
    }
    }
}

} // namespace

int CompareObjects(const TVexaObj *a, const TVexaObj *b) { return CompareValues(a, b, false); }

TVexaObj *EqualHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    // There is no symbolic form of ==, so an expression on either side is an error, where
    // EquationHandler builds a node.
    if (IsObjectOfType(in[0], ObjCall) || IsObjectOfType(in[1], ObjCall))
        return ErrorObject(ErrBadArgumentType);
    return EqualityAnswer(CompareObjects(in[0], in[1]));
}

TVexaObj *EquationHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    if (IsObjectOfType(in[0], ObjCall) || IsObjectOfType(in[1], ObjCall))
        return NewCallNode2(desc, in[0], in[1]);
    return EqualityAnswer(CompareObjects(in[0], in[1]));
}

TVexaObj *NotEqualHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *a = in[0], *b = in[1];
    TBcdReal x, y;
    switch (TypePair(a, b)) {
    case Pair(ObjReal, ObjReal):
    case Pair(ObjInteger, ObjReal):
    case Pair(ObjReal, ObjInteger):
        ReadReal(a, &x);
        ReadReal(b, &y);
        return Truth(NotEqualReal(&x, &y));
    case Pair(ObjInteger, ObjInteger): return IntegerTruth(CompareIntegerValue(a) != CompareIntegerValue(b), a);
    case Pair(ObjString, ObjString): return Truth(CodeUnitOrder(a, b) != 0);
    case Pair(ObjComplex, ObjReal):
    case Pair(ObjComplex, ObjInteger):
    case Pair(ObjReal, ObjComplex):
    case Pair(ObjInteger, ObjComplex):
    case Pair(ObjComplex, ObjComplex):
        return Truth(!EqualAsComplex(a, b));
    case Pair(ObjMatrix, ObjMatrix): return Truth(!EqualMatrices(MatrixOf(a), MatrixOf(b)));
    case Pair(ObjUnit, ObjUnit): {
        const int order = CompareUnitValues(a, b);
        if (order > 0)
            return StatusObject(static_cast<TErrorCode>(order));
        // -1 is the code for equal units, so both -2 and 0 answer 1.
        return Truth(order != -1);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *LessHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return OrderHandler(desc, args, argc, TRelation::Less);
}

TVexaObj *LessEqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return OrderHandler(desc, args, argc, TRelation::LessEqual);
}

TVexaObj *GreaterHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return OrderHandler(desc, args, argc, TRelation::Greater);
}

TVexaObj *GreaterEqualHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return OrderHandler(desc, args, argc, TRelation::GreaterEqual);
}
