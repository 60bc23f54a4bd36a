#include "Tamsk/apps/quadex/quadex_app.h"

#include "Tamsk/apps/quadex/quadex_functions.h"
#include "Tamsk/apps/quadex/quadex_state.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/home/symb_setup_form.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

#include <iterator>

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

bool Start(CApp *)
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
    return false;
}

void Exit(CApp *) {}

} // namespace

void InstallQuadExpApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppQuadraticExplorer);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < kViewCount; ++v) {
        g_views[v] = c.views[v];
        g_views[v].enter = nullptr;
        g_views[v].leave = nullptr;
    }
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].helpId = 409;
    const TAppViewEntry setup = AppSymbSetupView();
    g_views[3].enter = setup.enter;
    g_views[3].leave = setup.leave;
    g_views[3].getState = setup.getState;
    g_views[3].setState = setup.setState;
    g_views[3].keyHook = setup.keyHook;
    g_variableGroups[0] = AppModesGroup();
    g_functionGroup = {AppGroupFunctions, static_cast<std::uint32_t>(std::size(kFunctions)), kFunctions, 0};
    c.start = Start;
    c.exit = Exit;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = kViewCount;
    c.views = g_views;
    c.varGroupCount = 1;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &g_functionGroup;
    c.releaseState = nullptr;
    InstallAppClass(AppQuadraticExplorer, c, DefaultState());
}
