/*
 * Builds an explorer app's class record from its table and hooks, then installs it. The views and
 * the variable and function groups live in the caller's block, and the class record points into
 * that block.
 */
#include "Tamsk/apps/explorer_app.h"

#include "Tamsk/apps/app_frame.h"

namespace appframe {

namespace {

constexpr std::uint32_t kViewCount = 6;
constexpr int kPlotView = 1, kExplorerSetupView = 3;

} // namespace

void InstallExplorerApp(const TExplorerAppTable &table, const TExplorerHooks &hooks, TExplorerAppBlock &block)
{
    TAppViewEntry *views = block.views;
    // Must run before the lines below, which overwrite single entries of the views it sets up; a
    // zero name or help id keeps the entry as it stands.
    TAppClass c = AppClassFromTable(table.app, views, kViewCount);
    views[kPlotView].enter = hooks.enterPlot;
    views[kPlotView].leave = hooks.leavePlot;
    if (table.plotName)
        views[kPlotView].nameId = table.plotName;
    if (table.plotHelp)
        views[kPlotView].helpId = table.plotHelp;
    UseSymbSetupView(views[kExplorerSetupView]);
    if (table.setupName)
        views[kExplorerSetupView].nameId = table.setupName;
    c.start = StartOnView<kPlotView>;
    c.exit = ExitQuietly;
    c.readChunk = hooks.readChunk;
    c.writeChunk = hooks.writeChunk;
    if (table.modesGroup) {
        block.variables[0] = AppModesGroup();
        c.varGroupCount = 1;
        c.varGroups = block.variables;
    }
    // Without a function table the class has a count of 0 and a null pointer.
    c.functionGroupCount = 0;
    c.functionGroups = nullptr;
    if (table.functions) {
        block.functions = {AppGroupFunctions, table.functionCount, table.functions, 0};
        c.functionGroupCount = 1;
        c.functionGroups = &block.functions;
    }
    c.releaseState = nullptr;
    InstallAppClass(table.app, c, hooks.defaultState);
}

} // namespace appframe
