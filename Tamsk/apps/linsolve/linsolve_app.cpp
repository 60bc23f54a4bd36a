#include "Tamsk/apps/linsolve/linsolve_app.h"

#include "Tamsk/apps/linsolve/linsolve_functions.h"
#include "Tamsk/apps/linsolve/linsolve_state.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/home/symb_setup_form.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

#include <iterator>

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

bool Start(CApp *)
{
    if (g_system)
        g_system->ShowAppView(2, nullptr);
    return false;
}

void Exit(CApp *) {}

} // namespace

void InstallLinSolveApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppLinearSolver);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < kViewCount; ++v) {
        g_views[v] = c.views[v];
        g_views[v].enter = nullptr;
        g_views[v].leave = nullptr;
    }
    linsolveapp::InstallViews(g_views);
    g_views[2].helpId = 400;
    const TAppViewEntry setup = AppSymbSetupView();
    g_views[3].enter = setup.enter;
    g_views[3].leave = setup.leave;
    g_views[3].getState = setup.getState;
    g_views[3].setState = setup.setState;
    g_views[3].keyHook = setup.keyHook;
    g_variableGroups[0] = {AppGroupNumeric, static_cast<std::uint32_t>(std::size(kNumericVariables)),
                           kNumericVariables, 0};
    g_variableGroups[1] = AppModesGroup();
    g_functionGroup = {AppGroupFunctions, static_cast<std::uint32_t>(std::size(kFunctions)), kFunctions, 0};
    c.start = Start;
    c.exit = Exit;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = kViewCount;
    c.views = g_views;
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppLinearSolver, c, DefaultState());
}
