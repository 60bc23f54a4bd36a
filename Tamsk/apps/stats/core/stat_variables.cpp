/*
 * Converts between language objects and the state of the statistics apps: arguments become
 * analysis indexes, written values become slot expressions, column items or colour bytes, and
 * columns and colours are read back as new objects. Reads answer a value or an error object, while
 * the column and colour stores answer null for success. A side is set in two steps: StatSideObject
 * picks the object and StoreStatSide puts it in the slot. Expressions made for a definition carry
 * no reference of their own, so each temporary they may share nodes with is released under a hold.
 */
#include "Tamsk/apps/stats/core/stat_variables.h"

#include "Tamsk/apps/app_function_values.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"

#include <string_view>
#include <vector>

CApp *StatAppOf(const TBuiltinDesc *desc, int appNumber, const char16_t *appName)
{
    return appframe::OwnerApp(desc, appNumber, appName);
}

int StatAnalysisOfArgument(const TVexaObj *arg, char16_t letter)
{
    std::u16string_view name;
    if (IsObjectOfType(arg, ObjIdentifier)) {
        name = std::u16string_view(IdentifierName(arg), static_cast<std::size_t>(IdentifierNameLength(arg)));
    } else if (IsObjectOfType(arg, ObjCall)) {
        const auto *call = As<TCallObj>(arg);
        // A call led by an identifier is judged by that identifier alone, whatever its arguments.
        // Without one, the descriptor's name counts, and only when the call has no arguments.
        if (call->leading && IsObjectOfType(call->leading, ObjIdentifier))
            return StatAnalysisOfArgument(call->leading, letter);
        if (!call->desc || !call->desc->name || CallArgCount(arg) != 0)
            return -1;
        name = call->desc->name;
    } else {
        return -1;
    }
    // With letter H, "H3" gives 2, while "H0", "H6" and "H12" give -1.
    if (name.size() == 2 && name[0] == letter && name[1] >= u'1' && name[1] <= u'5')
        return name[1] - u'1';
    return -1;
}

bool IsStatColourSelector(const TVexaObj *arg)
{
    if (!IsObjectOfType(arg, ObjCall))
        return false;
    const auto *call = As<TCallObj>(arg);
    // The name is tested for null first because a string_view cannot be built from a null pointer.
    // The match is exact, so "color" is not the selector.
    return call->desc && call->desc->name && std::u16string_view(call->desc->name) == u"COLOR";
}

int StatAnalysisOfNumber(TVexaObj **args, int argc, int analysisCount)
{
    std::int32_t n = 0;
    if (argc < 1 || !GetIntValue(args[0], &n, false))
        return -1;
    // Numbers count from 1 and 0 stands for the tenth analysis: with five analyses, 5 gives 4, and
    // 0 gives index 9, which is refused. Negative n needs its own test, since its index would pass
    // the upper bound.
    const int index = n == 0 ? 9 : n - 1;
    return n < 0 || index >= analysisCount ? -1 : index;
}

TVexaObj *StatSideObject(TVexaObj *value)
{
    // The same pointer comes back for a call node, and StoreStatSide relies on that identity to
    // tell the caller's object from a newly made real.
    if (IsObjectOfType(value, ObjCall))
        return value;
    TBcdReal v{};
    if (!GetRealValue(value, &v))
        return ErrorObject(ErrInvalidInput);
    return NewRealObject(&v, 0, true);
}

void StoreStatSide(TExprDef &slot, TVexaObj *stored, TVexaObj *value)
{
    // Equal pointers mean the caller's own call node, which goes in through SetObject. A different
    // pointer is the real made by StatSideObject, which nobody else owns, so it takes the
    // TrySetObject path.
    slot.Clear();
    if (stored == value)
        slot.SetObject(stored);
    else
        slot.TrySetObject(stored);
}

namespace {

// The one parameter of a user function value, or null when the value is no
// such function.
const TVexaObj *UserFunctionParameter(const TVexaObj *value)
{
    // The three arguments are parameter, defaults and body; the exact count lets
    // StatDefinitionOfValue index the body without a further test.
    if (!IsObjectOfType(value, ObjCall) || CallArgCount(value) != 3)
        return nullptr;
    const TVexaObj *name = As<TCallObj>(value)->leading;
    if (!IsObjectOfType(name, ObjIdentifier) || QualifierLength(name) != 0 ||
        std::u16string_view(IdentifierName(name), static_cast<std::size_t>(IdentifierNameLength(name))) != u"program")
        return nullptr;
    const TVexaObj *parameter = CallArgs(value)[0];
    // The parameter may come bare or in a list. A list is unwrapped only when it has one item, so
    // functions of two parameters are left alone.
    if (IsObjectOfType(parameter, ObjList))
        parameter = ListCount(parameter) == 1 ? ListItems(parameter)[0] : nullptr;
    return IsObjectOfType(parameter, ObjCall) && CallArgCount(parameter) == 0 ? parameter : nullptr;
}

// The body with the parameter replaced by the app's variable; no
// reference of its own.
TVexaObj *BodyInAppVariable(TVexaObj *body, const TVexaObj *parameter, const CApp *app)
{
    // The variable by name: the app's variable slot holds its value.
    TObjRef variable;
    variable.FromText(AppIndependentVarName(app));
    // The whole body may be the parameter: the answer is then the variable,
    // which must outlive this handle.
    TVexaObj *expression = SubstituteObject(body, parameter, variable.Get(), false);
    // The hold carries the expression over the release of the variable; taking the hold back
    // afterwards leaves the result without a reference of its own, as callers expect.
    HoldObject(expression);
    variable.Release();
    UnholdObject(expression);
    return expression;
}

// A function defined in Home (through the Define form) of one parameter
// whose body is one statement: that statement in the app's variable, as
// the language expands such a function in place. Any other value is
// answered as it is.
TVexaObj *HomeFunctionDefinition(TVexaObj *value, const CApp *app)
{
    if (!IsObjectOfType(value, ObjUserFunction) || UserFunctionParamCount(value) != 1)
        return value;
    TVexaObj *body = As<TUserFunctionObj>(value)->body;
    if (!IsObjectOfType(body, ObjProgram) || ListCount(body) != 1)
        return value;
    // In the body the parameter is a call of its name without arguments.
    TVexaObj *id = NewIdentifier(UserFunctionText(value, 1), -1, CurrentQualifierMark());
    if (!id)
        return value;
    TVexaObj *parameter = IsErrorObject(id) ? id : NewFunctionNode(id, nullptr, 0);
    // Two failures meet here. If the identifier itself was the error, it is the answer; if only
    // the call node failed, the identifier is still owned here and must be released before the
    // node's error is returned.
    if (IsErrorObject(parameter)) {
        if (parameter != id)
            ReleaseObject(id);
        return parameter;
    }
    // The parameter is held while the substitution compares against it. The expression is then
    // held in turn while the parameter goes, so nodes the two might share survive.
    HoldObject(parameter);
    TVexaObj *expression = BodyInAppVariable(ListItems(body)[0], parameter, app);
    HoldObject(expression);
    ReleaseObjectRef(parameter);
    UnholdObject(expression);
    return expression;
}

} // namespace

