/*
 * Turns keys, held-key repeats, taps and drags into cursor moves, scrolls and window changes of a
 * plot sketch. The view holds the cursor's values, the sketch its pixel, and the axes convert
 * between the two, so a change of one must be carried to the others. Moves end in MoveCursorTo,
 * which takes the cursor drawings off, scrolls, stores the new pixel and draws them again. For a
 * held key, OnKey records the key, a mode's handler installs an action, and the desktop then calls
 * RepeatTick, which runs it and returns the wait until the next tick. Taps and drags reach the
 * same moves through OnPointer.
 */
#include "Tamsk/plot/sketch/sketch.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Key indexes of the arrows and the held-key bits they give.
constexpr int kIndexUp = kKeyUp, kIndexLeft = kKeyLeft, kIndexRight = kKeyRight, kIndexDown = kKeyDown;
// A key code below 204 is a key index plus a multiple of 51: 0 to 50 plain, 51 to 101 with Shift,
// 102 to 152 with Alpha.
constexpr int kPlane = 51;
constexpr int kAlpha = 2 * kPlane;
constexpr int kShift = kPlane;
constexpr int kKeyMenu = 13;
constexpr std::uint64_t kArrowMask = std::uint64_t(1) << kIndexUp | std::uint64_t(1) << kIndexLeft |
                                     std::uint64_t(1) << kIndexRight | std::uint64_t(1) << kIndexDown;
// Two pixels within this limit can be added or subtracted without overflow: twice 0x3FFFFFFF is
// still below the largest 32-bit int.
constexpr std::int32_t kSketchPixelLimit = 0x3FFFFFFF;

bool SketchDefined(const TBcdReal &v) { return v.kind != KindUndefined; }

// The step of an arrow key code: -1/+1 plain, -15/+15 alpha, 0 others.
int ArrowStep(int code)
{
    // Shift with an arrow gives 0 here, so the callers handle it as a jump and not as a repeated
    // step.
    switch (code) {
    case kIndexUp:
    case kIndexLeft:
        return -1;
    case kIndexRight:
    case kIndexDown:
        return 1;
    case kAlpha + kIndexUp:
    case kAlpha + kIndexLeft:
        return -15;
    case kAlpha + kIndexRight:
    case kAlpha + kIndexDown:
        return 15;
    default:
        return 0;
    }
}

// The view direction of Shift with a digit key (as key indexes), around 5.
struct TPanKey {
    int index;
    int dx, dy;
};
// y grows downward, so 7 is up and to the left. Key 5, the centre, has no entry, and FindPanKey
// gives null for it.
constexpr TPanKey kPanKeys[] = {
    {32, -1, -1}, {33, 0, -1}, {34, 1, -1},   // 7 8 9
    {37, -1, 0},  {39, 1, 0},                 // 4 6
    {42, -1, 1},  {43, 0, 1},  {44, 1, 1},    // 1 2 3
};

const TPanKey *FindPanKey(int index)
{
    for (const TPanKey &k : kPanKeys)
        if (k.index == index)
            return &k;
    return nullptr;
}

// (factor - 1) / 4 of size, whole pixels: a factor below 1 gives 0, an
// infinite one the largest 16-bit value; at most size - 1.
int PanStep(const TBcdReal &factor, int size)
{
    // Factor 2 and size 200 give (2 - 1) x 200 / 4 = 50 pixels. Factor 5 would give 200 and is cut
    // to 199, so that one old row or column stays in view.
    int step = 0;
    if (factor.kind == KindPlusInfinity) {
        step = 0xFFFF;
    } else if (factor.kind == KindPositive && realv::Less(RealOne, factor)) {
        const TBcdReal v = realv::Div(realv::Mul(realv::Sub(factor, RealOne), realv::Int(size)), realv::Int(4));
        step = v.kind == KindPlusInfinity ? 0xFFFF : int(std::clamp<std::int64_t>(RealToInt64(&v), 0, 0xFFFF));
    }
    return std::min(step, std::max(size - 1, 0));
}

std::int32_t SketchClampPixel(std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, -kSketchPixelLimit, kSketchPixelLimit)); }

// Pulls v into 0 to size - 1 and reports the side it came from, so the sprite can still show that
// the point lies outside. With size 200, a v of 200 becomes 199 and the result is ClampBeyond.
TClampClass ClampInto(std::int32_t &v, int size)
{
    if (v < 0) {
        v = 0;
        return ClampBefore;
    }
    if (v >= size) {
        v = size - 1;
        return ClampBeyond;
    }
    return ClampInside;
}

} // namespace

