// CHostSignal: an auto-reset event of the host layer. Set() wakes one
// waiter (or the next one to wait); a successful wait resets it.
#pragma once

#include <condition_variable>
#include <mutex>

class CHostSignal {
public:
    void Set();
    void Reset();
    // True when the signal came within ms milliseconds (ms < 0: no limit).
    bool Wait(int ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
