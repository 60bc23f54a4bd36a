#include "source/device/platform/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

Thread::~Thread() { join(); }

void Thread::start()
{
    if (m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] {
        run();
        m_running = false;
    });
}

void Thread::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void Thread::set_priority(Thread_priority priority)
{
    // A lower nice value for this thread only; unprivileged users are
    // refused, which leaves the default priority.
    const int nice_value = priority == Thread_priority::time_critical ? -10 : 0;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, tid, nice_value);
}
