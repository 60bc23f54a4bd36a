#include "Tamsk/apps/trigex/trigex_app.h"

#include "Tamsk/apps/trigex/trigex_state.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/home/symb_setup_form.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

using namespace trigexapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

TAppVarGroup g_variableGroups[1];
TAppViewEntry g_views[kViewCount];

bool Start(CApp *)
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
    return false;
}

void Exit(CApp *) {}

} // namespace

void InstallTrigExpApp()
{
    const TAppDescriptor *entry = AppTableEntry(AppTrigExplorer);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < kViewCount; ++v) {
        g_views[v] = c.views[v];
        g_views[v].enter = nullptr;
        g_views[v].leave = nullptr;
    }
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].helpId = 414;
    const TAppViewEntry setup = AppSymbSetupView();
    g_views[3].enter = setup.enter;
    g_views[3].leave = setup.leave;
    g_views[3].getState = setup.getState;
    g_views[3].setState = setup.setState;
    g_views[3].keyHook = setup.keyHook;
    g_variableGroups[0] = AppModesGroup();
    c.start = Start;
    c.exit = Exit;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.viewCount = kViewCount;
    c.views = g_views;
    c.varGroupCount = 1;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 0;
    c.functionGroups = nullptr;
    c.releaseState = nullptr;
    InstallAppClass(AppTrigExplorer, c, DefaultState());
}
