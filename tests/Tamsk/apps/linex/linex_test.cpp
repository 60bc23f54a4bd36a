// The line explorer: slope steps, keys, the test, gestures, equation texts,
// its functions and its 32-byte state, and a picture of its window.
#include "Tamsk/apps/linex/linex_app.h"
#include "Tamsk/apps/linex/linex_functions.h"
#include "Tamsk/apps/linex/linex_model.h"
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace linex_test {

using namespace linexapp;
// The explorer's key indexes, not the keypad's key numbers of the same names.
using enum appframe::TExplorerKey;

namespace {

// Checks a line explorer for Y = mX + b at two levels: the model functions are called directly on
// a plain state structure, and the window is driven by key and pointer events inside a started
// system. Slopes and intercepts are whole numbers of tenths, so 10 stands for 1. The window tests
// send an event and then read the state back from the app's data block, which covers the storing
// as well as the reaction. The target line of a test is computed from the host clock, which the
// window fixture replaces by a counter, so the expected targets are known beforehand.
std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }

// The buffer starts as zeros and is compared whole, so one comparison with DefaultState or another
// block covers every field of the state at once.
Bytes StateBytesOf(const TLinExpState &s)
{
    Bytes b(StateBytes);
    WriteLinExpState(s, b.data());
    return b;
}

// Global because the clock lambda in SetUp captures nothing and can only reach static storage.
// Nothing sets it back between tests, so a test that depends on the target line has to assign it
// before StartTest.
std::uint64_t g_ticks = 0;

} // namespace

// Slopes lie on a fixed row of values, and the two functions move one place outwards or inwards:
// -3 goes to -5 and -1 to 0. From 0 Steeper takes the positive side, and at 50 and -50 it stays
// where it is. The climb below has to arrive at exactly 50, otherwise its loop would not end.
TEST(LinExpModel, SlopeStepsKeepTheSignAndStopAtTheEnds)
{
    EXPECT_EQ(Flatter(0), 0);
    EXPECT_EQ(Steeper(0), 1);
    EXPECT_EQ(Steeper(50), 50);
    EXPECT_EQ(Steeper(-50), -50);
    EXPECT_EQ(Steeper(-3), -5);
    EXPECT_EQ(Flatter(-1), 0);
    std::vector<std::int32_t> up{0};
    while (up.back() != 50)
        up.push_back(Steeper(up.back()));
    EXPECT_EQ(up, (std::vector<std::int32_t>{0, 1, 2, 3, 5, 10, 20, 50}));
    // The result of one step is the input of the next, so neither function may leave the row,
    // whichever slope it starts from.
    for (std::int32_t m : Slopes)
        EXPECT_TRUE(IsTableSlope(Steeper(m)) && IsTableSlope(Flatter(m))) << m;
}

