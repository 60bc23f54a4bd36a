// Timer is a restartable one-shot timer; expire() runs on the timer thread.
// Message_timer turns an expiry into MSG_TIMER on a target's queue, so the
// handling runs on that target's thread. An expiry already under way when
// the timer is restarted or cancelled still arrives: receivers tell stale
// expiries apart by the value they carry.
#pragma once

#include "source/device/message_target.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class Timer {
public:
    enum State { idle = 0, armed = 1, expired = 2 };

    Timer() = default;
    virtual ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    // (Re)arms for delay ms; a pending expiry is disarmed first.
    void start(std::uint32_t delay_ms);
    // Takes an armed timer back to idle; an expired one is left as it is.
    void cancel();
    State state() const { return m_state.load(); }
    std::uint32_t delay() const { return m_delay; }

protected:
    virtual void expire() = 0;
    // Cancels and waits for an expiry under way (unless called from it);
    // a derived destructor calls it before its own members go.
    void cancel_and_wait();

private:
    void on_expiry(std::uint64_t generation);

    std::mutex m_mutex;
    std::uint64_t m_scheduled_id = 0; // last id given by the timer thread
    std::uint64_t m_generation = 0;   // changes on every start and cancel
    std::uint32_t m_delay = 0;
    std::atomic<State> m_state{idle};
};

class Message_timer : public Timer {
public:
    ~Message_timer() override;
    // What the next expiry posts; does not arm.
    void set(std::uint32_t low, std::uint32_t high, const std::string &device_id,
             Message_target *target);

protected:
    void expire() override;

private:
    std::mutex m_mutex;
    std::string m_device_id;
    std::uint32_t m_low = 0;
    std::uint32_t m_high = 0;
    Message_target *m_target = nullptr;
};