Grapher::CSketch::CSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags)
    : Cwindow(g_desktop, geometry.x, geometry.y, geometry.width, geometry.height), m_view(view),
      m_cursor{geometry.width / 2, geometry.height / 2}
{
    // The flags go in before the axes are set up, because SetUp is given two of them.
    flags |= sketchFlags;
    axes.SetUp(ReadPlotAppHead().window, width, height, (flags & SketchHalfWidth) != 0,
               (flags & SketchWideMargin) != 0);
    focusHook = FocusHook;
}

Grapher::CSketch::~CSketch()
{
    // The hook is cleared first, so that a focus change during the removal does not call back into
    // a sketch that is being destroyed.
    focusHook = nullptr;
    if (g_desktop)
        g_desktop->ForgetWindow(this);
    // Only the primary sketch owns the application's stored window; a secondary one must not
    // overwrite it with its own.
    if (m_view && m_view->primarySketch == this)
        WritePlotAppWindow(axes.Window());
}

// Installed by the constructor on sketches alone, which is what makes the cast valid. The view
// hears of both gain and loss of focus.
bool Grapher::CSketch::FocusHook(Cwindow *window, bool gaining)
{
    auto *sketch = static_cast<CSketch *>(window);
    if (gaining && g_system)
        g_system->menu.keyColour = Grapher::MenuKeyColour;
    if (gaining && sketch == sketch->m_view->primarySketch)
        UnfreezeCaption(sketch->m_view);
    sketch->m_view->OnPlottingStateChanged(gaining);
    return true;
}

void Grapher::CSketch::FlashForbiddenHere() { FlashForbidden(); }

int Grapher::CSketch::GetHelpTopic() { return m_view->GetPlotHelpId(); }

// ---- painting -----------------------------------------------------------------------

void Grapher::CSketch::Paint()
{
    // The cursor drawings are added only while the primary sketch has the focus and the cursor is
    // hidden; a visible cursor means they are on the picture already. The order is overlay,
    // crosshair, cursor, as in MoveCursorTo.
    if (m_view->primarySketch && IsFocusWindow(m_view->primarySketch) && !IsCursorShown()) {
        if (m_view->HasCurveOverlay())
            DrawOverlay(true);
        if (m_view->cursorFlags & CursorCrosshair)
            DrawCrosshair(true);
        ShowCursor();
        m_view->RestartAnimation();
    }
    FlushPending();
}

// ---- cursor ---------------------------------------------------------------------------

const TCursorSprite *Grapher::CSketch::ChooseSprite() const
{
    if (!SketchDefined(m_view->cursorX) || !SketchDefined(m_view->cursorY))
        return &CursorSprite(CursorSpriteX);
    // The row and column classes together index a 3 by 3 block of sprites, so the sprite order and
    // the values of TClampClass must agree.
    return &CursorSprite(3 * m_rowClass + m_columnClass);
}

TFourColours Grapher::CSketch::SpriteColours() const
{
    const std::uint16_t fore = ThemeColour(kThemeText), back = ThemeColour(kThemeBackground);
    switch (ReadPlotAppHead().CursorKind()) {
    case PlotCursorInverting:
        return MakeFourColours(NoColour, back, 0xFFFF, NoColour);
    case PlotCursorBlinking:
        // Phases from 3 on swap the text and background colours; the earlier ones look like the
        // default cursor.
        if (m_view->cursorPhase >= 3)
            return MakeFourColours(NoColour, back, fore, NoColour);
        return MakeFourColours(NoColour, fore, back, NoColour);
    default:
        return MakeFourColours(NoColour, fore, back, NoColour);
    }
}

