// A capture engine wired to the scripted sensor, with helpers that run the
// tick on the fake clock and bring the link to the reported or streaming
// state. The hooks and the current instance are restored afterwards.
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"

#include <gtest/gtest.h>

class StreamerRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedHooks = g_streamerHooks;
        g_streamerHooks = TStreamerHooks();
        fake.Install();
        // A fresh engine: not one an earlier test's calculator left running.
        StreamerDestroy();
        app = StreamerCreate(false);
        link = app->channels;
    }

    void TearDown() override
    {
        StreamerDestroy();
        fake.Uninstall();
        g_streamerHooks = m_savedHooks;
    }

    // n ticks, the clock moving ms before each.
    void Tick(int n = 1, std::uint64_t ms = 50)
    {
        for (int i = 0; i < n; ++i) {
            fake.Advance(ms);
            app->Tick();
        }
    }

    // Opens the link and reads the IDs of the fake's channels.
    void OpenLink()
    {
        for (int i = 0; i < 8 && link->state != StreamerReported; ++i)
            Tick();
        ASSERT_EQ(link->state, StreamerReported);
    }

    // Start/Stop, then ticks until the link streams.
    void StartStreaming()
    {
        ASSERT_TRUE(app->StartStop());
        for (int i = 0; i < 8 && link->state != StreamerStreaming; ++i)
            Tick();
        ASSERT_EQ(link->state, StreamerStreaming);
    }

    TFakeSensor fake;
    TStreamerApp *app = nullptr;
    TStreamerChannels *link = nullptr;

private:
    TStreamerHooks m_savedHooks;
};
