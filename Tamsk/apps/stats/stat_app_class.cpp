/*
 * Assembles a statistics app's class from its table, adds the views, groups and file hooks, and
 * installs it under the app's number. The class points into storage, which must therefore live as
 * long as the class is installed.
 */
#include "Tamsk/apps/stats/stat_app_class.h"

#include "Tamsk/apps/app_frame.h"

void InstallStatAppClass(const TStatAppTable &table, const TStatStateHooks &state, TStatAppStorage &storage)
{
    TAppClass c = appframe::AppClassFromTable(table.appNumber, storage.views, StatViewCount);
    appframe::NameViews(storage.views, table.viewNames, table.viewHelp);
    table.installViews(storage.views);
    appframe::UseSymbSetupView(storage.views[3]);
    table.fillGroups(storage);
    // Set after fillGroups, so the last of the five groups is the Modes group whatever the app
    // filled in.
    storage.variableGroups[4] = AppModesGroup();
    c.start = appframe::StartOnView<2>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = state.readChunk;
    c.writeChunk = state.writeChunk;
    c.varGroupCount = 5;
    c.varGroups = storage.variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &storage.functionGroup;
    c.releaseState = state.releaseState;
    c.stateRecordSize = state.stateRecordSize;
    InstallAppClass(table.appNumber, c, state.defaultState);
}