// The scroll is clamped - requested: a request for x = 205 with clamped x = 199 shifts the picture
// by -6. Equal points mean no scroll. Callers thus choose between moving the cursor and moving the
// picture by what they pass as the second point. With update false, the stored pixel and the
// crosshair flags are left as they were.
void Grapher::CSketch::MoveCursorTo(TPoint requested, TPoint clamped, bool update)
{
    // Read before RemoveCursor, which hides the cursor. The drawings come off in the reverse of
    // their drawing order, and before the scroll, or their pixels would be shifted along with the
    // picture.
    const bool shown = IsCursorShown();
    RemoveCursor(true);
    const bool crosshair = shown && (m_view->cursorFlags & CursorCrosshair);
    const bool overlay = shown && m_view->HasCurveOverlay();
    if (crosshair)
        DrawCrosshair(false);
    if (overlay)
        DrawOverlay(false);

    // If Scroll refuses, the target stays the requested point, and ClampInto then pins it to the
    // edge and records the side.
    TPoint target = requested;
    if (clamped.x != requested.x || clamped.y != requested.y) {
        TPoint left = clamped;
        if (Scroll({clamped.x - requested.x, clamped.y - requested.y}, left))
            target = left;
    }
    m_columnClass = ClampInto(target.x, width);
    m_rowClass = ClampInto(target.y, height);
    m_cursor = target;

    if (update) {
        // During the initial placement nothing is stored, so the saved pixel is not overwritten
        // while it is being restored.
        if (IsPrimary() && !(flags & SketchInitialPlacement)) {
            m_view->PlotState().SetCursorPixel(m_cursor.x, m_cursor.y, (flags & SketchHalfWidth) != 0);
            m_view->CommitPlotState();
        }
        // A flag says that the pixel on that axis is inside the picture and its value defined.
        // CursorPixelFromValues relies on this to take m_cursor as it is.
        flags &= ~(SketchVerticalLine | SketchHorizontalLine);
        if (m_columnClass == ClampInside && SketchDefined(m_view->cursorX))
            flags |= SketchVerticalLine;
        if (m_rowClass == ClampInside && SketchDefined(m_view->cursorY))
            flags |= SketchHorizontalLine;
    }

    // The mode's hooks run once the pixel and its classes are set, but before the cursor is drawn.
    // A chooser that returns null leaves the choice to ChooseSprite.
    const TCursorSprite *sprite = nullptr;
    if (const TPlotMode *mode = m_view->Mode()) {
        if (mode->spriteChooser)
            sprite = mode->spriteChooser(this);
        if (mode->hooks && mode->hooks->cursorMoved)
            mode->hooks->cursorMoved(this);
    }
    if (!sprite)
        sprite = ChooseSprite();

    if (overlay)
        DrawOverlay(true);
    if (crosshair)
        DrawCrosshair(true);
    PlaceCursor(m_cursor, sprite);
    if (shown)
        ShowCursor();
}

TPoint Grapher::CSketch::ClampCursor(TPoint point)
{
    // With curves loaded, a point outside passes through and makes ScrollToCursor ask for a
    // scroll. With none, the point is held at the edge and the picture stays still.
    if (m_view->curves.loaded != 0)
        return point;
    point.x = std::clamp(point.x, 0, width - 1);
    point.y = std::clamp(point.y, 0, height - 1);
    return point;
}

// Moves the free cursor to a pixel, scrolling if the point lies outside. For x = width + 2 the
// clamped x is width - 1, so the scroll asked for is -3. Returns whether the view or the pixel
// changed.
bool Grapher::CSketch::ScrollToCursor(TPoint point, bool update)
{
    if (!(flags & SketchTakePointsAsTheyAre))
        point = ClampCursor(point);
    const TPoint clamped{std::clamp(point.x, 0, width - 1), std::clamp(point.y, 0, height - 1)};
    const TPoint before = m_cursor;
    const TPlotAxes oldAxes = axes;
    // The values are set before the move because MoveCursorTo tests whether they are defined when
    // it sets the crosshair flags and picks the sprite.
    const TPlotPoint value = axes.PixelToPoint(clamped.x, clamped.y);
    m_view->cursorX = value.x;
    m_view->cursorY = value.y;
    MoveCursorTo(point, clamped, update);
    // After a scroll the values are those now under the cursor.
    const bool scrolled = !axes.x.SameView(oldAxes.x) || !axes.y.SameView(oldAxes.y);
    if (scrolled || m_cursor.x != clamped.x || m_cursor.y != clamped.y) {
        const TPlotPoint now = axes.PixelToPoint(m_cursor.x, m_cursor.y);
        m_view->cursorX = now.x;
        m_view->cursorY = now.y;
    }
    m_view->SetCursor(m_view->cursorX, m_view->cursorY, this, true);
    return scrolled || m_cursor.x != before.x || m_cursor.y != before.y;
}

// A refused value returns false without a retrace, so the cursor stays where it was.
bool Grapher::CSketch::JumpToValue(const TBcdReal &x, bool flash)
{
    if (!m_view->TrySetCursorX(x, flash))
        return false;
    Retrace();
    return true;
}

