/*
 * Runs a plot view from setup to teardown. StartPlot checks the ranges and curves, may stop at a
 * curtain or a curve question, and otherwise has OpenLayout create the windows before the cursor
 * is placed. Later changes to cursor, trace, window or mode go through the view, which updates its
 * sketches, table and caption and commits the shared plot state when that changes. A timer
 * animates the cursor while a cursor flag is set. The destructor undoes the hooks and the
 * registration made by the constructor.
 */
#include "Tamsk/plot/view/plot_view.h"

#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/sketch/fb_sketch.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <utility>

namespace {

constexpr int kSplitWidth = 160;
constexpr int kPhaseCount = 6;
// Six crosshair phases of 166 ms take 996 ms. Blinking moves three phases at a time, so its two
// steps of 498 ms take 996 ms as well.
constexpr int kCrosshairPeriodMs = 166;
constexpr int kBlinkPeriodMs = 498;

// The right part of a split screen. In both rows secondX is 160 + separatorWidth, and secondX +
// secondWidth is 320: 163 + 157 and 165 + 155.
struct TLayoutRow {
    int separatorWidth;
    int secondX, secondWidth;
};
// Plot/plot and plot/table: separator at x 160, the right half after it.
constexpr TLayoutRow kSplitLayouts[2] = {{3, 163, 157}, {5, 165, 155}};

void MenuKeyAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->ShowAppMenu();
}

const TMenuKey kMenuKey = {nullptr, StringMenuKey, {}, MenuKeyAction, nullptr};
// Only key 6 is drawn: the caption shows through keys 1-5.
const TMenuDef kOneKeyMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kMenuKey}, 0x1F, nullptr};

} // namespace

Grapher *GetCurrentGrapher() { return g_system ? static_cast<Grapher *>(g_system->currentGrapher) : nullptr; }

Grapher::Grapher()
{
    if (g_system && g_system->currentApp)
        g_system->currentApp->LoadData();
    m_state = LoadPlotState();
    if (ReadPlotAppHead().CursorKind() == PlotCursorBlinking)
        cursorFlags = CursorBlinks;
    if (g_system)
        g_system->currentGrapher = this;
    if (g_desktop) {
        // Kept so that the destructor can put the earlier hook back.
        m_savedDesktopPaint = g_desktop->paintHook;
        g_desktop->paintHook = DesktopPaintHook;
    }
}

bool Grapher::DesktopPaintHook(Cwindow *, bool) { return true; }

Grapher::~Grapher()
{
    // The caption asks the app's part of the view, which is gone by now: it
    // goes first, so that no focus change below paints it.
    delete std::exchange(caption, nullptr);
    // The view's own chooser and form go with it (no choice is made).
    if (OpenCommand()) {
        m_chooserSelected = true;
        m_chooser->CloseWithParents();
    }
    ForgetChooser();
    if (m_form && IsFocusWindow(m_form))
        delete m_form;
    ForgetForm();
    // Runs before DeleteWindows, so the mode's exit can still reach the sketches.
    if (mode && mode->exit)
        mode->exit(this);
    if (g_system) {
        g_system->menu.keyColour = nullptr;
        g_system->menu.PopMenu(true);
    }
    // A hook installed by other code in the meantime is left in place.
    if (g_desktop && g_desktop->paintHook == DesktopPaintHook)
        g_desktop->paintHook = m_savedDesktopPaint;
    DeleteWindows();
    if (g_system && g_system->currentGrapher == this)
        g_system->currentGrapher = nullptr;
    ClearPlotAppFlags(PlotAppWindowChanged);
    m_state.SetCurveChoicePending(false);
    CommitPlotState();
    // The timer holds a pointer to this view, so it must not outlive it.
    StopAnimation();
}

void Grapher::DeleteWindows()
{
    // Each member is null before its window's destructor runs, so code called from there does not
    // find a half-destroyed window. Calling this again with nothing open does no harm.
    DeleteCurtain();
    delete std::exchange(primarySketch, nullptr);
    delete std::exchange(separator, nullptr);
    delete std::exchange(secondarySketch, nullptr);
    delete std::exchange(table, nullptr);
    delete std::exchange(caption, nullptr);
}

// ---- the app's operations --------------------------------------------------------------

TObjRef Grapher::GetIndependentVar() const
{
    TObjRef ref;
    ref.FromText(GetIndependentVarName());
    return ref;
}

