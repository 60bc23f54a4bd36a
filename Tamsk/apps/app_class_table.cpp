/*
 * Builds an app's class from the app table's record and a TAppClassTable, then installs it. The
 * views and variable groups are copied into one static storage slot per app, because the class
 * points at them after the caller's table is gone. Solver apps go through InstallSolverApp, which
 * fills a table for the six-view layout and hands it to InstallClassTable. The descriptor arrays
 * inside the groups are not copied, so they must outlive the class.
 */
#include "Tamsk/apps/app_class_table.h"

#include "Tamsk/apps/app_frame.h"

#include <algorithm>

namespace appframe {

namespace {

constexpr std::uint32_t kMostViews = 12;
constexpr std::size_t kMostVariableGroups = 6;
constexpr std::uint32_t kSetupView = 3;

// What an installed class points at.
struct TAppClassStorage {
    TAppViewEntry views[kMostViews];
    TAppVarGroup variables[kMostVariableGroups];
    TAppVarGroup functions;
};

// Constant-initialized: the firmware installs its apps before main.
constinit TAppClassStorage g_storage[AppCount];

void InstallViewsOf(const TAppViewsTable &table, TAppViewEntry *views)
{
    for (std::uint32_t v = 0; v < table.count; ++v) {
        if (table.names)
            views[v].nameId = table.names[v];
        if (table.helps)
            views[v].helpId = table.helps[v];
    }
    // The setup form goes on after the app's own hooks, so in view 3 its handlers replace any that
    // install put there.
    if (table.install)
        table.install(views);
    if ((table.flags & ViewsSetupForm) && table.count > kSetupView)
        UseSymbSetupView(views[kSetupView]);
}

} // namespace

bool InstallClassTable(const TAppClassTable &table, const void *defaultState)
{
    const std::size_t groups = table.variables.size();
    // One group slot stays free for Modes: five groups of the app's own pass and Modes takes slot
    // 5, while six are refused. The table entry is checked first because AppClassFromTable
    // dereferences it unchecked.
    if (!AppTableEntry(table.app) || table.views.count > kMostViews || groups >= kMostVariableGroups)
        return false;
    TAppClassStorage &storage = g_storage[table.app];
    TAppClass c = AppClassFromTable(table.app, storage.views, table.views.count,
                                    (table.views.flags & ViewsUnhooked) != 0);
    InstallViewsOf(table.views, storage.views);
    std::copy(table.variables.begin(), table.variables.end(), storage.variables);
    storage.variables[groups] = AppModesGroup();
    storage.functions = table.functions;
    const TAppHooks &hooks = table.hooks;
    c.start = hooks.start;
    c.exit = hooks.exit;
    c.readChunk = hooks.readChunk;
    c.writeChunk = hooks.writeChunk;
    c.varGroupCount = static_cast<std::uint32_t>(groups + 1);
    c.varGroups = storage.variables;
    c.functionGroupCount = table.functions.count ? 1 : 0;
    c.functionGroups = table.functions.count ? &storage.functions : nullptr;
    c.releaseState = hooks.releaseState;
    if (table.stateRecordSize)
        c.stateRecordSize = table.stateRecordSize;
    return InstallAppClass(table.app, c, defaultState);
}

bool InstallSolverApp(const TSolverAppTable &table, const void *defaultState)
{
    constexpr std::uint32_t kViewCount = 6, kFormView = 2;
    // With helps given, every view's help id is overwritten, so the five views besides the form
    // get 0.
    std::uint32_t helps[kViewCount] = {};
    helps[kFormView] = table.formHelp;
    const TAppVarGroup variables[] = {
        {AppGroupNumeric, static_cast<std::uint32_t>(table.numeric.size()), table.numeric.data(), 0}};
    return InstallClassTable({table.app,
                              {kViewCount, nullptr, helps, table.installViews, ViewsUnhooked | ViewsSetupForm},
                              {StartOnView<kFormView>, ExitQuietly, table.readChunk, table.writeChunk, nullptr},
                              variables,
                              {AppGroupFunctions, static_cast<std::uint32_t>(table.functions.size()),
                               table.functions.data(), 0},
                              0},
                             defaultState);
}

} // namespace appframe