// A factor of 1 is left out (-10 gives -X), a zero slope drops the X term (0 and 25 give 2.5) and
// a zero intercept drops its own, but with both zero the text is still Y=0. Without level2 the
// intercept is not shown even when it is set, as with 5 and 30.
TEST(LinExpModel, EquationTexts)
{
    struct Case {
        std::int32_t m, b;
        bool level2;
        const char *compact;
    } cases[] = {
        {1, 0, true, "Y=0.1X"},   {-10, -15, true, "Y=-X-1.5"}, {10, 0, true, "Y=X"},    {0, 0, true, "Y=0"},
        {0, 25, true, "Y=2.5"},   {0, -5, true, "Y=-0.5"},      {20, 5, true, "Y=2X+0.5"}, {-50, 30, true, "Y=-5X+3"},
        {5, 30, false, "Y=0.5X"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Narrow(CompactEquation(c.m, c.b, c.level2, u'.')), c.compact) << c.m << " " << c.b;
    EXPECT_EQ(Narrow(TenthsText(25, u',')), "2,5");
    // The parts have to join up to the complete equation; here the sign of the intercept is
    // written too, whether it falls in the middle part or the last one. At the first level the
    // last part is empty.
    const TEquationSegments p = EditEquation(-15, -5, true, u'.');
    EXPECT_EQ(Narrow(p.lead + p.slope + p.middle + p.intercept), "Y=-1.5X-0.5");
    EXPECT_TRUE(EditEquation(10, 20, false, u'.').intercept.empty());
}

TEST(LinExpModel, ActiveKeyMasks)
{
    // The masks can be read as bits taken from 63. A test removes 48: 63 becomes 15 and 60 becomes
    // 12. Level 0 removes 3 in Eq mode (60) but 12 in graph mode (51), so the same key bits do
    // different work in the two modes.
    struct Case {
        std::int32_t test, level;
        std::uint8_t graph;
        std::uint32_t mask;
    } cases[] = {{1, 1, 0, 15}, {1, 0, 0, 12}, {0, 1, 1, 63}, {0, 0, 1, 51}, {0, 1, 0, 63}, {0, 0, 0, 60}};
    for (const Case &c : cases) {
        TLinExpState s;
        s.test = c.test;
        s.level = c.level;
        s.graphMode = c.graph;
        EXPECT_EQ(ActiveKeyMask(s), c.mask) << c.test << c.level << int(c.graph);
    }
}

TEST(LinExpModel, KeysInGraphAndEqMode)
{
    TLinExpState s;
    // ApplyKey takes the selected part along and may change it; it matters in Eq mode, where Left
    // and Right move the selection and Up and Down act on it.
    int part = PartSlope;
    // Graph mode, level 2: Up and Down move b by the increment, within +-50.
    s.intercept = 45;
    ApplyKey(s, part, KeyUp);
    EXPECT_EQ(s.intercept, 50);
    // Increment 0 steps by 10, so 45 went to 55 and was held at 50. Increment 1 steps by 20, which
    // takes 50 down to 30.
    s.increment = 1;
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.intercept, 30);
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(s.slope, 20);
    ApplyKey(s, part, KeyMinus);
    EXPECT_EQ(s.slope, 10);
    ApplyKey(s, part, KeyNeg);
    EXPECT_EQ(s.slope, -10);
    // Level 1: Up and Down do nothing but still count as a change.
    s.level = 0;
    // Cleared first, so the 1 expected below can only come from these two keys, although the
    // intercept stays at 30.
    s.changed = 0;
    EXPECT_EQ(ApplyKey(s, part, KeyUp), KeyActionDone);
    EXPECT_EQ(ApplyKey(s, part, KeyDown), KeyActionDone);
    EXPECT_EQ(s.intercept, 30);
    EXPECT_EQ(s.changed, 1);
    // Eq mode: Right selects b (level 2 only), Up raises the selected part.
    s = TLinExpState{};
    s.graphMode = 0;
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(part, PartIntercept);
    ApplyKey(s, part, KeyUp);
    EXPECT_EQ(s.intercept, 10);
    ApplyKey(s, part, KeyLeft);
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.slope, 5);
    // KeyActionDefault hands a key back to the caller as not used here; Plus has no meaning in Eq
    // mode. The reset and copy keys are only reported, and the caller has to carry them out.
    EXPECT_EQ(ApplyKey(s, part, KeyPlus), KeyActionDefault);
    EXPECT_EQ(ApplyKey(s, part, KeyShiftEsc), KeyActionAskReset);
    EXPECT_EQ(ApplyKey(s, part, KeyShiftView), KeyActionCopy);
    // A test that is over passes every key on, Esc to the escape handling.
    s.test = TestOver;
    EXPECT_EQ(ApplyKey(s, part, KeyUp), KeyActionDefault);
    EXPECT_EQ(ApplyKey(s, part, KeyEsc), KeyActionEscape);
    EXPECT_EQ(s.intercept, 10);
}

