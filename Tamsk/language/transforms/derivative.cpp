/*
 * Differentiates expression trees symbolically. DifferentiateObject answers constants and the
 * variable itself and passes other calls to the derivative rule of their descriptor;
 * DerivUserFunction and DerivAppFunction put a function's definition in place of its call and come
 * back to DifferentiateObject with it. DifferentiateAt adds a target of the form variable = value,
 * storing the value first. Throughout, a new result is held before the trees it may share parts
 * with are dropped, and then unheld, so that it reaches the caller alive without an extra
 * reference.
 */
#include "Tamsk/language/transforms/derivative.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"

#include <string_view>

// With noEvaluation the derivative goes back as the tree that was built; an error also passes
// through untouched. Otherwise the tree is evaluated, and the value is held before the tree is
// dropped, in case it is a part of that tree.
TVexaObj *FinishDerivative(TVexaObj *result, bool noEvaluation)
{
    if (noEvaluation || IsErrorObject(result))
        return result;
    HoldObject(result);
    TVexaObj *value = EvalObject(result);
    HoldObject(value);
    DropObjectRef(result);
    UnholdObject(value);
    return value;
}

TVexaObj *DifferentiateObject(const TVexaObj *expression, const TVexaObj *variable, bool noEvaluation)
{
    if (!expression)
        return ErrorObject(ErrInvalidInput);
    switch (ObjectType(expression)) {
    case ObjReal:
    case ObjInteger:
    case ObjComplex:
    case ObjMatrix: return StaticZero();
    case ObjCall: break;
    default: return ErrorObject(ErrInvalidInput);
    }
    // Stays in scope while a rule runs, since rules such as DerivUserFunction come back here for
    // the expressions they build.
    const TTreeDepth depth;
    if (depth.Exceeded())
        return ErrorObject(ErrInsufficientMemory);
    // Comes before the rule lookup, so the variable itself gives 1 whatever its descriptor holds.
    if (SameVariable(expression, variable))
        return StaticReal(1);
    auto *node = As<TCallObj>(const_cast<TVexaObj *>(expression));
    if (node->desc) {
        const TDerivativeRule rule = node->desc->derivative;
        return rule ? rule(expression, variable, noEvaluation) : ErrorObject(ErrInvalidInput);
    }
    // A call by name: the descriptor that resolution gives is lent to the
    // node for the rule's time only. A program's own names are its.
    const TBuiltinDesc *desc = nullptr;
    if (!ResolveName(ProgramNamesRun(), node->leading, &desc, true, false) || !desc)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *result = ErrorObject(ErrInvalidInput);
    if (desc->derivative) {
        node->desc = desc;
        result = desc->derivative(expression, variable, noEvaluation);
        // DerivAppFunction reads the descriptor from the node, so it stays set during the rule. It
        // is cleared before a dynamic descriptor is freed below, or the node would keep a dangling
        // pointer.
        node->desc = nullptr;
    }
    if (desc->flags & BuiltinDynamic)
        FreeDescriptor(desc);
    return result;
}

// Stores by evaluating an assignment node, so the only answer is whether that evaluation ended in
// an error. DifferentiateAt keeps its own hold on the value, because it stores the same object
// twice and the node is dropped each time.
bool AssignValue(TVexaObj *value, TVexaObj *target)
{
    TVexaObj *store = NewCallNode2(BuiltinAt(RowAssign), target, value);
    if (IsErrorObject(store))
        return false;
    HoldObject(store);
    TVexaObj *result = EvalObject(store);
    const bool ok = !IsErrorObject(result);
    HoldObject(result);
    DropObjectRef(store);
    DropObjectRef(result);
    return ok;
}

// A plain variable goes straight to DifferentiateObject. For X=3 the 3 is stored in X before
// differentiating, so rules that evaluate see it; the former content of X is not put back.
TVexaObj *DifferentiateAt(const TVexaObj *expression, const TVexaObj *target, bool noEvaluation)
{
    if (!IsEquationNode(target))
        return DifferentiateObject(expression, target, noEvaluation);
    TVexaObj *variable = CallArgs(target)[0];
    // Evaluated once, before the first store: with X at 2, a target X=X+1 gives 3, and the second
    // store writes 3 again, not 4.
    TVexaObj *value = EvalObject(CallArgs(target)[1]);
    if (IsErrorObject(value))
        return value;
    HoldObject(value);
    TVexaObj *result = ErrorObject(ErrInvalidInput);
    if (AssignValue(value, variable)) {
        result = DifferentiateObject(expression, variable, noEvaluation);
        // The rules' evaluations may have changed the variable: it ends
        // holding the value it was given.
        HoldObject(result);
        AssignValue(value, variable);
        UnholdObject(result);
    }
    DropObjectRef(value);
    return result;
}

