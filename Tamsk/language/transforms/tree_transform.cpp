/*
 * Expands definitions inside an object tree by recursive descent. Transform applies the callback
 * and the depth limit, then hands containers to TransformList, TransformUnit or TransformCall.
 * TransformCall does the arguments first, then tries the name as an app definition, a user
 * function or a variable to recall, and an expanded definition goes back through Transform with
 * its name on the shared name stack. Results travel upwards without a hold of their own, so each
 * step holds its result before it releases anything the result may be part of.
 */
#include "Tamsk/language/transforms/tree_transform.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/language/objects/unit_values.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr int kNameStackStep = 16;
constexpr char16_t kTheta = u'θ';

void FreeIfDynamic(const TBuiltinDesc *desc)
{
    // Only a descriptor carrying the BuiltinDynamic flag is freed here; null is accepted.
    if (desc && (desc->flags & BuiltinDynamic))
        FreeDescriptor(desc);
}

// A call of the home variable of that letter, as the formal variable of an
// app's definition.
TVexaObj *HomeVariableNode(char16_t letter)
{
    const char16_t name[2] = {letter, 0};
    return NewCallNode(FindBuiltinByName(name, 0), nullptr, 0);
}

// The definition behind a descriptor: its handler called with no argument.
// Held by the caller (one reference) unless it is an error.
TVexaObj *Definition(const TBuiltinDesc *desc)
{
    TVexaObj *none[1] = {nullptr};
    TVexaObj *definition = CallBuiltin(desc, none, 0);
    if (!definition)
        return ErrorObject(ErrInvalidInput);
    HoldObject(definition);
    return definition;
}

TVexaObj *Transform(TVexaObj *object, int depth, const TTransformParams &params);

// Expands definition (held by the caller) with name on the stack.
TVexaObj *ExpandUnder(TVexaObj *definition, const TVexaObj *name, int depth, const TTransformParams &params)
{
    TVexaObj *id = NewIdentifier(IdentifierName(name), IdentifierNameLength(name), 0);
    // The stack takes its own reference in Push, so on failure the identifier is still to be
    // released here.
    if (IsErrorObject(id) || !params.names->Push(id)) {
        ReleaseObject(id);
        return ErrorObject(ErrInsufficientMemory);
    }
    TVexaObj *result = Transform(definition, depth, params);
    // The result is held while the name comes off the stack, and unheld at the end so that the
    // caller gets it without an extra reference.
    HoldObject(result);
    ReleaseObjectRef(params.names->Pop());
    UnholdObject(result);
    return result;
}

// ExpandUnder, the caller's hold on definition then given up.
TVexaObj *ExpandReleasing(TVexaObj *definition, const TVexaObj *name, int depth, const TTransformParams &params)
{
    TVexaObj *result = ExpandUnder(definition, name, depth, params);
    // When nothing in the definition changes, the result is the definition itself; without this
    // hold the next line could free what is returned.
    HoldObject(result);
    ReleaseObjectRef(definition);
    UnholdObject(result);
    return result;
}

// The tree with pattern replaced by value, held once; the caller's hold on
// tree is given up.
TVexaObj *SubstituteReleasing(TVexaObj *tree, TVexaObj *pattern, TVexaObj *value, bool elementWise)
{
    TVexaObj *substituted = SubstituteObject(tree, pattern, value, elementWise);
    // The hold comes before the release because the substituted tree may share parts with the old
    // one. It stays on for the caller.
    HoldObject(substituted);
    ReleaseObjectRef(tree);
    return substituted;
}