bool Grapher::CSketch::MoveToValue(const TBcdReal &x) { return JumpToValue(x, true); }

void Grapher::CSketch::JumpToTarget(int target)
{
    // An undefined value means the curve offers no such target.
    const TBcdReal v = GetJumpTarget(target);
    if (SketchDefined(v))
        MoveToValue(v);
    else
        FlashForbiddenHere();
}

void Grapher::CSketch::PlaceCursorInitially()
{
    const TPlotState &state = m_view->PlotState();
    TPoint p = m_cursor;
    // The stored pixel may come from a view of the other width. The half-width view shows the plot
    // at half scale about the same middle row: with an area height of 200, half-view y = 75
    // becomes 2 x 75 - 100 = 50, and back (50 + 100) / 2 = 75. Going to half width drops odd
    // pixels.
    if (state.HasCursorPixel()) {
        p = {state.CursorPixelX(), state.CursorPixelY()};
        const bool half = (flags & SketchHalfWidth) != 0;
        if (state.CursorPixelHalfWidth() && !half)
            p = {p.x * 2, p.y * 2 - PlotAreaHeight / 2};
        else if (!state.CursorPixelHalfWidth() && half)
            p = {p.x / 2, (p.y + PlotAreaHeight / 2) / 2};
    }
    // While tracing, update is false, so the stored pixel and the crosshair flags are kept.
    ScrollToCursor(p, !m_view->Trace());
}

// Gives the cursor's pixel without the clamping to the edge. For a traced point 30 rows above the
// picture m_cursor.y is 0, but this gives -30, so drags and pans start from the true place. An
// axis with its flag set, or with an undefined value, uses the pixel itself.
TPoint Grapher::CSketch::CursorPixelFromValues() const
{
    std::int64_t x = m_cursor.x, y = m_cursor.y;
    if (SketchDefined(m_view->cursorX) && !(flags & SketchVerticalLine))
        x = axes.x.ValueToPixel(m_view->cursorX);
    if (SketchDefined(m_view->cursorY) && !(flags & SketchHorizontalLine))
        y = axes.y.ValueToPixel(m_view->cursorY);
    return {SketchClampPixel(x), SketchClampPixel(y)};
}

void Grapher::CSketch::ReplaceCursor()
{
    // The values changed elsewhere: this sketch's own pixel is stale, so
    // every defined value counts, whatever the crosshair flags say.
    TPoint p = CursorPixelFromValues();
    if (SketchDefined(m_view->cursorX))
        p.x = SketchClampPixel(axes.x.ValueToPixel(m_view->cursorX));
    if (SketchDefined(m_view->cursorY))
        p.y = SketchClampPixel(axes.y.ValueToPixel(m_view->cursorY));
    // With curves loaded ClampCursor returns p unchanged, so nothing scrolls and a point outside
    // is pinned at the edge. With none, the picture scrolls until the point is inside.
    MoveCursorTo(p, ClampCursor(p), true);
}

void Grapher::CSketch::ClampTraceState()
{
    TPlotState &state = m_view->PlotState();
    const int loaded = m_view->curves.loaded;
    // This also holds when no curve is loaded, and the trace is then switched off. An entry past
    // the loaded curves must not be kept, since the trace would use it as an index.
    if (state.currentCurve >= loaded) {
        state.Reset(CurrentPlotAppNumber());
        state.SetTrace(loaded > 0);
    }
    if (!SketchDefined(state.cursorX))
        state.cursorX = GetXRange().min;
    m_view->CommitPlotState();
}

