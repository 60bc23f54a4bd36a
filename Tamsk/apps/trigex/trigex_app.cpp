#include "Tamsk/apps/trigex/trigex_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/trigex/trigex_state.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/system/app_table.h"

using namespace trigexapp;

namespace {

constexpr std::uint32_t kViewCount = 6;

TAppVarGroup g_variableGroups[1];
TAppViewEntry g_views[kViewCount];

} // namespace

void InstallTrigExpApp()
{
    TAppClass c = appframe::AppClassFromTable(AppTrigExplorer, g_views, kViewCount);
    g_views[1].enter = EnterPlotView;
    g_views[1].leave = LeavePlotView;
    g_views[1].helpId = 414;
    appframe::UseSymbSetupView(g_views[3]);
    g_variableGroups[0] = AppModesGroup();
    c.start = appframe::StartOnView<1>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = ReadStateChunk;
    c.writeChunk = WriteStateChunk;
    c.varGroupCount = 1;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 0;
    c.functionGroups = nullptr;
    c.releaseState = nullptr;
    InstallAppClass(AppTrigExplorer, c, DefaultState());
}
