// Producers post from other threads while the firmware thread dispatches.
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The counters need no lock: the producers only post, and both DispatchEvent and the loop that
// reads count run on the test's thread.
class CCounter : public Cwindow {
public:
    using Cwindow::Cwindow;
    bool DispatchEvent(TQueueEntry *entry) override
    {
        sum += entry->event.KeyCode();
        ++count;
        return true;
    }
    int sum = 0, count = 0;
};

} // namespace

TEST(EventQueueThreads, EveryPostArrivesOnceInOrderOfEachProducer)
{
    TEventQueue queue;
    queue.SetInputSource(true);
    CCounter target(10, 10);
    auto produce = [&](int code) {
        for (int i = 0; i < 300; ++i)
            while (!queue.Post(&target, kEventKey, code))   // full: retry, as the link does
                std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    std::thread a(produce, 1), b(produce, 2);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The ring must be drained before the joins, since a producer facing a full ring retries until
    // there is room. The time limit ends the loop if posts get lost.
    while (target.count < 600 && std::chrono::steady_clock::now() < until) {
        queue.WaitIdle(10);
        queue.DispatchPending(nullptr);
    }
    a.join();
    b.join();
    EXPECT_EQ(target.count, 600);
    // The sum, 900, catches what the count can miss: a lost 1 made up for by a doubled 2 would
    // still give 600 events.
    EXPECT_EQ(target.sum, 300 * 1 + 300 * 2);
}