void Grapher::CSketch::SetPlotWindow(const TPlotWindow &requested, std::uint32_t windowFlags)
{
    // The caller's record may be one this step overwrites (the previous window).
    const TPlotWindow window = requested;
    const bool split = m_view->IsSplit();
    if (IsPrimary()) {
        TPlotState &state = m_view->PlotState();
        // The previous window is taken before axes.SetUp, while the axes still describe the old
        // view. WindowYChanged clears the record instead, and recentring or WindowNoHistory leaves
        // it alone.
        if (!(windowFlags & (WindowRecentre | WindowNoHistory))) {
            if (windowFlags & WindowYChanged)
                state.previousWindow = TPlotWindow{};
            else
                state.previousWindow = axes.Window();
            m_view->CommitPlotState();
        }
        WritePlotAppWindow(window);
    }
    bool remembered = false;
    TPlotPoint point{};
    // The point under the cursor is read with the old axes, so that the cursor can be put back on
    // the same point under the new ones. In a split view with both values defined this is not
    // needed.
    if (!split || !SketchDefined(m_view->cursorX) || !SketchDefined(m_view->cursorY)) {
        point = axes.PixelToPoint(m_cursor.x, m_cursor.y);
        remembered = true;
    }
    axes.SetUp(window, width, height, (flags & SketchHalfWidth) != 0, (flags & SketchWideMargin) != 0);
    // Until the flag is cleared at the end, ScrollToCursor skips ClampCursor.
    flags |= SketchRepaintPending | SketchTakePointsAsTheyAre;
    if (remembered) {
        const TPoint p{SketchClampPixel(axes.x.ValueToPixel(point.x)), SketchClampPixel(axes.y.ValueToPixel(point.y))};
        // Both points are the same, so the cursor is placed without scrolling the new window away.
        MoveCursorTo(p, p, true);
    }
    // A secondary sketch, or a change without history, only puts its cursor back. The primary one
    // first brings the split view along, then traces again or places the free cursor.
    if (!IsPrimary() || (windowFlags & WindowNoHistory)) {
        ReplaceCursor();
    } else {
        SyncSplitView(windowFlags);
        if (m_view->Trace()) {
            Retrace();
        } else {
            // An undefined value becomes -1 and so falls, like a value outside the picture, to the
            // middle of that axis.
            std::int64_t x = SketchDefined(m_view->cursorX) ? axes.x.ValueToPixel(m_view->cursorX) : -1;
            std::int64_t y = SketchDefined(m_view->cursorY) ? axes.y.ValueToPixel(m_view->cursorY) : -1;
            if (x < 0 || x >= width)
                x = width / 2;
            if (y < 0 || y >= height)
                y = height / 2;
            ScrollToCursor({int(x), int(y)}, true);
        }
    }
    flags &= ~SketchTakePointsAsTheyAre;
    if (const TPlotMode *mode = m_view->Mode())
        if (mode->hooks && mode->hooks->windowSet)
            mode->hooks->windowSet(m_view, windowFlags);
}

// ---- keys -------------------------------------------------------------------------------

bool Grapher::CSketch::OnKey(TEvent *event)
{
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
    StopRepeat(event);
    const int code = event->KeyCode();
    if (code <= 203 && m_view->RefreshCaptionOnInput())
        m_view->MarkCaption();

    // Strips Shift and Alpha: code 83 gives index 32. Indexes of 64 and up have no bit in the
    // held-key mask.
    const int index = code < 204 ? code % kPlane : code;
    const std::uint64_t bit = index < 64 ? std::uint64_t(1) << index : 0;
    // The tick count survives only when a different key of the running repeat's mask is pressed,
    // such as a second arrow beside a held one. Pressing the same key again starts slowly.
    const bool running = g_desktop && g_desktop->RepeatTimer() != 0 && g_desktop->Focus() == this;
    if (!(running && (m_repeatMask & bit) && index != m_repeatKey % kPlane))
        m_repeatCount = 0;
    m_repeatKey = code;
    m_repeatMask = bit;
    m_repeatStep = ArrowStep(code);
    // Cleared so that, after the handler, a non-null action means that this very key asked for a
    // repeat.
    m_repeatAction = nullptr;
    m_accelerates = 1;

    bool handled = false;
    const TPlotMode *mode = m_view->Mode();
    if (mode && mode->keyHandler)
        handled = mode->keyHandler(this, event);
    else
        handled = OnDefaultModeKey(event);

    if (m_repeatAction) {
        // The mask is read after the handler, which may have widened it, and is passed as two
        // 32-bit halves.
        if (g_desktop)
            g_desktop->SetFocus(this, DesktopRepeat, m_repeatStep, code, std::uint32_t(m_repeatMask),
                                std::uint32_t(m_repeatMask >> 32));
        return true;
    }
    if (handled)
        return true;
    if (Cwindow::OnKey(event))
        return true;
    // A view-switch key is handed back unhandled to the caller; other leftover keys end in Esc,
    // the menu or the forbidden flash.
    if (IsViewSwitchKey(code))
        return false;
    if (code == kKeyEsc)
        return OnEscape(this);
    if (code == kKeyMenu && PollChooser())
        return true;
    FlashForbiddenHere();
    return true;
}

