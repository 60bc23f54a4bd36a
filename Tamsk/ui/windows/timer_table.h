// TTimerTable: the process-wide table of twelve firmware timers, run by the
// firmware's event loop on the firmware thread. A callback returns the next
// period: 0 stops and frees the timer, 1 (or a negative value) keeps the
// period, anything else is the new period in ms; the next due time counts
// from the clock read after the callback. Ids are 1..12 and are handed out
// again once freed.
#pragma once

#include <cstdint>

class TTimerTable {
public:
    using TCallback = int (*)(int id, void *user);
    static constexpr int kCount = 12;

    TTimerTable() = default;

    // The id of a new timer, 0 when all are in use.
    int Add(int periodMs, TCallback callback, void *user);
    int Kill(int id);
    bool RunDue();
    // Ms until the earliest active timer (0 when one is due, -1 when none).
    std::int64_t NextDue();
    // An active timer's next due time becomes now + its period.
    void Rearm(int id);
    void Rebase();
    int DueId() const { return m_dueId; }
    bool IsActive(int id) const { return id >= 1 && id <= kCount && m_entries[id - 1].period; }
    int Period(int id) const { return IsActive(id) ? m_entries[id - 1].period : 0; }

private:
    struct TEntry {
        int period = 0;              // 0: free
        std::uint64_t due = 0;
        TCallback callback = nullptr;
        void *user = nullptr;
    };
    void Fire(int index);

    TEntry m_entries[kCount];
    int m_dueId = 0;
};

extern TTimerTable *g_timers;
