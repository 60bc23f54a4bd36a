/*
 * Shows a straight line as a plot beside its equation and lets keys, drags and rotations change
 * it, either freely or in a test that asks for the equation of a plotted target. Actions pass the
 * shared state to the model's functions, then store it or restart the window. Paint reads that
 * state again each time and chooses between the user's line and the target. Menu and message box
 * callbacks carry no window pointer of their own and look the window up through CurrentExplorer,
 * so they have to cope with null.
 */
#include "Tamsk/apps/linex/linex_window.h"

#include "Tamsk/apps/linex/linex_model.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_clock.h"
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

namespace linexapp {

namespace {

// Screen scale of the plot. Slope and intercept are integers in tenths, so an intercept of 10 is
// one unit, or 16 pixels.
constexpr int kPixelsPerUnit = 16;
constexpr int kHelpGraph = 458, kHelpEq = 459, kHelpTest = 460;
constexpr std::uint32_t kStringResetAsk = 1131, kStringRight = 602, kStringTry = 406, kStringIncorrect = 404;

int FontSize() { return SystemTextSize(); }
int LineHeight() { return GetFontHeight(FontSize()); }
std::uint16_t Foreground() { return ThemeColour(kThemeText); }
std::uint16_t Background() { return ThemeColour(kThemeBackground); }
std::uint16_t TitleColour() { return ThemeColour(kThemeSelection); }

// ---- soft menus ----

const char16_t *LevelLabel(const TMenuKey *)
{
    // The label is worked out whenever it is asked for, so one constant key serves both levels.
    // Level 0 reads "Lev 1", and a missing window gives "Lev 2".
    const CLinExp *window = CurrentExplorer();
    return window && window->state.level == 0 ? u"Lev 1" : u"Lev 2";
}

const TMenuKey kLevelKey{LevelLabel, 0, {}, appframe::ActOnCurrent<CurrentExplorer, &CLinExp::ToggleLevel>, nullptr};

using TKeys = appframe::TTestKeys<CurrentExplorer, &CLinExp::StartTest, &CLinExp::Check, &CLinExp::Answer,
                                   &CLinExp::EndTest>;

int ConfirmReset(Cwindow *, int result, int)
{
    // The window is looked up when the box closes, not when it was opened, so one that has gone by
    // then is simply skipped. Any result other than 1 leaves the state alone.
    CLinExp *window = CurrentExplorer();
    if (result == 1 && window) {
        ResetExplorer(window->state, window->part);
        window->SetHelpTopic(kHelpGraph);
        window->flags |= kFlagNeedsRepaint;
    }
    return 0;
}

int RightAnswerDismissed(Cwindow *, int, int)
{
    if (CLinExp *window = CurrentExplorer()) {
        // Set ahead of UpdateMenu, so that the flag already holds its new value when the menu is
        // chosen.
        window->answerKeysEmpty = true;
        window->UpdateMenu();
        window->flags |= kFlagNeedsRepaint;
    }
    return 0;
}

// -b / m or b / 10, rounded to 3 decimals, in Floating with 5 digits.
std::u16string InterceptText(const TBcdReal &value)
{
    TBcdReal rounded = value;
    // Rounds half away from zero, because the cast cuts the fraction off: 0.6667 becomes 666.7,
    // then 667.2, then 667, and ends as 0.667; -0.6667 goes through -667.2 to -0.667. A value that
    // is not finite must not reach the cast and is formatted as it is.
    if (realv::IsFinite(value)) {
        const TBcdReal thousand = realv::Int(1000);
        TBcdReal scaled = realv::Mul(value, thousand);
        const double d = RealToDouble(&scaled);
        rounded = realv::DivRounded(realv::Int(static_cast<std::int64_t>(d < 0 ? d - 0.5 : d + 0.5)), thousand);
    }
    CVexaPrintData pd;
    pd.SetFormat(4);
    pd.SetDigits(5);
    pd.decimalMark = CurrentQualifierMark();
    pd.minusSign = u'-';
    char16_t buffer[FormatRealBufferSize] = {};
    FormatReal(&rounded, buffer, &pd);
    return buffer;
}

} // namespace

CLinExp::CLinExp() : CExplorerWindow(kHelpGraph, kHelpEq)
{
    // The base class is built before this body runs, so state can be consulted here. A phase other
    // than exploring outranks the graph mode.
    Open(state.Phase() != TestExploring ? kHelpTest : state.graphMode ? kHelpGraph : kHelpEq);
}

void CLinExp::UpdateMenu()
{
    // Both menus are built on the first call and kept for later ones. That works because the level
    // key holds a label callback, not a fixed text.
    static const TMenuDef exploring = appframe::TModeKeys<CurrentExplorer>::Exploring(kLevelKey, TKeys::test);
    static const appframe::TTestMenus test = TKeys::Menus(BlankMenuKey(), BlankMenuKey(), kLevelKey);
    ShowPhaseMenu(exploring, test);
}

void CLinExp::ToggleLevel()
{
    // The qualified name is needed: inside the class, plain ToggleLevel finds this method, not the
    // model's function. The selected part goes back to the slope only when ChangeLevel reports
    // success.
    if (ChangeLevel([this] { linexapp::ToggleLevel(state, GetTicks()); }))
        part = PartSlope;
}

void CLinExp::StartTest()
{
    linexapp::StartTest(state, GetTicks());
    // Cleared before the restart, so that the new test's plot shows its target and not a line left
    // from an earlier try.
    showUserLine = false;
    part = PartSlope;
    Restart(kHelpTest);
}

void CLinExp::Check()
{
    const TCheckResult result = CheckAnswer(state);
    // Stored before the branches, so the early return for a right answer keeps the checked state
    // too.
    Store();
    if (result == CheckWrong) {
        // The user's line is shown while the desktop waits for input; the
        // desktop has no input source to wait for, so the target comes back
        // at once.
        showUserLine = true;
        // Paint reads showUserLine, so the flag is up only around this direct call. Paint also
        // clears kFlagNeedsRepaint at its end, which is why the repaint that brings the target
        // back is requested afterwards.
        Paint();
        showUserLine = false;
        flags |= kFlagNeedsRepaint;
    } else if (result == CheckRight) {
        // Check and Answ go when the message is dismissed.
        CMessageBoxNew(UiString(kStringRight), nullptr, RightAnswerDismissed, false);
        return;
    }
    UpdateMenu();
}

void CLinExp::EndTest()
{
    linexapp::EndTest(state);
    part = PartSlope;
    Restart(kHelpGraph);
}

void CLinExp::AskReset()
{
    CMessageBoxNew(UiString(kStringResetAsk), nullptr, ConfirmReset, true);
}

bool CLinExp::OnPointer(TEvent *event, bool fromPopup)
{
    switch (event->type) {
    case kEventFingerDown:
        // Drags and rotations are worked out from these two snapshots, not from the current
        // values, so a run of events in one gesture does not add up its own earlier results.
        dragSlope = state.slope;
        dragIntercept = state.intercept;
        return true;
    case kEventDrag:
        // Only level 1 has an intercept to drag. The event counts as handled even when nothing
        // moves. During a test the plot keeps showing the target, so a change made here appears in
        // the equation panel.
        if (state.level == 1 && state.Phase() != TestOver) {
            state.intercept = DragIntercept(dragSlope, dragIntercept, event->a, event->b);
            Store();
        }
        return true;
    case kEventRotate:
        if (state.Phase() != TestOver) {
            state.slope = RotateSlope(dragSlope, event->y - event->x);
            Store();
        }
        return true;
    default:
        return Cwindow::OnPointer(event, fromPopup);
    }
}

void CLinExp::PaintGraph(std::int32_t slope, std::int32_t intercept)
{
    // The plot takes the left half, with its origin in the middle of that half.
    const int half = width / 2, cx = width / 4, cy = height / 2;
    const std::uint16_t fg = Foreground();
    PaintGrid(cx, cy, kPixelsPerUnit);
    // The reference line y = x, every second pixel.
    for (int x = 0; x < half; x += 2)
        if (const int y = cy - (x - cx); y >= 0 && y < height)
            SetPixel(x, y, fg);
    // At level 0 the line goes through the origin, whatever intercept was passed in.
    if (state.level == 0)
        intercept = 0;
    // Slope and intercept are in tenths, hence the division by 10. With slope 15 and intercept 10,
    // four pixels right of the origin gives (60 + 160) / 10 = 22 rows above the centre: 6 for the
    // slope and 16 for one unit.
    auto yAt = [&](int x) { return cy - (slope * (x - cx) + kPixelsPerUnit * intercept) / 10; };
    const std::uint16_t line = TitleColour();
    for (int x = 0; x < half; ++x) {
        // The last column has no right neighbour and uses its own row twice. If this column is at
        // row 60 and the next at 55, rows 55 to 59 are filled; row 60 belongs to the column
        // before, so neighbours join without overlapping. A flat line still gets one pixel.
        int y0 = yAt(x), y1 = x + 1 < half ? yAt(x + 1) : y0;
        if (y1 < y0)
            std::swap(y0, y1);
        // Steep lines fill the rows between neighbouring columns.
        y1 = std::max(y0, y1 - 1);
        // Clipping a piece that lies wholly outside leaves y0 above y1, and the test below then
        // draws nothing.
        y0 = std::max(y0, 0);
        y1 = std::min(y1, height - 1);
        if (y0 <= y1)
            VLine(x, y0, y1, line, 255);
    }
}

void CLinExp::PaintTries()
{
    const int half = width / 2, top = 2 * height / 3, line = LineHeight();
    // Cleared before the check for tries, so that old text goes even when there is nothing to
    // write.
    Rect(half, top, width - half, height - top, Background(), Background());
    if (state.Tries() < 1)
        return;
    const std::uint16_t fg = Foreground(), bg = Background();
    DrawText(UiString(kStringTry), half + 4, top + 2, TextOptions(width - half - 8, FontSize(), fg, bg));
    const std::u16string count = appframe::CountText(state.Tries());
    // Same box and row as the label, but right-aligned, so the two share one line.
    DrawText(count.c_str(), half + 4, top + 2,
             TextOptions(width - half - 8, FontSize(), fg, bg, text_option::kRight));
    if (state.Phase() != TestOver)
        DrawText(UiString(kStringIncorrect), half + 4, top + 2 + line,
                 TextOptions(width - half - 8, FontSize(), fg, bg));
}

void CLinExp::PaintPanel()
{
    const int half = width / 2, line = LineHeight(), room = width - half - 8, size = FontSize();
    const std::uint16_t fg = Foreground(), bg = Background();
    const bool level2 = state.level == 1;
    // Without b in the equation the selection must not stay on the intercept, which is not drawn.
    if (!level2)
        part = PartSlope;
    Rect(half, 0, width - half, height / 2, bg, bg);
    // Painted after the panel's background, which would otherwise cover the title strip.
    Rect(half, 0, width - half, line, TitleColour(), TitleColour());
    DrawText(level2 ? u"Y=aX+b" : u"Y=aX", half + 4, 0, TextOptions(room, size, fg, TitleColour()));
    const char16_t mark = CurrentQualifierMark();
    int x = half + 4;
    const int y = line + 4;
    if (!state.graphMode && state.Phase() != TestOver) {
        const TEquationSegments p = EditEquation(state.slope, state.intercept, level2, mark);
        const std::uint64_t plain = TextOptions(0x1FF, size, fg, bg);
        const std::uint64_t selected = TextOptions(0x1FF, size, fg, TitleColour(), text_option::kFillBackground);
        // DrawText's result is used as the x where the next piece starts, so the segments have to
        // be drawn from left to right.
        x = DrawText(p.lead.c_str(), x, y, plain);
        x = DrawText(p.slope.c_str(), x, y, part == PartSlope ? selected : plain);
        x = DrawText(p.middle.c_str(), x, y, plain);
        if (!p.intercept.empty())
            DrawText(p.intercept.c_str(), x, y, part == PartIntercept ? selected : plain);
    } else {
        DrawText(CompactEquation(state.slope, state.intercept, level2, mark).c_str(), x, y,
                 TextOptions(room, size, fg, bg));
    }
    // The keys that act now, the others in the background colour.
    static const char16_t *const kGlyphs[6] = {u"\u2190", u"\u2192", u"\u2191", u"\u2193", u"+", u"-"};
    // Bit i belongs to kGlyphs[i]: a mask of 0x30 shows just + and -. An inactive glyph is still
    // drawn, in the background colour, so the others keep their places.
    const std::uint32_t mask = ActiveKeyMask(state);
    x = half + 4;
    const int keysY = height / 2 - line;
    for (int i = 0; i < 6; ++i)
        x = DrawText(kGlyphs[i], x, keysY, TextOptions(0x1FF, size, (mask >> i) & 1 ? fg : bg, bg)) + 4;
    DrawText(u" +/-", x, keysY, TextOptions(0x1FF, size, fg, bg));
    HLine(half, width - 1, height / 2, fg, 255);
    Rect(half, height / 2 + 1, width - half, height - height / 2 - 1, bg, bg);
    if (state.Phase() != TestExploring) {
        PaintTries();
        return;
    }
    // The tenths cancel in -b / m but not in b. With b = 10 and m = 20, the line y = 2x + 1, this
    // gives -0.5 and 10 / 10 = 1.
    const TBcdReal b = realv::Int(level2 ? state.intercept : 0), m = realv::Int(state.slope);
    const std::u16string xText = u"X-Int: " + InterceptText(realv::Div(realv::Neg(b), m));
    const std::u16string yText = u"Y-Int: " + InterceptText(realv::Div(b, realv::Int(10)));
    DrawText(xText.c_str(), half + 4, height / 2 + 4, TextOptions(room, size, fg, bg));
    DrawText(yText.c_str(), half + 4, height / 2 + 4 + line, TextOptions(room, size, fg, bg));
}

void CLinExp::Paint()
{
    // Outside exploring the target is plotted, except while Check shows the user's wrong line. The
    // panel uses the user's own values in either case.
    const bool target = state.Phase() != TestExploring && !showUserLine;
    PaintGraph(target ? state.targetSlope : state.slope, target ? state.targetIntercept : state.intercept);
    PaintPanel();
    if (showUserLine)
        PaintTries();
    flags &= ~kFlagNeedsRepaint;
}

CLinExp *CurrentExplorer() { return appframe::CurrentWindow<CLinExp>(); }

} // namespace linexapp
