// The class block the explorer apps install alike: six views from the app
// table, the Plot view's window hooks, the Symbolic setup form, the state
// chunks and the default block, with the app's own names, helps, Modes
// variables and functions taken from a small table.
#pragma once

#include "Tamsk/apps/explorer_window.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstdint>

namespace appframe {

struct TExplorerAppTable {
    int app;
    // The Plot view's name and help and the setup view's name; 0: the app
    // table's.
    std::uint32_t plotName = 0, plotHelp = 0, setupName = 0;
    // With the Modes variables as its one variable group.
    bool modesGroup = false;
    const TBuiltinDesc *functions = nullptr;  // null: no function group
    std::uint32_t functionCount = 0;
};

// What the class block points at, kept for the app.
struct TExplorerAppBlock {
    TAppViewEntry views[6]{};
    TAppVarGroup variables[1]{};
    TAppVarGroup functions{};
};

// The explorer's own hooks: the Plot view's window and the state block's.
struct TExplorerHooks {
    void (*enterPlot)(const TAppViewEntry *);
    void (*leavePlot)(const TAppViewEntry *);
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    const void *defaultState;
};

// Installs the app's class into block, which outlives it. Calling it again
// does no harm.
void InstallExplorerApp(const TExplorerAppTable &table, const TExplorerHooks &hooks, TExplorerAppBlock &block);

// The same for the explorer whose window is Window, with its hooks.
template <typename Window>
void InstallExplorerApp(const TExplorerAppTable &table)
{
    using THooks = typename Window::TStateHooks;
    static TExplorerAppBlock block;
    InstallExplorerApp(table,
                       {EnterExplorerView<Window>, LeaveExplorerView<Window>, THooks::ReadChunk, THooks::WriteChunk,
                        THooks::DefaultState()},
                       block);
}

// An app function of the explorer taking count arguments; bit i of
// evaluated: argument i + 1 is evaluated first.
constexpr TBuiltinDesc ExplorerFunction(const char16_t *name, TBuiltinHandler handler, std::uint8_t count,
                                        std::uint16_t evaluated)
{
    return WithFunctionHelp({name, handler, nullptr, count, count, evaluated, 0, nullptr, BuiltinAppFunction, nullptr, 0,
                             0, 0, nullptr, nullptr, 0});
}

} // namespace appframe
