/*
 * Holds the rules of the parabola explorer Y = a(X+h)² + v, apart from its drawing. The values a,
 * h and v are integers in tenths, so 10 stands for 1. Keys change them in the state, while the
 * drag and pinch functions return a new value to the caller. In a test NewQuestion draws the
 * targets, and a right CheckAnswer or ShowAnswer ends the round. The level decides which of the
 * three values count.
 */
#include "Tamsk/apps/quadex/quadex_model.h"

#include "Tamsk/apps/linex/linex_model.h"
#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <algorithm>
#include <cmath>

namespace quadexapp {

namespace {

using appframe::Draw;
using appframe::InTest;
using appframe::OtherKey;

// A step that would pass the limit is dropped whole, not cut short: with a limit of 50, a step of
// 10 leaves 45 at 45.
void Move(std::int32_t &value, std::int32_t step, std::int32_t limit)
{
    if (value + step >= -limit && value + step <= limit)
        value += step;
}

// Clears the offsets the level does not use and selects the part it practises. The full level
// keeps both values and selection.
void ApplyLevel(TQuadExpState &s, int &part)
{
    switch (s.level) {
    case LevelA:
        s.v = 0;
        s.h = 0;
        part = PartA;
        break;
    case LevelH:
        s.v = 0;
        part = PartH;
        break;
    case LevelV:
        s.h = 0;
        part = PartV;
        break;
    default:
        break;
    }
}

std::u16string Tenths(std::int32_t tenths, char16_t mark) { return linexapp::TenthsText(tenths, mark); }

// Adds only the plus and leaves a minus to TenthsText. Zero would get a plus too, so
// CompactEquation skips it.
std::u16string Signed(std::int32_t tenths, char16_t mark)
{
    std::u16string text = tenths < 0 ? u"" : u"+";
    text += Tenths(tenths, mark);
    return text;
}

// A target within +-limit: a draw m of 0 .. 19 as 10m + easyBase (easy)
// or 5m + hardBase; 0 when no draw lands in range. Each draw lands in range
// often enough; the bound keeps a broken source from holding the explorer.
std::int32_t DrawTarget(const TRandomSource &random, bool easy, std::int32_t easyBase, std::int32_t hardBase,
                        std::int32_t limit)
{
    for (int tries = 0; tries < 1000; ++tries) {
        const int m = Draw(random, 20);
        const std::int32_t target = easy ? 10 * m + easyBase : 5 * m + hardBase;
        if (target >= -limit && target <= limit)
            return target;
    }
    return 0;
}

} // namespace

// In tenths, so the steps are 2, 0.5 and, for any other setting, 1.
std::int32_t IncrementStep(const TQuadExpState &s) { return s.increment == 1 ? 20 : s.increment == 2 ? 5 : 10; }

TKeyAction ApplyKey(TQuadExpState &s, int &part, int key)
{
    // Once a test is over the parabola stays as it is, and no key here may alter it.
    if (s.Phase() == TestOver)
        return OtherKey(key);
    if (key == KeyShiftEsc && !InTest(s)) {
        ResetExplorer(s, part);
        return KeyActionDone;
    }
    if (key == KeyShiftView)
        return KeyActionCopy;
    const std::int32_t inc = IncrementStep(s);
    switch (key) {
    case KeyNeg:
        s.a = -s.a;
        break;
    case KeyUp:
    case KeyDown: {
        const int direction = key == KeyUp ? 1 : -1;
        if (s.graphMode)
            Move(s.v, direction * inc, OffsetLimit);
        else if (part == PartA)
            s.a = key == KeyUp ? linexapp::Steeper(s.a) : linexapp::Flatter(s.a);
        else if (part == PartH)
            Move(s.h, direction * inc, ShiftLimit);
        else
            Move(s.v, direction * inc, OffsetLimit);
        break;
    }
    // In graph mode Left raises h, because the curve Y = (X+h)² moves left as h grows. Otherwise
    // the selected part cycles, and adding 2 modulo 3 is one step back: 0 goes to 2.
    case KeyLeft:
    case KeyRight:
        if (s.graphMode)
            Move(s.h, key == KeyLeft ? inc : -inc, ShiftLimit);
        else
            part = (part + (key == KeyRight ? 1 : 2)) % 3;
        break;
    case KeyMinus:
    case KeyPlus:
        if (!s.graphMode)
            return KeyActionDefault;
        s.a = key == KeyPlus ? linexapp::Steeper(s.a) : linexapp::Flatter(s.a);
        break;
    default:
        return OtherKey(key);
    }
    // Each key that breaks out of the switch gets here, even if Move refused the step or only the
    // part changed, so the next check counts as a try.
    s.changed = 1;
    return KeyActionDone;
}

void ResetExplorer(TQuadExpState &s, int &part)
{
    s = TQuadExpState{};
    part = PartA;
}

void NextLevel(TQuadExpState &s, int &part, const TRandomSource &random)
{
    s.level = (s.level + 1) % 4;
    // The level must be advanced first, because NewQuestion picks its targets and part by it.
    if (s.Phase() == TestRunning || s.Phase() == TestOver)
        NewQuestion(s, part, random);
    ApplyLevel(s, part);
}

void NewQuestion(TQuadExpState &s, int &part, const TRandomSource &random)
{
    // The step suits the targets: easy ones are multiples of 10 and hard ones of 5, so the arrows
    // can reach them from 0.
    s.increment = s.easy ? 0 : 2;
    // Before the limit is applied, easy shifts run from -50 to 140 and hard ones from -100 to -5.
    s.targetH = DrawTarget(random, s.easy, -50, -100, ShiftLimit);
    s.targetV = DrawTarget(random, s.easy, -100, -50, OffsetLimit);
    // Stays random at levels H and V as well, where Drawn and CheckAnswer ignore it.
    s.targetA = linexapp::Slopes[Draw(random, 14)];
    part = PartA;
    if (s.level == LevelA)
        s.targetH = s.targetV = 0;
    else if (s.level == LevelH)
        s.targetV = 0, part = PartH;
    else if (s.level == LevelV)
        s.targetH = 0, part = PartV;
    s.test = TestRunning;
    s.a = 10;
    s.h = s.v = 0;
    s.graphMode = 0;
    s.changed = 1;
    s.showWrong = 0;
}

TCheckResult CheckAnswer(TQuadExpState &s)
{
    if (s.Phase() != TestRunning)
        return CheckBlinkAgain;
    s.showWrong = 1;
    // Checking an unchanged answer again costs no further try.
    if (!s.changed)
        return CheckBlinkAgain;
    s.changed = 0;
    // The tries are counted in the bits above the phase. The mask used for a right answer below
    // replaces the phase and keeps that count.
    s.test += 1 << TestTriesShift;
    bool right = false;
    switch (s.level) {
    case LevelA: right = s.a == s.targetA; break;
    case LevelH: right = s.h == s.targetH; break;
    case LevelV: right = s.v == s.targetV; break;
    default:
        // The whole parabola must match; h means nothing when a is 0.
        right = s.a == s.targetA && s.v == s.targetV && (s.targetA == 0 || s.h == s.targetH);
        break;
    }
    if (!right)
        return CheckWrong;
    s.showWrong = 0;
    s.test = (s.test & ~TestPhaseMask) | TestOver;
    return CheckRight;
}

void ShowAnswer(TQuadExpState &s)
{
    if (s.Phase() == TestOver)
        return;
    // Overwrites the whole value, so the number of tries is lost here.
    s.test = TestOver;
    s.a = s.targetA;
    s.h = s.targetH;
    s.v = s.targetV;
}

// Replaces the values a level does not use with neutral ones, 10 (that is, 1) for a and 0 for h
// and v, whatever the state holds.
TParabola Drawn(std::int32_t level, std::int32_t a, std::int32_t h, std::int32_t v)
{
    switch (level) {
    case LevelA: return {a, 0, 0};
    case LevelH: return {10, h, 0};
    case LevelV: return {10, 0, v};
    default: return {a, h, v};
    }
}

// A drag of 15 shifts the curve by 1, and the result is cut towards zero to a multiple of 5: from
// 0, dx = 20 gives -13 and then -10.
std::int32_t DragShift(std::int32_t h0, int dx)
{
    const std::int32_t h = (h0 - (10 * dx) / 15) / 5 * 5;
    return std::clamp(h, -ShiftLimit, ShiftLimit);
}

std::int32_t DragOffset(std::int32_t v0, int dy)
{
    const std::int32_t v = (v0 - (10 * dy) / 15) / 5 * 5;
    return std::clamp(v, -OffsetLimit, OffsetLimit);
}

// Finds the first entry not below a, so a value between two entries takes the later one.
int TableIndex(std::int32_t a)
{
    if (a < -49)
        return 0;
    if (a >= 50)
        return linexapp::SlopeCount - 1;
    for (int i = 0; i < linexapp::SlopeCount; ++i)
        if (linexapp::Slopes[i] >= a)
            return i;
    return linexapp::SlopeCount - 1;
}

// Each full 15 of change in distance moves one entry along the table: 40 gives two, and 14 either
// way gives none. The ends of the table hold.
std::int32_t PinchSteepness(std::int32_t a0, int start, int distance)
{
    const int index = std::clamp(TableIndex(a0) + (distance - start) / 15, 0, linexapp::SlopeCount - 1);
    return linexapp::Slopes[index];
}

// Rounded up, so (1, 1) gives 2. Working in double keeps the squares from overflowing an int.
int PinchDistance(int dx, int dy)
{
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
}

std::u16string ExpandedEquation(std::int32_t a, std::int32_t h, std::int32_t v, char16_t mark)
{
    // A = a, B = 2ah in tenths, C = (ah² + 100v) / 1000 in units.
    const std::int32_t b = 2 * a * h / 10;
    const std::int64_t cThousandths = static_cast<std::int64_t>(a) * h * h + 100 * static_cast<std::int64_t>(v);
    std::u16string text = u"Y=";
    bool empty = true;
    if (a != 0) {
        if (a != 10)
            text += Tenths(a, mark);
        text += u"X\u00B2";
        empty = false;
    }
    if (b != 0) {
        // The plus needs no test, because b can only be nonzero when a is, so the square term is
        // already written.
        if (b == 10) {
            text += u"+X";
        } else {
            if (!empty && b > 0)
                text += u'+';
            text += Tenths(b, mark);
            text += u'X';
        }
        empty = false;
    }
    if (cThousandths != 0) {
        const TBcdReal c = realv::DivRounded(realv::Int(cThousandths), realv::Int(1000));
        CVexaPrintData pd;
        pd.SetFormat(FormatFloating);
        pd.SetDigits(5);
        pd.decimalMark = mark;
        pd.minusSign = u'-';
        char16_t buffer[FormatRealBufferSize] = {};
        FormatReal(&c, buffer, &pd);
        if (!empty && cThousandths > 0)
            text += u'+';
        text += buffer;
        empty = false;
    }
    // Only a = 0 with v = 0 leaves nothing written, whatever h is.
    if (empty)
        text += u"0";
    return text;
}

// Works on what Drawn returns, so values the level ignores never show, and a coefficient of 1 is
// left out.
std::u16string CompactEquation(std::int32_t level, std::int32_t a, std::int32_t h, std::int32_t v, char16_t mark)
{
    const TParabola p = Drawn(level, a, h, v);
    std::u16string text = u"Y=";
    if (p.a != 10)
        text += Tenths(p.a, mark);
    if (p.h != 0)
        text += u"(X" + Signed(p.h, mark) + u")";
    else
        text += u"X";
    text += u"\u00B2";
    if (p.v != 0)
        text += Signed(p.v, mark);
    return text;
}

const char16_t *LevelForm(std::int32_t level)
{
    static const char16_t *const kForms[4] = {u"Y=aX\u00B2", u"Y=(X+h)\u00B2", u"Y=X\u00B2+v",
                                              u"Y=a(X+h)\u00B2+v"};
    // A level outside 0 to 3 takes the nearest form.
    return kForms[std::clamp(level, 0, 3)];
}

} // namespace quadexapp
