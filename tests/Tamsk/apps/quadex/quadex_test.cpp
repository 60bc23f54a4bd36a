// The parabola explorer: texts, keys, levels, the test and its check,
// gestures, the SOLVE and DELTA functions, the 40-byte state, and the
// window driven by keys, with a picture.
#include "Tamsk/apps/quadex/quadex_app.h"
#include "Tamsk/apps/quadex/quadex_functions.h"
#include "Tamsk/apps/quadex/quadex_model.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quadex_test {

using namespace quadexapp;
// The explorer's key indexes, not the keypad's key numbers of the same names.
using enum appframe::TExplorerKey;

namespace {

// Checks the explorer from the inside out: first its model functions on a plain state, then the
// two calculator functions, then the stored block, and last the window driven by keys. The model
// keeps the parabola Y = a(X+h)²+v in integer tenths, so a = 10 means 1. States are compared
// through their stored bytes, and results of the calculator functions through short texts. The
// window tests read the app's saved data after each step, so they also show that a key press
// reaches the stored state.
std::string Narrow(const std::u16string &text)
{
    std::string out;
    // The superscript two becomes '^' and other characters outside ASCII become '?', so an
    // unexpected one shows up as a mismatch.
    for (char16_t c : text)
        out += c == u'\u00B2' ? '^' : c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Two states are equal here when their stored blocks match byte for byte.
Bytes BytesOf(const TQuadExpState &s)
{
    Bytes b(StateBytes);
    WriteQuadExpState(s, b.data());
    return b;
}

// A fixed sequence of draws.
TRandomSource Sequence(std::vector<double> values)
{
    // The position is shared, so copies of the source go on from the same draw instead of starting
    // again. After the last value it wraps round, which needs a list that is not empty.
    auto index = std::make_shared<std::size_t>(0);
    return [values, index] { return values[(*index)++ % values.size()]; };
}

// Runs a handler and turns its result into text: "E" and the code for an error, braces around a
// list, otherwise the number. Each argument and the result is retained once here and released once
// at the end.
std::string Call(TBuiltinHandler handler, const std::vector<double> &values)
{
    std::vector<TVexaObj *> args;
    for (double v : values) {
        TBcdReal r{};
        DoubleToReal(v, &r);
        args.push_back(NewRealObject(&r, 0, false));
        RetainObject(args.back());
    }
    TVexaObj *result = handler(nullptr, args.data(), static_cast<int>(args.size()));
    RetainObject(result);
    std::string out;
    char buffer[32];
    // Errors are sorted out first, since the last branch reads whatever is left as a number.
    if (IsErrorObject(result)) {
        out = "E" + std::to_string(static_cast<int>(ErrorObjectCode(result)));
    } else if (IsObjectOfType(result, ObjList)) {
        out = "{";
        for (int i = 0; i < ListCount(result); ++i) {
            // Ten significant digits hide rounding in the last places, so a root of 2 reads "2".
            std::snprintf(buffer, sizeof buffer, "%.10g", RealOf(ListItems(result)[i]));
            out += (i ? "," : "") + std::string(buffer);
        }
        out += "}";
    } else {
        std::snprintf(buffer, sizeof buffer, "%.10g", RealOf(result));
        out = buffer;
    }
    ReleaseObjectRef(result);
    for (TVexaObj *a : args)
        ReleaseObjectRef(a);
    return out;
}

} // namespace

TEST(QuadExpModel, EquationTexts)
{
    // The third argument set from the end shows the working: a = -2, h = 1 and v = 3 give
    // -2(X+1)²+3, which expands to -2X²-4X+1. A zero term is dropped from the text.
    struct Case {
        std::int32_t a, h, v;
        const char *expanded;
    } cases[] = {
        {10, 5, 0, "Y=X^+X+0.25"},
        {10, 0, 0, "Y=X^"},
        {0, 0, 0, "Y=0"},
        {0, 20, -15, "Y=-1.5"},
        {-20, 10, 30, "Y=-2X^-4X+1"},
        {5, -10, 0, "Y=0.5X^-1X+0.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Narrow(ExpandedEquation(c.a, c.h, c.v, u'.')), c.expanded) << c.a << " " << c.h << " " << c.v;
    // The compact form shows only the parts its level deals with: at LevelA the h of 20 and the v
    // of -15 leave no trace.
    EXPECT_EQ(Narrow(CompactEquation(LevelAll, -5, 20, -15, u'.')), "Y=-0.5(X+2)^-1.5");
    EXPECT_EQ(Narrow(CompactEquation(LevelA, 20, 20, -15, u'.')), "Y=2X^");
    EXPECT_EQ(Narrow(CompactEquation(LevelH, 20, -5, 30, u'.')), "Y=(X-0.5)^");
    EXPECT_EQ(Narrow(CompactEquation(LevelV, 20, -5, 30, u'.')), "Y=X^+3");
}

TEST(QuadExpModel, KeysMoveTheParabolaWithinItsBounds)
{
    TQuadExpState s;
    int part = PartA;
    ASSERT_EQ(ApplyKey(s, part, KeyUp), KeyActionDone);
    EXPECT_EQ(s.v, 10);
    // Left raises h, because the vertex of (X+h)² lies at X = -h.
    ApplyKey(s, part, KeyLeft);
    EXPECT_EQ(s.h, 10);
    ApplyKey(s, part, KeyPlus);
    EXPECT_EQ(s.a, 20);
    ApplyKey(s, part, KeyNeg);
    EXPECT_EQ(s.a, -20);
    // 70 is the upper bound of v: a further Up leaves it there.
    s.v = 70;
    ApplyKey(s, part, KeyUp);
    EXPECT_EQ(s.v, 70);
    // Eq mode: the arrows pick the part, cyclic.
    s.graphMode = 0;
    ApplyKey(s, part, KeyLeft);
    EXPECT_EQ(part, PartV);
    ApplyKey(s, part, KeyRight);
    EXPECT_EQ(part, PartA);
    // In this mode Down changes the picked part, here a from -20 to -10, where in graph mode it
    // lowers v.
    ApplyKey(s, part, KeyDown);
    EXPECT_EQ(s.a, -10);
    // Plus is not taken in this mode and is left to the default handling.
    EXPECT_EQ(ApplyKey(s, part, KeyPlus), KeyActionDefault);
    ApplyKey(s, part, KeyShiftEsc);
    EXPECT_EQ(BytesOf(s), Bytes(DefaultState(), DefaultState() + StateBytes));
}

TEST(QuadExpModel, TheLevelDecidesWhatACheckCompares)
{
    struct Case {
        std::int32_t level;
        std::int32_t a, h, v;
        std::int32_t ta, th, tv;
        TCheckResult expected;
    } cases[] = {
        {LevelH, 50, 20, 0, 10, 20, 0, CheckRight},    // only h counts
        {LevelH, 10, 10, 0, 10, 20, 0, CheckWrong},
        {LevelA, 20, 0, 0, 20, 0, 0, CheckRight},
        {LevelV, 10, 0, -30, 10, 0, -30, CheckRight},
        {LevelAll, 20, 10, 30, 20, 10, 30, CheckRight},
        {LevelAll, 20, 0, 0, 20, 10, 30, CheckWrong},   // one match is not enough
        {LevelAll, 5, 10, 30, 20, 10, 30, CheckWrong},
        {LevelAll, 0, 40, 30, 0, -10, 30, CheckRight},  // a = 0 ignores h
    };
    for (const Case &c : cases) {
        TQuadExpState s;
        s.level = c.level;
        s.test = TestRunning;
        s.a = c.a, s.h = c.h, s.v = c.v;
        s.targetA = c.ta, s.targetH = c.th, s.targetV = c.tv;
        // Marks the parabola as altered since the last check. Without it the check would be a
        // repeat and count no try.
        s.changed = 1;
        EXPECT_EQ(CheckAnswer(s), c.expected) << c.level << " " << c.a;
        EXPECT_EQ(s.Tries(), 1);
        // Only a right answer ends the test. After a wrong one it goes on.
        EXPECT_EQ(s.Phase(), c.expected == CheckRight ? TestOver : TestRunning);
    }
    // A repeated check without a change blinks again, uncounted.
    TQuadExpState s;
    s.test = TestRunning;
    s.targetA = 20;
    s.changed = 1;
    EXPECT_EQ(CheckAnswer(s), CheckWrong);
    // Cleared by hand as a paint would do, so that the repeated check can be seen to set it again.
    s.showWrong = 0;
    EXPECT_EQ(CheckAnswer(s), CheckBlinkAgain);
    EXPECT_EQ(s.Tries(), 1);
    EXPECT_EQ(s.showWrong, 1);
}

TEST(QuadExpModel, QuestionsDrawTheirTargetsInRange)
{
    // A fixed seed gives the same 600 questions on each run, 300 hard and 300 easy.
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const TRandomSource random = [&] { return uniform(engine); };
    for (int easy = 0; easy <= 1; ++easy)
        for (int i = 0; i < 300; ++i) {
            TQuadExpState s;
            s.easy = static_cast<std::uint8_t>(easy);
            int part = PartA;
            NewQuestion(s, part, random);
            // Reading the block back doubles as a range check, since it refuses fields out of
            // bounds.
            EXPECT_TRUE(ReadQuadExpState(BytesOf(s).data(), StateBytes, &s));
            EXPECT_NE(s.targetA, 50);
            if (!easy) {
                EXPECT_LE(s.targetH, 0);
                EXPECT_EQ(s.increment, 2);
            } else {
                // Easy targets sit on whole units, which are multiples of 10 in tenths.
                EXPECT_EQ(s.targetH % 10, 0);
            }
        }
    // Hard h: 5m - 100 drawn again until within ±5: m = 4 gives -80 (again),
    // m = 19 gives -5.
    TQuadExpState s;
    s.easy = 0;
    s.level = LevelH;
    int part = PartA;
    NewQuestion(s, part, Sequence({0.2, 0.95, 0.5, 0.5}));
    EXPECT_EQ(s.targetH, -5);
    // At LevelH only h is asked for, so v stays 0 and the picked part moves to h.
    EXPECT_EQ(s.targetV, 0);
    EXPECT_EQ(part, PartH);
    EXPECT_EQ(s.graphMode, 0);
}

TEST(QuadExpModel, Gestures)
{
    // A drag to the right lowers h, and the result snaps to whole units: 15 pixels give -10.
    EXPECT_EQ(DragShift(0, 15), -10);
    EXPECT_EQ(DragShift(0, -22), 10);   // 14 -> 10
    // The shift stops at its bound: 60 pixels to the left would carry 40 to 80, but 50 is the
    // limit.
    EXPECT_EQ(DragShift(40, -60), 50);
    EXPECT_EQ(DragOffset(0, -15), 10);
    // Likewise for v: 60 pixels down from -60 would reach -100 and stops at -70.
    EXPECT_EQ(DragOffset(-60, 60), -70);
    EXPECT_EQ(TableIndex(-60), 0);
    EXPECT_EQ(TableIndex(4), 11);
    EXPECT_EQ(TableIndex(50), 14);
    EXPECT_EQ(PinchSteepness(10, 40, 70), 50);
    // One pixel of pinch is too little to change the steepness, while 16 pixels bring it from 10
    // down to 5.
    EXPECT_EQ(PinchSteepness(10, 40, 39), 10);
    EXPECT_EQ(PinchSteepness(10, 40, 24), 5);
    EXPECT_EQ(PinchSteepness(-50, 100, 0), -50);
    EXPECT_EQ(PinchDistance(3, 4), 5);
    // Rounded up: the root of 2, about 1.41, gives 2.
    EXPECT_EQ(PinchDistance(1, 1), 2);
}

// Roots come in rising order even when all signs are reversed, and a double root comes as a single
// number. With a = 0 the equation is solved as a linear one, so 2X+4 gives -2.
TEST(QuadExpFunctions, SolveAndDelta)
{
    struct Case {
        TBuiltinHandler handler;
        std::vector<double> args;
        const char *expected;
    } cases[] = {
        {SolveQuadratic, {1, -3, 2}, "{1,2}"},
        {SolveQuadratic, {-1, 3, -2}, "{1,2}"},
        {SolveQuadratic, {1, 2, 1}, "-1"},
        {SolveQuadratic, {0, 2, 4}, "-2"},
        {SolveQuadratic, {0, 0, 1}, "E24"},
        {SolveQuadratic, {1, 0, 1}, "E"},
        {Discriminant, {1, 2, 3}, "-8"},
        {Discriminant, {2, 5, -3}, "49"},
        {SolveQuadratic, {1, 2}, "E24"},
    };
    for (const Case &c : cases) {
        const std::string got = Call(c.handler, c.args);
        // A bare "E" accepts any error code.
        if (std::string(c.expected) == "E")
            EXPECT_EQ(got[0], 'E') << got;
        else
            EXPECT_EQ(got, c.expected) << c.args[0] << " " << c.args[1];
    }
}

TEST(QuadExpState, BlocksOutOfTheirRangesAreRefused)
{
    TQuadExpState s;
    s.a = -20, s.h = -35, s.v = 65, s.level = LevelV;
    // The tries share a field with the phase: 3 is shifted above the bits that hold TestRunning.
    s.test = TestRunning | (3 << TestTriesShift);
    s.targetA = 50, s.targetH = 25, s.targetV = -70;
    s.increment = 2, s.showWrong = 1, s.easy = 0, s.graphMode = 0, s.changed = 0;
    const Bytes good = BytesOf(s);
    TQuadExpState back;
    ASSERT_TRUE(ReadQuadExpState(good.data(), good.size(), &back));
    // Comparing the bytes again shows that no field is lost on the way through.
    EXPECT_EQ(BytesOf(back), good);
    app_test::ExpectDamagedBlocksRefused(good,
                                         {{0, 4}, {4, 51}, {8, 71}, {12, 4}, {16, 2}, {16, 0x11}, {19, 0x80}, {20, 7},
                                          {24, 0xCE}, {28, 0xB9}, {32, 3}, {36, 2}, {37, 2}, {38, 2}, {39, 2}},
                                         ReadQuadExpState);
}

class QuadExpWindowTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallQuadExpApp, AppQuadraticExplorer);
        // Set before a test is started, so that the questions drawn are the same on each run.
        system->settings.randomSeed = 12345;
        window = CurrentExplorer();
        ASSERT_NE(window, nullptr);
    }
    // Reads the app's stored data afresh, not the window's own state, and fails if the block is
    // refused.
    TQuadExpState Saved()
    {
        TQuadExpState s;
        EXPECT_TRUE(ReadQuadExpState(static_cast<const std::uint8_t *>(app->GetData()), StateBytes, &s));
        return s;
    }
    CQuadExp *window = nullptr;
};

