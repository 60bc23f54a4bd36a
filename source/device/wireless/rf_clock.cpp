/*
 * Backs the dongle's time interfaces with the steady clock and Message_timer; the dongle reaches
 * both through one shared clock object.
 */
#include "source/device/wireless/rf_clock.h"

#include "source/device/timer.h"

#include <chrono>

namespace {

class System_rf_timer final : public RF_timer {
public:
    void set(std::uint32_t low, std::uint32_t high, const std::string &device_id,
             Message_target *target) override
    {
        m_timer.set(low, high, device_id, target);
    }
    void start(std::uint32_t delay_ms) override { m_timer.start(delay_ms); }
    void cancel() override { m_timer.cancel(); }

private:
    Message_timer m_timer;
};

class System_rf_clock final : public RF_clock {
public:
    std::uint32_t now_ms() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        // Keeps the low 32 bits, so the count wraps after about 49.7 days; an unsigned difference
        // of two readings stays right across one wrap.
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
    }
    std::unique_ptr<RF_timer> make_timer() override { return std::make_unique<System_rf_timer>(); }
};

} // namespace

RF_clock &system_rf_clock()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static System_rf_clock clock;
    return clock;
}
