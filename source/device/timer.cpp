/*
 * Runs a one-shot timer that can be restarted or cancelled while its callback is already on the
 * way. Each scheduled callback carries a generation number, and on_expiry() ignores it unless that
 * number is current and the timer is armed. Message_timer turns an expiry into a MSG_TIMER
 * message.
 */
#include "source/device/timer.h"

#include "source/device/message_codes.h"
#include "source/device/platform/one_shot_timers.h"

// A class that overrides expire() must cancel in its own destructor, as its members are gone by
// now.
Timer::~Timer() { cancel_and_wait(); }

void Timer::start(std::uint32_t delay_ms)
{
    std::uint64_t old_id;
    {
        std::lock_guard lock(m_mutex);
        old_id = m_scheduled_id;
        ++m_generation;
    }
    // Called without the mutex, so a callback waiting for it in on_expiry() can proceed. If
    // generation 2 was armed, this start ends at 4 and that callback returns.
    if (old_id)
        One_shot_timers::instance().cancel(old_id);
    std::lock_guard lock(m_mutex);
    m_delay = delay_ms;
    m_state = armed;
    const std::uint64_t generation = ++m_generation;
    // Scheduled under the lock, so even an immediate expiry sees the new id and state.
    m_scheduled_id = One_shot_timers::instance().schedule(
        std::chrono::milliseconds(delay_ms), [this, generation] { on_expiry(generation); });
}

void Timer::on_expiry(std::uint64_t generation)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || m_state != armed)
            return;
        m_state = expired;
    }
    // Runs unlocked, since Message_timer::expire() locks m_mutex itself.
    expire();
}

void Timer::cancel()
{
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != armed)
            return;
        m_state = idle;
        ++m_generation;
        id = m_scheduled_id;
    }
    One_shot_timers::instance().cancel(id);
}

void Timer::cancel_and_wait()
{
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == armed)
            m_state = idle;
        ++m_generation;
        id = m_scheduled_id;
    }
    // Unlike cancel(), this also covers a timer that has already expired; an id of 0 means nothing
    // was scheduled.
    if (id)
        One_shot_timers::instance().cancel(id);
}

Message_timer::~Message_timer()
{
    // Disarm before the members that expire() reads go away.
    cancel_and_wait();
}

void Message_timer::set(std::uint32_t low, std::uint32_t high, const std::string &device_id,
                        Message_target *target)
{
    std::lock_guard lock(m_mutex);
    m_low = low;
    m_high = high;
    m_device_id = device_id;
    m_target = target;
}

void Message_timer::expire()
{
    std::string id;
    std::uint64_t value;
    Message_target *target;
    {
        std::lock_guard lock(m_mutex);
        id = m_device_id;
        // Widened before the shift: high 1 and low 2 give 0x100000002.
        value = (std::uint64_t{m_high} << 32) | m_low;
        target = m_target;
    }
    // Delivered from copies outside the lock, so the target must outlive this call.
    if (target)
        target->receive(MSG_TIMER, id, value);
}
