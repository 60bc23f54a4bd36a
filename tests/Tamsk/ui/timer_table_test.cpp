#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct TTimerLog {
    std::vector<int> fired;   // ids in firing order
    std::vector<int> results; // what the callback answers, in turn
    std::uint64_t advance = 0;
};

int Answer(int id, void *user)
{
    auto &log = *static_cast<TTimerLog *>(user);
    log.fired.push_back(id);
    TFakeTime::ticks += log.advance;
    if (log.results.empty())
        return 1;
    int r = log.results.front();
    log.results.erase(log.results.begin());
    return r;
}

class TimerTable : public FakeHostTest {};

} // namespace

TEST_F(TimerTable, FirstPassTakesTimersDueWithinTwoMilliseconds)
{
    TTimerLog log;
    int id = timers->Add(100, Answer, &log);
    Advance(97);
    EXPECT_FALSE(timers->RunDue());
    Advance(1);   // due - 2
    EXPECT_TRUE(timers->RunDue());
    EXPECT_EQ(log.fired, std::vector<int>{id});
    // Later passes need the full due time: a callback that moves the clock
    // makes a second pass, which takes the timer that is due but not one due in 2 ms.
    TTimerTable table;
    TTimerLog mover, due, almost;
    mover.advance = 10;
    mover.results = {0};
    std::uint64_t now = TFakeTime::ticks;
    table.Add(1, Answer, &mover);
    table.Add(5, Answer, &due);
    table.Add(12, Answer, &almost);
    TFakeTime::ticks = now + 1;
    EXPECT_TRUE(table.RunDue());
    EXPECT_EQ(mover.fired.size(), 1u);
    EXPECT_EQ(due.fired.size(), 1u) << "taken in the second pass";
    EXPECT_TRUE(almost.fired.empty()) << "due in 1 ms: only a first pass would take it";
}

TEST_F(TimerTable, ResultsZeroOneAndNewPeriod)
{
    struct TCase {
        int result;
        bool active;
        int period;
    };
    // A negative answer keeps the period: it must neither spin RunDue nor
    // make NextDue negative.
    const TCase cases[] = {{0, false, 0},   {1, true, 50},          {300, true, 300},
                           {-1, true, 50},  {INT_MIN, true, 50},    {INT_MAX, true, INT_MAX}};
    for (const TCase &c : cases) {
        TTimerTable table;
        TTimerLog log;
        log.results = {c.result};
        int id = table.Add(50, Answer, &log);
        Advance(50);
        table.RunDue();
        EXPECT_EQ(table.IsActive(id), c.active) << "result " << c.result;
        EXPECT_EQ(table.Period(id), c.period) << "result " << c.result;
        if (c.active) {
            EXPECT_EQ(table.NextDue(), c.period) << "counted from the clock after the callback";
        }
    }
}

TEST_F(TimerTable, IdsAreReusedAndTwelveIsTheLimit)
{
    TTimerLog log;
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(timers->Add(10 + i, Answer, &log));
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 12);
    EXPECT_EQ(timers->Add(5, Answer, &log), 0);
    timers->Kill(4);
    EXPECT_EQ(timers->Add(5, Answer, &log), 4);
    EXPECT_EQ(timers->Kill(13), 13) << "ids outside 1..12 are ignored";
    timers->Kill(1);
    log.results = {0};
    Advance(11);   // id 2 (period 11) is due
    timers->RunDue();
    EXPECT_EQ(timers->Add(7, Answer, &log), 1) << "the lowest free id";
    EXPECT_EQ(timers->Add(7, Answer, &log), 2) << "a timer stopped by its callback frees its id";
}

TEST_F(TimerTable, NextDueAndRebase)
{
    TTimerLog log;
    EXPECT_EQ(timers->NextDue(), -1);
    EXPECT_EQ(timers->DueId(), 0);
    timers->Add(300, Answer, &log);
    int early = timers->Add(100, Answer, &log);
    timers->Add(100, Answer, &log);   // equal due times: the higher index wins
    EXPECT_EQ(timers->NextDue(), 100);
    EXPECT_EQ(timers->DueId(), early + 1);
    Advance(150);
    EXPECT_EQ(timers->NextDue(), 0);
    EXPECT_EQ(timers->DueId(), ~(early - 1)) << "a due timer: complement of its index";
    TFakeTime::ticks += 100000;   // the clock jumped
    timers->Rebase();
    EXPECT_EQ(timers->NextDue(), 100);
}
