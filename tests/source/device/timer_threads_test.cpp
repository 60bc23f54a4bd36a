#include "source/device/message_codes.h"
#include "source/device/timer.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A receiver that, like the dongle, keeps only the expiry of the value it
// last armed and drops stale ones.
class Expiry_filter : public Message_target {
public:
    std::atomic<std::uint32_t> current{0};
    std::atomic<int> accepted{0}, stale{0};
    void receive(int code, const std::string &, std::uint64_t param) override
    {
        if (code != MSG_TIMER)
            return;
        (static_cast<std::uint32_t>(param) == current ? accepted : stale)++;
    }
};

class Self_destroying_timer : public Timer {
public:
    explicit Self_destroying_timer(std::atomic<bool> *done) : m_done(done) {}

protected:
    void expire() override
    {
        std::atomic<bool> *done = m_done;
        delete this;
        *done = true;
    }

private:
    std::atomic<bool> *m_done;
};

// Waits until done, or for half a minute at most (far longer than any
// timer here takes, however busy the machine); whether done.
template <typename F>
bool eventually(F done)
{
    for (int i = 0; i < 6000 && !done(); ++i)
        std::this_thread::sleep_for(5ms);
    return done();
}

class Counting_timer : public Timer {
public:
    std::atomic<int> expiries{0};
    ~Counting_timer() override { cancel_and_wait(); }

protected:
    void expire() override { ++expiries; }
};

} // namespace

TEST(MessageTimer, RestartDeliversOnlyTheNewValue)
{
    Expiry_filter target;
    Message_timer timer;
    timer.set(1, 0, "dongle", &target);
    target.current = 1;
    timer.start(40);
    timer.set(2, 0, "dongle", &target);
    target.current = 2;
    timer.start(10);
    ASSERT_TRUE(eventually([&] { return target.accepted > 0; }));
    // Past the first duration too: the replaced expiry never comes.
    std::this_thread::sleep_for(80ms);
    EXPECT_EQ(target.accepted, 1);
    EXPECT_EQ(target.stale, 0);
    EXPECT_EQ(timer.state(), Timer::expired);
}

TEST(MessageTimer, ExpiryPostsTheValueAndIdToTheTarget)
{
    Recording_target target;
    Message_timer timer;
    timer.set(0xDEADBEEF, 7, "dongle", &target);
    timer.start(1);
    ASSERT_TRUE(target.wait_for(MSG_TIMER));
    const auto m = target.of(MSG_TIMER).at(0);
    EXPECT_EQ(m.device_id, "dongle");
    EXPECT_EQ(m.param, (std::uint64_t{7} << 32) | 0xDEADBEEF);
}

TEST(MessageTimer, CancelledTimerPostsNothingAndWithoutTargetIsSilent)
{
    Recording_target target;
    Message_timer cancelled, silent;
    cancelled.set(5, 0, "d", &target);
    cancelled.start(20);
    cancelled.cancel();
    EXPECT_EQ(cancelled.state(), Timer::idle);
    silent.start(1);
    ASSERT_TRUE(eventually([&] { return silent.state() == Timer::expired; }));
    // Past the cancelled timer's duration too.
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(target.count(MSG_TIMER), 0u);
    silent.cancel();
    EXPECT_EQ(silent.state(), Timer::expired) << "cancelling an expired timer does nothing";
}

TEST(Timer, DestroyingATimerInsideItsOwnCallbackIsSafe)
{
    std::atomic<bool> done{false};
    (new Self_destroying_timer(&done))->start(1);
    EXPECT_TRUE(eventually([&] { return done.load(); }));
}

TEST(Timer, RapidRestartsFromAnotherThreadExpireOnce)
{
    Counting_timer timer;
    for (int i = 0; i < 200; ++i)
        timer.start(i % 3);
    timer.start(5);
    // The last start has expired: nothing is armed any more.
    ASSERT_TRUE(eventually([&] { return timer.expiries >= 1 && timer.state() == Timer::expired; }));
    const int seen = timer.expiries;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(timer.expiries, seen) << "no expiry after the last one";
}
