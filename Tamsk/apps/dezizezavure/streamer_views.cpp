/*
 * Connects the data streamer to the screen: its function-key menus, the entering and leaving of
 * its views, the keyboard of the plot window and the callbacks the capture object needs. Menu keys
 * pair a label function with an action, and both work on the one global TStreamerApp. Entering the
 * plot or numeric view creates or reuses that object, gives it a plot window with the focus and
 * pushes a menu; leaving pauses the capture, stores the visible time span and takes the window
 * down. The focus starts and stops the timer that drives the ticks. InstallStreamerViews must run
 * first, since it fills the view table and the hooks.
 */
#include "Tamsk/apps/dezizezavure/streamer_views.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_forms.h"
#include "Tamsk/apps/dezizezavure/streamer_lists.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/apps/dezizezavure/streamer_plot.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/dezizezavure/streamer_views_texts.h"
#include "Tamsk/native/host_streamer.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

namespace txt = streamer_text;

// Screen rows used by StreamerResetVertical: the height shared by the stacked traces, the full
// height of the plot and the gap below the lowest trace.
constexpr std::int64_t kViewsBandRows = 183, kViewsPlotRows = 219, kViewsBottomGap = 19;
constexpr std::uint32_t kMinPoints = 10, kMenuMaxPoints = 320;
constexpr int kPointsRepeatMs = 250;
constexpr int kExperimentView = 6;

// May be null, so the key, timer and view callbacks here test the result before using it.
TStreamerApp *ViewsEngine() { return g_streamerApp; }

bool HasData(const TStreamerApp &e) { return e.HasSamples(); }
// Without channels the scope counts as off, so callers need no test of their own.
bool Scope(const TStreamerApp &e) { return e.channels && e.channels->scope; }

int ActiveCount(const TStreamerApp &e)
{
    int n = 0;
    for (int c = 0; c < kStreamerChannels; ++c)
        n += e.channels && e.channels->IsActive(c) ? 1 : 0;
    return n;
}

