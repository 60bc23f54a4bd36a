// The sine explorer: the quarter-wave heights, keys and their bounds, the
// test and its check, gestures, the 52-byte state, and the window driven by
// keys, with a picture.
#include "Tamsk/apps/trigex/trigex_app.h"
#include "Tamsk/apps/trigex/trigex_model.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace trigex_test {

using namespace trigexapp;
// The explorer's key indexes, not the keypad's key numbers of the same names.
using enum appframe::TExplorerKey;

namespace {

using app_test::Narrow;

// Serialises a state so that two states can be compared byte for byte, and gives the read tests a
// block to load or to damage.
Bytes BytesOf(const TTrigExpState &s)
{
    Bytes b(StateBytes);
    WriteTrigExpState(s, b.data());
    return b;
}

// The height from the formula itself: t in 256ths of a turn.
int Expected(const TTrigCurve &c, bool sine, int x)
{
    // B is in tenths and C in degrees. At B = 10, 64 pixels make 128, half a turn; 182/256 turns
    // degrees into 256ths, truncated, so 90 gives 63. The cosine leads by a quarter turn, 64. C =
    // -720 gives -511, so adding 512, two whole turns, keeps t from going negative without moving
    // the curve.
    int t = x * c.b / 5 + (sine ? 0 : 64) + 182 * c.c / 256 + (c.c < 0 ? 512 : 0);
    t %= 256;
    const int s = static_cast<int>(std::lround(256.0 * std::sin(2.0 * M_PI * t / 256.0)));
    // A and D are tenths of a 16-pixel unit: 10 * 256 / 160 = 16. The two divisions truncate
    // separately, so merging them could shift a height by a pixel.
    return c.a * s / 160 + 256 * c.d / 160;
}

} // namespace

TEST(TrigExpModel, TheQuarterWaveTable)
{
    const int first[16] = {0, 6, 13, 19, 25, 31, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92};
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(SineOf(t), first[t]) << t;
    // The quarter points show that the other three quadrants are mirrored and negated correctly.
    EXPECT_EQ(SineOf(64), 256);
    EXPECT_EQ(SineOf(128), 0);
    EXPECT_EQ(SineOf(192), -256);
    for (int t = 0; t < 256; ++t)
        EXPECT_EQ(SineOf(t), static_cast<int>(std::lround(256.0 * std::sin(2.0 * M_PI * t / 256.0)))) << t;
    // The curves mix both signs of A, C and D and take C to both its ends, 720 and -720, where the
    // phase sum is at its extremes.
    const TTrigCurve curves[] = {{10, 10, 0, 0}, {-25, 37, -140, 12}, {30, 3, 720, -30}, {7, 50, -720, 5}};
    for (const TTrigCurve &c : curves)
        for (int x = 0; x < 320; x += 7)
            for (bool sine : {true, false})
                EXPECT_EQ(CurveHeight(c, sine, x), Expected(c, sine, x)) << c.a << " " << c.b << " " << x;
    // One period at B = 1 is 128 pixels; one unit is 16.
    EXPECT_EQ(CurveHeight({10, 10, 0, 0}, true, 32), 16);
    // Three quarters of the 128-pixel period: 96 * 10 / 5 = 192, where the sine is -256.
    EXPECT_EQ(CurveHeight({10, 10, 0, 0}, true, 96), -16);
    // With A at 0 the height is D alone, 256 * 20 / 160 = 32.
    EXPECT_EQ(CurveHeight({0, 10, 0, 20}, true, 5), 32);
}

TEST(TrigExpModel, FrequencyStopsAtThreeTenthsByKeysAndPinch)
{
    // B counts tenths, so the limit of 3 is 0.3. Twenty presses are meant to run into it and show
    // that the last ones change nothing.
    TTrigExpState s;
    int part = PartA;
    s.originMode = 0;   // Extr: the right arrow lowers B
    for (int i = 0; i < 20; ++i)
        ApplyKey(s, part, KeyRight);
    EXPECT_EQ(s.curve.b, 3);
    // In equation mode the arrows change the selected part, here B. Down at the limit is ignored,
    // and the next Up moves off it at once.
    s.equationMode = 1;
    part = PartB;
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.curve.b, 3);
    ApplyKey(s, part, KeyUp);
    EXPECT_EQ(s.curve.b, 4);
    // The first distance changes B and the second A. Each large pinch stops at an end of the
    // range, 3 or 50 for B and -30 or 30 for A; the -26 pinch lands inside it.
    EXPECT_EQ(PinchCurve({10, 10, 0, 0}, 400, 0).b, 3);
    EXPECT_EQ(PinchCurve({10, 10, 0, 0}, -1000, 0).b, 50);
    EXPECT_EQ(PinchCurve({10, 10, 0, 0}, 0, 256).a, -30);
    EXPECT_EQ(PinchCurve({10, 10, 0, 0}, 0, -52).a, 30);
    EXPECT_EQ(PinchCurve({10, 10, 0, 0}, 0, -26).a, 25);
    // Orig: arrows move the curve, C by the step within ±720.
    TTrigExpState o;
    // Left adds 20 to C. From 710 that would pass 720, so the press is dropped and C stays at 710
    // instead of being cut to 720.
    o.curve.c = 710;
    ApplyKey(o, part, KeyLeft);
    EXPECT_EQ(o.curve.c, 710);
    ApplyKey(o, part, KeyRight);
    EXPECT_EQ(o.curve.c, 690);
    ApplyKey(o, part, KeyUp);
    EXPECT_EQ(o.curve.d, 1);
    // At B = 1 a drag of 64 pixels is half the 128-pixel period, so C falls by 180. The -32 raises
    // D by two units of 16 pixels, stored as 20.
    EXPECT_EQ(DragCurve({10, 10, 0, 0}, 20, 64, -32, 320).c, -180);
    EXPECT_EQ(DragCurve({10, 10, 0, 0}, 20, 64, -32, 320).d, 20);
}

