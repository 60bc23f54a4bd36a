#include "Tamsk/apps/function/function_vars.h"

#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/plot/definition_value.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"

namespace functionapp {

namespace {

CApp *OwnerApp(const TBuiltinDesc *desc)
{
    if (desc && desc->owner)
        return reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
    return FunctionApp();
}

int Row(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

} // namespace

TVexaObj *SetCheckedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    if (!PassesSetupTest(x, static_cast<int>((desc->parameter >> 8) & 0xF)))
        return ErrorObject(ErrOutOfBounds);
    CApp *app = OwnerApp(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    WriteStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), app->Class().stateSize,
                   static_cast<int>(desc->parameter & 0xFF), x);
    return value;
}

TVexaObj *GetFunctionVar(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    if (!app || row < 0 || row >= CurveCount)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *object = HeapOf(app->GetData()).definitions[row].GetObject();
    if (argc == 0) {
        if (!object)
            return NewStringFromText(u"", 0, false);
        // The slot keeps its reference: whoever stores the answer holds it.
        return object;
    }
    if (argc != 1)
        return ErrorObject(ErrInvalidInput);
    if (IsErrorObject(args[0]))
        return args[0];
    if (!object)
        return ErrorObject(ErrNoDefinition);
    TBcdReal x{};
    if (!GetRealValue(args[0], &x))
        return ErrorObject(ErrBadArgumentType);
    return DefinitionValueAt(&HeapOf(app->GetData()).definitions[row], u"X", object, x);
}

TVexaObj *SetFunctionVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    if (!app || !value || row < 0 || row >= CurveCount)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TExprDef &slot = HeapOf(state).definitions[row];
    TObjRef ref(value);
    const int stored = slot.Store(ref);
    if (stored == 2)
        return ref.Take();
    const std::uint32_t word = StateWord(state, OffsetChecked);
    const std::uint32_t bit = 1u << row;
    SetStateWord(state, OffsetChecked, slot.Object() ? (word | bit) : (word & ~bit));
    return value;
}

TVexaObj *GetNumIndepVar(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    return GetNumIndep(LoadRange(static_cast<const std::uint8_t *>(app->GetData())), false);
}

TVexaObj *SetNumIndepVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    if (!app || !value)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TNumViewRange &range = LoadRange(state);
    if (TVexaObj *error = SetNumIndep(range, value, false))
        return error;
    StoreRange(state);
    return value;
}

} // namespace functionapp