// The cursor caption: the free cursor's values, the traced curve's name and
// value, or its definition after "Defn".
Grapher::CCaption *Grapher::CreateCaption(const TGeometry &geometry) { return new CCursorCaption(geometry, this); }

bool Grapher::SetCurrentCurve(int i)
{
    if (i == m_state.currentCurve)
        return false;
    m_state.currentCurve = i;
    CommitPlotState();
    MarkCaption();
    return true;
}

bool Grapher::StepCurrentCurve(int step)
{
    const int loaded = curves.loaded;
    if (loaded == 0)
        return false;
    // The remainder can be negative in C++. With 3 curves, current 0 and step -1 the sum is -1,
    // and adding 3 selects curve 2. Reducing the step first keeps the sum small for large steps.
    int next = (m_state.currentCurve + step % loaded) % loaded;
    if (next < 0)
        next += loaded;
    return SetCurrentCurve(next);
}

bool Grapher::LoadCurves(const TCurveSetOps *ops, std::uint32_t mask)
{
    return curves.LoadFrom(ops, GetIndependentVar(), mask);
}

void Grapher::CheckHaveCurves(std::uint32_t flags)
{
    // Closing the message starts the empty plot: it does not ask again.
    if (curves.loaded == 0)
        ShowStartCurtain(flags | PlotSkipCurveCheck, 0, GetNoCurvesMessage());
}

int Grapher::CheckPlotSetup(std::uint32_t flags)
{
    const TPlotAppHead head = ReadPlotAppHead();
    const bool split = (flags & PlotLayoutMask) != 0;
    const bool pending = m_state.CurveChoicePending();
    // A pending curve choice leads to autoscaling, which can replace the window. The y range is
    // then not checked, and the x range only if the app does not defer the check.
    if (!(pending && DefersSetupCheck()))
        if (int id = CheckXRange({head.window.xMin, head.window.xMax}, split))
            return id;
    if (!pending)
        if (int id = CheckYRange({head.window.yMin, head.window.yMax}, split))
            return id;
    return 0;
}

std::uint32_t Grapher::GetDecoratorStyle() const
{
    const std::uint32_t s = ReadPlotAppHead().options & PlotOptionDecorationMask;
    // The option bits go into both halves of the word. Bits of 5 give 0x50005, the set low bit
    // adds 0x100010 to make 0x150015, and a separator adds 0x40 for 0x150055.
    std::uint32_t style = s | s << 16;
    if (s & 1)
        style |= 1u << 4 | 1u << 20;
    if (separator)
        style |= 1u << 6;
    return style;
}

TBcdReal Grapher::EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy)
{
    if (i < 0 || i >= curves.loaded)
        return RealZero;
    // The variable's value belongs to the whole curve set, so it must be set before the
    // evaluation. In a set of pairs the second component is evaluated: curve 1 uses slot 3, while
    // its first component is in slot 2.
    curves.SetFirstValue(x);
    return EvalToReal(curves.Slot(curves.Pairs() ? 2 * i + 1 : i), lazy);
}

TBcdReal Grapher::GetCursorY()
{
    TLazyEvalContext lazy;
    return EvaluateCurve(GetCurrentCurve(), m_state.cursorX, lazy);
}

void Grapher::SetTraceMode(bool on, bool showCaption)
{
    // The new state is stored before the sketch is called, so the sketch already sees it.
    m_state.SetTrace(on);
    CommitPlotState();
    if (primarySketch) {
        if (on)
            primarySketch->UpdateTrace();
        else
            primarySketch->ScrollToCursor(primarySketch->CursorPixel(), true);
    }
    if (caption)
        caption->traceInfo = false;
    // An open definition popup is closed together with its mode. This branch hides the caption, so
    // the showCaption test has to come after it.
    if (toolState.popup) {
        delete std::exchange(toolState.popup, nullptr);
        mode = nullptr;
        m_modeIndex = 0;
        if (caption)
            caption->Hide();
        ShowAppMenu();
    }
    if (showCaption)
        ShowCaption();
}

void Grapher::ShowMessage(std::uint32_t titleId, std::uint32_t textId)
{
    FreezeCaption(this);
    // The view holds one curtain at a time; a new message replaces the old one.
    DeleteCurtain();
    curtain = new CCurtain(titleId, textId, 0);
}

// ---- starting the view ---------------------------------------------------------------

