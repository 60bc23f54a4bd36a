// The class block that Statistics 1Var and 2Var install alike: eight views
// (the Symbolic setup view shared), the Results, Symbolic, Plot, Numeric and
// Modes variables, one function group, and the file's records over the
// app's data. Each app fills a TStatAppTable and installs with its data type.
#pragma once

#include "Tamsk/apps/stats/core/stat_state_records.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstdint>

inline constexpr std::uint32_t StatViewCount = 8;

// The groups and views the installed class points into; static per app.
struct TStatAppStorage {
    TAppVarGroup variableGroups[5];
    TAppVarGroup functionGroup;
    TAppViewEntry views[StatViewCount];
};

struct TStatAppTable {
    int appNumber;
    std::uint32_t viewNames[StatViewCount];
    std::uint32_t viewHelp[StatViewCount];
    void (*installViews)(TAppViewEntry *views);
    // Sets the variable groups results, symbolic, plot and numeric and the
    // function group.
    void (*fillGroups)(TStatAppStorage &storage);
};

// The class's hooks on the app's state.
struct TStatStateHooks {
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    void (*releaseState)(CApp *app);
    std::uint32_t stateRecordSize;
    const void *defaultState;
};

// Installs the class from the table: the app's groups (the Modes group
// added) and views into storage, which stays the app's; it starts in the
// Numeric view.
void InstallStatAppClass(const TStatAppTable &table, const TStatStateHooks &state, TStatAppStorage &storage);

// The class of the app whose data is TData (stat_app_data.h): its records
// are record 0 and then the slots and columns.
template <class TData>
void InstallStatApp(const TStatAppTable &table)
{
    using TLayout = typename TData::TLayout;
    static TStatAppStorage storage;
    const TStatStateHooks state = {StatReadRecord<TData>, StatWriteRecord<TData>, appframe::ReleaseAppData<TData>,
                                   TLayout::recordZeroBytes, TLayout::DefaultStateBlock()};
    InstallStatAppClass(table, state, storage);
}
