// Link_budget bounds what one device may hold queued inside the program:
// every payload made from its peer's bytes is charged to the device's
// budget until its last holder releases it, wherever it waits (a manager's
// queue, reassembly, the main window's events). What happens at the bound
// depends on the link. A peer that waits while its bytes are not read (a
// stream socket) is held back: nothing more is read from it until what it
// sent has been taken, and the budget's wake tells its I/O manager when.
// A peer whose unread bytes would be lost (a HID device) is dropped.
#pragma once

#include "Tamsk/link/link_header.h"
#include "source/device/platform/auto_reset_event.h"

#include <atomic>
#include <cstddef>
#include <memory>

// One whole message of the largest size held by the main window while the
// next one is reassembled.
constexpr std::size_t LINK_QUEUE_BOUND = 2 * (std::size_t{LINK_MAX_MESSAGE_LENGTH} + LINK_HEAD_SIZE);
// What one payload costs beyond its bytes (the object, its message, the
// main window's event), so that a flood of one-byte messages counts.
constexpr std::size_t LINK_PAYLOAD_COST = 64;

enum class At_bound { drop, hold_back };

class Link_budget {
public:
    // wake, when given, is signalled each time what is held falls back
    // within the bound.
    explicit Link_budget(std::size_t bound = LINK_QUEUE_BOUND, At_bound at_bound = At_bound::drop,
                         std::shared_ptr<Auto_reset_event> wake = nullptr)
        : m_bound(bound), m_at_bound(at_bound), m_wake(std::move(wake))
    {
    }
    Link_budget(const Link_budget &) = delete;
    Link_budget &operator=(const Link_budget &) = delete;

    void charge(std::size_t n) { m_held.fetch_add(n, std::memory_order_relaxed); }
    void refund(std::size_t n)
    {
        const std::size_t before = m_held.fetch_sub(n, std::memory_order_acq_rel);
        if (m_wake && before > m_bound && before - n <= m_bound)
            m_wake->signal();
    }
    std::size_t held() const { return m_held.load(std::memory_order_acquire); }
    bool exceeded() const { return held() > m_bound; }
    // Low enough again for a device dropped at the bound to be taken back.
    bool drained() const { return held() <= m_bound / 2; }
    std::size_t bound() const { return m_bound; }
    bool holds_back() const { return m_at_bound == At_bound::hold_back; }

private:
    const std::size_t m_bound;
    const At_bound m_at_bound;
    const std::shared_ptr<Auto_reset_event> m_wake;
    std::atomic<std::size_t> m_held{0};
};
