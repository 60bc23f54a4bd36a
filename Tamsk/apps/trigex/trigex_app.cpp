#include "Tamsk/apps/trigex/trigex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/trigex/trigex_state.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/system/app_table.h"

using namespace trigexapp;

namespace {

TAppViewEntry g_views[6];
appframe::TExplorerAppGroups g_groups;

} // namespace

void InstallTrigExpApp()
{
    appframe::InstallExplorerApp({.app = AppTrigExplorer,
                                  .views = g_views,
                                  .enterPlot = EnterPlotView,
                                  .leavePlot = LeavePlotView,
                                  .plotName = 0,
                                  .plotHelp = 414,
                                  .setupName = 0,
                                  .modesGroup = true,
                                  .functions = nullptr,
                                  .functionCount = 0,
                                  .readChunk = ReadStateChunk,
                                  .writeChunk = WriteStateChunk,
                                  .defaultState = DefaultState()},
                                 g_groups);
}
