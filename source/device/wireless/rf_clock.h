// RF_clock is the time the wireless dongle runs on: a millisecond count
// (wrapping at 32 bits) and one-shot timers whose expiry posts MSG_TIMER to
// a target. The program uses the system clock; tests inject a virtual one so
// that protocol time passes without waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Message_target;

class RF_timer {
public:
    virtual ~RF_timer() = default;
    // What the next expiry posts: MSG_TIMER (device id, high:low) to target.
    virtual void set(std::uint32_t low, std::uint32_t high, const std::string &device_id,
                     Message_target *target) = 0;
    // (Re)arms for delay ms.
    virtual void start(std::uint32_t delay_ms) = 0;
    virtual void cancel() = 0;
};

class RF_clock {
public:
    virtual ~RF_clock() = default;
    virtual std::uint32_t now_ms() = 0;
    virtual std::unique_ptr<RF_timer> make_timer() = 0;
};

// The steady clock and the process's one-shot timer thread.
RF_clock &system_rf_clock();
