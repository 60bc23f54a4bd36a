#include "Tamsk/apps/stats/core/stat_app_class.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/system/views_keys/views.h"

void InstallStatAppClass(const TStatAppTable &table, const TStatStateHooks &state, TStatAppStorage &storage)
{
    TAppClass c = appframe::AppClassFromTable(table.appNumber, storage.views, StatViewCount);
    appframe::NameViews(storage.views, table.viewNames, table.viewHelp);
    table.installViews(storage.views);
    appframe::UseSymbSetupView(storage.views[3]);
    // The column editor (with its Sort or Make form) and the Plot Setup form
    // come back as they were left, an edit under way included.
    storage.views[2].getState = EditorViewGetState;
    storage.views[2].setState = EditorViewSetState;
    storage.views[4].getState = FormViewGetState;
    storage.views[4].setState = FormViewSetState;
    table.fillGroups(storage);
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
