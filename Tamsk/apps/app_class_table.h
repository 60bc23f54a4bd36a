// The class install that the apps with a fixed set of views share: the app
// table's record, the app's views named and hooked (the symbolic setup form
// in view 3 where asked), its hooks, its variable groups with the Modes group
// last, and its function group. Each app fills a TAppClassTable.
#pragma once

#include "Tamsk/system/apps/app_table.h"

#include <cstdint>
#include <span>

namespace appframe {

// How an app's views come from the table's.
enum TAppViewFlags : std::uint32_t {
    // The table's enter and leave are dropped before the app's go on.
    ViewsUnhooked = 1,
    // View 3 is the symbolic setup form.
    ViewsSetupForm = 2,
};

struct TAppViewsTable {
    std::uint32_t count;
    // The views' name and help string ids, count of each; null: the
    // table's stay.
    const std::uint32_t *names;
    const std::uint32_t *helps;
    // Puts the app's own hooks on its views; null: none.
    void (*install)(TAppViewEntry *views);
    std::uint32_t flags;
};

// The class's hooks; a null one is none.
struct TAppHooks {
    bool (*start)(CApp *app);
    void (*exit)(CApp *app);
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
    void (*releaseState)(CApp *app);
};

struct TAppClassTable {
    int app;
    TAppViewsTable views;
    TAppHooks hooks;
    // The app's own variable groups; the Modes group follows them.
    std::span<const TAppVarGroup> variables;
    // The app's function group (count 0: none).
    TAppVarGroup functions;
    // Bytes of chunk 0 of the app's file; 0: the table's.
    std::uint32_t stateRecordSize;
};

// Installs the app's class and its default state block (null: the table's).
// The views and groups the class points at are kept here, one set per app.
// False for an app number, view count or group count out of range; calling
// it again does no harm.
bool InstallClassTable(const TAppClassTable &table, const void *defaultState);

// A solver app (Linear Solver, Triangle Solver): it starts in its form, view
// 2, the one view with a help topic; view 3 is the symbolic setup form; it
// has its Numeric variables, its functions and nothing to release.
struct TSolverAppTable {
    int app;
    std::uint32_t formHelp;
    void (*installViews)(TAppViewEntry *views);
    std::span<const TBuiltinDesc> numeric;
    std::span<const TBuiltinDesc> functions;
    TAppChunkReader readChunk;
    TAppChunkWriter writeChunk;
};

bool InstallSolverApp(const TSolverAppTable &table, const void *defaultState);

} // namespace appframe
