// Soft keys that repeat while held: the press, the repeats on the host
// clock while a key or a finger on the row stays down, and the ends of a
// repeat (release, the action no longer asking, the key leaving the row).
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<std::uint64_t> g_pressTimes;
std::vector<bool> g_repeatAnswers;
int g_period = 250;
int g_asks = -1;   // presses that still ask to repeat; -1: all

void RepeatingPress(const TMenuKey *, int)
{
    g_pressTimes.push_back(TFakeTime::ticks);
    if (g_asks == 0)
        return;
    if (g_asks > 0)
        --g_asks;
    g_repeatAnswers.push_back(RepeatMenuKeyWhileHeld(g_period));
}

void PlainPress(const TMenuKey *, int) {}

const TMenuKey kRepeatingKey = {nullptr, 0, u"+", RepeatingPress, nullptr};
const TMenuKey kPlainKey = {nullptr, 0, u"Ok", PlainPress, nullptr};
const TMenuDef kRepeatMenu = {{&kPlainKey, &kPlainKey, &kRepeatingKey, &kPlainKey, &kPlainKey, &kPlainKey}, 0, nullptr};
const TMenuDef kOtherMenu = {{&kPlainKey, &kPlainKey, &kPlainKey, &kPlainKey, &kPlainKey, &kPlainKey}, 0, nullptr};

constexpr int kRowY = 219;
constexpr int kKeyTwoX = 2 * 53 + 20;

class MenuKeyRepeat : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        menu = std::make_unique<Cmenu>(desktop.get(), 0, kRowY, 320, 21);
        menu->SetMenu(&kRepeatMenu, false);
        g_pressTimes.clear();
        g_repeatAnswers.clear();
        g_period = 250;
        g_asks = -1;
        start = TFakeTime::ticks;
    }
    void TearDown() override
    {
        menu.reset();
        FakeHostTest::TearDown();
    }
    // The event loop's timer passes, 50 ms apart, for ms.
    void Hold(std::uint64_t ms)
    {
        for (std::uint64_t t = 0; t < ms; t += 50) {
            Advance(50);
            timers->RunDue();
        }
    }
    void Touch(int x, int y)
    {
        PostTouchInput({x, y, 0, touchTime});
        queue->DispatchPending(nullptr);
    }
    void Lift()
    {
        touchTime += 10;
        Touch(INT32_MAX, 0);
    }
    // Press times relative to the start.
    std::vector<std::uint64_t> Presses() const
    {
        std::vector<std::uint64_t> out;
        for (std::uint64_t t : g_pressTimes)
            out.push_back(t - start);
        return out;
    }

    std::unique_ptr<Cmenu> menu;
    std::uint64_t start = 0;
    std::uint32_t touchTime = 5000;
};

const std::uint64_t kRightHeld = std::uint64_t(1) << 8;

} // namespace

// Held by a key or by a finger on the row, the key is pressed at once, then
// every 250 ms; released, it stops at the next tick.
TEST_F(MenuKeyRepeat, HeldKeysAndFingersRepeatEvery250MsUntilReleased)
{
    for (bool byFinger : {false, true}) {
        SCOPED_TRACE(byFinger ? "finger" : "key");
        g_pressTimes.clear();
        g_repeatAnswers.clear();
        start = TFakeTime::ticks;
        if (byFinger)
            Touch(kKeyTwoX, kRowY + 10);
        else {
            SetKeysDown(kRightHeld);
            EXPECT_TRUE(menu->PressKeyHeld(2, kRightHeld));
        }
        EXPECT_EQ(Presses(), std::vector<std::uint64_t>{0});
        EXPECT_NE(desktop->RepeatTimer(), 0);
        Hold(1000);
        EXPECT_EQ(Presses(), (std::vector<std::uint64_t>{0, 250, 500, 750, 1000}));
        if (byFinger)
            Lift();
        else
            SetKeysDown(0);
        Hold(500);
        EXPECT_EQ(Presses().size(), 5u);
        EXPECT_EQ(desktop->RepeatTimer(), 0);
        EXPECT_EQ(g_repeatAnswers, std::vector<bool>(5, true));
    }
}

// Period 1 is the desktop's default repeat: 500 ms, then every 200 ms.
TEST_F(MenuKeyRepeat, PeriodOneTakesTheDefaultRepeatTiming)
{
    g_period = 1;
    Touch(kKeyTwoX, kRowY + 10);
    Hold(1000);
    EXPECT_EQ(Presses(), (std::vector<std::uint64_t>{0, 500, 700, 900}));
    Lift();
}

// What ends a repeat while the key is still held, and a press that cannot
// repeat at all.
TEST_F(MenuKeyRepeat, ARepeatEndsWhenTheActionStopsAskingOrTheKeyLeavesTheRow)
{
    SetKeysDown(kRightHeld);
    g_asks = 3;   // the press and two repeats ask
    menu->PressKeyHeld(2, kRightHeld);
    Hold(1500);
    EXPECT_EQ(Presses(), (std::vector<std::uint64_t>{0, 250, 500, 750}));
    EXPECT_EQ(desktop->RepeatTimer(), 0);

    g_pressTimes.clear();
    g_asks = -1;
    start = TFakeTime::ticks;
    menu->PressKeyHeld(2, kRightHeld);
    Hold(250);
    menu->SetMenu(&kOtherMenu, false);
    Hold(500);
    EXPECT_EQ(Presses(), (std::vector<std::uint64_t>{0, 250}));
    EXPECT_EQ(desktop->RepeatTimer(), 0);

    // By program, or with nothing held: no repeat, no timer.
    menu->SetMenu(&kRepeatMenu, false);
    g_pressTimes.clear();
    g_repeatAnswers.clear();
    EXPECT_TRUE(menu->PressKey(2));
    EXPECT_TRUE(kRepeatingKey.Press(2));
    Hold(1000);
    EXPECT_EQ(g_pressTimes.size(), 2u);
    EXPECT_EQ(g_repeatAnswers, (std::vector<bool>{false, false}));
    EXPECT_EQ(desktop->RepeatTimer(), 0);
    SetKeysDown(0);
}

// A row destroyed while its key repeats ends the repeat without touching it.
TEST_F(MenuKeyRepeat, ARowDestroyedWhileRepeatingEndsTheRepeat)
{
    SetKeysDown(kRightHeld);
    menu->PressKeyHeld(2, kRightHeld);
    menu.reset();
    Hold(500);
    EXPECT_EQ(g_pressTimes.size(), 1u);
    EXPECT_EQ(desktop->RepeatTimer(), 0);
    SetKeysDown(0);
}