int Grapher::CSketch::DesktopRepeat(Cwindow *focus, int argument, int)
{
    return static_cast<CSketch *>(focus)->RepeatTick(argument);
}

// Only records the action; the first move comes with the first RepeatTick. Without acceleration
// the count stays at 1, and so the wait stays at RepeatFirstMs.
void Grapher::CSketch::InstallRepeat(TRepeatAction action, bool accelerates)
{
    m_repeatAction = action;
    m_accelerates = accelerates ? 1 : 0;
}

void Grapher::CSketch::StopRepeat(TEvent *) {}

int Grapher::CSketch::RepeatTick(int step)
{
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
    if (!m_repeatAction)
        return 0;
    // The count stops at 255, since in eight bits it would wrap to 0 and a long-held key would
    // turn slow again.
    m_repeatCount = m_accelerates ? std::uint8_t(std::min(m_repeatCount + 1, 255)) : 1;
    int interval = RepeatFirstMs;
    // A fast repeat doubles only the single step: 1 becomes 2, while an Alpha step of 15 stays.
    if (m_repeatCount >= RepeatFastFromTick) {
        interval = RepeatFastMs;
        if (step == 1 || step == -1)
            step *= 2;
    } else if (m_repeatCount >= 2) {
        interval = RepeatNextMs;
    }
    // A result of 0 ends the repeat, so an action returns false when it can go no further.
    return (this->*m_repeatAction)(step) ? interval : 0;
}

bool Grapher::CSketch::FreeCursorTick(int step)
{
    // Only the size of the step is used; the direction comes from the arrows held now. Two arrows
    // together move diagonally, and opposite ones cancel out.
    const int magnitude = std::abs(step);
    std::uint64_t held = GetKeysDown();
    // The key that started the repeat moves at once, held or not.
    if (m_repeatCount <= 1)
        held |= m_repeatMask & kArrowMask & (std::uint64_t(1) << (m_repeatKey % kPlane));
    const int dx = ((held >> kIndexRight) & 1) - int((held >> kIndexLeft) & 1);
    const int dy = ((held >> kIndexDown) & 1) - int((held >> kIndexUp) & 1);
    // Still true with no arrow down: this action does not end the repeat itself.
    if (dx == 0 && dy == 0)
        return true;
    ScrollToCursor({m_cursor.x + dx * magnitude, m_cursor.y + dy * magnitude}, true);
    return true;
}

bool Grapher::CSketch::OnFreeCursorKey(TEvent *event)
{
    const int code = event->KeyCode();
    if (ArrowStep(code) != 0) {
        InstallRepeat(&CSketch::FreeCursorTick, true);
        // Widened to all four arrows, so that adding or changing an arrow continues the same
        // repeat and keeps its speed.
        m_repeatMask = kArrowMask;
        return true;
    }
    switch (code) {
    case kShift + kIndexUp:
        ScrollToCursor({m_cursor.x, 0}, true);
        return true;
    case kShift + kIndexDown:
        ScrollToCursor({m_cursor.x, height - 1}, true);
        return true;
    case kShift + kIndexLeft:
        ScrollToCursor({0, m_cursor.y}, true);
        return true;
    case kShift + kIndexRight:
        ScrollToCursor({width - 1, m_cursor.y}, true);
        return true;
    default:
        break;
    }
    if (code == kKeyEnter) {
        m_view->ToggleCrosshair();
        return true;
    }
    if (m_view->HandleCommonKey(this, event))
        return true;
    return OnPanKey(event);
}

bool Grapher::CSketch::OnKeyDown(TEvent *event)
{
    switch (event->KeyCode()) {
    case kIndexUp:
    case kIndexDown:
        // StepCurve and MoveCursor are virtual, so the member pointer calls a derived sketch's
        // override, for instance the one that steps by whole pairs.
        InstallRepeat(&CSketch::StepCurve, false);
        return true;
    case kIndexLeft:
    case kIndexRight:
    case kAlpha + kIndexLeft:
    case kAlpha + kIndexRight:
        InstallRepeat(&CSketch::MoveCursor, true);
        return true;
    case kShift + kIndexLeft:
        JumpToRangeStart();
        return true;
    case kShift + kIndexRight:
        JumpToRangeEnd();
        return true;
    case kKeyEnter:
        m_view->ToggleCrosshair();
        return true;
    default:
        break;
    }
    if (m_view->HandleCommonKey(this, event))
        return true;
    return OnPanKey(event);
}

