// Thread is the base of every long-lived thread of the device layer: a
// derived class supplies run(), start() launches it, join() waits for it.
// Join before the derived object goes away; the destructor joins only as a
// last resort.
#pragma once

#include <atomic>
#include <thread>

enum class Thread_priority { normal, time_critical };

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    void start();
    // Returns at once when the thread was never started or has ended.
    void join();
    bool is_running() const { return m_running.load(); }
    // Asks for a priority for the calling thread; a refusal is ignored.
    static void set_priority(Thread_priority priority);

protected:
    virtual void run() = 0;

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};