TEST(LinExpModel, TestTargetsChecksAndAnswers)
{
    // Slope 50 comes from two of the sixteen residues of the clock.
    int fifty = 0;
    // The clock value modulo 16 picks the slope and the quotient picks the intercept. The residues
    // used in this file follow the slopes in rising order: 3 gives -5, 8 gives 1 and 12 gives 10.
    for (std::uint64_t r = 0; r < 16; ++r) {
        TLinExpState s;
        StartTest(s, r);
        fifty += s.targetSlope == 50;
    }
    EXPECT_EQ(fifty, 2);
    TLinExpState s;
    StartTest(s, 16 * 1999 + 3);
    EXPECT_EQ(s.targetSlope, -5);
    // The quotient counts in hundreds and each hundred is worth 5: 1999 / 100 is 19, and 19 * 5 -
    // 50 is 45.
    EXPECT_EQ(s.targetIntercept, (1999 / 100) * 5 - 50);
    EXPECT_EQ(s.slope, 10);
    EXPECT_EQ(s.graphMode, 0);
    s.level = 0;
    StartTest(s, 16 * 1999 + 3);
    EXPECT_EQ(s.targetIntercept, 0);

    // Checking twice without a change counts one try.
    s.level = 1;
    StartTest(s, 16 * 700 + 8);   // m = 0.1, b = -15
    EXPECT_EQ(CheckAnswer(s), CheckWrong);
    EXPECT_EQ(CheckAnswer(s), CheckWrong);
    EXPECT_EQ(s.Tries(), 1);
    int part = PartSlope;
    // From 10 down to 1 the slope passes 5, 3 and 2, so four presses are needed. Each press also
    // marks the state as changed, which lets the next check count as a try again.
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.slope, 5);
    ApplyKey(s, part, KeyDown);
    ApplyKey(s, part, KeyDown);
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.slope, 1);
    ApplyKey(s, part, KeyRight);
    ApplyKey(s, part, KeyDown);   // b steps by 5 in a test
    ApplyKey(s, part, KeyDown);
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.intercept, -15);
    EXPECT_EQ(CheckAnswer(s), CheckRight);
    EXPECT_EQ(s.Phase(), TestOver);
    EXPECT_EQ(s.Tries(), 2);
    EXPECT_EQ(CheckAnswer(s), CheckIgnored);

    // The answer drops the tries and shows the target.
    StartTest(s, 5);
    CheckAnswer(s);
    ShowAnswer(s);
    // Comparing the whole word, not just Phase(), also shows that no tries are left, because the
    // count is kept in its upper bits.
    EXPECT_EQ(s.test, TestOver);
    EXPECT_EQ(s.slope, s.targetSlope);
    EndTest(s);
    EXPECT_EQ(StateBytesOf(s), Bytes(DefaultState(), DefaultState() + StateBytes));
}

// Sixteen pixels are one unit, that is ten tenths: b = b0 - (10 * dy + m0 * dx) / 16, cut to a
// step of 5 and held within 50 either way. A result of 4 becomes 0 rather than the nearer 5, so
// small finger movements have no effect.
TEST(LinExpModel, DragAndRotation)
{
    struct Drag {
        std::int32_t m0, b0;
        int dx, dy;
        std::int32_t b;
    } drags[] = {
        {10, 0, 0, -16, 10},     // one unit up
        {10, 0, 0, -8, 5},
        {10, 0, 0, -7, 0},       // -70/16 = -4 -> 0
        {10, 0, 32, 0, -20},     // sideways against the slope
        {20, 10, -16, 16, 20},   // (-160/16 + 10 + 320/16) = 20
        {0, 40, 0, -160, 50},    // clamped
        {0, -40, 0, 160, -50},
    };
    for (const Drag &d : drags)
        EXPECT_EQ(DragIntercept(d.m0, d.b0, d.dx, d.dy), d.b) << d.m0 << " " << d.dx << " " << d.dy;
    // Directions: (10, m) of the table in 32ths of a turn, counter-clockwise.
    EXPECT_EQ(TouchDirection(10, 0), 0);
    // Directions below the x axis count back from 32: (10, -20) is 27, five steps clockwise from
    // 0, while (-10, 0) is half a turn, 16.
    EXPECT_EQ(TouchDirection(10, 10), 3);
    EXPECT_EQ(TouchDirection(10, 50), 7);
    EXPECT_EQ(TouchDirection(10, -20), 27);
    EXPECT_EQ(TouchDirection(-10, 0), 16);
    // The turn is added to the direction of the starting slope and the result is looked up again:
    // 10 lies in direction 3, four steps more make 7, and that is the direction of 50. Turning
    // past the steepest slope stays there, as 50 turned by 8 does.
    struct Turn {
        std::int32_t m0;
        int rotation;
        std::int32_t m;
    } turns[] = {{0, 3, 10}, {0, -3, -10}, {10, 4, 50}, {10, 2, 20}, {0, 0, 0}, {10, 0, 10},
                 {0, 16, -50}, {50, 8, 50}, {-50, -8, -50}, {5, 1, 10}, {3, -1, -2}};
    for (const Turn &t : turns)
        EXPECT_EQ(RotateSlope(t.m0, t.rotation), t.m) << t.m0 << " " << t.rotation;
}

