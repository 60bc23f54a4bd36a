/*
 * Changes the line explorer's state in answer to keys, test commands and gestures, and builds the
 * equation texts. Slopes and intercepts are integers in tenths, and slopes move along a fixed
 * table instead of by a fixed step. StartTest picks a target and opens the running phase, ApplyKey
 * marks the line as changed, and CheckAnswer uses that mark to count tries until the phase becomes
 * TestOver.
 */
#include "Tamsk/apps/linex/linex_model.h"

#include "Tamsk/ui/windows/touch_input.h"

#include <algorithm>
#include <cstdlib>

namespace linexapp {

namespace {

constexpr std::int32_t kMagnitudes[] = {0, 1, 2, 3, 5, 10, 20, 50};
constexpr int kMagnitudeCount = 8;
// The test's targets: the slopes with 50 twice, sixteen in all.
constexpr std::int32_t kTargets[16] = {-50, -20, -10, -5, -3, -2, -1, 0, 1, 2, 3, 5, 10, 20, 50, 50};

// Gives the first magnitude not below |slope|, so a table slope finds itself: -10 gives index 5,
// and Steeper then yields -20.
int MagnitudeIndex(std::int32_t slope)
{
    const std::int32_t m = std::abs(slope);
    for (int i = 0; i < kMagnitudeCount; ++i)
        if (kMagnitudes[i] >= m)
            return i;
    return kMagnitudeCount - 1;
}

using appframe::InTest;
using appframe::OtherKey;

void MoveIntercept(TLinExpState &s, int direction)
{
    // The clamp shortens the last step: from 45 a step of 20 ends at 50.
    s.intercept = std::clamp(s.intercept + direction * InterceptStep(s), -InterceptLimit, InterceptLimit);
}

int CircularDistance(int a, int b)
{
    const int d = std::abs(a - b) % 32;
    return std::min(d, 32 - d);
}

} // namespace

std::int32_t Steeper(std::int32_t slope)
{
    const int i = std::min(MagnitudeIndex(slope) + 1, kMagnitudeCount - 1);
    return slope < 0 ? -kMagnitudes[i] : kMagnitudes[i];
}

std::int32_t Flatter(std::int32_t slope)
{
    const int i = std::max(MagnitudeIndex(slope) - 1, 0);
    return slope < 0 ? -kMagnitudes[i] : kMagnitudes[i];
}

std::int32_t InterceptStep(const TLinExpState &s)
{
    if (s.Phase() == TestRunning)
        return 5;
    return s.increment == 1 ? 20 : s.increment == 2 ? 5 : 10;
}

std::uint32_t ActiveKeyMask(const TLinExpState &s)
{
    const bool level2 = s.level == 1;
    if (InTest(s))
        return level2 ? 15 : 12;
    // At level 1 the mask 51 is 1 + 2 + 16 + 32, leaving out up and down because there is no
    // intercept to move.
    if (s.graphMode)
        return level2 ? 63 : 51;
    return level2 ? 63 : 60;
}

TKeyAction ApplyKey(TLinExpState &s, int &part, int key)
{
    if (s.Phase() == TestOver)
        return OtherKey(key);
    if (key == KeyShiftEsc && !InTest(s))
        return KeyActionAskReset;
    if (key == KeyShiftView)
        return KeyActionCopy;
    const bool level2 = s.level == 1;
    // Level 1 has no intercept to select, so a selection left over from level 2 is dropped before
    // the key acts.
    if (level2 == false)
        part = PartSlope;
    switch (key) {
    case KeyNeg:
        s.slope = -s.slope;
        break;
    case KeyUp:
    case KeyDown: {
        const int direction = key == KeyUp ? 1 : -1;
        if (!s.graphMode && part == PartSlope)
            s.slope = key == KeyUp ? Steeper(s.slope) : Flatter(s.slope);
        else if (level2)
            MoveIntercept(s, direction);
        break;
    }
    case KeyLeft:
    case KeyRight:
        if (s.graphMode)
            s.slope = key == KeyRight ? Steeper(s.slope) : Flatter(s.slope);
        else
            part = part == PartSlope && level2 ? PartIntercept : PartSlope;
        break;
    case KeyMinus:
    case KeyPlus:
        if (!s.graphMode)
            return OtherKey(key);
        s.slope = key == KeyPlus ? Steeper(s.slope) : Flatter(s.slope);
        break;
    default:
        return OtherKey(key);
    }
    s.changed = 1;
    return KeyActionDone;
}

void ResetExplorer(TLinExpState &s, int &part)
{
    s = TLinExpState{};
    part = PartSlope;
}

void ToggleLevel(TLinExpState &s, std::uint64_t ticks)
{
    s.level ^= 1;
    // The old target belongs to the other level, so a running test starts afresh and its tries are
    // lost.
    if (InTest(s))
        StartTest(s, ticks);
}

void StartTest(TLinExpState &s, std::uint64_t ticks)
{
    s.test = TestRunning;
    s.changed = 1;
    s.targetSlope = kTargets[ticks % 16];
    // The ticks above the low four bits give 0 to 20, hence -50 to 50 in steps of 5. Ticks of
    // 20000 give 1250, then 12, then 10, with target slope -50 from 20000 % 16 = 0.
    s.targetIntercept = s.level == 1 ? static_cast<std::int32_t>(((ticks / 16) % 2048) / 100) * 5 - 50 : 0;
    s.slope = 10;
    s.intercept = 0;
    s.graphMode = 0;
}

TCheckResult CheckAnswer(TLinExpState &s)
{
    if (s.Phase() == TestOver || s.Phase() == TestExploring)
        return CheckIgnored;
    // Checking an unchanged answer again adds no try.
    if (s.changed) {
        s.test += 1 << TestTriesShift;
        s.changed = 0;
    }
    if (s.slope != s.targetSlope || (s.level == 1 && s.intercept != s.targetIntercept))
        return CheckWrong;
    // Replaces only the phase bits: a right second try turns 513 into 515, and Tries() still gives
    // 2.
    s.test = (s.test & ~TestPhaseMask) | TestOver;
    return CheckRight;
}

void ShowAnswer(TLinExpState &s)
{
    if (s.Phase() == TestOver)
        return;
    // Overwrites the whole word, so the tries go back to 0.
    s.test = TestOver;
    s.slope = s.targetSlope;
    s.intercept = s.targetIntercept;
}

void EndTest(TLinExpState &s) { s = TLinExpState{}; }

std::int32_t DragIntercept(std::int32_t m0, std::int32_t b0, int dx, int dy)
{
    // Sixteen pixels make one unit, and dy grows downwards. With m0 = 10, b0 = 0, dx = 16 and dy =
    // -32 the sum is 20 + 0 - 10 = 10. The division by 5 cuts toward zero, so 17 becomes 15 and
    // -17 becomes -15.
    const std::int64_t b = (static_cast<std::int64_t>(-10) * dy / 16 + b0 - static_cast<std::int64_t>(dx) * m0 / 16) /
                           5 * 5;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(b, -InterceptLimit, InterceptLimit));
}

