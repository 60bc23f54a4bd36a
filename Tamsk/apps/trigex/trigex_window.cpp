/*
 * Shows and edits a sine or cosine curve, and runs a test in which the user matches an equation to
 * a plotted target. Soft keys find the window through CurrentExplorer and call its actions, which
 * edit the state block and then have the menu or drawing brought up to date. Touch events change
 * the curve directly, starting from a copy taken at finger-down. Paint draws from the state,
 * except for the outcome of a check, which Check leaves in feedback for the next drawing to report
 * once.
 */
#include "Tamsk/apps/trigex/trigex_window.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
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

namespace trigexapp {

namespace {

// The plot's top row. The equation line is drawn above it, from row 0.
constexpr int kTop = 16;
constexpr int kHelpPlot = 414, kHelpGraph = 415, kHelpEq = 416, kHelpTest = 417;
constexpr std::uint32_t kStringResetAsk = 1131, kStringTry = 406, kStringRight = 602, kStringWrong = 603;
// "Lev 1" .. "Lev 4", then "Lev 5".
constexpr std::uint32_t kStringLevels[LevelCount] = {634, 635, 636, 637, 633};

CTrigExp *Window() { return CurrentExplorer(); }

// Without a system object the mode reads as radians.
bool Degrees() { return g_system && g_system->GetAngleMode() == AngleDegrees; }

using appframe::SystemRandom;

using appframe::CountText;

// ---- soft menus ----

const char16_t *ModeLabel(const TMenuKey *) { return Window() && Window()->state.equationMode ? u"Eq" : u"Graph"; }
// The flag is tested negated so that the label is SIN when there is no window, and COS only for a
// window whose flag is 0.
const char16_t *SineLabel(const TMenuKey *) { return Window() && !Window()->state.sine ? u"COS" : u"SIN"; }
const char16_t *AngleLabel(const TMenuKey *) { return Degrees() ? u"Deg" : u"Rad"; }
const char16_t *OriginLabel(const TMenuKey *) { return Window() && !Window()->state.originMode ? u"Extr" : u"Orig"; }
// The labels name the same three angles in both modes: 20°, 30° and 45° are π/9, π/6 and π/4. The
// clamp keeps the index inside the three-entry tables.
const char16_t *StepLabel(const TMenuKey *)
{
    static const char16_t *const kDegrees[3] = {u"20\u00B0", u"30\u00B0", u"45\u00B0"};
    static const char16_t *const kRadians[3] = {u"\u03C0/9", u"\u03C0/6", u"\u03C0/4"};
    const int step = Window() ? std::clamp(Window()->state.step, 0, 2) : 0;
    return Degrees() ? kDegrees[step] : kRadians[step];
}
// With no window the index is LevelAll, 4, which picks the table's last string, 633.
const char16_t *LevelLabel(const TMenuKey *)
{
    return UiString(kStringLevels[Window() ? std::clamp(Window()->state.level, 0, LevelCount - 1) : LevelAll]);
}

// Menus hold the addresses of these keys, so the keys are constants that last as long as the
// program. The labels are functions because they follow the state.
const TMenuKey kModeKey{ModeLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::ToggleEquationMode>,
                        nullptr};
const TMenuKey kSineKey{SineLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::ToggleSine>, nullptr};
const TMenuKey kAngleKey{AngleLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::ToggleAngle>, nullptr};
const TMenuKey kOriginKey{OriginLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::ToggleOrigin>,
                          nullptr};
const TMenuKey kStepKey{StepLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::NextStep>, nullptr};
const TMenuKey kLevelKey{LevelLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CTrigExp::NextLevel>, nullptr};

using TKeys = appframe::TTestKeys<CurrentExplorer, &CTrigExp::StartTest, &CTrigExp::Check, &CTrigExp::Answer,
                                   &CTrigExp::EndTest>;

// Only result 1 resets. The window is looked up again here because the answer arrives after
// AskReset has returned.
int ConfirmReset(Cwindow *, int result, int)
{
    if (CTrigExp *window = Window(); result == 1 && window)
        window->Reset();
    return 0;
}

// Runs when the message for a right answer closes. The flag must be set before UpdateMenu, which
// rebuilds the menu; NextLevel clears it again.
int RightAnswerDismissed(Cwindow *, int, int)
{
    if (CTrigExp *window = Window()) {
        window->answerKeysEmpty = true;
        window->UpdateMenu();
    }
    return 0;
}

} // namespace

CTrigExp::CTrigExp() { Open(kHelpPlot); }

void CTrigExp::UpdateMenu()
{
    // The Orig key is blank in Eq mode.
    static TMenuDef exploring;
    // Assigned afresh on each call, because the fourth key depends on equationMode. It is static
    // so that the menu outlives this call.
    exploring = {{&kModeKey, &kSineKey, &kAngleKey, state.equationMode ? &BlankMenuKey() : &kOriginKey, &TKeys::test,
                  &kStepKey},
                 0,
                 nullptr};
    // Built once, on the first call: these menus take fixed keys, and what varies with the state
    // is in the keys' label functions.
    static const appframe::TTestMenus test = TKeys::Menus(kAngleKey, kStepKey, kLevelKey);
    ShowPhaseMenu(exploring, test);
}

// The flag must be 0 or 1 for the flip to work. The help topic is chosen after the flip, so it
// belongs to the new mode.
void CTrigExp::ToggleEquationMode()
{
    state.equationMode ^= 1;
    SetHelpTopic(state.equationMode ? kHelpEq : kHelpGraph);
    Changed();
}

void CTrigExp::ToggleSine()
{
    state.sine ^= 1;
    Changed();
}

// The angle mode belongs to the system and not to the state block, so nothing is stored here. The
// axis labels, the equation and the key labels depend on it, hence the repaint and the new menu.
void CTrigExp::ToggleAngle()
{
    if (g_system)
        g_system->SetAngleMode(Degrees() ? AngleRadians : AngleDegrees);
    flags |= kFlagNeedsRepaint;
    UpdateMenu();
}

void CTrigExp::ToggleOrigin()
{
    state.originMode ^= 1;
    Changed();
}

// Cycles 0, 1, 2 and back to 0, the range StepLabel's tables cover.
void CTrigExp::NextStep()
{
    state.step = (state.step + 1) % 3;
    Changed();
}

void CTrigExp::StartTest()
{
    // The qualified name reaches the free function; a plain StartTest would find this member
    // instead. NextLevel and its namesake work the same way.
    trigexapp::StartTest(state, part, SystemRandom);
    Restart(kHelpTest);
}

void CTrigExp::NextLevel()
{
    trigexapp::NextLevel(state, part, SystemRandom);
    answerKeysEmpty = false;
    Changed();
}

// Asks for a check and resolves it at once, then stores the state before a message opens. Only the
// right answer has a callback, so closing the message for a wrong one leaves the answer keys as
// they were.
void CTrigExp::Check()
{
    RequestCheck(state);
    // The drawing that follows a check reports it: it is resolved here, so
    // that the message opens outside the painting.
    feedback = ResolveCheck(state);
    Store();
    if (feedback == FeedbackRight)
        CMessageBoxNew(UiString(kStringRight), nullptr, RightAnswerDismissed, false);
    else if (feedback == FeedbackWrong)
        CMessageBoxNew(UiString(kStringWrong), nullptr, nullptr, false);
}

void CTrigExp::EndTest()
{
    Reset();
}

// Serves both the confirmed reset and the end of a test, so ending a test also puts the curve back
// to its defaults.
void CTrigExp::Reset()
{
    ResetExplorer(state, part);
    Restart(kHelpGraph);
}

void CTrigExp::AskReset() { CMessageBoxNew(UiString(kStringResetAsk), nullptr, ConfirmReset, true); }

// Each drag or pinch is worked out from the curve saved at finger-down, and its result replaces
// the current curve, so repeated events do not pile up. Once the test is over the events are still
// consumed, but the curve stays as it is.
bool CTrigExp::OnPointer(TEvent *event, bool fromPopup)
{
    switch (event->type) {
    case kEventFingerDown:
        touch = state.curve;
        return true;
    case kEventDrag:
        if (state.Phase() != TestOver) {
            state.curve = DragCurve(touch, PhaseStep(state), event->a, event->b, width);
            state.changed = 1;
            Store();
        }
        return true;
    case kEventPinch:
        if (state.Phase() != TestOver) {
            state.curve = PinchCurve(touch, event->a, event->b);
            state.changed = 1;
            Store();
        }
        return true;
    default:
        return Cwindow::OnPointer(event, fromPopup);
    }
}

void CTrigExp::Paint()
{
    const int size = SystemTextSize();
    const std::uint16_t fg = ThemeColour(kThemeText), bg = ThemeColour(kThemeBackground);
    const std::uint16_t curveColour = ThemeColour(kThemeSelection);
    // Midway between the plot's top and the window's bottom: a height of 240 gives row 128.
    const int axis = (height + kTop) / 2;
    Rect(0, 0, width, height, bg, bg);
    VLine(0, kTop, height - 1, fg, 255);
    HLine(0, width - 1, kTop, fg, 255);
    HLine(0, width - 1, axis, fg, 255);
    // Five equal parts with four ticks between them, one per half turn. At a width of 320 they
    // stand at 64, 128, 192 and 256.
    for (int x = width / 5; x < width; x += width / 5)
        VLine(x, axis - 2, axis + 2, fg, 255);
    // One unit is 16 pixels, which agrees with the number labels: +4 and +2 are 32 rows apart.
    for (int y = axis - 16; y > kTop; y -= 16)
        HLine(0, 2, y, fg, 255);
    for (int y = axis + 16; y < height; y += 16)
        HLine(0, 2, y, fg, 255);
    const std::uint64_t plain = TextOptions(0x1FF, size, fg, bg);
    DrawText(u"+4", 5, 44, plain);
    DrawText(u"+2", 5, 76, plain);
    DrawText(u"-2", 5, 140, plain);
    DrawText(u"-4", 5, 172, plain);
    static const char16_t *const kDegreeLabels[4] = {u"180", u"360", u"540", u"720"};
    static const char16_t *const kRadianLabels[4] = {u"\u03C0", u"2\u03C0", u"3\u03C0", u"4\u03C0"};
    for (int i = 0; i < 4; ++i)
        DrawText(Degrees() ? kDegreeLabels[i] : kRadianLabels[i], (i + 1) * width / 5 - 8, axis + 4, plain);
    // During and after a test the plot shows the target, while the equation line below still shows
    // the user's own curve.
    const TTrigCurve shown = Drawn(state.level, state.Phase() != TestExploring ? state.target : state.curve);
    int previous = axis - CurveHeight(shown, state.sine, 0);
    // Each column is a vertical line from the previous height to this one, so steep parts have no
    // gaps: 100 followed by 90 fills rows 90 to 100. Clamping keeps the line inside the plot,
    // while curveY keeps the unclamped row. curveY has 320 entries, so the window must not be
    // wider.
    for (int x = 0; x < width; ++x) {
        const int y = axis - CurveHeight(shown, state.sine, x);
        int y0 = std::min(previous, y), y1 = std::max(previous, y);
        y0 = std::clamp(y0, kTop + 1, height - 1);
        y1 = std::clamp(y1, kTop + 1, height - 1);
        VLine(x, y0, y1, curveColour, 255);
        curveY[x] = y;
        previous = y;
    }
    // The equation line.
    const TTrigEquation e = EquationParts(state.level, state.curve, state.sine, Degrees(), CurrentQualifierMark());
    const std::uint64_t selected = TextOptions(0x1FF, size, fg, curveColour, text_option::kFillBackground);
    // A part is highlighted only while it can be edited: in equation mode, and not after the test
    // is over.
    const bool editing = state.equationMode && state.Phase() != TestOver;
    // Each DrawText result is the x where the next piece starts, so the pieces must be drawn in
    // reading order. The C and D pieces are skipped when empty.
    int x = DrawText(e.lead.c_str(), 4, 0, plain);
    x = DrawText(e.a.c_str(), x, 0, editing && part == PartA ? selected : plain);
    x = DrawText(e.function.c_str(), x, 0, plain);
    x = DrawText(e.b.c_str(), x, 0, editing && part == PartB ? selected : plain);
    x = DrawText(e.x.c_str(), x, 0, plain);
    if (!e.c.empty())
        x = DrawText(e.c.c_str(), x, 0, editing && part == PartC ? selected : plain);
    x = DrawText(e.close.c_str(), x, 0, plain);
    if (!e.d.empty())
        DrawText(e.d.c_str(), x, 0, editing && part == PartD ? selected : plain);
    flags &= ~kFlagNeedsRepaint;
    if (feedback == FeedbackNone)
        return;
    // The try count takes the right quarter of the equation line: at a width of 320 the text
    // starts at 246 and the number is right-aligned in 70 pixels.
    const int tx = width - width / 4 + 6;
    DrawText(UiString(kStringTry), tx, 0, plain);
    DrawText(CountText(state.Tries()).c_str(), tx, 0, TextOptions(width - tx - 4, size, fg, bg, text_option::kRight));
    // Cleared so that the next repaint no longer shows the tries.
    feedback = FeedbackNone;
}

CTrigExp *CurrentExplorer() { return appframe::CurrentWindow<CTrigExp>(); }

} // namespace trigexapp