TEST(TrigExpModel, LevelsLimitTheSelectionAndTheDrawing)
{
    TTrigExpState s;
    s.equationMode = 1;
    // Level 0 offers A alone, so Right has nowhere to go. At level 3 two presses lead from A to D,
    // because C is not part of that level, and a third wraps round to A.
    s.level = 0;
    int part = PartA;
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(part, PartA);
    s.level = 3;
    ApplyKey(s, part, KeyRight);
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(part, PartD);
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(part, PartA);
    // Parts outside the level are drawn with their neutral values: 10 for B, which is a factor of
    // 1, and 0 for C and D.
    EXPECT_TRUE((Drawn(0, {20, 30, 40, 5}) == TTrigCurve{20, 10, 0, 0}));
    EXPECT_TRUE((Drawn(3, {20, 30, 40, 5}) == TTrigCurve{20, 30, 0, 5}));
    const TTrigEquation e = EquationParts(LevelAll, {-15, 20, -45, 10}, false, true, u'.');
    EXPECT_EQ(Narrow(e.lead + e.a + e.function + e.b + e.x + e.c + e.close + e.d), "Y=-1.5*COS(2X-45)+1");
    // Level 2 leaves D out of the text although it is 10 here, and in radians the 90 degrees of C
    // read as 0.5 of pi.
    const TTrigEquation r = EquationParts(2, {10, 10, 90, 10}, true, false, u'.');
    EXPECT_EQ(Narrow(r.lead + r.a + r.function + r.b + r.x + r.c + r.close + r.d), "Y=1*SIN(1X+0.5?)");
}

TEST(TrigExpModel, TargetsAndTheCheck)
{
    // A fixed seed repeats the same draws on each run. The lambda holds the engine by reference,
    // so successive calls move on through the sequence.
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const TRandomSource random = [&] { return uniform(engine); };
    for (int i = 0; i < 500; ++i) {
        TTrigExpState s;
        int part = PartA;
        if (i % 2)
            NextLevel(s, part, random);
        else
            StartTest(s, part, random);
        // A target must be solvable by eye: B stays at 0.5 or more, above the 0.3 the keys allow,
        // and A is not 0, which would leave a flat line.
        EXPECT_GE(s.target.b, 5);
        EXPECT_NE(s.target.a, 0);
        if (i % 2 == 0 || s.level == 2 || s.level == LevelAll) {
            EXPECT_NE(s.target.c, 0);
        }
        // Reading the state back applies the range checks, so a drawn target that could not be
        // saved and reloaded fails here.
        TTrigExpState back;
        EXPECT_TRUE(ReadTrigExpState(BytesOf(s).data(), StateBytes, &back));
    }
    TTrigExpState s;
    int part = PartA;
    StartTest(s, part, random);
    // A fixed target makes the outcome known: A has to go from 10 to 20.
    s.target = {20, 10, 0, 0};
    RequestCheck(s);
    EXPECT_EQ(ResolveCheck(s), FeedbackWrong);
    EXPECT_EQ(s.Tries(), 1);
    // Nothing changed since the last check, so the answer is wrong again but the tries stay at 1.
    // The two Up presses below make the next check count.
    RequestCheck(s);
    EXPECT_EQ(ResolveCheck(s), FeedbackWrong);
    EXPECT_EQ(s.Tries(), 1);
    ApplyKey(s, part, KeyUp);   // Eq mode, A selected
    ApplyKey(s, part, KeyUp);
    EXPECT_EQ(s.curve.a, 12);
    RequestCheck(s);
    EXPECT_EQ(ResolveCheck(s), FeedbackWrong);
    EXPECT_EQ(s.Tries(), 2);
    // Writing the curve directly bypasses ApplyKey, so the changed mark is set by hand. Only the
    // pending bit of test is cleared; the phase and the tries share that value and must survive.
    s.curve = s.target;
    s.changed = 1;
    s.test &= ~TestCheckPending;
    RequestCheck(s);
    EXPECT_EQ(ResolveCheck(s), FeedbackRight);
    EXPECT_EQ(s.Phase(), TestOver);
    EXPECT_EQ(s.Tries(), 3);
}

