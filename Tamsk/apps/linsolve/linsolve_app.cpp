#include "Tamsk/apps/linsolve/linsolve_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/linsolve/linsolve_functions.h"
#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/system/app_table.h"

using namespace linsolveapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

constexpr TBuiltinDesc Variable(const char16_t *name, TBuiltinHandler read, TStoreHandler store)
{
    return {name, read, store, 0, 2, 0x3, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0};
}

const TBuiltinDesc kNumericVariables[] = {
    Variable(u"LSystem", GetSystemVariable, SetSystemVariable),
    Variable(u"LSolution", GetSolutionVariable, nullptr),
};

constexpr TBuiltinDesc Function(const char16_t *name, std::uint8_t least, std::uint8_t most)
{
    return {name, SolveSystemFunction, nullptr, least, most, 0xFFF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

// The three share one solver: the argument count tells the system's size.
const TBuiltinDesc kFunctions[] = {
    Function(u"Solve2x2", 1, 12),
    Function(u"Solve3x3", 1, 12),
    Function(u"LinSolve", 1, 12),
};

TAppVarGroup g_variableGroups[2];
TAppVarGroup g_functionGroup;
TAppViewEntry g_views[kViewCount];

} // namespace

void InstallLinSolveApp()
{
    TAppClass c = appframe::AppClassFromTable(AppLinearSolver, g_views, kViewCount);
    linsolveapp::InstallViews(g_views);
    g_views[2].helpId = 400;
    appframe::UseSymbSetupView(g_views[3]);
    g_variableGroups[0] = appframe::Group(AppGroupNumeric, kNumericVariables);
    g_variableGroups[1] = AppModesGroup();
    g_functionGroup = appframe::Group(AppGroupFunctions, kFunctions);
    c.start = appframe::StartOnView<2>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppLinearSolver, c, DefaultState());
}
