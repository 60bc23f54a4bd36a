// A started system whose current app is the data streamer (both statistics
// apps installed as well), with helpers to find an app by number and run
// program text; and the streamer started on the screen with the scripted
// sensor. The engine, its hooks and the app table are put back afterwards.
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_app.h"
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <filesystem>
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
        // The apps the firmware installs at load, for the tests after this one.
        ResetAppTable();
        InstallFirmwareApps();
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

// The streamer app shown and driven through queued keys, with the scripted
// sensor installed before it starts (the test sets its channels first).
class StreamerScreenTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        m_savedHooks = g_streamerHooks;
        fake.Install();
    }
    void TearDown() override
    {
        AppScreenTest::TearDown();
        StreamerDestroy();
        fake.Uninstall();
        // The apps the firmware installs at load, for the tests after this one.
        ResetAppTable();
        InstallFirmwareApps();
        g_streamerHooks = m_savedHooks;
    }
    void StartStreamer()
    {
        StartWith(InstallStreamerAndStatistics, AppDeziZezavure);
        engine = g_streamerApp;
        ASSERT_NE(engine, nullptr);
    }
    // The engine's ticks on the sensor's clock, then the screen.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            fake.Advance(engine->running && engine->liveScreen ? engine->numericPeriod : 50);
            engine->Tick();
        }
        Paint();
    }
    // Ticks until the sensor has reported its channels.
    void OpenLink()
    {
        for (int i = 0; i < 10 && engine->channels->state != StreamerReported; ++i)
            Tick();
        ASSERT_EQ(engine->channels->state, StreamerReported);
    }
    // The screen painted and written as a picture into a folder.
    void SaveShot(const char *folder, const char *name)
    {
        Paint();
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(folder) + "/" + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }

    TFakeSensor fake;
    TStreamerApp *engine = nullptr;

private:
    TStreamerHooks m_savedHooks;
};