void Grapher::SyncPlotState()
{
    bool reset = false;
    if (PlotAppFlags() & PlotAppWindowChanged) {
        ClearPlotAppFlags(PlotAppWindowChanged);
        reset = true;
    }
    // The state is shared between plot views. One left by another app, or made before the window
    // was changed, is reset instead of being carried over.
    if (reset || m_state.app != CurrentPlotAppNumber()) {
        m_state.Reset(CurrentPlotAppNumber());
        CommitPlotState();
    }
}

void Grapher::StartPlot(std::uint32_t flags)
{
    if (g_system)
        g_system->menu.PopMenu(true);
    // A bad setup is mended in Plot Setup, where closing the message leads.
    if (int id = CheckPlotSetup(flags)) {
        ShowPlotSetupCurtain(this, std::uint32_t(id));
        return;
    }
    SyncPlotState();
    if (!(flags & PlotSkipCurveCheck)) {
        CheckHaveCurves(flags);
        // A curtain here means that no curve was found; the plot starts when the message is
        // closed.
        if (curtain)
            return;
    }
    if (m_state.CurveChoicePending()) {
        // The flags are parked for AutoscaleAndPlot, which calls StartPlot with them again once
        // the choice is made.
        toolState.toolMode = flags;
        ChooseCurveFirst();
        return;
    }
    OpenLayout(flags);
    primarySketch->ClampTraceState();
    if (table && (Trace() || curves.loaded != 0)) {
        // Written straight to the state: SetTraceMode would already update a sketch whose cursor
        // has not been placed.
        m_state.SetTrace(true);
        CommitPlotState();
        table->SelectCurve(GetCurrentCurve());
        table->RefreshRows();
    }
    // The flag covers both the placement and the first retrace, and is cleared so that later
    // cursor moves do not count as initial.
    primarySketch->flags |= SketchInitialPlacement;
    primarySketch->PlaceCursorInitially();
    if (Trace())
        primarySketch->Retrace();
    primarySketch->flags &= ~SketchInitialPlacement;
    if (g_desktop)
        g_desktop->SetFocus(primarySketch);
    primarySketch->flags |= kFlagNeedsRepaint;
    if (secondarySketch)
        secondarySketch->flags |= kFlagNeedsRepaint;
    MarkCaption();
}

void Grapher::OpenLayout(std::uint32_t flags)
{
    DeleteWindows();
    const std::uint32_t layout = flags & PlotLayoutMask;
    if (layout == PlotLayoutPlotPlot || layout == PlotLayoutPlotTable) {
        // Layout 1 takes row 0 and layout 2 takes row 1. The remaining mask values, 0 and 3, open
        // the full-width plot.
        const TLayoutRow &row = kSplitLayouts[layout - 1];
        // Created before the sketches, because IsSplit and GetDecoratorStyle go by this pointer
        // and a sketch may ask while it is being built.
        separator = new CPatWindow({kSplitWidth, 0, row.separatorWidth, PlotAreaHeight}, SeparatorPattern(int(layout)));
        primarySketch = CreateSketch({0, 0, kSplitWidth, PlotAreaHeight}, SketchHalfWidth);
        if (layout == PlotLayoutPlotPlot)
            secondarySketch = CreateSketch({row.secondX, 0, row.secondWidth, PlotAreaHeight}, SketchHalfWidth);
        else
            table = CreateTable({row.secondX, 0, row.secondWidth, PlotAreaHeight});
        if (g_desktop)
            g_desktop->MoveChild(separator, 0);
    } else {
        primarySketch = CreateSketch({0, 0, kScreenWidth, PlotAreaHeight}, 0);
    }
    SetCaption(CreateCaption(CaptionGeometry()));
    // Beside a table the view opens with the app's menu, and the caption exists but stays hidden.
    if (layout == PlotLayoutPlotTable) {
        caption->Hide();
        ShowAppMenu();
    } else {
        ShowCaption();
    }
    if (g_system)
        g_system->menu.keyColour = MenuKeyColour;
}

bool Grapher::MenuKeyColour(Cmenu *, std::uint16_t &colour)
{
    colour = ThemeColour(kThemeLightGrey);
    return true;
}

void Grapher::ShowStartCurtain(std::uint32_t flags, std::uint32_t titleId, std::uint32_t textId)
{
    ShowStartPlotCurtain(this, flags, titleId, textId);
}