void Repaint()
{
    // Only sets a flag on the system menu; the drawing is left for later. Without a menu nothing
    // happens.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

void ShowText(std::uint32_t id) { CMessageBoxNew2(nullptr, txt::Text(id), nullptr, nullptr, false); }

// ---- keys of the menus ----

using TLabelFn = const char16_t *(*)(const TStreamerApp &e);
using TActionFn = void (*)(TStreamerApp &e);

// Makes one static key for each pair of label and action. Menus that use the same pair share the
// key object, as the scope and review menus do with their Back key.
template <TLabelFn Label, TActionFn Action>
const TMenuKey &Key()
{
    static const TMenuKey key{[](const TMenuKey *) {
                                  const TStreamerApp *e = ViewsEngine();
                                  return e ? Label(*e) : u"";
                              },
                              0, {},
                              [](const TMenuKey *, int) {
                                  // The label is worked out again at the moment of the press. An
                                  // empty label therefore both hides a key and disables it, and an
                                  // action may rely on the conditions its label function has
                                  // tested.
                                  if (TStreamerApp *e = ViewsEngine(); e && *Label(*e)) {
                                      Action(*e);
                                      Repaint();
                                  } else {
                                      FlashForbidden();
                                  }
                              },
                              nullptr};
    return key;
}

const char16_t *Label(std::uint32_t id) { return txt::Text(id); }

// Chan: more than one active channel and more than one trace.
const char16_t *ChanLabel(const TStreamerApp &e)
{
    // Both conditions are needed: with a single channel or a single trace there is nothing to
    // choose between.
    return ActiveCount(e) > 1 && e.traceCount > 1 ? Label(txt::Chan) : u"";
}
const TMenuDef &ChannelMenu();
void ChanAction(TStreamerApp &) { PushSystemMenu(&ChannelMenu()); }

const char16_t *ZoomPanLabel(const TStreamerApp &e)
{
    const bool zoom = e.zoomShown;
    // The "on" text needs view mode as well as the matching menu mode, so it goes away once trace
    // or trigger mode clears viewMode.
    const bool active = e.viewMode && e.menuMode == (zoom ? StreamerMenuZoom : StreamerMenuPan);
    return Label(zoom ? (active ? txt::ZoomOn : txt::Zoom) : (active ? txt::PanOn : txt::Pan));
}
void ZoomPanAction(TStreamerApp &e)
{
    const std::uint8_t shown = e.zoomShown ? StreamerMenuZoom : StreamerMenuPan;
    // The first press only activates the tool shown; a press while it is active changes to the
    // other one. From trace mode with Zoom shown, three presses give Zoom, Pan and Zoom.
    if (e.viewMode && e.menuMode == shown)
        e.zoomShown = !e.zoomShown;
    e.menuMode = e.zoomShown ? StreamerMenuZoom : StreamerMenuPan;
    e.viewMode = 1;
    e.traceMode = 0;
}

const char16_t *TraceLabel(const TStreamerApp &e)
{
    // One key with two roles: Trace for a stopped capture with data, Trigger for a running scope.
    // Trace shows as "on" only without an active mark, because the marks also use trace mode.
    if (HasData(e) && !e.running)
        return Label(e.menuMode == StreamerMenuTrace && e.traceMode && e.activeMark == 0 ? txt::TraceOn : txt::Trace);
    if (e.running && Scope(e))
        return Label(e.menuMode == StreamerMenuTrigger ? txt::TriggerOn : txt::Trigger);
    return u"";
}
void TraceAction(TStreamerApp &e)
{
    // While running, the key has a label only in scope mode, so this branch can select the trigger
    // without testing for the scope.
    if (e.running) {
        e.menuMode = StreamerMenuTrigger;
        e.viewMode = 0;
        return;
    }
    e.menuMode = StreamerMenuTrace;
    e.traceMode = 1;
    e.viewMode = 0;
    // Clearing the active mark returns to the plain trace, which TraceLabel then shows as "on".
    e.activeMark = 0;
}

// Trace on export page 1: only "Trace".
const char16_t *ExportTraceLabel(const TStreamerApp &e)
{
    // Holds back the Trigger role that TraceLabel would offer during a running scope.
    return HasData(e) && !e.running ? TraceLabel(e) : u"";
}

const TMenuDef &ExportMenu1();
const char16_t *ScopeExportLabel(const TStreamerApp &e)
{
    // While running the key switches the scope on and off; once stopped it opens the export,
    // provided there is data.
    if (e.running)
        return Label(Scope(e) ? txt::ScopeOn : txt::Scope);
    return HasData(e) ? Label(txt::ExportKey) : u"";
}
void ScopeExportAction(TStreamerApp &e)
{
    if (e.running) {
        const bool on = !Scope(e);
        e.channels->scope = on ? 1 : 0;
        // The menu mode follows the switch: the scope starts with the trigger selected, and
        // turning it off falls back to trace.
        e.menuMode = on ? StreamerMenuTrigger : StreamerMenuTrace;
        if (on) {
            // The screen goes to the end of the data.
            const std::uint32_t newest = StreamerColumnOfSample(e, StreamerHeld(e));
            // The comparison keeps the unsigned subtraction from wrapping: data narrower than the
            // screen starts at column 0.
            e.scroll = newest > kStreamerScreenWidth ? newest - kStreamerScreenWidth : 0;
            e.scrollEnd = e.scroll;
        }
        return;
    }
    // Each export starts afresh: the earlier count and range are cleared and 100 points are set
    // before the first page opens.
    e.exportSamples = 0;
    e.exportRange = 0;
    StreamerPlaceOnScreen(e);
    StreamerSetExportSamples(e, 100);
    PushSystemMenu(&ExportMenu1());
}

const char16_t *StartStopLabel(const TStreamerApp &e)
{
    // Needs both a connected device and at least one channel; otherwise the key stays blank but
    // still answers, see below.
    if (!StreamerConnected() || !e.anyChannel)
        return u"";
    return Label(e.running ? txt::Stop : txt::Start);
}

// Start/Stop is pressed even when it shows nothing: it says why.
const TMenuKey kStartStopKey{[](const TMenuKey *) {
                                 const TStreamerApp *e = ViewsEngine();
                                 return e ? StartStopLabel(*e) : u"";
                             },
                             0, {},
                             [](const TMenuKey *, int) {
                                 TStreamerApp *e = ViewsEngine();
                                 if (!e)
                                     return;
                                 // A missing device is reported before a start is tried. A refusal
                                 // shows its text only when StartStop supplies a text id; with 0
                                 // left in it, nothing is shown.
                                 std::uint32_t refused = 0;
                                 if (!StreamerConnected())
                                     ShowText(txt::NotDetected);
                                 else if (!e->StartStop(&refused) && refused)
                                     ShowText(refused);
                                 Repaint();
                             },
                             nullptr};

const TMenuDef &ScopeMenu();
const TMenuDef &ReviewMenu();
const char16_t *NextLabel(const TStreamerApp &e) { return Scope(e) || HasData(e) ? u"\u25B6" : u""; }
// The scope menu takes precedence over the review menu when there is data as well. The label
// guarantees that one of the two applies.
void NextAction(TStreamerApp &e) { PushSystemMenu(Scope(e) ? &ScopeMenu() : &ReviewMenu()); }

const char16_t *BackLabel(const TStreamerApp &) { return u"\u25C0"; }
void PopAction(TStreamerApp &)
{
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

// ---- the channel menu ----

template <int Channel>
const char16_t *ChannelLabel(const TStreamerApp &e)
{
    // The texts are static because the caller uses the returned pointer after this function has
    // ended. Each channel has its own pair: channel 2 shows "3", with a dot behind it when it is
    // the current one.
    static const char16_t plain[] = {char16_t(u'1' + Channel), 0};
    static const char16_t current[] = {char16_t(u'1' + Channel), u'\u2022', 0};
    // An active channel without a trace cannot be selected, so its key stays blank.
    if (!e.channels || !e.channels->IsActive(Channel) || !e.channels->HasTrace(Channel))
        return u"";
    return e.currentChannel == Channel ? current : plain;
}
template <int Channel>
void ChannelAction(TStreamerApp &e)
{
    e.currentChannel = Channel;
}
const char16_t *OkLabel(const TStreamerApp &) { return Label(txt::Ok); }

const TMenuDef &ChannelMenu()
{
    static const TMenuDef menu{{&Key<ChannelLabel<0>, ChannelAction<0>>(), &Key<ChannelLabel<1>, ChannelAction<1>>(),
                                &Key<ChannelLabel<2>, ChannelAction<2>>(), &Key<ChannelLabel<3>, ChannelAction<3>>(),
                                &BlankMenuKey(), &Key<OkLabel, PopAction>()},
                               0,
                               nullptr};
    return menu;
}

// ---- the scope menu ----

// The 20 x 9 icons: a flat line, a rising and a falling edge.
bool DrawEdgeKey(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int height);

template <int Edge>
const TMenuKey &EdgeKey()
{
    // Has no label function, since DrawEdgeKey paints the key itself. Without the app object a
    // press simply does nothing.
    static const TMenuKey key{nullptr, 0, {},
                              [](const TMenuKey *, int) {
                                  TStreamerApp *e = ViewsEngine();
                                  if (!e)
                                      return;
                                  e->triggerEdge = Edge;
                                  // A trigger already found belongs to the previous edge, so the
                                  // flag is cleared for the new one.
                                  if (e->channels)
                                      e->channels->triggerFound = 0;
                                  // The live setting is changed above; this stores it in the app's
                                  // state too, so it is kept with the app.
                                  if (std::uint8_t *block = streamer::StateForWrite(StreamerCurrentApp()))
                                      streamer::SetTriggerEdge(block, Edge);
                                  Repaint();
                              },
                              DrawEdgeKey};
    return key;
}

bool DrawEdgeKey(const TMenuKey *key, int, Cwindow *window, int x, int y, int width, int height)
{
    // Recognises the key by its address, which works because each edge has exactly one static key.
    // Any other key is drawn as the flat line.
    const int edge = key == &EdgeKey<1>() ? 1 : key == &EdgeKey<2>() ? 2 : 0;
    const std::uint16_t fg = ThemeColour(kThemeText), bg = ThemeColour(kThemeBackground);
    window->Rect(x, y, width, height, ThemeColour(kThemeGrey), bg);
    // The icon covers 20 columns and 9 rows, centred in the height of the key: a height of 21
    // leaves 6 rows above it.
    const int ix = x + 8, iy = y + (height - 9) / 2;
    if (edge == 0) {
        window->HLine(ix, ix + 19, iy + 4, fg, 255);
    } else {
        // The low level has the larger y. Edge 1 runs low for ten columns, jumps at column 10 and
        // goes on high; edge 2 is its mirror image.
        const int low = iy + 8, high = iy;
        window->HLine(ix, ix + 9, edge == 1 ? low : high, fg, 255);
        window->VLine(ix + 10, high, low, fg, 255);
        window->HLine(ix + 10, ix + 19, edge == 1 ? high : low, fg, 255);
    }
    const TStreamerApp *e = ViewsEngine();
    // Marks the key of the current edge to the right of the icon, which ends at x + 27.
    if (e && e->triggerEdge == edge)
        window->DrawText(u"\" ", x + 32, y + 3, TextOptions(width - 32, SystemTextSize(), fg, bg));
    return true;
}

const TMenuDef &ScopeMenu()
{
    static const TMenuDef menu{{&EdgeKey<0>(), &EdgeKey<1>(), &EdgeKey<2>(), &BlankMenuKey(), &BlankMenuKey(),
                                &Key<BackLabel, PopAction>()},
                               0,
                               nullptr};
    return menu;
}

// ---- the review menu ----

const char16_t *MarkLabel(const TStreamerApp &e) { return Label(e.activeMark ? txt::MarkOn : txt::Mark); }
void MarkAction(TStreamerApp &e) { StreamerToggleMark(e); }
const char16_t *SwapLabel(const TStreamerApp &) { return Label(txt::Swap); }
void SwapAction(TStreamerApp &e) { StreamerSwapMarks(e); }
const char16_t *GoToLabel(const TStreamerApp &) { return Label(txt::GoTo); }
void GoToAction(TStreamerApp &e) { StreamerOpenJumpForm(e); }
const char16_t *AddLabel(const TStreamerApp &) { return Label(txt::Add); }
void AddPointAction(TStreamerApp &e)
{
    // The icon flashes only when the point was really added.
    if (StreamerAddCursorPoint(StreamerCurrentApp(), e))
        FlashIcon(nullptr);
}
const char16_t *SetupLabel(const TStreamerApp &) { return Label(txt::Setup); }
void CaptureSetupAction(TStreamerApp &) { StreamerOpenCaptureList(false); }

const TMenuDef &ReviewMenu()
{
    static const TMenuDef menu{{&Key<MarkLabel, MarkAction>(), &Key<SwapLabel, SwapAction>(),
                                &Key<GoToLabel, GoToAction>(), &Key<AddLabel, AddPointAction>(),
                                &Key<SetupLabel, CaptureSetupAction>(), &Key<BackLabel, PopAction>()},
                               0,
                               nullptr};
    return menu;
}

// ---- the export pages ----

bool MarksAllowed(const TStreamerApp &e) { return HasData(e) && e.menuMode != StreamerMenuTrigger; }
template <int Mark>
const char16_t *MarkKeyLabel(const TStreamerApp &e)
{
    if (!MarksAllowed(e))
        return u"";
    const bool on = e.activeMark == Mark;
    return Label(Mark == 1 ? (on ? txt::LeftMarkOn : txt::LeftMark) : (on ? txt::RightMarkOn : txt::RightMark));
}
template <int Mark>
void MarkKeyAction(TStreamerApp &e)
{
    StreamerSelectMark(e, Mark);
}

const TMenuDef &ExportMenu2();
void NextPageAction(TStreamerApp &) { PushSystemMenu(&ExportMenu2()); }
const char16_t *NextPageLabel(const TStreamerApp &) { return u"\u25B6"; }

const TMenuDef &ExportMenu1()
{
    static const TMenuDef menu{{&Key<ChanLabel, ChanAction>(), &Key<ZoomPanLabel, ZoomPanAction>(),
                                &Key<ExportTraceLabel, TraceAction>(), &Key<MarkKeyLabel<1>, MarkKeyAction<1>>(),
                                &Key<MarkKeyLabel<2>, MarkKeyAction<2>>(), &Key<NextPageLabel, NextPageAction>()},
                               0,
                               nullptr};
    return menu;
}

const char16_t *EditLabel(const TStreamerApp &) { return Label(txt::Edit); }
void EditAction(TStreamerApp &e) { StreamerOpenSamplingForm(e); }
const char16_t *MinusLabel(const TStreamerApp &) { return u"-"; }
const char16_t *PlusLabel(const TStreamerApp &) { return u"+"; }
// One point more or less, again every 250 ms while the key is held.
void StepPoints(TStreamerApp &e, int by)
{
    // Computed in signed 64 bits before clamping: one less than 10 stays 10, one more than 320
    // stays 320. A count above 320 comes down to 320 with either key.
    const std::int64_t n = std::clamp<std::int64_t>(std::int64_t(e.exportSamples) + by, kMinPoints, kMenuMaxPoints);
    StreamerSetExportSamples(e, static_cast<std::uint32_t>(n));
    // Asked for anew after every step, so a held key goes on stepping.
    RepeatMenuKeyWhileHeld(kPointsRepeatMs);
}
void MinusAction(TStreamerApp &e) { StepPoints(e, -1); }
void PlusAction(TStreamerApp &e) { StepPoints(e, 1); }
const char16_t *CancelLabel(const TStreamerApp &) { return Label(txt::Cancel); }
void ExportOkAction(TStreamerApp &) { StreamerOpenExportList(); }

const TMenuDef &ExportMenu2()
{
    // Cancel and Back run the same action. OK opens the export list and leaves this menu in place.
    static const TMenuDef menu{{&Key<EditLabel, EditAction>(), &Key<MinusLabel, MinusAction>(),
                                &Key<PlusLabel, PlusAction>(), &Key<CancelLabel, PopAction>(),
                                &Key<OkLabel, ExportOkAction>(), &Key<BackLabel, PopAction>()},
                               0,
                               nullptr};
    return menu;
}

// ---- the Numeric menu ----

const char16_t *NumericAddLabel(const TStreamerApp &e) { return e.running ? Label(txt::Add) : u""; }
void NumericAddAction(TStreamerApp &e) { StreamerAddEvent(StreamerCurrentApp(), e); }
// The plot's review menu opens the same list with false; true selects it for events.
void EventSetupAction(TStreamerApp &) { StreamerOpenCaptureList(true); }
const char16_t *PeriodLabel(const TStreamerApp &e)
{
    // The buffer is shared by all calls, so the returned text holds only until the next call.
    static std::u16string text;
    // 1500 ms reads "1.5" and 500 ms "0.5"; any other period reads "1". A dot is added while the
    // capture runs.
    text = e.numericPeriod == 1500 ? u"1.5" : e.numericPeriod == 500 ? u"0.5" : u"1";
    text += e.running ? u"s\u2022" : u"s";
    return text.c_str();
}
void PeriodAction(TStreamerApp &e) { StreamerCyclePeriod(e); }
const char16_t *StatsLabel(const TStreamerApp &) { return Label(txt::Stats); }
void StatsAction(TStreamerApp &) { StreamerShowTargetApp(StreamerCurrentApp()); }

// ---- the view hooks ----

bool PlotFocus(Cwindow *window, bool gaining);

// The argument is there because this also serves as the createPlot hook. The new window belongs to
// the caller, and DestroyPlot takes it down; without a desktop there is none.
CStreamerPlot *CreatePlot(TStreamerApp &)
{
    if (!g_desktop)
        return nullptr;
    auto *plot = new CStreamerPlot;
    plot->focusHook = PlotFocus;
    return plot;
}

void DestroyPlot(CStreamerPlot *plot)
{
    if (!plot)
        return;
    // The desktop keeps the remembered window valid while windows go.
    if (g_desktop && g_desktop->Focus() == plot)
        g_desktop->SetFocus(plot->previousFocus);
    delete plot;
    // Takes off one menu, to match the one pushed when the face was entered.
    if (Cmenu *menu = SystemMenu(); menu && menu->Depth())
        menu->PopMenu(true);
}

// The tick runs while the window has the focus.
bool PlotFocus(Cwindow *window, bool gaining)
{
    TStreamerApp *e = ViewsEngine();
    if (gaining) {
        window->flags |= kStreamerPainting;
        // A timerId of 0 means no timer, so gaining the focus twice does not start a second one. A
        // negative answer from Add is stored as 0 too, and the next gain of the focus tries again.
        if (e && g_timers && !e->timerId)
            e->timerId = static_cast<std::uint32_t>(std::max(0, g_timers->Add(int(e->tickPeriod), StreamerTimerCallback,
                                                                                nullptr)));
    } else {
        window->flags &= ~kStreamerPainting;
        if (e && g_timers && e->timerId) {
            g_timers->Kill(int(e->timerId));
            // Cleared after the kill, so that the next gain of the focus starts a new timer.
            e->timerId = 0;
        }
    }
    return true;
}

void EnterFace(bool numeric)
{
    CApp *self = StreamerCurrentApp();
    if (!g_desktop || !self)
        return;
    TStreamerApp *e = StreamerCreate(numeric);
    if (!e)
        return;
    e->liveScreen = numeric ? 1 : 0;
    // An existing window is reused. If none can be made, the function ends before pushing a menu
    // that would have no window under it.
    if (!e->plot)
        e->plot = CreatePlot(*e);
    if (!e->plot)
        return;
    PushSystemMenu(numeric ? &StreamerNumericMenu() : &StreamerPlotMenu());
    // Read before the focus moves, since afterwards the desktop would name the plot itself.
    Cwindow *focus = g_desktop->Focus();
    g_desktop->SetFocus(e->plot);
    // If the plot already had the focus, the older value is kept. Otherwise DestroyPlot would hand
    // the focus back to the very window it deletes.
    if (focus != e->plot)
        e->plot->previousFocus = focus;
    // The first tick opens the link, the next refreshes the ready state.
    e->Tick();
    e->mode = StreamerModeRefresh;
    e->Tick();
    e->mode = StreamerModeRunning;
    StreamerApplyState(self, *e);
    e->tickPeriod = numeric ? e->numericPeriod : kStreamerTickMs;
}

void EnterPlot(const TAppViewEntry *) { EnterFace(false); }
// A saved view state of the Plot view cannot bring a capture back: the
// system goes to Home instead. The other views ignore theirs.
void RestorePlotState(const TAppViewEntry *, std::uint32_t, const void *)
{
    if (g_system)
        g_system->SetView(nullptr);
}
void IgnoreViewState(const TAppViewEntry *, std::uint32_t, const void *) {}
void EnterNumeric(const TAppViewEntry *) { EnterFace(true); }

void LeaveFace(const TAppViewEntry *)
{
    // An export list open over the view goes with it.
    StreamerCloseList();
    TStreamerApp *e = ViewsEngine();
    if (!e)
        return;
    // The capture is paused and ticked once more before the scroll position is read for the stored
    // time span.
    e->SetPaused(true);
    e->Tick();
    if (std::uint8_t *block = streamer::StateForWrite(StreamerCurrentApp())) {
        TBcdReal start{}, end{};
        e->SampleTime(StreamerSampleOfColumn(*e, e->scroll), &start);
        // The end is the start plus the window width, added in whole milliseconds: a start of 2 s
        // and a window of 5000 ms give 7000 ms, stored as 7 s.
        const std::int64_t endMs = TStreamerApp::SecondsToMs(&start) + e->plotWindowMs;
        TStreamerApp::MsToSeconds(endMs, &end);
        streamer::SetStateReal(block, streamer::OffsetViewStart, start);
        streamer::SetStateReal(block, streamer::OffsetViewEnd, end);
    }
    CStreamerPlot *plot = e->plot;
    // Detached from the app object first, so nothing reached during the destruction finds the
    // dying window through it.
    e->plot = nullptr;
    DestroyPlot(plot);
}

void EnterExperiment(const TAppViewEntry *)
{
    TStreamerApp *e = StreamerCreate(false);
    if (!e)
        return;
    // The form is for setting up a new experiment, so a running capture is paused before it opens.
    if (e->running)
        e->SetPaused(true);
    StreamerOpenExperimentForm(*e);
}

void LeaveExperiment(const TAppViewEntry *) { StreamerCloseForm(); }

void ExperimentFinished(TStreamerApp &e)
{
    // Selects the right mark in trace mode, ready for choosing the range to export.
    e.activeMark = 2;
    e.menuMode = StreamerMenuTrace;
    e.traceMode = 1;
    e.viewMode = 0;
    if (g_system && e.liveScreen)
        g_system->ShowAppView(1, nullptr);
    // The view switch lies in between, so the app object and its plot are looked up again instead
    // of being taken from the argument. The export page opens only over an existing plot.
    if (ViewsEngine() && ViewsEngine()->plot)
        PushSystemMenu(&ExportMenu1());
}

void TraceFallback(TStreamerApp &e)
{
    // Sets the same modes as TraceAction but leaves the active mark as it is.
    e.menuMode = StreamerMenuTrace;
    e.traceMode = 1;
    e.viewMode = 0;
}

// ---- the keyboard ----

struct TArrowKey {
    // The position of a code in the triple matters: it picks the step of the same position in
    // kSteps.
    int codes[3];
    bool horizontal;
    int sign;
};
constexpr TArrowKey kArrows[] = {
    {{2, 53, 155}, false, 1}, {{12, 63, 165}, false, -1}, {{7, 58, 160}, true, -1}, {{8, 59, 161}, true, 1}};
constexpr int kSteps[3] = {1, 5, 20};

// The step of a key of a plain / shifted / shift-alpha triple; 0 when not.
int StepOf(const int (&codes)[3], int key)
{
    // All steps are above 0, so callers can use the answer directly as the test for a match.
    for (int i = 0; i < 3; ++i)
        if (codes[i] == key)
            return kSteps[i];
    return 0;
}

int Repeat(Cwindow *, int argument, int key);

// Runs the action of a key of the window; answers the repeat delay, -1
// when the key is not the window's.
int RunKey(TStreamerApp &e, int key)
{
    // Code 155 is third in the first triple and gives a vertical move of 20; code 58 is second in
    // the third triple and gives a horizontal move of -5.
    for (const TArrowKey &arrow : kArrows)
        if (const int step = StepOf(arrow.codes, key))
            return StreamerArrow(e, arrow.horizontal, arrow.sign * step);
    static constexpr int kZoomOut[3] = {45, 96, 198}, kZoomIn[3] = {50, 101, 203};
    static constexpr int kVerticalOut[3] = {40, 91, 193}, kVerticalIn[3] = {35, 86, 188};
    // Zooming out passes a positive step and zooming in a negative one, in the second argument for
    // horizontal and the third for vertical: code 101 calls StreamerZoom(e, -5, 0).
    if (const int step = StepOf(kZoomOut, key))
        return StreamerZoom(e, step, 0);
    if (const int step = StepOf(kZoomIn, key))
        return StreamerZoom(e, -step, 0);
    if (const int step = StepOf(kVerticalOut, key))
        return StreamerZoom(e, 0, step);
    if (const int step = StepOf(kVerticalIn, key))
        return StreamerZoom(e, 0, -step);
    return -1;
}

bool IsNavigationKey(int key)
{
    // Must list the same 24 codes as kArrows and the four triples in RunKey. A code present only
    // there would be turned away by StreamerPlotKey.
    static constexpr int kKeys[] = {2,  53, 155, 12, 63, 165, 7,  58, 160, 8,  59,  161,
                                    45, 96, 198, 50, 101, 203, 40, 91, 193, 35, 86, 188};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

int Repeat(Cwindow *, int, int userData)
{
    // The key code sits in the low byte; the largest code handled here, 203, fits in it.
    const int key = userData & 0xFF;
    TStreamerApp *e = ViewsEngine();
    if (!e)
        return 0;
    const int delay = RunKey(*e, key);
    // Turns the -1 of an unhandled key into 0, so it is not passed on as a delay.
    return delay > 0 ? delay : 0;
}

} // namespace

CApp *StreamerCurrentApp()
{
    return CurrentAppNumbered(AppDeziZezavure);
}

const TMenuDef &StreamerPlotMenu()
{
    // Built on the first call. The keys it points to are static as well, so they last as long as
    // the menu does.
    static const TMenuDef menu{{&Key<ChanLabel, ChanAction>(), &Key<ZoomPanLabel, ZoomPanAction>(),
                                &Key<TraceLabel, TraceAction>(), &Key<ScopeExportLabel, ScopeExportAction>(),
                                &kStartStopKey, &Key<NextLabel, NextAction>()},
                               0,
                               nullptr};
    return menu;
}

const TMenuDef &StreamerNumericMenu()
{
    static const TMenuDef menu{{&Key<NumericAddLabel, NumericAddAction>(), &Key<SetupLabel, EventSetupAction>(),
                                &BlankMenuKey(), &Key<PeriodLabel, PeriodAction>(), &kStartStopKey,
                                &Key<StatsLabel, StatsAction>()},
                               0,
                               nullptr};
    return menu;
}

void StreamerCyclePeriod(TStreamerApp &app)
{
    // Goes round 1000, 1500, 500 and back to 1000; any other value also lands on 1000. The filters
    // and the tick period must follow, since both depend on the period.
    app.numericPeriod = app.numericPeriod == 1000 ? 1500 : app.numericPeriod == 1500 ? 500 : 1000;
    app.SetFilters(app.numericPeriod);
    app.tickPeriod = app.numericPeriod;
}

void StreamerResetVertical(TStreamerApp &app, int trace)
{
    if (!app.channels || !app.channels->buffers)
        return;
    // At least 1, because the count is used as a divisor below.
    const std::int64_t count = std::max<std::int64_t>(1, app.traceCount);
    for (int t = 0; t < app.traceCount; ++t) {
        // A negative trace number resets all traces, any other only its own.
        if (trace >= 0 && t != trace)
            continue;
        TStreamerBuffer &b = app.channels->buffers[t];
        b.offset = 0;
        // Overlaid traces share the whole plot, so each one simply shows its full raw range.
        if (app.overlay) {
            b.viewMin = b.rawMin;
            b.viewMax = b.rawMax;
            continue;
        }
        // The stacked band of trace t among count traces.
        const std::int64_t range = (std::int64_t(b.rawMax) - b.rawMin) * count;
        // With two traces of 0..4095 the range is 8190 over 181 rows. Trace 1 gets viewMin = -(19
        // * 8190 / 181) = -859 and viewMax = -859 + 219 * 8190 / 181 = 9050. Trace 0 lies 91 rows
        // higher, with viewMin -4977 and viewMax 4932. Each trace thus fills about 90 rows, and
        // the two do not overlap.
        const std::int64_t rows = kViewsBandRows - count;
        b.viewMin = static_cast<std::int32_t>(b.rawMin - ((count - t - 1) * (kViewsBandRows / count) + kViewsBottomGap) * range / rows);
        b.viewMax = static_cast<std::int32_t>(b.viewMin + kViewsPlotRows * range / rows);
    }
}

void StreamerShowFace(TStreamerApp &app, bool numeric)
{
    // Swaps the menu and the tick period while the plot window, its focus and the capture stay as
    // they are; no view is left or entered.
    if (Cmenu *menu = SystemMenu(); menu && menu->Depth())
        menu->PopMenu(true);
    PushSystemMenu(numeric ? &StreamerNumericMenu() : &StreamerPlotMenu());
    app.liveScreen = numeric ? 1 : 0;
    app.tickPeriod = numeric ? app.numericPeriod : kStreamerTickMs;
    Repaint();
}

void StreamerAddEvent(CApp *self, TStreamerApp &app)
{
    const std::uint8_t *block = streamer::StateOf(self);
    // Tested here as well as in the Add key's label, so the function can also be called from
    // elsewhere.
    if (!app.running || !block) {
        FlashForbidden();
        return;
    }
    // The form that asks for an entry opens only when the entry column is exported and the option
    // is set. Otherwise the row is added at once with the next entry number.
    if (streamer::ColumnExported(block, 0) && (block[streamer::OffsetFlagsA] & streamer::FlagEventWithEntry)) {
        StreamerOpenEventForm(app);
        return;
    }
    if (StreamerAppendRow(self, app, StreamerNextEntry(self)))
        FlashIcon(nullptr);
}

bool StreamerPlotKey(CStreamerPlot *window, TEvent *event)
{
    TStreamerApp *e = ViewsEngine();
    if (!e || !event || !event->IsKey())
        return false;
    const int key = event->KeyCode();
    // The position in the list is the channel number, so code 37 selects channel 3.
    static constexpr int kChannelKeys[kStreamerChannels] = {42, 43, 44, 37};
    for (int c = 0; c < kStreamerChannels; ++c)
        if (key == kChannelKeys[c]) {
            // A channel without a trace is refused, but the key still counts as handled.
            if (e->channels && e->channels->HasTrace(c))
                e->currentChannel = static_cast<std::uint8_t>(c);
            else
                FlashForbidden();
            return true;
        }
    if (key == 6 || key == 11) {
        StreamerShowFace(*e, key == 11);
        return true;
    }
    if (key == 19 || key == 70) {
        // Resets only the current trace, and answers false so that the key is passed on for
        // further handling.
        StreamerResetVertical(*e, StreamerCurrentTrace(*e));
        return false;
    }
    if (key == 55) {
        // Resets all traces and likewise passes the key on.
        StreamerResetVertical(*e, -1);
        return false;
    }
    if (!IsNavigationKey(key))
        return false;
    // The repeat runs the key's action at once and again while it is held.
    if (!g_desktop || !FocusWithKeyRepeat(*event, window, Repeat, 0))
        RunKey(*e, key);
    return true;
}

void InstallStreamerViews(TAppViewEntry *views)
{
    // The table needs at least seven entries, as the experiment view uses slot 6. The plot and
    // numeric views share LeaveFace because both use the same window and capture.
    views[1].enter = EnterPlot;
    views[1].leave = LeaveFace;
    views[2].enter = EnterNumeric;
    views[2].leave = LeaveFace;
    views[kExperimentView].enter = EnterExperiment;
    views[kExperimentView].leave = LeaveExperiment;
    views[1].setState = RestorePlotState;
    views[2].setState = IgnoreViewState;
    views[kExperimentView].setState = IgnoreViewState;
    // Through these hooks the capture object reaches the screen without calling the functions of
    // this file by name.
    g_streamerHooks.paint = StreamerPaint;
    g_streamerHooks.createPlot = CreatePlot;
    g_streamerHooks.destroyPlot = DestroyPlot;
    g_streamerHooks.experimentFinished = ExperimentFinished;
    g_streamerHooks.traceModeFallback = TraceFallback;
    // Each tick begins by stopping the busy indicator.
    g_streamerHooks.stopBusy = StopBusyIndicator;
}