bool Grapher::CSketch::OnDefaultModeKey(TEvent *event)
{
    switch (m_view->ModeIndex()) {
    case PlotModeFreeCursor:
        return OnFreeCursorKey(event);
    case PlotModeTraceTable:
        return OnTableTraceKey(event);
    default:
        return OnKeyDown(event);
    }
}

bool Grapher::CSketch::OnTableTraceKey(TEvent *event)
{
    switch (event->KeyCode()) {
    case kIndexUp:
    case kIndexDown:
        // Here the steps go through the table, so that its selection and rows follow the trace.
        // The Shift jumps bypass it and refresh the rows themselves.
        InstallRepeat(&CSketch::StepCurveInTable, false);
        return true;
    case kIndexLeft:
    case kIndexRight:
    case kAlpha + kIndexLeft:
    case kAlpha + kIndexRight:
        InstallRepeat(&CSketch::MoveTableRow, true);
        return true;
    case kShift + kIndexLeft:
        JumpToRangeStart();
        if (m_view->table)
            m_view->table->RefreshRows();
        return true;
    case kShift + kIndexRight:
        JumpToRangeEnd();
        if (m_view->table)
            m_view->table->RefreshRows();
        return true;
    default:
        break;
    }
    if (m_view->HandleCommonKey(this, event))
        return true;
    return OnPanKey(event);
}

bool Grapher::CSketch::StepCurveInTable(int step)
{
    // The curve is stepped first, as the table then selects what the view reports as current; a
    // refused step leaves the table untouched.
    if (!StepCurve(step))
        return false;
    if (m_view->table) {
        m_view->table->SelectCurve(m_view->GetCurrentCurve());
        m_view->table->RefreshRows();
    }
    return true;
}

bool Grapher::CSketch::MoveTableRow(int step)
{
    // The table moves one row and the cursor follows the row's x.
    return m_view->table ? m_view->table->MoveRow(step) : false;
}

bool Grapher::CSketch::StepCurve(int step)
{
    if (!m_view->StepCurrentCurve(step)) {
        FlashForbiddenHere();
        return false;
    }
    // A step of 0 keeps the place and traces it again on the new curve.
    MoveCursor(0);
    return true;
}

bool Grapher::CSketch::OnPanKey(TEvent *event)
{
    const int code = event->KeyCode();
    // Only the Shift plane, 51 to 101, can pan: code 83 is Shift with index 32, the key 7.
    if (code < kShift || code >= 2 * kPlane)
        return false;
    const TPanKey *key = FindPanKey(code - kShift);
    if (!key)
        return false;
    m_panKey = std::uint8_t(key->index);
    Grapher::CSketch *secondary = m_view->secondarySketch;
    // With a separate secondary view, the primary picture stays and the secondary gets the
    // primary's window shifted by one pan step, once per press and without repeat. An invalid
    // window is dropped, but the key still counts as handled.
    if (secondary && m_view->separator && secondary != this) {
        const TPlotAppHead head = ReadPlotAppHead();
        TPlotAxes shifted = axes;
        shifted.x.pixelOffset -= key->dx * PanStep(head.xZoom, width);
        shifted.y.pixelOffset -= key->dy * PanStep(head.yZoom, height);
        const TPlotWindow window = shifted.Window();
        if (IsValidPlotWindow(window, true))
            secondary->SetPlotWindow(window, 0);
        return true;
    }
    m_repeatMask = key->index < 64 ? std::uint64_t(1) << key->index : 0;
    m_repeatStep = 1;
    InstallRepeat(&CSketch::PanTick, false);
    return true;
}

bool Grapher::CSketch::PanTick(int)
{
    const TPanKey *key = FindPanKey(m_panKey);
    if (!key)
        return false;
    const TPlotAppHead head = ReadPlotAppHead();
    const TPoint delta{-key->dx * PanStep(head.xZoom, width), -key->dy * PanStep(head.yZoom, height)};
    const TPoint p = CursorPixelFromValues();
    // The true pixel is the requested point and the shifted one the clamped, so the scroll equals
    // delta and the cursor travels with the picture. Key 6 with zoom 2 and width 200 gives -50:
    // the picture moves left and larger x values appear.
    MoveCursorTo(p, {SketchClampPixel(std::int64_t(p.x) + delta.x), SketchClampPixel(std::int64_t(p.y) + delta.y)}, true);
    return true;
}