TEST(LinExpFunctions, SlopeAndIntercept)
{
    // Errors are folded into the number as -(1000 + code), so that values and errors can be
    // compared alike. The lambda releases the result and the arguments, so a call may build its
    // objects in place.
    auto call = [](TBuiltinHandler handler, std::vector<TVexaObj *> args) {
        TVexaObj *result = handler(nullptr, args.data(), static_cast<int>(args.size()));
        const double value = IsErrorObject(result) ? -(1000.0 + static_cast<int>(ErrorObjectCode(result))) : RealOf(result);
        ReleaseObject(result);
        for (TVexaObj *a : args)
            ReleaseObject(a);
        return value;
    };
    auto n = [](int v) { return NewRealFromInt(v, true); };
    // The order is x1, x2, y1, y2: (6 - 2) / (3 - 1) = 2. Equal x values would divide by zero and
    // give the infinite result error, and a text argument ends in the same error.
    EXPECT_EQ(call(SolveForSlope, {n(1), n(3), n(2), n(6)}), 2.0);
    EXPECT_EQ(call(SolveForSlope, {n(1), n(1), n(2), n(3)}), -(1000.0 + static_cast<int>(ErrInfiniteResult)));
    EXPECT_EQ(call(SolveForSlope, {n(1), NewStringFromText(u"a", 1, false), n(2), n(3)}),
              -(1000.0 + static_cast<int>(ErrInfiniteResult)));
    EXPECT_NEAR(call(SolveForSlope, {n(0), n(3), n(1), n(0)}), -0.333333333333, 1e-12);
    // Here b = 7 - 2 * 3 = 1; the outer two arguments are multiplied, the middle one is y.
    EXPECT_EQ(call(SolveForYIntercept, {n(2), n(7), n(3)}), 1.0);
    EXPECT_EQ(call(SolveForYIntercept, {n(2), NewStringFromText(u"a", 1, false), n(3)}),
              -(1000.0 + static_cast<int>(ErrInvalidInput)));
}

TEST(LinExpState, BlocksOutOfTheirRangesAreRefused)
{
    TLinExpState s;
    s.slope = -20;
    s.intercept = -35;
    s.level = 0;
    // The test word holds the phase in its low bits and the number of tries above them, so this is
    // a running test with seven tries.
    s.test = TestRunning | (7 << TestTriesShift);
    s.targetSlope = 50;
    s.targetIntercept = 25;
    s.increment = 2;
    s.graphMode = 0;
    s.changed = 0;
    const Bytes good = StateBytesOf(s);
    TLinExpState back;
    ASSERT_TRUE(ReadLinExpState(good.data(), good.size(), &back));
    EXPECT_EQ(StateBytesOf(back), good);
    // The undamaged block was read and written back just above, so a refusal here is due to the
    // damage alone and not to a bad starting block.
    app_test::ExpectDamagedBlocksRefused(good,
                                         {{0, 4}, {0, 0x07}, {4, 51}, {4, 0xCD}, {8, 2}, {12, 2}, {12, 4}, {15, 0x80},
                                          {16, 7}, {20, 0xC0}, {24, 3}, {28, 2}, {29, 9}},
                                         ReadLinExpState);
}

