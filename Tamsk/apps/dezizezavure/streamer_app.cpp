/*
 * Installs the class of an app that starts in view 1 and tears its capture engine down on exit.
 * Its views take names and help ids from the tables here, and with no variable groups of its own
 * it gets just the Modes group.
 */
#include "Tamsk/apps/dezizezavure/streamer_app.h"

#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"

namespace {

constexpr std::uint32_t kViewCount = 7;
constexpr std::uint32_t kNames[kViewCount] = {1348, 1349, 1350, 1351, 1348, 1348, 933};
constexpr std::uint32_t kHelp[kViewCount] = {0, 390, 391, 0, 0, 0, 1310};

} // namespace

bool StreamerAppStart(CApp *app) { return appframe::StartOnView<1>(app); }

void StreamerAppExit(CApp *)
{
    TStreamerApp *engine = g_streamerApp;
    if (!engine)
        return;
    // The pause and one last Tick must come before StreamerDestroy, while the engine still exists.
    if (engine->running) {
        engine->SetPaused(true);
        engine->Tick();
    }
    StreamerDestroy();
}

void InstallDeziZezavureApp()
{
    appframe::InstallClassTable(
        {AppDeziZezavure,
         {kViewCount, kNames, kHelp, InstallStreamerViews, appframe::ViewsUnhooked | appframe::ViewsSetupForm},
         {StreamerAppStart, StreamerAppExit, streamer::ReadRecord, streamer::WriteRecord, streamer::ReleaseState},
         {},
         {},
         0},
        streamer::DefaultStateBlock());
}