TEST(TrigExpState, BlocksOutOfTheirRangesAreRefused)
{
    TTrigExpState s;
    // Several values sit on the ends of their ranges, so the round trip also proves that the
    // limits themselves are accepted.
    s.curve = {-30, 3, -720, 30};
    s.target = {27, 50, 450, -30};
    s.level = 2;
    s.test = TestRunning | TestCheckPending | (4 << TestTriesShift);
    s.step = 2, s.sine = 0, s.originMode = 0, s.equationMode = 1, s.checkRequested = 1, s.changed = 0;
    const Bytes good = BytesOf(s);
    TTrigExpState back;
    ASSERT_TRUE(ReadTrigExpState(good.data(), good.size(), &back));
    EXPECT_EQ(BytesOf(back), good);
    EXPECT_EQ(BytesOf(TTrigExpState{}), Bytes(DefaultState(), DefaultState() + StateBytes));
    struct Damage {
        std::size_t at;
        std::uint8_t value;
    } damages[] = {{0, 31}, {4, 2}, {4, 51}, {9, 3}, {12, 31}, {16, 5}, {20, 2}, {20, 4}, {28, 2},
                   {40, 3}, {44, 2}, {45, 2}, {46, 2}, {47, 2}, {48, 2}};
    // One byte of a good block changes at a time, so a refusal comes from that byte. At offset 4,
    // for instance, B becomes 2 or 51, just outside 3 to 50.
    for (const Damage &d : damages) {
        Bytes bad = good;
        bad[d.at] = d.value;
        EXPECT_FALSE(ReadTrigExpState(bad.data(), bad.size(), &back)) << d.at << " " << int(d.value);
    }
    EXPECT_FALSE(ReadTrigExpState(good.data(), 51, &back));
}

class TrigExpWindowTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallTrigExpApp, AppTrigExplorer);
        // The seed is fixed before a test starts, so that the targets drawn from it repeat.
        system->settings.randomSeed = 4242;
        window = CurrentExplorer();
        ASSERT_NE(window, nullptr);
    }
    // Reads the app's stored block and not the window's state, so the assertions also show that a
    // key press was saved.
    TTrigExpState Saved()
    {
        TTrigExpState s;
        EXPECT_TRUE(ReadTrigExpState(static_cast<const std::uint8_t *>(app->GetData()), StateBytes, &s));
        return s;
    }
    CTrigExp *window = nullptr;
};

TEST_F(TrigExpWindowTest, TheCurvesPixelsFollowTheFormula)
{
    Key(KeyUp);          // Orig: D + 0.1
    Key(KeyLeft);        // C + 20°
    SoftKey(1);          // COS
    EXPECT_EQ(Saved().curve.d, 1);
    EXPECT_EQ(Saved().curve.c, 20);
    EXPECT_EQ(Saved().sine, 0);
    SavePng("trigex_explore.png");
    // The axis lies midway between rows 16 and 219, at 117. Heights grow upwards and rows
    // downwards, hence the subtraction below. With A and B at 10, C at 20 and D at 1, column 0 has
    // height 15 + 1 and row 101.
    const int axis = (219 + 16) / 2;
    const TTrigCurve c = Saved().curve;
    for (int x = 0; x < 320; x += 13) {
        const int y = axis - Expected(c, false, x);
        EXPECT_EQ(window->curveY[x], y) << x;
        // Outside these rows the curve is not looked for on the screen; only its computed row is
        // compared.
        if (y > 16 && y < 219) {
            EXPECT_EQ(window->GetPixel(x, y), ThemeColour(kThemeSelection)) << x;
        }
    }
}

TEST_F(TrigExpWindowTest, ARepeatedWrongCheckIsNotCounted)
{
    SoftKey(4);
    EXPECT_EQ(Saved().Phase(), TestRunning);
    EXPECT_EQ(Narrow(SoftLabel(3)), "Check");
    // Replaces the drawn target in the live window, so that ten Up presses on A, from 10 to 20,
    // reach the right answer.
    window->state.target = {20, 10, 0, 0};
    SoftKey(3);
    EXPECT_EQ(Narrow(CloseMessage()), "Wrong Answer!");
    EXPECT_EQ(Saved().Tries(), 1);
    SoftKey(3);
    EXPECT_EQ(Narrow(CloseMessage()), "Wrong Answer!");
    EXPECT_EQ(Saved().Tries(), 1);
    SavePng("trigex_test.png");
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    Key(KeyUp);
    EXPECT_EQ(Saved().curve.a, 20);
    SoftKey(3);
    EXPECT_EQ(Narrow(CloseMessage()), "Right Answer!");
    EXPECT_EQ(Saved().Phase(), TestOver);
    // One counted wrong check and the right one; the repeated check added nothing.
    EXPECT_EQ(Saved().Tries(), 2);
    EXPECT_EQ(Narrow(SoftLabel(3)), "");
    // Leaving the test puts the whole state back to its defaults, tries and curve included.
    SoftKey(5);
    EXPECT_EQ(BytesOf(Saved()), Bytes(DefaultState(), DefaultState() + StateBytes));
}

} // namespace trigex_test