// Holds a started system with the explorer in its Plot view. The window pointer is valid only
// until TearDown goes Home, which closes the explorer.
class LinExpWindowTest : public HomeTest {
protected:
    void SetUp() override
    {
        // Installed before the base SetUp, so that the system's list of apps already contains it
        // when the loop below looks for it.
        InstallLinExpApp();
        HomeTest::SetUp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppZodoraRuzarive)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        THostSource source;
        source.ticks = [] { return g_ticks; };
        SetHostSource(source);
        // Starting the app leaves Home for the Plot view.
        system->StartApp(app, true);
        window = CurrentExplorer();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        system->GoHome();
        EXPECT_EQ(CurrentExplorer(), nullptr);
        ResetHostSource();
        HomeTest::TearDown();
    }
    // Calls the window directly, past the event queue and the system's key handling.
    void Key(int key)
    {
        TEvent e;
        e.type = kEventKey;
        e.key = key;
        window->OnKey(&e);
    }
    // Reads the app's own block and not window->state, so a change that was never stored would
    // show up as a failure.
    TLinExpState Saved()
    {
        TLinExpState s;
        EXPECT_TRUE(ReadLinExpState(static_cast<const std::uint8_t *>(app->GetData()), StateBytes, &s));
        return s;
    }
    void SavePng(const char *name)
    {
        g_desktop->PaintTree();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    CApp *app = nullptr;
    CLinExp *window = nullptr;
};

TEST_F(LinExpWindowTest, KeysAndGesturesReachTheSavedState)
{
    Key(KeyRight);
    Key(KeyUp);
    Key(KeyNeg);
    EXPECT_EQ(Saved().slope, -20);
    EXPECT_EQ(Saved().intercept, 10);
    // Finger down fixes the line that the gesture starts from, slope -20 and intercept 10. The
    // drag of 16 pixels upwards then adds 10 to the intercept.
    TEvent down;
    down.type = kEventFingerDown;
    window->OnPointer(&down, false);
    TEvent drag;
    drag.type = kEventDrag;
    drag.a = 0;
    drag.b = -16;
    window->OnPointer(&drag, false);
    EXPECT_EQ(Saved().intercept, 20);
    TEvent turn;
    // The turn goes from direction 10 to direction 12, two steps. Slope -20 lies in direction 27,
    // and 29 is the direction of -10. The dragged intercept has to survive the turn.
    turn.type = kEventRotate;
    turn.x = 10;
    turn.y = 12;
    window->OnPointer(&turn, false);
    EXPECT_EQ(Saved().slope, -10);
    EXPECT_EQ(Saved().intercept, 20);
    SavePng("explorer_graph.png");
}

TEST_F(LinExpWindowTest, ATestRunsFromTheHostClock)
{
    g_ticks = 16 * 700 + 12;   // m = 1, b = -15
    window->StartTest();
    EXPECT_EQ(Saved().targetSlope, 10);
    EXPECT_EQ(Saved().targetIntercept, -15);
    window->Check();
    window->Check();
    EXPECT_EQ(Saved().Tries(), 1);
    SavePng("explorer_test.png");
    // The slope starts at 10 and already matches, so only b has to be moved: three steps of 5 from
    // 0 to -15.
    Key(KeyRight);
    for (int i = 0; i < 3; ++i)
        Key(KeyDown);
    window->Check();
    // The menu's answer keys stay as they are while the message is open and are emptied when it
    // closes, so the flag is looked at on both sides of CloseMessage.
    EXPECT_FALSE(window->answerKeysEmpty);
    EXPECT_EQ(CloseMessage(), u"Right Answer!");
    EXPECT_TRUE(window->answerKeysEmpty);
    EXPECT_EQ(SystemMenu()->current.keys[3], &BlankMenuKey());
    EXPECT_EQ(SystemMenu()->current.keys[4], &BlankMenuKey());
    EXPECT_EQ(Saved().Phase(), TestOver);
    window->EndTest();
    EXPECT_EQ(Saved().test, 0);
}

TEST_F(LinExpWindowTest, ShiftEscAsksBeforeTheDefaultsReturn)
{
    Key(KeyRight);
    Key(KeyUp);
    // With the increment changed too, three fields differ from the defaults, and the reset has to
    // bring all of them back.
    window->NextIncrement();
    EXPECT_NE(StateBytesOf(Saved()), Bytes(DefaultState(), DefaultState() + StateBytes));
    Key(KeyShiftEsc);
    EXPECT_EQ(CloseMessage(), u"Reset Parameters?");
    EXPECT_EQ(StateBytesOf(window->state), Bytes(DefaultState(), DefaultState() + StateBytes));
    // Not during a test: there the key does nothing of the kind.
    window->StartTest();
    Key(KeyShiftEsc);
    EXPECT_EQ(CloseMessage(), u"<none>");
}

} // namespace linex_test
