/*
 * Feeds timed finger samples to the touch recogniser and checks the gestures that reach a window.
 * A test posts samples through the queue, steps the clock so that timers run, then reads the
 * events the window recorded and the tracker state of a finger. Sample times and the host clock
 * must advance together. The last test checks the direction and square-root helpers without a
 * window.
 */
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

class CGestureWindow : public Cwindow {
public:
    using Cwindow::Cwindow;
    bool OnPointer(TEvent *event, bool) override
    {
        events.push_back(*event);
        return true;
    }
    std::vector<TEvent> events;
    std::vector<int> Types() const
    {
        std::vector<int> out;
        for (const TEvent &e : events)
            out.push_back(e.type);
        return out;
    }
};

class TouchInput : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        // The origin (10, 20) makes a sample at (50, 60) arrive as (40, 40). The desktop is the
        // parent, so TearDown destroys the window before the base fixture's part runs.
        window = std::make_unique<CGestureWindow>(desktop.get(), 10, 20, 300, 200);
    }
    void TearDown() override
    {
        window.reset();
        FakeHostTest::TearDown();
    }
    void Sample(int finger, int x, int y)
    {
        PostTouchInput({x, y, finger, time});
        queue->DispatchPending(nullptr);
    }
    // A release is a sample whose x is INT32_MAX.
    void Lift(int finger) { Sample(finger, INT32_MAX, 0); }
    // Moves the sample time and the host clock by the same amount, then runs the timers and
    // dispatches, so gestures that depend on time alone, such as the long press, arrive without a
    // new sample.
    void Step(std::uint32_t ms)
    {
        time += ms;
        Advance(ms);
        RunHostTimers();
        queue->DispatchPending(nullptr);
    }
    std::uint32_t time = 5000;
    std::unique_ptr<CGestureWindow> window;
};

} // namespace

TEST_F(TouchInput, TapAndLongPress)
{
    Sample(0, 50, 60);
    Step(100);
    Lift(0);
    EXPECT_EQ(window->Types(), (std::vector<int>{kEventFingerDown, kEventFingerUp, kEventTap}));
    EXPECT_EQ(window->events[0].x, 40) << "in the window's coordinates";
    EXPECT_EQ(window->events[2].a, 100) << "the press lasted 100 ms";
    window->events.clear();
    Step(200);
    Sample(0, 50, 60);
    // One millisecond short of the limit: the long press comes at 750 ms.
    Step(749);
    EXPECT_EQ(window->Types(), std::vector<int>{kEventFingerDown});
    Step(1);
    EXPECT_EQ(window->Types(), (std::vector<int>{kEventFingerDown, kEventLongPress}));
    Lift(0);
    EXPECT_EQ(window->events.back().type, kEventFingerUp) << "no tap after a long press";
}

TEST_F(TouchInput, TapOnDownWindowsAndQuickRepressesAreIgnored)
{
    window->flags |= kFlagTapOnDown;
    // With the flag set the press itself gives the tap, and neither finger down nor finger up is
    // sent.
    Sample(0, 50, 60);
    Lift(0);
    EXPECT_EQ(window->Types(), std::vector<int>{kEventTap});
    window->flags &= ~kFlagTapOnDown;
    Step(50);
    Sample(0, 50, 60);
    EXPECT_EQ(window->events.size(), 1u) << "a press 50 ms after a release is ignored";
}