TVexaObj *StatDefinitionOfValue(TVexaObj *value, const CApp *app)
{
    // Home functions are a separate object type and never reach the test for a "program" call
    // below.
    if (IsObjectOfType(value, ObjUserFunction))
        return HomeFunctionDefinition(value, app);
    const TVexaObj *parameter = UserFunctionParameter(value);
    if (!parameter)
        return value;
    return BodyInAppVariable(CallArgs(value)[2], parameter, app);
}

TVexaObj *StatColumnValue(const TStatColumn &column, TVexaObj **args, int argc)
{
    if (argc >= 1) {
        TBcdReal index{};
        // Tested before the integer conversion so that an index such as 2.5 is refused as a wrong
        // type and not rounded to an item.
        if (!GetRealValue(args[0], &index) || !IsIntegerReal(&index))
            return ErrorObject(ErrBadArgumentType);
        std::int32_t n = 0;
        if (!GetIntValue(args[0], &n, false))
            return ErrorObject(ErrBadArgumentType);
        // The test for n < 1 comes first, which makes the unsigned cast sound. In a column of 3
        // items, 1 to 3 are valid and 3 reads elements[2]; 0 and 4 give ErrInvalidInput.
        if (n < 1 || static_cast<std::uint32_t>(n) > column.count)
            return ErrorObject(ErrInvalidInput);
        return NewRealFromCompact(column.elements[n - 1]);
    }
    TVexaObj *list = NewList(static_cast<int>(column.count));
    if (IsErrorObject(list))
        return list;
    for (std::uint32_t i = 0; i < column.count; ++i) {
        TVexaObj *item = NewRealFromCompact(column.elements[i]);
        // The failed item is the error to return, so the partly filled list is released first.
        if (IsErrorObject(item)) {
            ReleaseObject(list);
            return item;
        }
        ListReplaceItem(list, static_cast<int>(i), item);
    }
    return list;
}

TVexaObj *StoreStatColumn(TStatColumn &column, TVexaObj *value, TVexaObj **args, int n)
{
    TBcdReal v{};
    if (n >= 1) {
        std::int32_t index = 0;
        // Index and value are both read before the column is touched. In a column of 3 items, 0
        // appends a fourth, 2 overwrites elements[1] and 4 is refused, so an indexed write cannot
        // leave a gap.
        if (!GetIntValue(args[0], &index, false) || !GetRealValue(value, &v) || index < 0 ||
            static_cast<std::uint32_t>(index) > column.count)
            return ErrorObject(ErrInvalidInput);
        if (index == 0) {
            if (!AppendStatColumn(column, PackCompactReal(&v)))
                return ErrorObject(ErrInvalidInput);
        } else {
            column.elements[index - 1] = PackCompactReal(&v);
        }
        return nullptr;
    }
    if (!IsObjectOfType(value, ObjList) || ListCount(value) > static_cast<int>(StatColumnMaxItems))
        return ErrorObject(ErrInvalidInput);
    const int count = ListCount(value);
    // All items are converted into a temporary array first: a non-real item halfway through the
    // list then leaves the column as it was.
    std::vector<TCompactReal> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!GetRealValue(ListItems(value)[i], &v))
            return ErrorObject(ErrInvalidInput);
        items[static_cast<std::size_t>(i)] = PackCompactReal(&v);
    }
    if (!AssignStatColumn(column, items.data(), static_cast<std::uint32_t>(count)))
        return ErrorObject(ErrInvalidInput);
    return nullptr;
}

TVexaObj *StatColourValue(const std::uint8_t *rgb)
{
    // Red takes the highest byte: 255, 128, 0 gives 0xFF8000, which reads as 16744448.
    return NewRealFromInt(static_cast<std::int32_t>((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]), false);
}

TVexaObj *StoreStatColour(std::uint8_t *rgb, const TVexaObj *value)
{
    // Converted into a local, so the stored bytes stay unchanged when the value is no colour.
    TRgb colour{};
    if (TVexaObj *error = ObjectToRGB(value, &colour))
        return error;
    rgb[0] = colour.red;
    rgb[1] = colour.green;
    rgb[2] = colour.blue;
    return nullptr;
}
