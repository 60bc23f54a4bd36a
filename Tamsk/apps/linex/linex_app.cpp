#include "Tamsk/apps/linex/linex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/linex/linex_functions.h"
#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/system/app_table.h"

#include <iterator>

using namespace linexapp;

namespace {

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t count)
{
    return {name, handler, nullptr, count, count, 0xF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0,
            nullptr, nullptr, 0};
}

const TBuiltinDesc kFunctions[] = {
    Function(u"SolveForSlope", SolveForSlope, 4),
    Function(u"SolveForYIntercept", SolveForYIntercept, 3),
};

TAppViewEntry g_views[6];
appframe::TExplorerAppGroups g_groups;

} // namespace

void InstallLinExpApp()
{
    appframe::InstallExplorerApp({.app = AppZodoraRuzarive,
                                  .views = g_views,
                                  .enterPlot = EnterPlotView,
                                  .leavePlot = LeavePlotView,
                                  .plotName = 1349,
                                  .plotHelp = 0,
                                  .setupName = 1351,
                                  .modesGroup = false,
                                  .functions = kFunctions,
                                  .functionCount = std::size(kFunctions),
                                  .readChunk = ReadStateChunk,
                                  .writeChunk = WriteStateChunk,
                                  .defaultState = DefaultState()},
                                 g_groups);
}