TEST_F(QuadExpWindowTest, KeysReachTheSavedStateAndTheTestRuns)
{
    Key(KeyLeft);
    Key(KeyLeft);
    Key(KeyLeft);
    Key(KeyLeft);
    Key(KeyLeft);
    // Five steps of 10 each.
    EXPECT_EQ(Saved().h, 50);
    Key(KeyDown);
    Key(KeyMinus);
    EXPECT_EQ(Saved().v, -10);
    EXPECT_EQ(Saved().a, 5);
    SavePng("quadex_explore.png");
    EXPECT_EQ(Narrow(SoftLabel(4)), "Test");
    SoftKey(4);
    TQuadExpState s = Saved();
    EXPECT_EQ(s.Phase(), TestRunning);
    EXPECT_EQ(Narrow(SoftLabel(3)), "Check");
    // A wrong answer counts one try and blinks; the same answer again is not counted.
    if (s.targetA == 10 && s.targetH == 0 && s.targetV == 0)
        Key(KeyUp);
    // The answer has to be wrong here. A target of 10, 0, 0 would match the untouched parabola,
    // hence the Up press above for that case.
    SoftKey(3);
    EXPECT_EQ(Saved().Tries(), 1);
    EXPECT_EQ(Saved().showWrong, 1);
    Paint();
    // Painting carries out the blinks and then clears the request.
    EXPECT_EQ(window->blinks, 2);
    EXPECT_EQ(Saved().showWrong, 0);
    SoftKey(3);
    EXPECT_EQ(Saved().Tries(), 1);
    SavePng("quadex_test.png");
    // The answer: the user's parabola becomes the target.
    SoftKey(4);
    s = Saved();
    EXPECT_EQ(s.Phase(), TestOver);
    // Asking for the answer ends the test too, and the Check key then loses its label.
    EXPECT_EQ(s.a, s.targetA);
    EXPECT_EQ(Narrow(SoftLabel(3)), "");
    SoftKey(5);
    // The last soft key restores the default state in full, the finished test included.
    EXPECT_EQ(BytesOf(Saved()), Bytes(DefaultState(), DefaultState() + StateBytes));
}

TEST_F(QuadExpWindowTest, ARightAnswerEndsTheTestWithItsTries)
{
    SoftKey(4);
    TQuadExpState s = Saved();
    // Type the target in through the state as a user's keys would leave it.
    window->state.a = s.targetA;
    window->state.h = s.targetH;
    window->state.v = s.targetV;
    // Needed because the state is written past the key handling, which would otherwise mark the
    // change.
    window->state.changed = 1;
    SoftKey(3);
    EXPECT_EQ(Saved().Phase(), TestOver);
    // The first check is already right, so the message counts one try. Closing it leaves no label
    // on the Test key.
    EXPECT_EQ(Narrow(CloseMessage()), "Try # 1\nWell Done!");
    EXPECT_EQ(Narrow(SoftLabel(4)), "");
}

} // namespace quadex_test
