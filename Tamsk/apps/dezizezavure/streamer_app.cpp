#include "Tamsk/apps/dezizezavure/streamer_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"

namespace {

constexpr std::uint32_t kViewCount = 7;

TAppViewEntry g_views[kViewCount];
TAppVarGroup g_modesGroup;

} // namespace

bool StreamerAppStart(CApp *)
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
    return false;
}

void StreamerAppExit(CApp *)
{
    TStreamerApp *engine = g_streamerApp;
    if (!engine)
        return;
    if (engine->running) {
        engine->SetPaused(true);
        engine->Tick();
    }
    StreamerDestroy();
}

void InstallDeziZezavureApp()
{
    TAppClass c = appframe::AppClassFromTable(AppDeziZezavure, g_views, kViewCount);
    static constexpr std::uint32_t kNames[kViewCount] = {1348, 1349, 1350, 1351, 1348, 1348, 933};
    static constexpr std::uint32_t kHelp[kViewCount] = {0, 390, 391, 0, 0, 0, 1310};
    appframe::NameViews(g_views, kNames, kHelp);
    appframe::UseSymbSetupView(g_views[3]);
    InstallStreamerViews(g_views);
    g_modesGroup = AppModesGroup();
    c.start = StreamerAppStart;
    c.exit = StreamerAppExit;
    c.readChunk = streamer::ReadRecord;
    c.writeChunk = streamer::WriteRecord;
    c.varGroupCount = 1;
    c.varGroups = &g_modesGroup;
    c.functionGroupCount = 0;
    c.functionGroups = nullptr;
    c.releaseState = streamer::ReleaseState;
    InstallAppClass(AppDeziZezavure, c, streamer::DefaultStateBlock());
}
