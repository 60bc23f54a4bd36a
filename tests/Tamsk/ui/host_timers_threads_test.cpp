// The host timer thread only announces deadlines; the callbacks run on the
// thread that runs firmware code, so they never race with it.
#include "Tamsk/native/host_timers.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Firmware state touched both by the "GUI thread" loop and by the callbacks,
// without any lock: ThreadSanitizer reports it if a callback runs elsewhere.
int g_firmwareState = 0;
std::thread::id g_callbackThread;
int g_ticks = 0;

std::uint32_t Tick(void *)
{
    g_callbackThread = std::this_thread::get_id();
    ++g_firmwareState;
    return ++g_ticks < 5 ? 5 : 0;
}

} // namespace

TEST(HostTimersThreads, CallbacksAreHandedToTheFirmwareThread)
{
    TEventQueue queue;
    queue.SetInputSource(true);
    g_eventQueue = &queue;
    g_ticks = 0;
    ASSERT_GE(StartTimer(5, Tick), 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_ticks < 5 && std::chrono::steady_clock::now() < until) {
        ++g_firmwareState;    // the firmware thread's own work
        queue.WaitIdle(200);  // woken by the timer thread when a deadline passes
        RunHostTimers();
    }
    EXPECT_EQ(g_ticks, 5);
    EXPECT_EQ(g_callbackThread, std::this_thread::get_id());
    ShutdownHostTimers();
    g_eventQueue = nullptr;
}
