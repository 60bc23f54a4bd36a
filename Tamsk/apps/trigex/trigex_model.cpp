/*
 * Holds the sine explorer's rules without any drawing: keys and gestures change the curve, and a
 * test compares it with a random target. A check takes two steps: RequestCheck counts a try and
 * marks it pending, then ResolveCheck decides it and reports the feedback once, while a key in
 * between withdraws it. Amplitude, frequency and vertical shift are whole tenths and the phase is
 * whole degrees, so curves can be compared exactly. Drawn reduces a curve to the parts its level
 * uses, and both the check and the equation text rely on it.
 */
#include "Tamsk/apps/trigex/trigex_model.h"

#include "Tamsk/apps/linex/linex_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace trigexapp {

namespace {

using appframe::Draw;
using appframe::InTest;
using appframe::OtherKey;

// A step that would cross a limit is refused whole rather than cut short, so the value stays on
// its grid of steps.
void Move(std::int32_t &value, std::int32_t step, std::int32_t least, std::int32_t most)
{
    if (value + step >= least && value + step <= most)
        value += step;
}

// The parts a level lets the user select, in order.
int PartsOf(std::int32_t level, int parts[4])
{
    // Shorter rows are filled up with zeros, which equal PartA, so only the first kCounts[l]
    // entries may be used. Level 3 skips C and offers D.
    static constexpr int kParts[LevelCount][4] = {
        {PartA}, {PartA, PartB}, {PartA, PartB, PartC}, {PartA, PartB, PartD}, {PartA, PartB, PartC, PartD}};
    static constexpr int kCounts[LevelCount] = {1, 2, 3, 3, 4};
    const int l = std::clamp(level, 0, LevelCount - 1);
    std::copy(kParts[l], kParts[l] + 4, parts);
    return kCounts[l];
}

void ChangePart(TTrigExpState &s, int part, int direction)
{
    switch (part) {
    case PartA: Move(s.curve.a, direction, -AmplitudeLimit, AmplitudeLimit); break;
    case PartB: Move(s.curve.b, direction, FrequencyLeast, FrequencyMost); break;
    case PartC: Move(s.curve.c, direction * PhaseStep(s), -PhaseLimit, PhaseLimit); break;
    default: Move(s.curve.d, direction, -AmplitudeLimit, AmplitudeLimit); break;
    }
}

void NewTargets(TTrigExpState &s, const TRandomSource &random)
{
    int m = Draw(random, 20);
    // Draws of 0 to 19 give multiples of 3 from -30 to 27. The draw 10 would give amplitude 0, a
    // flat line, so it becomes 10 (1.0).
    s.target.a = m == 10 ? 10 : 3 * m - 30;
    m = Draw(random, 20);
    std::int32_t b = 5 * m - 50;
    // 5 * m - 50 can be zero or negative: zero becomes 10 and negatives are mirrored, so m = 3
    // gives -35 and then 35. The result is always 5 to 50.
    if (b == 0)
        b = 10;
    if (b < 5)
        b = -b;
    s.target.b = b;
    // Zero is left out, so the target always has a phase shift, and it is a whole number of steps,
    // so the arrow keys can reach it.
    static constexpr int kTurns[20] = {-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    s.target.c = PhaseStep(s) * kTurns[Draw(random, 20)];
    s.target.d = 3 * Draw(random, 20) - 30;
}

void StartQuestion(TTrigExpState &s, int &part, const TRandomSource &random)
{
    s.test = TestRunning;
    // Set so that a check of the untouched starting curve counts as a try.
    s.changed = 1;
    s.equationMode = 1;
    s.curve = TTrigCurve{};
    s.checkRequested = 0;
    part = PartA;
    NewTargets(s, random);
}

std::u16string Tenths(std::int32_t tenths, char16_t mark) { return linexapp::TenthsText(tenths, mark); }

std::u16string Ascii(const char *text)
{
    std::u16string out;
    for (; *text; ++text)
        out += static_cast<char16_t>(*text);
    return out;
}

} // namespace

std::int32_t PhaseStep(const TTrigExpState &s) { return s.step == 1 ? 30 : s.step == 2 ? 45 : 20; }

TKeyAction ApplyKey(TTrigExpState &s, int &part, int key)
{
    if (s.Phase() == TestOver)
        return OtherKey(key);
    if (key == KeyShiftEsc && !InTest(s))
        return KeyActionAskReset;
    // Any key that gets this far withdraws a pending check, so ResolveCheck can't judge a curve
    // changed after the request.
    s.test &= ~TestCheckPending;
    if (key == KeyShiftView)
        return KeyActionCopy;
    if (key == KeyNeg) {
        s.curve.a = -s.curve.a;
        s.changed = 1;
        return KeyActionDone;
    }
    const std::int32_t step = PhaseStep(s);
    // Three modes follow: moving the origin changes C and D, the plain graph mode changes A and B,
    // and the equation mode changes the selected part. Left raises C because adding to the phase
    // shifts the curve to the left.
    if (!s.equationMode && s.originMode) {
        switch (key) {
        case KeyLeft: Move(s.curve.c, step, -PhaseLimit, PhaseLimit); break;
        case KeyRight: Move(s.curve.c, -step, -PhaseLimit, PhaseLimit); break;
        case KeyUp: Move(s.curve.d, 1, -AmplitudeLimit, AmplitudeLimit); break;
        case KeyDown: Move(s.curve.d, -1, -AmplitudeLimit, AmplitudeLimit); break;
        default: return OtherKey(key);
        }
    } else if (!s.equationMode) {
        switch (key) {
        case KeyUp:
        case KeyPlus: Move(s.curve.a, 1, -AmplitudeLimit, AmplitudeLimit); break;
        case KeyDown:
        case KeyMinus: Move(s.curve.a, -1, -AmplitudeLimit, AmplitudeLimit); break;
        case KeyLeft:
            // Adding 3 modulo 4 steps back by one without going negative: part 0 becomes 3.
            part = (part + 3) % 4;
            Move(s.curve.b, 1, FrequencyLeast, FrequencyMost);
            break;
        case KeyRight:
            part = (part + 1) % 4;
            Move(s.curve.b, -1, FrequencyLeast, FrequencyMost);
            break;
        default: return OtherKey(key);
        }
    } else {
        int parts[4] = {};
        const int count = PartsOf(s.level, parts);
        // Equals count when the selected part doesn't belong to this level. Left and Right then go
        // to the level's first part, and Up and Down fall back to A.
        const int at = static_cast<int>(std::find(parts, parts + count, part) - parts);
        switch (key) {
        case KeyRight: part = parts[at >= count ? 0 : (at + 1) % count]; break;
        case KeyLeft: part = parts[at >= count ? 0 : (at + count - 1) % count]; break;
        case KeyUp:
        case KeyDown:
            if (at >= count)
                part = PartA;
            ChangePart(s, part, key == KeyUp ? 1 : -1);
            break;
        default: return OtherKey(key);
        }
    }
    // Also set when Move refused the step, so the next check counts as a new try even though the
    // curve is the same.
    s.changed = 1;
    return KeyActionDone;
}

void ResetExplorer(TTrigExpState &s, int &part)
{
    s = TTrigExpState{};
    part = PartA;
}

void StartTest(TTrigExpState &s, int &part, const TRandomSource &random) { StartQuestion(s, part, random); }

void NextLevel(TTrigExpState &s, int &part, const TRandomSource &random)
{
    s.level = (s.level + 1) % LevelCount;
    StartQuestion(s, part, random);
    // StartQuestion draws all four target parts; those the new level fixes are then set to the
    // values Drawn uses, so the target itself fits the level.
    switch (s.level) {
    case 0: s.target.b = 10, s.target.c = 0, s.target.d = 0; break;
    case 1: s.target.c = 0, s.target.d = 0; break;
    case 2: s.target.d = 0; break;
    case 3: s.target.c = 0; break;
    default: break;
    }
}

void RequestCheck(TTrigExpState &s)
{
    // Set before the early return: a repeated check of an unchanged curve still gets feedback but
    // isn't counted as another try.
    s.checkRequested = 1;
    if (s.Phase() == TestOver || s.Pending() || !s.changed)
        return;
    // The try count sits in the bits from TestTriesShift up, so adding 1 there leaves the phase
    // and flag bits below alone.
    s.test += 1 << TestTriesShift;
    s.test |= TestCheckPending;
}

void ShowAnswer(TTrigExpState &s)
{
    if (s.Phase() == TestOver)
        return;
    // Replaces the whole word, so the try count and a pending check go with it.
    s.test = TestOver;
    s.curve = s.target;
}

TFeedback ResolveCheck(TTrigExpState &s)
{
    // Only the parts the level uses are compared. The masks clear the phase and the pending flag
    // but keep the try count.
    if (s.Pending() && s.Phase() == TestRunning && Drawn(s.level, s.curve) == Drawn(s.level, s.target))
        s.test = (s.test & ~(TestPhaseMask | TestCheckPending)) | TestOver;
    if (!s.checkRequested)
        return FeedbackNone;
    s.checkRequested = 0;
    if (s.Phase() == TestOver)
        return FeedbackRight;
    // Cleared after a wrong answer so that checking the same curve again doesn't add a try.
    s.changed = 0;
    return FeedbackWrong;
}

TTrigCurve Drawn(std::int32_t level, const TTrigCurve &c)
{
    switch (level) {
    case 0: return {c.a, 10, 0, 0};
    case 1: return {c.a, c.b, 0, 0};
    case 2: return {c.a, c.b, c.c, 0};
    case 3: return {c.a, c.b, 0, c.d};
    default: return c;
    }
}

int SineOf(int t)
{
    // Holds entries 0 to 63 of the first quarter, built once. The peak at 64 is not in it, so r ==
    // 0 in the falling quadrants is answered with 256: t = 64 gives 256 and t = 192 gives -256.
    static const std::array<int, 64> kQuarter = [] {
        std::array<int, 64> q{};
        for (int i = 0; i < 64; ++i)
            q[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(256.0 * std::sin(2.0 * M_PI * i / 256.0)));
        return q;
    }();
    // The remainder of a negative number is negative in C++, so a turn is added and the remainder
    // taken again: -1 becomes 255.
    t = ((t % 256) + 256) % 256;
    const int quadrant = t / 64, r = t % 64;
    const int magnitude = quadrant % 2 == 0 ? kQuarter[static_cast<std::size_t>(r)]
                                            : r == 0 ? 256 : kQuarter[static_cast<std::size_t>(64 - r)];
    return quadrant < 2 ? magnitude : -magnitude;
}

int CurveHeight(const TTrigCurve &c, bool sine, int x)
{
    // At b = 10 (1.0) each pixel adds 2, so a period is 128 pixels. The cosine starts a quarter
    // turn, 64, ahead.
    int t = x * c.b / 5 + (sine ? 0 : 64);
    if (t < 0)
        t = 256 + t;
    // 182 / 256 is close to 256 / 360 and turns degrees into 256ths of a turn: 90 degrees gives
    // 63. The two turns added for a negative phase keep t from going below zero.
    t += 182 * c.c / 256;
    if (c.c < 0)
        t += 512;
    t %= 256;
    // 16 pixels per unit: A and D are tenths.
    return c.a * SineOf(t) / 160 + 256 * c.d / 160;
}

TTrigCurve DragCurve(const TTrigCurve &c0, std::int32_t step, int dx, int dy, int width)
{
    TTrigCurve c = c0;
    // The full width is worth 900 degrees, and the inner division drops partial steps: 20 pixels
    // of 320 with step 30 give 56, then one step, so C falls by 30. The step must not be zero.
    c.c = std::clamp(c0.c - step * ((900 * dx / std::max(width, 1)) / step), -PhaseLimit, PhaseLimit);
    // 16 pixels make 10 tenths, matching CurveHeight's scale; a positive dy lowers D.
    c.d = std::clamp(c0.d - 160 * dy / 256, -AmplitudeLimit, AmplitudeLimit);
    return c;
}

// Works from the curve at the touch, so dx and dy must be the whole distance since then, not the
// last increment. 16 pixels across lower B by 2 tenths, and 16 pixels of dy lower A by 9.
TTrigCurve PinchCurve(const TTrigCurve &c0, int dx, int dy)
{
    TTrigCurve c = c0;
    c.b = std::clamp(c0.b - (160 * dx / 256) / 5, FrequencyLeast, FrequencyMost);
    c.a = std::clamp(c0.a - 150 * dy / 256, -AmplitudeLimit, AmplitudeLimit);
    return c;
}

TTrigEquation EquationParts(std::int32_t level, const TTrigCurve &curve, bool sine, bool degrees, char16_t mark)
{
    const TTrigCurve c = Drawn(level, curve);
    TTrigEquation e;
    e.lead = u"Y=";
    e.a = Tenths(c.a, mark);
    e.function = sine ? u"*SIN(" : u"*COS(";
    e.b = Tenths(c.b, mark);
    e.x = u"X";
    if (level == 2 || level == LevelAll) {
        if (degrees) {
            // Only the plus has to be added, since a negative number brings its own sign.
            e.c = (c.c >= 0 ? u"+" : u"") + Ascii(std::to_string(c.c).c_str());
        } else {
            char buffer[32];
            // Radians are written as a multiple of pi without trailing zeros: 45 degrees gives
            // "0.250" and then "+0.25π", while 180 gives "1.000", "1." and then "+1π".
            std::snprintf(buffer, sizeof buffer, "%.3f", c.c / 180.0);
            std::string text = buffer;
            while (!text.empty() && text.back() == '0')
                text.pop_back();
            if (!text.empty() && text.back() == '.')
                text.pop_back();
            std::u16string number;
            for (char ch : text)
                number += ch == '.' ? mark : static_cast<char16_t>(ch);
            e.c = (c.c >= 0 ? u"+" : u"") + number + u"\u03C0";
        }
    }
    e.close = u")";
    if (level == 3 || level == LevelAll)
        e.d = (c.d >= 0 ? u"+" : u"") + Tenths(c.d, mark);
    return e;
}

} // namespace trigexapp
