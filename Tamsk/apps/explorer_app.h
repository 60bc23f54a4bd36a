// The class block the explorer apps install alike: six views from the app
// table, the Plot view's window hooks, the Symbolic setup form, the state
// chunks and the default block, with the app's own names, helps, Modes
// variables and functions taken from a small table.
#pragma once

#include "Tamsk/system/app_table.h"

#include <cstdint>

namespace appframe {

struct TExplorerAppTable {
    int app;
    TAppViewEntry *views;  // six entries, filled here
    void (*enterPlot)(const TAppViewEntry *entry);
    void (*leavePlot)(const TAppViewEntry *next);
    // The Plot view's name and help and the setup view's name; 0: the app
    // table's.
    std::uint32_t plotName, plotHelp, setupName;
    // With the Modes variables as its one variable group.
    bool modesGroup;
    const TBuiltinDesc *functions;  // null: no function group
    std::uint32_t functionCount;
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    const void *defaultState;
};

// The groups the class block points at.
struct TExplorerAppGroups {
    TAppVarGroup variables[1]{};
    TAppVarGroup functions{};
};

// Installs the app's class into groups, which outlive it. Calling it again
// does no harm.
void InstallExplorerApp(const TExplorerAppTable &table, TExplorerAppGroups &groups);

} // namespace appframe
