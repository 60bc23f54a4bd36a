#include "Tamsk/apps/quadex/quadex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/quadex/quadex_functions.h"
#include "Tamsk/apps/quadex/quadex_state.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/system/app_table.h"

#include <iterator>

using namespace quadexapp;

namespace {

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler)
{
    return {name, handler, nullptr, 3, 3, 0x7, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"SOLVE", SolveQuadratic),
    Function(u"DELTA", Discriminant),
};

TAppViewEntry g_views[6];
appframe::TExplorerAppGroups g_groups;

} // namespace

void InstallQuadExpApp()
{
    appframe::InstallExplorerApp({.app = AppQuadraticExplorer,
                                  .views = g_views,
                                  .enterPlot = EnterPlotView,
                                  .leavePlot = LeavePlotView,
                                  .plotName = 0,
                                  .plotHelp = 409,
                                  .setupName = 0,
                                  .modesGroup = true,
                                  .functions = kFunctions,
                                  .functionCount = std::size(kFunctions),
                                  .readChunk = ReadStateChunk,
                                  .writeChunk = WriteStateChunk,
                                  .defaultState = DefaultState()},
                                 g_groups);
}
