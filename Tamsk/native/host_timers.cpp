/*
 * Two timer slots under one mutex are shared by a background thread, which only watches deadlines,
 * and by the thread that calls RunHostTimers, which runs the callbacks. StartTimer arms a free
 * slot and notifies the watcher; when the deadline passes, the watcher calls the wake handler once
 * and then polls until the slot is freed or rearmed. RunHostTimers empties a due slot, runs its
 * callback without the lock and rearms the slot if the callback returns an interval.
 */
#include "Tamsk/native/host_timers.h"

#include "Tamsk/native/host_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct TSlot {
    std::uint64_t deadline = 0;   // 0: free
    THostTimerFn callback = nullptr;
    void *user = nullptr;
    bool announced = false;       // the wake handler was told about this deadline
};

struct THostTimers {
    std::mutex mutex;
    std::condition_variable changed;
    TSlot slots[2];
    std::thread thread;
    bool stopping = false;
    std::atomic<void (*)()> wake{nullptr};

    // Earliest armed slot; on equal deadlines slot 0 wins.
    int Earliest() const
    {
        int best = -1;
        for (int i = 0; i < 2; ++i)
            if (slots[i].deadline && (best < 0 || slots[i].deadline < slots[best].deadline))
                best = i;
        return best;
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            int slot = Earliest();
            if (slot < 0) {
                changed.wait(lock);
                continue;
            }
            std::uint64_t now = GetTicks(), due = slots[slot].deadline;
            if (now < due) {
                // A notification ends this wait early, so an earlier deadline armed meanwhile is
                // picked up.
                changed.wait_for(lock, std::chrono::milliseconds(due - now));
                continue;
            }
            if (!slots[slot].announced) {
                // Marked before the lock is released, so one deadline is announced once. The
                // handler runs unlocked and may itself call the timer functions that take this
                // mutex.
                slots[slot].announced = true;
                void (*handler)() = wake.load();
                lock.unlock();
                if (handler)
                    handler();
                lock.lock();
                // The slots may have changed while unlocked, so look them up afresh.
                continue;
            }
            // Told already: wait until the firmware thread ran it or things change.
            changed.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
};

THostTimers &Timers()
{
    // Never destroyed: the thread may still wait when the program ends.
    static THostTimers *timers = new THostTimers;
    return *timers;
}

} // namespace

int StartTimer(std::uint32_t ms, THostTimerFn callback, void *user)
{
    THostTimers &t = Timers();
    int slot = -1;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!t.thread.joinable() && !t.stopping)
            t.thread = std::thread([&t] { t.Run(); });
        for (int i = 0; i < 2 && slot < 0; ++i)
            if (!t.slots[i].deadline)
                slot = i;
        if (slot < 0)
            return -1;
        // A deadline of 0 marks a free slot; the extra 1 ms keeps a 0 ms timer started at tick 0
        // from looking unarmed.
        t.slots[slot] = {GetTicks() + ms + (ms == 0 ? 1 : 0), callback, user, false};
    }
    t.changed.notify_all();
    return slot;
}

void StopTimer(int slot)
{
    if (slot < 0 || slot > 1)
        return;
    THostTimers &t = Timers();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.slots[slot] = TSlot();
    }
    t.changed.notify_all();
}

int RunHostTimers()
{
    THostTimers &t = Timers();
    int ran = 0;
    for (int i = 0; i < 2; ++i) {
        THostTimerFn callback;
        void *user;
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            TSlot &s = t.slots[i];
            if (!s.deadline || GetTicks() < s.deadline)
                continue;
            callback = s.callback;
            user = s.user;
            s = TSlot();   // free while it runs: the callback may start a timer
        }
        std::uint32_t next = callback ? callback(user) : 0;
        ++ran;
        if (next) {
            std::lock_guard<std::mutex> lock(t.mutex);
            // The callback may have taken this slot through StartTimer; that timer then wins over
            // the returned interval.
            if (!t.slots[i].deadline)
                t.slots[i] = {GetTicks() + next, callback, user, false};
        }
    }
    if (ran)
        t.changed.notify_all();
    return ran;
}

void SetHostTimerWake(void (*wake)()) { Timers().wake = wake; }

std::int64_t HostTimerDueIn()
{
    THostTimers &t = Timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    int slot = t.Earliest();
    if (slot < 0)
        return -1;
    std::uint64_t now = GetTicks(), due = t.slots[slot].deadline;
    return due > now ? std::int64_t(due - now) : 0;
}

void ShutdownHostTimers()
{
    THostTimers &t = Timers();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.stopping = true;
        t.slots[0] = t.slots[1] = TSlot();
    }
    t.changed.notify_all();
    // Joined with the mutex free, since Run needs it to see stopping and leave.
    if (t.thread.joinable())
        t.thread.join();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The joined thread is no longer joinable, so with this flag down the next StartTimer creates
    // a new one.
    t.stopping = false;
}