// Differentiates a call by writing out the function's body: if F(A) is A², F(3X) becomes (3X)²,
// which is then differentiated. This needs an unqualified name, as many arguments as parameters
// and a body of exactly one statement.
TVexaObj *DerivUserFunction(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    const TCallObj *call = As<TCallObj>(node);
    if (!IsObjectOfType(call->leading, ObjIdentifier) || QualifierLength(call->leading) != 0)
        return ErrorObject(ErrInvalidInput);
    const TEvalServices &services = EvalServices();
    if (!services.userVarCount || !services.userVarName || !services.userVarSlot)
        return ErrorObject(ErrInvalidInput);
    const std::u16string_view name = IdentifierName(call->leading);
    TVexaObj *function = nullptr;
    for (int i = 0, n = services.userVarCount(); i < n && !function; ++i) {
        const char16_t *varName = services.userVarName(i);
        if (varName && name == varName) {
            TVexaObj **slot = services.userVarSlot(i);
            function = slot ? *slot : nullptr;
            // A matching name without a value ends the search with an error; later entries are not
            // tried.
            if (!function)
                return ErrorObject(ErrInvalidInput);
        }
    }
    if (!IsObjectOfType(function, ObjUserFunction) || UserFunctionParamCount(function) != CallArgCount(node))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *body = As<TUserFunctionObj>(function)->body;
    if (!IsObjectOfType(body, ObjProgram) || ListCount(body) != 1)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *statement = ListItems(body)[0];
    // The statement belongs to the function's body. This extra hold balances the drop in the loop
    // or after it, so the stored function is left intact.
    HoldObject(statement);
    for (int p = 0; p < UserFunctionParamCount(function); ++p) {
        // Parameter p is text p + 1 of the function.
        TVexaObj *id = NewIdentifier(UserFunctionText(function, p + 1), -1, CurrentQualifierMark());
        TVexaObj *parameter = NewFunctionNode(id, nullptr, 0);
        if (IsErrorObject(parameter)) {
            // The node was not made, so the identifier has no owner and is released here.
            ReleaseObject(id);
            DropObjectRef(statement);
            return parameter;
        }
        HoldObject(parameter);
        TVexaObj *next = SubstituteObject(statement, parameter, CallArgs(node)[p], false);
        // Held before the old statement goes, since the new tree may share parts with it.
        HoldObject(next);
        DropObjectRef(parameter);
        DropObjectRef(statement);
        statement = next;
        if (IsErrorObject(statement))
            return statement;
    }
    TVexaObj *result = DifferentiateObject(statement, variable, noEvaluation);
    HoldObject(result);
    DropObjectRef(statement);
    UnholdObject(result);
    return result;
}

namespace {

// The app definitions being differentiated, outermost first. A definition
// that reaches itself (a sequence defined by its earlier terms, F1 through
// F2 back to F1) is refused instead of being expanded again; definitions
// nested deeper than this many are refused as too deep to walk.
constexpr int kMostNestedDefinitions = 64;
const TVexaObj *g_definitions[kMostNestedDefinitions];
int g_definitionCount = 0;

// Compares addresses, not contents: a definition is recognised only when the same object comes
// round again.
bool BeingDifferentiated(const TVexaObj *definition)
{
    for (int i = 0; i < g_definitionCount; ++i)
        if (g_definitions[i] == definition)
            return true;
    return false;
}

// Marks a definition as being differentiated for its lifetime.
class TDifferentiating {
public:
    // Does not check the bound itself, so the count must be below kMostNestedDefinitions
    // beforehand. The destructor removes the last entry, which is right only while these objects
    // end in reverse order of creation.
    explicit TDifferentiating(const TVexaObj *definition) { g_definitions[g_definitionCount++] = definition; }
    ~TDifferentiating() { --g_definitionCount; }
    TDifferentiating(const TDifferentiating &) = delete;
    TDifferentiating &operator=(const TDifferentiating &) = delete;
};

// The formal variable of an app's definitions, told by the first letter of
// the function's name: θ for R, N for U, T for X and Y, else X.
const char16_t *FormalVariableName(char16_t letter)
{
    switch (letter) {
    case u'R': return u"θ";
    case u'U': return u"N";
    case u'X':
    case u'Y': return u"T";
    default: return u"X";
    }
}

} // namespace

// Without an argument the definition is differentiated as it stands. With one, the formal variable
// is replaced first: for a definition X² and the argument 3X, (3X)² is differentiated. The caller
// keeps the definition held throughout.
TVexaObj *DifferentiateDefinition(TVexaObj *definition, const char16_t *formalName, TVexaObj *argument,
                                  const TVexaObj *variable, bool noEvaluation)
{
    if (BeingDifferentiated(definition))
        return ErrorObject(ErrCircularReference);
    if (g_definitionCount >= kMostNestedDefinitions)
        return ErrorObject(ErrInsufficientMemory);
    // Lasts until the return, so it also covers the walk through the substituted tree, where a
    // reference back to this definition would turn up.
    const TDifferentiating differentiating(definition);
    if (!argument)
        return DifferentiateObject(definition, variable, noEvaluation);
    TVexaObj *formal = NewCallNode(FindBuiltinByName(formalName, 0), nullptr, 0);
    if (IsErrorObject(formal))
        return formal;
    HoldObject(formal);
    TVexaObj *substituted = SubstituteObject(definition, formal, argument, false);
    HoldObject(substituted);
    DropObjectRef(formal);
    TVexaObj *result =
        IsErrorObject(substituted) ? substituted : DifferentiateObject(substituted, variable, noEvaluation);
    // After a failed substitution result and substituted are the same object, now held twice; the
    // drop and the unhold take back one each.
    HoldObject(result);
    DropObjectRef(substituted);
    UnholdObject(result);
    return result;
}

TVexaObj *DerivAppFunction(const TVexaObj *node, const TVexaObj *variable, bool noEvaluation)
{
    const TBuiltinDesc *desc = As<TCallObj>(node)->desc;
    const int count = CallArgCount(node);
    if (count > 1 || !desc || !desc->name)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *none[1] = {nullptr};
    // Called without arguments to obtain the definition itself; the call's own argument is
    // substituted later. A null answer becomes an invalid input error.
    TVexaObj *definition = CallBuiltin(desc, none, 0);
    if (!definition || IsErrorObject(definition))
        return definition ? definition : ErrorObject(ErrInvalidInput);
    HoldObject(definition);
    TVexaObj *argument = count == 1 ? CallArgs(node)[0] : nullptr;
    TVexaObj *result =
        DifferentiateDefinition(definition, FormalVariableName(desc->name[0]), argument, variable, noEvaluation);
    HoldObject(result);
    DropObjectRef(definition);
    UnholdObject(result);
    return result;
}