void Grapher::DeleteCurtain() { delete std::exchange(curtain, nullptr); }

void Grapher::AutoscaleAndPlot(std::uint32_t mask)
{
    // Cleared first, otherwise the StartPlot call at the end would ask for a curve again.
    m_state.SetCurveChoicePending(false);
    CommitPlotState();
    TPlotWindow window{};
    // A mask of 0 means no autoscaling and is treated like a cancel: the present window stays and
    // no message appears.
    int result = mask ? Autoscale(mask, &window) : AutoscaleCancelled;
    // With a sketch open, the result changes the running plot. Without one, the window is written
    // to the app's settings and the plot is started with the parked flags.
    if (primarySketch) {
        if (result == 0)
            ApplyWindowRecord(window, 1);
        else if (mask && result != AutoscaleCancelled)
            ShowMessage(StringCannotAutoscale, std::uint32_t(result));
        return;
    }
    if (result == 0) {
        WritePlotAppWindow(window);
    } else if (mask && result != AutoscaleCancelled) {
        ShowStartCurtain(toolState.toolMode, StringCannotAutoscale, std::uint32_t(result));
        return;
    }
    StartPlot(toolState.toolMode);
}

int Grapher::ApplyWindowRecord(const TPlotWindow &window, std::uint32_t flags)
{
    // Checked before anything changes, so a refused window leaves the sketches and the table as
    // they were.
    if (!IsValidPlotWindow(window, separator != nullptr)) {
        ShowMessage(0, StringInsufficientResolution);
        return 1;
    }
    // In a plot/plot split the new window goes to the right sketch, and the left one keeps its
    // own.
    CSketch *target = secondarySketch ? secondarySketch : primarySketch;
    if (target)
        target->SetPlotWindow(window, flags);
    if (table)
        table->RefreshRows();
    return secondarySketch ? 3 : 2;
}

void Grapher::ApplyPendingWindow()
{
    // A copy: applying it replaces the previous window it came from.
    const TPlotWindow previous = m_state.previousWindow;
    if (m_state.HasPreviousWindow())
        ApplyWindowRecord(previous, 0);
}

// ---- cursor ----------------------------------------------------------------------------

void Grapher::SetCursor(const TBcdReal &x, const TBcdReal &y, CSketch *source, bool save)
{
    cursorX = x;
    cursorY = y;
    if (save)
        SaveCursorToPlotState();
    // The source sketch is skipped as the one the values came from; a null source updates both.
    for (CSketch *sketch : {primarySketch, secondarySketch})
        if (sketch && sketch != source)
            sketch->ReplaceCursor();
    MarkCaption();
}

void Grapher::SetCursorFromPoint(const TPlotPoint &point)
{
    if (point.x.kind == KindUndefined || point.y.kind == KindUndefined)
        return;
    // While tracing, the cursor has to stay on the curve, so only the point's x is used and its y
    // is dropped.
    if (Trace()) {
        if (primarySketch)
            primarySketch->JumpToValue(point.x, false);
        return;
    }
    cursorX = point.x;
    cursorY = point.y;
    for (CSketch *sketch : {primarySketch, secondarySketch})
        if (sketch)
            sketch->ReplaceCursor();
    MarkCaption();
}

bool Grapher::TrySetCursorX(const TBcdReal &x, bool flash)
{
    if (!AcceptsX(x)) {
        if (flash)
            FlashForbidden();
        return false;
    }
    // Only the stored x changes. The picture follows when the caller retraces, as
    // CPlotTableView::MoveCursorToRow does.
    m_state.cursorX = x;
    CommitPlotState();
    return true;
}

void Grapher::ToggleCrosshair()
{
    cursorFlags ^= CursorCrosshair;
    for (CSketch *sketch : {primarySketch, secondarySketch})
        if (sketch && sketch->IsCursorShown())
            sketch->ToggleCrosshair((cursorFlags & CursorCrosshair) != 0);
    RestartAnimation();
}

// ---- caption and menus ----------------------------------------------------------------

TGeometry Grapher::CaptionGeometry()
{
    return {0, PlotAreaHeight, PlotCaptionWidth, kScreenHeight - PlotAreaHeight};
}

void Grapher::SetCaption(CCaption *newCaption)
{
    // The view takes ownership of the new caption. It is already in place when the old one is
    // deleted.
    delete std::exchange(caption, newCaption);
    if (caption && g_desktop)
        g_desktop->MoveChild(caption, 0);
}

