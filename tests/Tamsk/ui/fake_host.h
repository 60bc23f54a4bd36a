// A controllable host for the UI tests: the millisecond clock, the local
// time of day and the keys held are set by the test, and the annunciators
// start off; the process-wide queue, timer table and desktop are made for
// the test and removed after it.
#pragma once

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <gtest/gtest.h>

#include <memory>

struct TFakeTime {
    static inline std::uint64_t ticks = 1000;
    static inline TLocalTime local = {2024, 3, 15, 12, 0, 0, 0};
};

inline void InstallFakeHost()
{
    THostSource source;
    source.ticks = [] { return TFakeTime::ticks; };
    source.localTime = [](TLocalTime &now) { now = TFakeTime::local; };
    source.batteryPercent = [] { return 255; };
    SetHostSource(source);
    TFakeTime::ticks = 1000;
    TFakeTime::local = {2024, 3, 15, 12, 0, 0, 0};
    SetKeysDown(0);
    SetAnnunciators(0);   // as a fresh desktop has them, which reports only changes
    SetClockOffsetStorage(nullptr, nullptr);
    SetTime(12, 0, 0);
    SetDate(2024, 3, 15);
}

class FakeHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeHost();
        queue = std::make_unique<TEventQueue>();
        timers = std::make_unique<TTimerTable>();
        desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_eventQueue = queue.get();
        g_timers = timers.get();
        g_desktop = desktop.get();
        ResetTouchInput();
    }
    void TearDown() override
    {
        ResetTouchInput();
        g_desktop = nullptr;
        desktop.reset();
        g_timers = nullptr;
        g_eventQueue = nullptr;
        ShutdownHostTimers();
        ResetHostSource();
        SetKeysDown(0);
    }
    void Advance(std::uint64_t ms) { TFakeTime::ticks += ms; }

    std::unique_ptr<TEventQueue> queue;
    std::unique_ptr<TTimerTable> timers;
    std::unique_ptr<CDesktop> desktop;
};