TEST_F(TouchInput, SlowDragThenFastFling)
{
    Sample(0, 50, 60);
    // Steps of 3 pixels: the offsets 3, 6 and 9 stay within the limit, and 12 to 30 give the seven
    // drags.
    for (int i = 1; i <= 10; ++i) {
        Step(40);
        Sample(0, 50 + 3 * i, 60);
    }
    Step(40);
    Lift(0);
    int drags = 0;
    for (const TEvent &e : window->events)
        drags += e.type == kEventDrag;
    EXPECT_EQ(drags, 7) << "moves from the first beyond 9 pixels on drag";
    EXPECT_EQ(window->events.back().type, kEventFingerUp) << "slow: finger up, no fling, no tap";
    EXPECT_EQ(TouchTracker(0).state, kTouchIdle);

    window->events.clear();
    Step(200);
    Sample(0, 20, 100);
    // 20 pixels every 10 ms, with the release right after the last move, is fast enough to fling.
    for (int i = 1; i <= 5; ++i) {
        Step(10);
        Sample(0, 20 + 20 * i, 100);
    }
    Lift(0);
    EXPECT_EQ(TouchTracker(0).state, kTouchFlinging);
    std::size_t atRelease = window->events.size();
    // No more samples come: 2400 ms of timer steps must produce the drags and end the fling.
    for (int i = 0; i < 40; ++i)
        Step(60);
    EXPECT_EQ(TouchTracker(0).state, kTouchIdle);
    ASSERT_GT(window->events.size(), atRelease + 5);
    int last = 1000;
    for (std::size_t i = atRelease; i < window->events.size(); ++i) {
        EXPECT_EQ(window->events[i].type, kEventDrag);
        EXPECT_GT(window->events[i].x, 0) << "the fling keeps going right";
        EXPECT_LE(window->events[i].x, last) << "and slows down";
        last = window->events[i].x;
    }
}

TEST_F(TouchInput, TwoFingersApartArePinchAcrossAreRotation)
{
    // Pinch: fingers on a horizontal line move away from each other.
    Sample(0, 100, 100);
    Sample(1, 200, 100);
    Step(20);
    Sample(1, 215, 100);
    Step(20);
    // The fingers are now 130 pixels apart; the next sample makes it 135, hence the 5.
    Sample(0, 85, 100);
    EXPECT_EQ(TouchTracker(0).state, kTouchPinch);
    EXPECT_EQ(TouchTracker(1).state, kTouchSecondFinger);
    Step(20);
    Sample(0, 80, 100);
    ASSERT_EQ(window->events.back().type, kEventPinch);
    EXPECT_EQ(window->events.back().a, 5) << "the horizontal distance grew by 5";
    Lift(0);
    Lift(1);
    ResetTouchInput();
    window->events.clear();

    // Rotation: fingers on a horizontal line move up and down, opposite ways.
    Step(200);
    Sample(0, 100, 100);
    Sample(1, 200, 100);
    Step(20);
    Sample(1, 200, 115);
    Step(20);
    Sample(0, 100, 85);
    EXPECT_EQ(TouchTracker(0).state, kTouchRotation);
    Step(20);
    Sample(0, 100, 80);
    ASSERT_EQ(window->events.back().type, kEventRotate);
    // (100, 15) runs from finger 0 at (100, 100) to finger 1 at (200, 115), before finger 0 moved.
    EXPECT_EQ(window->events.back().x, GetDirection32(100, 15)) << "direction when it began";
    EXPECT_NE(window->events.back().y, window->events.back().x);
}

TEST(TouchDirections, Vectors)
{
    struct TCase {
        int dx, dy, d;
    };
    const TCase cases[] = {{0, 0, -1}, {1, 0, 0},   {0, -1, 7},  {1, -1, 3},  {-1, 0, 16},
                           {0, 1, 25}, {1, 1, 29},  {-1, 1, 19}, {-1, -1, 13}, {4, -1, 1}};
    for (const TCase &c : cases)
        EXPECT_EQ(GetDirection32(c.dx, c.dy), c.d) << c.dx << "," << c.dy;
    // In these cases 2 apart passes, and 3 apart passes only across the wrap from 31 to 0.
    EXPECT_TRUE(SameDirection32(30, 1)) << "3 apart across 31 -> 0";
    EXPECT_TRUE(SameDirection32(1, 30));
    EXPECT_FALSE(SameDirection32(3, 0)) << "3 apart without passing 31 -> 0";
    EXPECT_TRUE(SameDirection32(5, 7));
    EXPECT_FALSE(SameDirection32(5, 8));
    EXPECT_EQ(ISqrtCeil(3, 4), 5);
    EXPECT_EQ(ISqrtCeil(1, 1), 2);
}