void Grapher::ShowCaption()
{
    if (!caption)
        return;
    // Counterpart of ShowAppMenu: either the caption shows with the one-key menu, or it is hidden
    // and the app's full menu takes the band.
    caption->flags &= ~kFlagHidden;
    if (g_desktop)
        g_desktop->MoveChild(caption, 0);
    MarkCaption();
    if (g_system)
        g_system->menu.SetMenu(&kOneKeyMenu, false);
}

void Grapher::ShowAppMenu()
{
    if (caption)
        caption->Hide();
    if (g_system)
        g_system->menu.SetMenu(appMenu, false);
}

void Grapher::RestoreDefaultCaption()
{
    // The mode is cleared before the new caption is made, so a caption that asks for the mode gets
    // the default one.
    mode = nullptr;
    m_modeIndex = 0;
    SetCaption(CreateCaption(CaptionGeometry()));
    caption->traceInfo = false;
    caption->Hide();
    if (g_system)
        g_system->menu.SetMenu(appMenu, false);
    // Beside a table, returning to the default means tracing, so that cursor and rows stay linked.
    // LeaveMode leaves the trace state alone.
    if (table && curves.loaded != 0)
        SetTraceMode(true, false);
}

void Grapher::LeaveMode()
{
    SetCaption(CreateCaption(CaptionGeometry()));
    caption->traceInfo = false;
    caption->Hide();
    if (g_system)
        g_system->menu.SetMenu(appMenu, false);
    mode = nullptr;
    m_modeIndex = 0;
}

void Grapher::MarkCaption()
{
    if (caption)
        caption->flags |= kFlagNeedsRepaint;
}

int Grapher::ModeIndex() const
{
    // Without a mode record the index is derived: 0 for the free cursor, 1 for tracing, 2 for
    // tracing beside a table.
    if (mode)
        return m_modeIndex;
    if (!Trace())
        return 0;
    return table ? 2 : 1;
}

void Grapher::SetMode(const TPlotMode *record, int index)
{
    mode = record;
    m_modeIndex = record ? index : 0;
}

// ---- cursor animation -------------------------------------------------------------------

void Grapher::RestartAnimation()
{
    // When the last flag has been cleared, a running timer is not killed here; AnimationTick ends
    // it at its next tick with the cursor shown.
    if (cursorFlags == 0 || !g_timers)
        return;
    // Stopping first keeps a second timer from running beside the old one.
    StopAnimation();
    animationTimer = g_timers->Add(1, AnimationTick, this);
}

void Grapher::StopAnimation()
{
    if (animationTimer && g_timers)
        g_timers->Kill(animationTimer);
    animationTimer = 0;
}

int Grapher::AnimationTick(int, void *user)
{
    auto *view = static_cast<Grapher *>(user);
    // In a split plot both sketches must show their cursor. Otherwise the tick returns 1 to look
    // again soon, and the phase stays put.
    CSketch *watched = view->secondarySketch ? view->secondarySketch : view->primarySketch;
    if (!view->primarySketch || !view->primarySketch->IsCursorShown() || !watched || !watched->IsCursorShown())
        return 1;
    const int old = view->cursorPhase;
    // With step 1 the phases run 0 to 5 and back to 0. With step 3 they alternate between 0 and 3,
    // and a switch at phase 5 gives 8, which also wraps to 0.
    int phase = old + view->cursorPhaseStep;
    if (phase >= kPhaseCount)
        phase = 0;
    view->cursorPhase = std::uint8_t(phase);
    for (CSketch *sketch : {view->primarySketch, view->secondarySketch})
        if (sketch)
            sketch->StepCrosshair(old);
    // The crosshair takes precedence when both flags are set. The step chosen here applies from
    // the next tick on, and the return value is the delay until then.
    if (view->cursorFlags & CursorCrosshair) {
        view->cursorPhaseStep = 1;
        return kCrosshairPeriodMs;
    }
    if (view->cursorFlags & CursorBlinks) {
        view->cursorPhaseStep = 3;
        return kBlinkPeriodMs;
    }
    view->cursorPhaseStep = 0;
    // Forgotten here because returning 0 ends the timer, so StopAnimation must not kill that id
    // later.
    view->animationTimer = 0;
    return 0;
}
