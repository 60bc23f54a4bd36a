// One_shot_timers runs one-shot callbacks on a single timer thread, ordered
// on the steady clock. cancel() guarantees the callback is not running when
// it returns, except when called from that callback itself (so a callback
// may destroy its own owner).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class One_shot_timers {
public:
    using Callback = std::function<void()>;

    One_shot_timers();
    ~One_shot_timers();
    One_shot_timers(const One_shot_timers &) = delete;
    One_shot_timers &operator=(const One_shot_timers &) = delete;

    // The process-wide service, started on first use.
    static One_shot_timers &instance();

    // Arms a one-shot callback; the id is never 0.
    std::uint64_t schedule(std::chrono::milliseconds delay, Callback callback);
    // Disarms; waits for a running callback of this id unless called from it.
    void cancel(std::uint64_t id);

private:
    struct Pending {
        std::uint64_t id;
        Callback callback;
    };
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<std::chrono::steady_clock::time_point, Pending> m_pending;
    std::uint64_t m_next_id = 1;
    std::uint64_t m_running_id = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
