// Link_budget bounds what one device may hold queued inside the program:
// every payload made from its peer's bytes is charged to the device's
// budget until its last holder releases it, wherever it waits (a manager's
// queue, reassembly, the main window's events). A device whose peer sends
// more than the bound while nothing is taken is dropped.
#pragma once

#include "Tamsk/link/link_header.h"

#include <atomic>
#include <cstddef>

// One whole message of the largest size held by the main window while the
// next one is reassembled.
constexpr std::size_t LINK_QUEUE_BOUND = 2 * (std::size_t{LINK_MAX_MESSAGE_LENGTH} + LINK_HEAD_SIZE);
// What one payload costs beyond its bytes (the object, its message, the
// main window's event), so that a flood of one-byte messages counts.
constexpr std::size_t LINK_PAYLOAD_COST = 64;

class Link_budget {
public:
    explicit Link_budget(std::size_t bound = LINK_QUEUE_BOUND) : m_bound(bound) {}
    Link_budget(const Link_budget &) = delete;
    Link_budget &operator=(const Link_budget &) = delete;

    void charge(std::size_t n) { m_held.fetch_add(n, std::memory_order_relaxed); }
    void refund(std::size_t n) { m_held.fetch_sub(n, std::memory_order_relaxed); }
    std::size_t held() const { return m_held.load(std::memory_order_relaxed); }
    bool exceeded() const { return held() > m_bound; }
    // Low enough again for a device dropped at the bound to be taken back.
    bool drained() const { return held() <= m_bound / 2; }
    std::size_t bound() const { return m_bound; }

private:
    const std::size_t m_bound;
    std::atomic<std::size_t> m_held{0};
};