// The app function (F1, R1, U1, V1, X1, Y1 ...) or app expression (E1 ...)
// that node calls, expanded; null when the name is no such call.
TVexaObj *ExpandAppName(const TVexaObj *node, const TVexaObj *name, int depth, const TTransformParams &params)
{
    // Only a letter followed by one digit, without a qualifier, can be such a name.
    if (IdentifierNameLength(name) != 2 || QualifierLength(name) != 0)
        return nullptr;
    const char16_t *text = IdentifierName(name);
    const char16_t letter = text[0];
    if (text[1] < u'0' || text[1] > u'9')
        return nullptr;
    const int argc = CallArgCount(node);
    const bool expression = letter == u'E' && argc == 0;
    // V takes two arguments and the other function letters one, so V1(2,3) and F1(2) go on while
    // F1(2,3) is turned away. E is accepted only without arguments.
    const int wanted = letter == u'V' ? 2 : 1;
    if (!expression && (std::u16string_view(u"FRUVXY").find(letter) == std::u16string_view::npos || argc != wanted))
        return nullptr;
    const TBuiltinDesc *desc = nullptr;
    if (!ResolveName(nullptr, name, &desc, false, true))
        return nullptr;
    // Definition calls the descriptor with no argument, so zero must be allowed even for a
    // function; F1 needs a minimum of 0 and a maximum of 1.
    const bool fits = expression ? desc->minArgs == 0 : desc->minArgs == 0 && desc->maxArgs == wanted;
    if (!fits) {
        FreeIfDynamic(desc);
        return nullptr;
    }
    // The definition is held by now, so the descriptor can go before the substitution starts.
    TVexaObj *definition = Definition(desc);
    FreeIfDynamic(desc);
    if (IsErrorObject(definition))
        return definition;
    if (!expression) {
        // The app's formal variable becomes the argument.
        TVexaObj *formal;
        TVexaObj *actual;
        // Both variables are put in by one substitution over paired lists. In two passes V1(Y,X)
        // would go wrong: replacing X by Y first would make the second pass replace that new Y as
        // well.
        if (letter == u'V') {
            formal = NewList2(HomeVariableNode(u'X'), HomeVariableNode(u'Y'));
            actual = NewList2(CallArgs(node)[0], CallArgs(node)[1]);
        } else {
            // F1(3) puts 3 in place of X, R1(3) in place of θ, U1(3) in place of N, and both X1(3)
            // and Y1(3) in place of T.
            const char16_t variable = letter == u'F' ? u'X' : letter == u'R' ? kTheta : letter == u'U' ? u'N' : u'T';
            formal = HomeVariableNode(variable);
            actual = CallArgs(node)[0];
        }
        HoldObject(formal);
        HoldObject(actual);
        definition = SubstituteReleasing(definition, formal, actual, true);
        ReleaseObjectRef(formal);
        ReleaseObjectRef(actual);
        if (IsErrorObject(definition))
            return definition;
    }
    return ExpandReleasing(definition, name, depth, params);
}

// The user variable of that name holding a function of argc parameters
// whose body is one statement, or null.
TVexaObj *UserFunctionNamed(const char16_t *name, int argc)
{
    const TEvalServices &services = EvalServices();
    if (!services.userVarCount || !services.userVarName || !services.userVarSlot)
        return nullptr;
    // The first variable of that name decides: if it holds no fitting function the search ends
    // with null, and later entries are not tried.
    for (int i = 0, n = services.userVarCount(); i < n; ++i) {
        const char16_t *varName = services.userVarName(i);
        if (!varName || std::u16string_view(varName) != name)
            continue;
        TVexaObj **slot = services.userVarSlot(i);
        TVexaObj *function = slot ? *slot : nullptr;
        if (!IsObjectOfType(function, ObjUserFunction) || UserFunctionParamCount(function) != argc)
            return nullptr;
        TVexaObj *body = As<TUserFunctionObj>(function)->body;
        return IsObjectOfType(body, ObjProgram) && ListCount(body) == 1 ? function : nullptr;
    }
    return nullptr;
}

// The statement of a user function with each parameter replaced by the
// corresponding argument; one reference held for the caller.
TVexaObj *Instantiate(TVexaObj *function, TVexaObj *const *args)
{
    TVexaObj *statement = ListItems(As<TUserFunctionObj>(function)->body)[0];
    HoldObject(statement);
    // The hold moves along with the statement: SubstituteReleasing gives up the old one and
    // returns the new one held, so one reference is left at the end however many parameters there
    // are. Parameter p is text p + 1 of the function.
    for (int p = 0; p < UserFunctionParamCount(function); ++p) {
        const char16_t *param = UserFunctionText(function, p + 1);
        TVexaObj *id = NewIdentifier(param, -1, CurrentQualifierMark());
        TVexaObj *variable = NewFunctionNode(id, nullptr, 0);
        // No node was made to take over the identifier, so it is released separately, together
        // with the statement reached so far.
        if (IsErrorObject(variable)) {
            ReleaseObject(id);
            ReleaseObjectRef(statement);
            return variable;
        }
        HoldObject(variable);
        statement = SubstituteReleasing(statement, variable, args[p], false);
        ReleaseObjectRef(variable);
        if (IsErrorObject(statement))
            return statement;
    }
    return statement;
}

