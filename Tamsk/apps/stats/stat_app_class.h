// The class block that Statistics 1Var and 2Var install alike: eight views
// (the Symbolic setup view shared), the Results, Symbolic, Plot, Numeric and
// Modes variables, one function group, and the file's records. Each app
// fills a TStatAppTable and keeps a TStatAppStorage for the system to point
// into.
#pragma once

#include "Tamsk/system/app_table.h"

#include <cstdint>

inline constexpr std::uint32_t StatViewCount = 8;

struct TStatAppTable {
    int appNumber;
    std::uint32_t viewNames[StatViewCount];
    std::uint32_t viewHelp[StatViewCount];
    void (*installViews)(TAppViewEntry *views);
    bool (*start)(CApp *app);
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    void (*releaseState)(CApp *app);
    std::uint32_t stateRecordSize;
    const void *defaultState;
};

// The groups and views the installed class points into; static per app.
struct TStatAppStorage {
    TAppVarGroup variableGroups[5];
    TAppVarGroup functionGroup;
    TAppViewEntry views[StatViewCount];
};

// Installs the class from the table, with the variable groups results,
// symbolic, plot and numeric (the Modes group is added) and the function
// group already set in storage.
void InstallStatAppClass(const TStatAppTable &table, TStatAppStorage &storage);