// Typed text opens the view's form page 14, its Go To, with the text in it;
// a view without that page refuses.
bool Grapher::CSketch::OnText(TEvent *event)
{
    StopRepeat(nullptr);
    Cdialog *form = m_view->OpenSetupForm(PlotPageAppGoTo);
    if (!form) {
        FlashForbiddenHere();
        return true;
    }
    form->OnText(event);
    return true;
}

// ---- pointer ---------------------------------------------------------------------------

bool Grapher::CSketch::IsMostlyHorizontal(TPoint d) const
{
    // The allowance lets short drags pass in either direction: with 80, any drag of at most 10
    // rows counts as horizontal, while 12 rows need at least 16 columns.
    return std::abs(d.x) >= 8 * std::abs(d.y) - (IsXFunctionSketch() ? 160 : 80);
}

bool Grapher::CSketch::IsMostlyVertical(TPoint d) const { return std::abs(d.y) >= 8 * std::abs(d.x) - 80; }

// With both locks on, the longer direction wins and a tie goes to vertical: (5, 3) becomes (5, 0)
// and (3, 5) becomes (0, 5). In an x-function sketch a horizontal lock also drops y, so there (3,
// 5) becomes (0, 0).
TPoint Grapher::CSketch::LimitDrag(TPoint d) const
{
    const bool h = (flags & SketchHorizontalLock) != 0, v = (flags & SketchVerticalLock) != 0;
    if (IsXFunctionSketch()) {
        if (h) {
            if (v && std::abs(d.x) <= std::abs(d.y))
                d.x = 0;
            d.y = 0;
        } else if (v) {
            d.x = 0;
        }
        return d;
    }
    if (h || v) {
        if (v && std::abs(d.x) <= std::abs(d.y))
            d.x = 0;
        else
            d.y = 0;
    }
    return d;
}

// The event carries the total drag in a and b and the latest step in x and y. Both totals are
// limited and the picture moves by their difference, so motion held back by a lock is made up when
// it opens. With only the horizontal lock left, going from (30, 12) to (30, 20) opens it, and the
// limited drag goes from (30, 0) to (30, 20): 20 rows at once.
bool Grapher::CSketch::OnDrag(TEvent *event)
{
    const TPoint total{event->a, event->b};
    const TPoint previous{total.x - event->x, total.y - event->y};
    const TPoint before = LimitDrag(previous);
    if (!IsMostlyHorizontal(total))
        flags &= ~SketchHorizontalLock;
    if (!IsMostlyVertical(total))
        flags &= ~SketchVerticalLock;
    const TPoint after = LimitDrag(total);
    if (before.x == after.x && before.y == after.y)
        return true;
    const TPoint p = CursorPixelFromValues();
    MoveCursorTo(p, {SketchClampPixel(std::int64_t(p.x) + after.x - before.x), SketchClampPixel(std::int64_t(p.y) + after.y - before.y)},
                 true);
    return true;
}

bool Grapher::CSketch::OnPointer(TEvent *event, bool)
{
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
    StopRepeat(event);
    const TPoint at{event->x, event->y};
    const TPlotMode *mode = m_view->Mode();
    switch (event->type) {
    case kEventFingerDown:
        if (m_view->RefreshCaptionOnInput())
            m_view->MarkCaption();
        // Each new touch starts with both locks on; OnDrag only ever removes them.
        flags |= SketchHorizontalLock | SketchVerticalLock;
        return true;
    case kEventTap: {
        m_tap = at;
        // The mode's handler comes first, and the default by mode index applies only if it
        // declines. The tap point is stored before either runs.
        if (mode && mode->tapHandler && mode->tapHandler(this, at))
            return true;
        switch (m_view->ModeIndex()) {
        case 0:
            MoveCursorToPixel(at);
            break;
        case 1:
            SetCursorFrom(0);
            break;
        default:
            JumpToTarget(0);
            break;
        }
        return true;
    }
    case kEventDrag:
        return OnDrag(event);
    case kEventRotate:
        FlashForbiddenHere();
        return true;
    case kEventLongPress:
        // A long press does nothing without loaded curves or when the mode's precondition refuses,
        // yet the event still counts as handled.
        if (m_view->curves.loaded != 0 && (!mode || !mode->tapPrecondition || mode->tapPrecondition(m_view)))
            OnTap(at);
        return true;
    default:
        return true;
    }
}