int TouchDirection(int a, int b)
{
    // The touch code measures on the screen, whose y axis points down.
    const int d = GetDirection32(a, -b);
    return d < 0 ? 0 : d;
}

std::int32_t RotateSlope(std::int32_t m0, int rotation)
{
    // The second modulo brings a negative remainder into 0 to 31: -40 becomes -8, then 24.
    const int target = ((TouchDirection(10, m0) + rotation) % 32 + 32) % 32;
    // Among equally near slopes the earlier table value wins, except that the
    // slope at the touch stays while it is one of them: two fingers that
    // have not turned leave the line as it was.
    std::int32_t best = Slopes[0];
    // Circular distances reach 16 at most, so the first slope is taken whatever its distance.
    int bestDistance = 33;
    for (std::int32_t m : Slopes) {
        const int d = CircularDistance(TouchDirection(10, m), target);
        if (d < bestDistance || (d == bestDistance && m == m0)) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

std::u16string TenthsText(std::int32_t tenths, char16_t mark)
{
    std::u16string out;
    // The sign is written apart because -5 / 10 is 0 and would lose it.
    if (tenths < 0)
        out += u'-';
    const std::int32_t v = std::abs(tenths);
    for (char c : std::to_string(v / 10))
        out += static_cast<char16_t>(c);
    if (v % 10) {
        out += mark;
        out += static_cast<char16_t>(u'0' + v % 10);
    }
    return out;
}

std::u16string CompactEquation(std::int32_t slope, std::int32_t intercept, bool withIntercept, char16_t mark)
{
    if (!withIntercept)
        intercept = 0;
    std::u16string out = u"Y=";
    if (slope == 10)
        out += u"X";
    else if (slope == -10)
        out += u"-X";
    else if (slope != 0)
        out += TenthsText(slope, mark) + u"X";
    // The plus is needed only after an X term; a negative intercept brings its own sign. Slope 20
    // and intercept 15 give "Y=2X+1.5", slope 0 gives "Y=1.5".
    if (intercept > 0 && slope != 0)
        out += u'+';
    if (intercept != 0)
        out += TenthsText(intercept, mark);
    if (slope == 0 && intercept == 0)
        out += u'0';
    return out;
}

// Unlike CompactEquation, writes a slope of 1 and an intercept of 0 in full ("1", "+0"), so a
// selectable part has text to show.
TEquationSegments EditEquation(std::int32_t slope, std::int32_t intercept, bool withIntercept, char16_t mark)
{
    TEquationSegments p;
    p.lead = u"Y=";
    p.slope = TenthsText(slope, mark);
    p.middle = u"X";
    if (withIntercept)
        p.intercept = (intercept < 0 ? u"-" : u"+") + TenthsText(std::abs(intercept), mark);
    return p;
}

} // namespace linexapp
