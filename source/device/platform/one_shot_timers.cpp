/*
 * Keeps callbacks in a map sorted by due time, while one thread sleeps until the first is due and
 * runs it. The mutex guards the map, the running id and the stop flag; one condition variable
 * wakes both the timer thread and a waiting cancel(). Callbacks still pending at destruction are
 * dropped without running.
 */
#include "source/device/platform/one_shot_timers.h"

One_shot_timers::One_shot_timers() : m_thread([this] { loop(); }) {}

One_shot_timers::~One_shot_timers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

One_shot_timers &One_shot_timers::instance()
{
    static One_shot_timers timers;
    return timers;
}

std::uint64_t One_shot_timers::schedule(std::chrono::milliseconds delay, Callback callback)
{
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        id = m_next_id++;
        m_pending.emplace(std::chrono::steady_clock::now() + delay,
                          Pending{id, std::move(callback)});
    }
    m_changed.notify_all();
    return id;
}

void One_shot_timers::cancel(std::uint64_t id)
{
    std::unique_lock lock(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.id == id) {
            m_pending.erase(it);
            return;
        }
    }
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    // Ids start at 1 and m_running_id is 0 between callbacks, so this blocks only while this very
    // callback runs.
    m_changed.wait(lock, [&] { return m_running_id != id; });
}

void One_shot_timers::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_pending.empty()) {
            m_changed.wait(lock);
            continue;
        }
        auto first = m_pending.begin();
        // A copy: a cancel may erase the entry while we wait.
        const auto due_at = first->first;
        if (due_at > std::chrono::steady_clock::now()) {
            m_changed.wait_until(lock, due_at);
            continue;
        }
        Pending due = std::move(first->second);
        m_pending.erase(first);
        m_running_id = due.id;
        // Unlocked, so that the callback can itself call schedule() or cancel().
        lock.unlock();
        due.callback();
        // Destroys the captures before m_running_id is cleared, so a waiting cancel() returns
        // after they are gone.
        due.callback = nullptr;
        lock.lock();
        m_running_id = 0;
        m_changed.notify_all();
    }
}
