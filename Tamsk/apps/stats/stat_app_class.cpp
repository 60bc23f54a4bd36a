#include "Tamsk/apps/stats/stat_app_class.h"

#include "Tamsk/apps/app_frame.h"

void InstallStatAppClass(const TStatAppTable &table, TStatAppStorage &storage)
{
    TAppClass c = appframe::AppClassFromTable(table.appNumber, storage.views, StatViewCount);
    appframe::NameViews(storage.views, table.viewNames, table.viewHelp);
    table.installViews(storage.views);
    appframe::UseSymbSetupView(storage.views[3]);
    storage.variableGroups[4] = AppModesGroup();
    c.start = table.start;
    c.exit = appframe::ExitQuietly;
    c.readChunk = table.readChunk;
    c.writeChunk = table.writeChunk;
    c.varGroupCount = 5;
    c.varGroups = storage.variableGroups;
    c.functionGroupCount = 1;
    c.functionGroups = &storage.functionGroup;
    c.releaseState = table.releaseState;
    c.stateRecordSize = table.stateRecordSize;
    InstallAppClass(table.appNumber, c, table.defaultState);
}
