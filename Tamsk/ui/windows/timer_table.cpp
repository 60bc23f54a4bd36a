#include "Tamsk/ui/windows/timer_table.h"

#include "Tamsk/native/host_clock.h"

TTimerTable *g_timers = nullptr;

int TTimerTable::Add(int periodMs, TCallback callback, void *user)
{
    for (int i = 0; i < kCount; ++i) {
        TEntry &e = m_entries[i];
        if (e.period)
            continue;
        e.period = periodMs > 0 ? periodMs : 1;
        e.due = GetTicks() + std::uint64_t(e.period);
        e.callback = callback;
        e.user = user;
        return i + 1;
    }
    return 0;
}

int TTimerTable::Kill(int id)
{
    if (id < 1 || id > kCount)
        return id;
    m_entries[id - 1] = TEntry();
    if (m_dueId == id)
        m_dueId = 0;
    return id;
}

void TTimerTable::Fire(int index)
{
    TEntry &e = m_entries[index];
    TCallback callback = e.callback;
    void *user = e.user;
    int result = callback ? callback(index + 1, user) : 0;
    // The callback may have killed its own timer, or another owner took the id.
    if (e.callback != callback || e.user != user || !e.period)
        return;
    if (result == 0) {
        Kill(index + 1);
        return;
    }
    // A negative answer is no period: the timer keeps the one it has, as for
    // 1, so that its holder (which forgets its id only on 0) stays right.
    if (result > 1)
        e.period = result;
    e.due = GetTicks() + std::uint64_t(e.period);
}

bool TTimerTable::RunDue()
{
    bool any = false;
    for (int pass = 0;; ++pass) {
        bool fired = false;
        std::uint64_t now = GetTicks();
        for (int i = 0; i < kCount; ++i) {
            const TEntry &e = m_entries[i];
            if (!e.period)
                continue;
            // The first pass also takes timers due within the next 2 ms.
            bool due = pass == 0 ? now + 2 >= e.due : now >= e.due;
            if (!due)
                continue;
            Fire(i);
            fired = any = true;
        }
        if (!fired)
            return any;
    }
}

std::int64_t TTimerTable::NextDue()
{
    std::uint64_t now = GetTicks();
    int best = -1;
    for (int i = 0; i < kCount; ++i) {
        const TEntry &e = m_entries[i];
        if (!e.period)
            continue;
        if (now >= e.due) {
            m_dueId = ~i;
            return 0;
        }
        if (best < 0 || e.due <= m_entries[best].due)
            best = i;
    }
    if (best < 0) {
        m_dueId = 0;
        return -1;
    }
    m_dueId = best + 1;
    return std::int64_t(m_entries[best].due - now);
}

void TTimerTable::Rearm(int id)
{
    if (IsActive(id))
        m_entries[id - 1].due = GetTicks() + std::uint64_t(m_entries[id - 1].period);
}

void TTimerTable::Rebase()
{
    std::uint64_t now = GetTicks();
    for (TEntry &e : m_entries)
        if (e.period)
            e.due = now + std::uint64_t(e.period);
}
