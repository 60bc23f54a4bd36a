// A virtual RF_clock for tests: time moves only when the test says, and a
// timer falls due only when the test fires it, posting MSG_TIMER as the
// real one does. Thread-safe, so a test may drive it while the device
// layer's threads use it.
#pragma once

#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/wireless/rf_clock.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class Virtual_clock : public RF_clock {
public:
    explicit Virtual_clock(std::uint32_t start_ms = 1000000) : m_now(start_ms) {}

    std::uint32_t now_ms() override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    std::unique_ptr<RF_timer> make_timer() override { return std::make_unique<Timer>(*this); }

    // When the next armed timer falls due, if one is armed.
    std::optional<std::uint32_t> next_due()
    {
        std::lock_guard lock(m_mutex);
        std::optional<std::uint32_t> due;
        for (Timer *t : m_timers)
            if (t->armed && (!due || t->due - m_now < *due - m_now))
                due = t->due;
        return due;
    }
    // Fires the earliest timer due at or before until (time moves to its
    // due time); false when none is, and then time moves to until.
    bool fire_next(std::uint32_t until)
    {
        Timer *first = nullptr;
        std::string id;
        std::uint64_t value = 0;
        Message_target *target = nullptr;
        {
            std::lock_guard lock(m_mutex);
            for (Timer *t : m_timers)
                if (t->armed && t->due - m_now <= until - m_now &&
                    (!first || t->due - m_now < first->due - m_now))
                    first = t;
            if (!first) {
                m_now = until;
                return false;
            }
            m_now = first->due;
            first->armed = false;
            id = first->device_id;
            value = (std::uint64_t{first->high} << 32) | first->low;
            target = first->target;
        }
        if (target)
            target->receive(MSG_TIMER, id, value);
        return true;
    }
    void advance(std::uint32_t ms)
    {
        std::lock_guard lock(m_mutex);
        m_now += ms;
    }

private:
    struct Timer : RF_timer {
        explicit Timer(Virtual_clock &clock) : clock(clock)
        {
            std::lock_guard lock(clock.m_mutex);
            clock.m_timers.insert(this);
        }
        ~Timer() override
        {
            std::lock_guard lock(clock.m_mutex);
            clock.m_timers.erase(this);
        }
        void set(std::uint32_t l, std::uint32_t h, const std::string &id, Message_target *t) override
        {
            std::lock_guard lock(clock.m_mutex);
            low = l;
            high = h;
            device_id = id;
            target = t;
        }
        void start(std::uint32_t delay_ms) override
        {
            std::lock_guard lock(clock.m_mutex);
            armed = true;
            due = clock.m_now + delay_ms;
        }
        void cancel() override
        {
            std::lock_guard lock(clock.m_mutex);
            armed = false;
        }

        Virtual_clock &clock;
        bool armed = false;
        std::uint32_t due = 0;
        std::uint32_t low = 0, high = 0;
        std::string device_id;
        Message_target *target = nullptr;
    };

    std::mutex m_mutex;
    std::uint32_t m_now;
    std::set<Timer *> m_timers;
};