TVexaObj *ExpandUserFunction(const TVexaObj *node, const TVexaObj *name, int depth, const TTransformParams &params)
{
    if (QualifierLength(name) != 0)
        return nullptr;
    TVexaObj *function = UserFunctionNamed(IdentifierName(name), CallArgCount(node));
    if (!function)
        return nullptr;
    // The instantiated statement arrives held; ExpandReleasing gives that hold up after expanding
    // it.
    TVexaObj *statement = Instantiate(function, CallArgs(node));
    if (IsErrorObject(statement))
        return statement;
    return ExpandReleasing(statement, name, depth, params);
}

// A call node: its arguments transformed (the node copied once when one
// changes), then the call itself expanded when it names a definition.
TVexaObj *TransformCall(TVexaObj *object, int depth, const TTransformParams &params)
{
    const TCallObj *call = As<TCallObj>(object);
    const int n = CallArgCount(object);
    TVexaObj *const *original = CallArgs(object);
    // The new arguments, made only once one changes (each changed one held).
    std::vector<TVexaObj *> args;
    // Only entries that differ from the original were held, so only those are dropped; the rest
    // still belong to the original call.
    const auto dropChanged = [&] {
        for (std::size_t k = 0; k < args.size(); ++k)
            if (args[k] != original[k])
                DropObjectRef(args[k]);
    };
    for (int i = 0; i < n; ++i) {
        // Bit i of evalMask stands for argument i, and a clear bit leaves that argument as it is.
        // With a mask of 2, argument 0 is skipped and argument 1 transformed. Arguments from index
        // 16 on have no bit tested and are transformed.
        if ((params.flags & TransformSkipUnevaluated) && call->desc && i < 16 && !(call->desc->evalMask & (1u << i)))
            continue;
        if (!original[i])
            continue;
        TVexaObj *result = Transform(original[i], depth, params);
        if (result == original[i])
            continue;
        // An error object that was already an argument has passed as unchanged above; this one is
        // new and ends the transform.
        if (IsErrorObject(result)) {
            dropChanged();
            return result;
        }
        // The first change copies all the original pointers, so arguments already passed over keep
        // their places.
        if (args.empty())
            args.assign(original, original + n);
        HoldObject(result);
        args[static_cast<std::size_t>(i)] = result;
    }
    TVexaObj *node = object;
    if (!args.empty()) {
        node = CopyCallNode(object, args.data());
        // The holds on the changed arguments end here whether or not the copy could be made.
        dropChanged();
        if (IsErrorObject(node))
            return node;
    }
    // A fresh copy has no other holder, so it is held through the expansion below, which reads its
    // arguments and its leading name.
    HoldObject(node);
    TVexaObj *expanded = nullptr;
    const TCallObj *current = As<TCallObj>(node);
    // A name already on the stack stays a plain call. If F1 is defined as F1(X)+1, then F1(3)
    // becomes F1(3)+1: the inner F1 is met while F1 is on the stack and is not opened again.
    if (!current->desc && IsObjectOfType(current->leading, ObjIdentifier) &&
        !params.names->Contains(IdentifierName(current->leading))) {
        expanded = ExpandAppName(node, current->leading, depth, params);
        if (!expanded)
            expanded = ExpandUserFunction(node, current->leading, depth, params);
    } else if ((params.flags & TransformRecallVariables) && current->desc && !current->leading &&
               current->desc->store && current->desc->minArgs == 0 && !params.names->Contains(current->desc->name)) {
        // A variable named alone is its value; indexed by numbers (an element
        // of a list or a matrix) it is that element. Any other index stays
        // for whoever evaluates the call.
        const int count = CallArgCount(node);
        TVexaObj *const *args = CallArgs(node);
        const bool numbers = std::all_of(args, args + count, [](const TVexaObj *arg) {
            return IsObjectOfType(arg, ObjReal) || IsObjectOfType(arg, ObjInteger);
        });
        // The trailing null gives the handler a valid argument array even when there is no index
        // at all.
        std::vector<TVexaObj *> index(args, args + count);
        index.push_back(nullptr);
        if (count == 0 || numbers)
            expanded = CallBuiltin(current->desc, index.data(), count);
    }
    // No expansion applied, or the recall gave null: the call stands, perhaps with new arguments.
    if (!expanded) {
        UnholdObject(node);
        return node;
    }
    // The expansion may contain parts of node, so it is held before node is dropped.
    HoldObject(expanded);
    DropObjectRef(node);
    UnholdObject(expanded);
    return expanded;
}

