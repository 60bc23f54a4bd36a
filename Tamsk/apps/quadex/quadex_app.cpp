#include "Tamsk/apps/quadex/quadex_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/quadex/quadex_functions.h"
#include "Tamsk/apps/quadex/quadex_state.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/system/app_table.h"

using namespace quadexapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler)
{
    return {name, handler, nullptr, 3, 3, 0x7, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"SOLVE", SolveQuadratic),
    Function(u"DELTA", Discriminant),
};

TAppVarGroup g_variableGroups[1];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[kViewCount];

} // namespace

void InstallQuadExpApp()
{
    TAppClass c = appframe::AppClassFromTable(AppQuadraticExplorer, g_views, kViewCount);
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].helpId = 409;
    appframe::UseSymbSetupView(g_views[3]);
    g_variableGroups[0] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = appframe::StartOnView<1>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.varGroupCount = 1;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppQuadraticExplorer, c, DefaultState());
}
