#include "Tamsk/apps/function/function_vars.h"

#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_state_vars.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_instance.h"

namespace functionapp {

namespace {

CApp *OwnerApp(const TBuiltinDesc *desc) { return graphing::VariableOwner(desc, FunctionApp); }

int Row(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

// The heap range of the owner's block, null without an owner.
TNumViewRange *RangeOf(CApp *app) { return app ? &HeapOf(app->GetData()).range : nullptr; }

} // namespace

TVexaObj *SetCheckedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    return graphing::StoreTestedReal(desc, value, OwnerApp, PassesSetupTest);
}

TVexaObj *GetFunctionVar(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    if (!app || row < 0 || row >= CurveCount)
        return ErrorObject(ErrInvalidInput);
    if (graphing::IsColourSelector(args, argc))
        return graphing::RowColourVar(static_cast<const std::uint8_t *>(app->GetData()), row);
    return graphing::DefinitionVar(HeapOf(app->GetData()).definitions[row], u"X", args, argc);
}

TVexaObj *SetFunctionVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int argc)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    if (!app || !value || row < 0 || row >= CurveCount)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // Fk(COLOR) := colour sets the row's colour, never its definition.
    if (graphing::IsColourSelector(args, argc))
        return graphing::StoreRowColourVar(state, row, value);
    return graphing::StoreRowDefinitionVar(state, HeapOf(state).definitions[row], row, value);
}

TVexaObj *GetNumIndepVar(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    return graphing::RangeListVar(app, OffsetNumStart, RangeOf(app));
}

TVexaObj *SetNumIndepVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    return graphing::StoreRangeListVar(app, value, OffsetNumStart, RangeOf(app));
}

} // namespace functionapp
