/*
 * A mutex-guarded flag and a condition variable let one thread wake another; the flag keeps a
 * signal that comes before the wait.
 */
#include "Tamsk/native/host_signal.h"

#include <chrono>

void CHostSignal::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_one();
}

void CHostSignal::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool CHostSignal::Wait(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms < 0)
        m_changed.wait(lock, [this] { return m_set; });
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; }))
        return false;
    // Cleared under the same lock, so one Set releases one wait.
    m_set = false;
    return true;
}
