/*
 * Runs the parabola explorer on screen: soft keys and touches change the state through the model's
 * functions, and painting draws the curves on the left half and the equation with its roots, or
 * the test's tries, on the right. In a test the graph shows the target parabola while the equation
 * stays the user's, which is what the user has to bring into line. The label and difficulty
 * callbacks get no window, so they look up the current explorer at each call and allow for there
 * being none.
 */
#include "Tamsk/apps/quadex/quadex_window.h"

#include "Tamsk/apps/linex/linex_model.h"
#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>

namespace quadexapp {

namespace {

constexpr int kPixelsPerUnit = 15;
constexpr int kHelpPlot = 409, kHelpGraph = 410, kHelpEq = 411, kHelpTest = 412;
constexpr std::uint32_t kStringTry = 406, kStringIncorrect = 404, kStringWellDone = 405;
constexpr std::uint32_t kStringNoRealRoots = 129, kStringAllReals = 1706;

int FontSize() { return SystemTextSize(); }
int LineHeight() { return GetFontHeight(FontSize()); }
std::uint16_t Foreground() { return ThemeColour(kThemeText); }
std::uint16_t Background() { return ThemeColour(kThemeBackground); }
std::uint16_t TitleColour() { return ThemeColour(kThemeSelection); }

// Formats a value with five digits and the decimal mark now in force, so the roots use the same
// mark as the equations above them.
std::u16string Number(const TBcdReal &value)
{
    CVexaPrintData pd;
    pd.SetFormat(FormatFloating);
    pd.SetDigits(5);
    pd.decimalMark = CurrentQualifierMark();
    pd.minusSign = u'-';
    char16_t buffer[FormatRealBufferSize] = {};
    FormatReal(&value, buffer, &pd);
    return buffer;
}

using appframe::CountText;

// ---- soft menus ----

const char16_t *LevelLabel(const TMenuKey *)
{
    // Without a window the label falls back to the last level; the clamp keeps the index inside
    // the table.
    static const char16_t *const kLabels[4] = {u"Lev 1", u"Lev 2", u"Lev 3", u"Lev 4"};
    const CQuadExp *window = CurrentExplorer();
    return kLabels[window ? std::clamp(window->state.level, 0, 3) : 3];
}
// The Hard and Easy keys, the chosen one marked.
template <bool Easy>
const char16_t *DifficultyLabel(const TMenuKey *)
{
    // With no current window neither key gets the bullet.
    const CQuadExp *window = CurrentExplorer();
    const bool marked = window && (window->state.easy != 0) == Easy;
    return Easy ? (marked ? u"Easy\u2022" : u"Easy") : (marked ? u"Hard\u2022" : u"Hard");
}
template <bool Easy>
void ChooseDifficulty(const TMenuKey *, int)
{
    if (CQuadExp *window = CurrentExplorer())
        window->SetEasy(Easy);
}

const TMenuKey kLevelKey{LevelLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CQuadExp::NextLevel>, nullptr};
const TMenuKey kHardKey{DifficultyLabel<false>, 0, {}, ChooseDifficulty<false>, nullptr};
const TMenuKey kEasyKey{DifficultyLabel<true>, 0, {}, ChooseDifficulty<true>, nullptr};

using TKeys = appframe::TTestKeys<CurrentExplorer, &CQuadExp::StartTest, &CQuadExp::Check, &CQuadExp::Answer,
                                   &CQuadExp::EndTest>;

} // namespace

CQuadExp::CQuadExp() : CExplorerWindow(kHelpGraph, kHelpEq) { Open(kHelpPlot); }

void CQuadExp::UpdateMenu()
{
    // The menus are built on the first call and kept, so text that changes while the app runs has
    // to come from label functions such as LevelLabel.
    static const TMenuDef exploring = appframe::TModeKeys<CurrentExplorer>::Exploring(kLevelKey, TKeys::test);
    static const appframe::TTestMenus test = TKeys::Menus(kHardKey, kEasyKey, kLevelKey);
    ShowPhaseMenu(exploring, test);
}

void CQuadExp::NextLevel()
{
    // The qualified name is needed: inside the class, plain NextLevel finds this method and not
    // the model's function.
    ChangeLevel([this] { quadexapp::NextLevel(state, part, SystemRandom); });
}

void CQuadExp::StartTest()
{
    NewQuestion(state, part, SystemRandom);
    Restart(kHelpTest);
}

// Picking a difficulty starts a new question even when that difficulty was already chosen. The
// flag is set first, so the question is made with the new setting in the state.
void CQuadExp::SetEasy(bool easy)
{
    state.easy = easy ? 1 : 0;
    StartTest();
}

// The state is stored whatever the result, before the message box opens. A right answer also
// empties the answer keys, and the menu is rebuilt at once so that it shows this behind the
// message.
void CQuadExp::Check()
{
    const TCheckResult result = CheckAnswer(state);
    Store();
    if (result == CheckRight) {
        answerKeysEmpty = true;
        UpdateMenu();
        const std::u16string text = std::u16string(UiString(kStringTry)) + u" " + CountText(state.Tries()) +
                                    u"\n" + UiString(kStringWellDone);
        CMessageBoxNew(text.c_str(), nullptr, nullptr, false);
    }
}

void CQuadExp::EndTest()
{
    // The reset gets a throwaway part, and the window's own part is then set to a, so the
    // selection after a test does not depend on what the reset picks.
    int dummy = PartA;
    ResetExplorer(state, dummy);
    part = PartA;
    Restart(kHelpPlot);
}

bool CQuadExp::OnPointer(TEvent *event, bool fromPopup)
{
    switch (event->type) {
    case kEventFingerDown:
        // Drags and pinches are worked out from these values held at the touch, not from the
        // previous event, so limits and rounding do not add up along a gesture. A negative
        // pinchStart means no pinch has been seen since the touch.
        touchA = state.a;
        touchH = state.h;
        touchV = state.v;
        pinchStart = -1;
        return true;
    case kEventDrag:
        // Once the test is over the parabola is frozen, but the event still counts as handled.
        if (state.Phase() != TestOver) {
            state.h = DragShift(touchH, event->a);
            state.v = DragOffset(touchV, event->b);
            state.changed = 1;
            Store();
        }
        return true;
    case kEventPinch: {
        const int d = PinchDistance(event->a, event->b);
        // The first pinch event only sets the distance that later ones are compared with; for that
        // event start and current distance are equal.
        if (pinchStart < 0)
            pinchStart = d;
        if (state.Phase() != TestOver) {
            state.a = PinchSteepness(touchA, pinchStart, d);
            state.changed = 1;
            Store();
        }
        return true;
    }
    default:
        return Cwindow::OnPointer(event, fromPopup);
    }
}

void CQuadExp::PaintGraph(std::int32_t a, std::int32_t h, std::int32_t v)
{
    const int half = width / 2, cx = width / 4 - 2, cy = height / 2 - 2;
    const std::uint16_t fg = Foreground();
    PaintGrid(cx, cy, kPixelsPerUnit);
    // The row of the curve i pixels right of the axis. With a, h and v in tenths and 15 pixels to
    // a unit, u is 150(x + h), and the bracket is the height in tenths of a pixel. For y = x² at i
    // = 15, u is 150, 22500 * 10 / 1500 is 150, and the point lies 15 pixels above cy. The 64-bit
    // type leaves room for the square.
    auto yOf = [&](std::int64_t i, std::int64_t pa, std::int64_t ph, std::int64_t pv) {
        const std::int64_t u = 15 * ph + 10 * i;
        return static_cast<std::int64_t>(cy) - (u * u * pa / 1500 + 15 * pv) / 10;
    };
    // Draws one column between the heights of two neighbouring points. The lower end is left to
    // the next column, so heights 10 and 14 fill rows 10 to 13, while equal heights still give one
    // pixel.
    auto segment = [&](int x, std::int64_t y0, std::int64_t y1, std::uint16_t colour) {
        if (y1 < y0)
            std::swap(y0, y1);
        // Steep parts fill the rows between neighbouring columns; a part
        // above or below the window draws nothing.
        y1 = std::max(y0, y1 - 1);
        y0 = std::max<std::int64_t>(y0, 0);
        y1 = std::min<std::int64_t>(y1, height - 1);
        if (y0 <= y1)
            VLine(x, static_cast<int>(y0), static_cast<int>(y1), colour, 255);
    };
    // The reference parabola y = x², every other segment.
    for (int x = 0; x + 1 < half; x += 2)
        segment(x, yOf(x - cx, 10, 0, 0), yOf(x + 1 - cx, 10, 0, 0), fg);
    // The level's fixed parts replace the state's values here, so a leftover h cannot shift the
    // curve at a level that has no h.
    const TParabola p = Drawn(state.level, a, h, v);
    for (int x = 0; x + 1 < half; ++x)
        segment(x, yOf(x - cx, p.a, p.h, p.v), yOf(x + 1 - cx, p.a, p.h, p.v), TitleColour());
}

void CQuadExp::PaintPanel()
{
    const int half = width / 2, line = LineHeight(), room = width - half - 8, size = FontSize();
    const std::uint16_t fg = Foreground(), bg = Background();
    const char16_t mark = CurrentQualifierMark();
    Rect(half, 0, width - half, height, bg, bg);
    Rect(half, 0, width - half, line, TitleColour(), TitleColour());
    DrawText(LevelForm(state.level), half + 4, 0, TextOptions(room, size, fg, TitleColour()));
    int x = half + 4;
    const int y = line + 4;
    const bool level1 = state.level == LevelA, level2 = state.level == LevelH, level3 = state.level == LevelV;
    // With graph mode off the equation is drawn piece by piece, each piece starting at the x the
    // last one returned, so the part being edited can have its own background. Otherwise, and when
    // the test is over, it is one plain text.
    if (!state.graphMode && state.Phase() != TestOver) {
        const std::uint64_t plain = TextOptions(0x1FF, size, fg, bg);
        const std::uint64_t selected = TextOptions(0x1FF, size, fg, TitleColour(), text_option::kFillBackground);
        x = DrawText(u"Y=", x, y, plain);
        if (level1 || state.level == LevelAll)
            x = DrawText(linexapp::TenthsText(state.a, mark).c_str(), x, y, part == PartA ? selected : plain);
        if (level2 || state.level == LevelAll) {
            x = DrawText(u"(X", x, y, plain);
            // The plus is put in front of zero and positive values; for a negative value nothing
            // is added.
            const std::u16string h = (state.h < 0 ? u"" : u"+") + linexapp::TenthsText(state.h, mark);
            x = DrawText(h.c_str(), x, y, part == PartH ? selected : plain);
            x = DrawText(u")\u00B2", x, y, plain);
        } else {
            x = DrawText(u"X\u00B2", x, y, plain);
        }
        if (level3 || state.level == LevelAll) {
            const std::u16string v = (state.v < 0 ? u"" : u"+") + linexapp::TenthsText(state.v, mark);
            DrawText(v.c_str(), x, y, part == PartV ? selected : plain);
        }
    } else {
        DrawText(CompactEquation(state.level, state.a, state.h, state.v, mark).c_str(), x, y,
                 TextOptions(room, size, fg, bg));
    }
    static const char16_t *const kGraphKeys[4] = {u"+ +/- -", u"\u2190\u2192", u"\u2191\u2193",
                                                  u"\u2190\u2192\u2191\u2193+ +/- -"};
    static const char16_t *const kEqKeys[4] = {u"\u2191+/-\u2193", u"\u2191\u2193", u"\u2191\u2193",
                                               u"\u2191+/-\u2193"};
    const int level = std::clamp(state.level, 0, 3);
    DrawText(state.graphMode ? kGraphKeys[level] : kEqKeys[level], half + 4, height / 2 - line,
             TextOptions(room, size, fg, bg));
    HLine(half, width - 1, height / 2, fg, 255);
    // In a test the lower half holds just the count of tries, from the first one on, and the roots
    // are not worked out.
    if (state.Phase() != TestExploring) {
        if (state.Tries() >= 1) {
            const int tx = width * 3 / 4, ty = height * 2 / 3;
            const std::u16string text = std::u16string(UiString(kStringTry)) + CountText(state.Tries());
            DrawText(text.c_str(), tx - 30, ty, TextOptions(width - tx + 30, size, fg, bg));
        }
        return;
    }
    // The expanded form, the discriminant and the real roots.
    const TParabola p = Drawn(state.level, state.a, state.h, state.v);
    const int top = height / 2 + 4;
    DrawText(ExpandedEquation(p.a, p.h, p.v, mark).c_str(), half + 4, top, TextOptions(room, size, fg, bg));
    using namespace realv;
    const TBcdReal A = DivRounded(Int(p.a), Int(10));
    const TBcdReal B = DivRounded(Int(2 * p.a * p.h / 10), Int(10));
    // a·h² is a product of three values in tenths, so it comes out in thousandths, and v is scaled
    // by 100 to match. With a = 10, h = 5 and v = 0 the sum is 250 and C is 0.25.
    const TBcdReal C = DivRounded(Int(static_cast<std::int64_t>(p.a) * p.h * p.h + 100 * p.v), Int(1000));
    const TBcdReal delta = SubRounded(MulRounded(B, B), MulRounded(Mul(Int(4), A), C));
    DrawText((u"b\u00B2-4ac: " + Number(delta)).c_str(), half + 4, top + line, TextOptions(room, size, fg, bg));
    std::u16string lines[2];
    // With A and B both zero the equation is the bare constant C = 0, which holds for all x or for
    // none. A zero A has to be dealt with before the branches below, which divide by twice A.
    if (IsZero(A) && IsZero(B)) {
        lines[0] = UiString(IsZero(C) ? kStringAllReals : kStringNoRealRoots);
    } else if (IsZero(A)) {
        lines[0] = u"X=" + Number(DivRounded(Neg(C), B));
    } else if (IsNegative(delta)) {
        lines[0] = UiString(kStringNoRealRoots);
    } else if (IsZero(delta)) {
        lines[0] = u"X=" + Number(DivRounded(Neg(B), Twice(A)));
    } else {
        // A negative A turns the order of the two roots round, hence the swap. For -x² + 4 the
        // root of delta is 4, x1 comes out as 2 and x2 as -2, and they are shown as -2 and 2.
        const TBcdReal root = Sqrt(delta);
        TBcdReal x1 = DivRounded(Sub(Neg(B), root), Twice(A)), x2 = DivRounded(Add(Neg(B), root), Twice(A));
        if (Less(x2, x1))
            std::swap(x1, x2);
        lines[0] = u"X1=" + Number(x1);
        lines[1] = u"X2=" + Number(x2);
    }
    for (int i = 0; i < 2; ++i)
        if (!lines[i].empty())
            DrawText(lines[i].c_str(), half + 4, top + (2 + i) * line, TextOptions(room, size, fg, bg));
}

void CQuadExp::Paint()
{
    const bool testing = state.Phase() != TestExploring;
    PaintGraph(testing ? state.targetA : state.a, testing ? state.targetH : state.h,
               testing ? state.targetV : state.v);
    PaintPanel();
    blinks = 0;
    if (state.showWrong) {
        // Cleared and stored before the curves are drawn, so the message and the comparison appear
        // for one paint per wrong answer.
        state.showWrong = 0;
        Store();
        DrawText(UiString(kStringIncorrect), width * 3 / 4 - 30, height * 2 / 3 + LineHeight(),
                 TextOptions(width / 4 + 30, FontSize(), Foreground(), Background()));
        // The user's curve and the target's, twice; the waits for input end
        // at once on the desktop, which never waits for a key.
        for (int i = 0; i < 2; ++i) {
            PaintGraph(state.a, state.h, state.v);
            PaintGraph(state.targetA, state.targetH, state.targetV);
            ++blinks;
        }
    }
    flags &= ~kFlagNeedsRepaint;
}

CQuadExp *CurrentExplorer() { return appframe::CurrentWindow<CQuadExp>(); }

} // namespace quadexapp
