// A started system whose current app is the data streamer (both statistics
// apps installed as well), with helpers to find an app by number and run
// program text. The engine, its hooks and the app table are put back
// afterwards.
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_app.h"
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/stats/stat1_app.h"
#include "Tamsk/apps/stats/stat2_app.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "tests/Tamsk/apps/stats/stat2_test_support.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <string>

inline void InstallStreamerAndStatistics()
{
    InstallStatistics1VarApp();
    InstallStatistics2VarApp();
    InstallDeziZezavureApp();
}

class StreamerAppTest : public HomeTest {
protected:
    void SetUp() override
    {
        m_savedHooks = g_streamerHooks;
        // The classes are installed before the system starts, as the firmware does.
        InstallStreamerAndStatistics();
        HomeTest::SetUp();
        app = AppNumbered(AppDeziZezavure);
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
    }
    void TearDown() override
    {
        StreamerDestroy();
        HomeTest::TearDown();
        ResetAppTable();
        g_streamerHooks = m_savedHooks;
    }

    CApp *AppNumbered(int number) const
    {
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number)
                return system->apps[i];
        return nullptr;
    }
    std::uint8_t *Block() { return streamer::StateForWrite(app); }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }

    CApp *app = nullptr;

private:
    TStreamerHooks m_savedHooks;
};