TVexaObj *TransformList(TVexaObj *object, int depth, const TTransformParams &params)
{
    const int n = ListCount(object);
    TVexaObj *copy = nullptr;
    for (int i = 0; i < n; ++i) {
        TVexaObj *item = ListItems(object)[i];
        TVexaObj *result = Transform(item, depth, params);
        // A new error drops the partial copy and is passed up; an error object already in the list
        // is an ordinary unchanged item.
        if (IsErrorObject(result) && result != item) {
            ReleaseObjectRef(copy);
            return result;
        }
        if (result == item)
            continue;
        // The copy starts with all the old items, so only changed positions need writing. In a
        // list of three where only the second changes, the copy is made at index 1 and one item is
        // replaced.
        if (!copy) {
            copy = CopyListLike(object, ListItems(object));
            if (IsErrorObject(copy)) {
                ReleaseObject(result);
                return copy;
            }
            HoldObject(copy);
        }
        ListReplaceItem(copy, i, result);
    }
    if (!copy)
        return object;
    UnholdObject(copy);
    return copy;
}

TVexaObj *TransformUnit(TVexaObj *object, int depth, const TTransformParams &params)
{
    TVexaObj *value = As<TUnitObj>(object)->value;
    TVexaObj *result = Transform(value, depth, params);
    if (result == value || IsErrorObject(result))
        return result == value ? object : result;
    // The unit's text and items are carried over unchanged; only the value is new. If the unit
    // cannot be made, nothing has taken over that value and it is released here.
    TVexaObj *unit = NewUnitObject(UnitObjectText(object), UnitObjectTextLength(object), UnitItems(object),
                                   UnitItemBytes(object), result);
    if (IsErrorObject(unit))
        ReleaseObject(result);
    return unit;
}

TVexaObj *Transform(TVexaObj *object, int depth, const TTransformParams &params)
{
    if (!object)
        return object;
    // The callback gets the address of the local depth, so it can alter how far this branch goes
    // without affecting its siblings. It is asked before the depth test, hence also about objects
    // at the limit.
    if (params.callback && !params.callback(object, &depth, params.extra))
        return object;
    // Each level uses up one: with depth 2 the top object is opened with 1 left, and its parts
    // come back untouched. Expanded definitions draw on the same count, which bounds chains of
    // different names too.
    if (depth-- <= 1)
        return object;
    switch (ObjectType(object)) {
    case ObjList:
    case ObjProgram: return TransformList(object, depth, params);
    case ObjUnit: return TransformUnit(object, depth, params);
    case ObjCall: return TransformCall(object, depth, params);
    default: return object;
    }
}

} // namespace

TNameStack::~TNameStack()
{
    // Names still on the stack give back the references that Push took.
    for (int i = 0; i < top; ++i)
        ReleaseObjectRef(items[i]);
    std::free(items);
}

bool TNameStack::Push(TVexaObj *identifier)
{
    if (top == capacity) {
        const int grown = capacity + kNameStackStep;
        auto *larger = static_cast<TVexaObj **>(std::realloc(items, sizeof(TVexaObj *) * static_cast<std::size_t>(grown)));
        // A failed realloc leaves the old block valid, so the stack keeps its entries and the
        // destructor can still free them.
        if (!larger)
            return false;
        items = larger;
        capacity = grown;
    }
    RetainObject(identifier);
    items[top++] = identifier;
    return true;
}

TVexaObj *TNameStack::Pop() { return top > 0 ? items[--top] : nullptr; }

bool TNameStack::Contains(const char16_t *name) const
{
    for (int i = top; i-- > 0;)
        if (std::u16string_view(IdentifierName(items[i])) == name)
            return true;
    return false;
}

TVexaObj *TransformTree(TTransformParams *params)
{
    TNameStack local;
    // The work is done on a copy of the parameters, so the caller's structure never ends up
    // pointing at the local stack, which dies on return.
    TTransformParams run = *params;
    if (!run.names)
        run.names = &local;
    return Transform(run.object, run.depth, run);
}

TVexaObj *TransformObject(TVexaObj *object, int depth, TTransformCallback callback, TNameStack *names,
                          std::uint32_t flags, void *extra)
{
    HoldObject(object);
    TTransformParams params{object, depth, callback, names, flags, extra};
    TVexaObj *result = TransformTree(&params);
    // The result may be the object itself or share parts with it, so it is held before the
    // reference on the object is given up.
    HoldObject(result);
    DropObjectRef(object);
    UnholdObject(result);
    return result;
}
