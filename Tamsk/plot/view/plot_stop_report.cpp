/*
 * Puts a message in the caption band when plotting was interrupted, in two steps.
 * ReportPlotStopped queues a pending action, and ShowPlotStopped later installs the caption, a
 * mode with its own key and tap handlers, and an OK menu on the current view. The queued flag
 * links the two steps, so one message answers several reports.
 */
#include "Tamsk/plot/view/plot_stop_report.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event.h"

namespace {

bool g_stopReportQueued = false;

void LeaveStopWord(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->RestoreDefaultCaption();
}

const TMenuKey kStopOkKey = {nullptr, kStringOk, {}, LeaveStopWord, nullptr};
// Keys 1-5 let the caption through.
const TMenuDef kStopMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kStopOkKey}, 0x1F, nullptr};

bool StopWordKeys(Grapher::CSketch *sketch, TEvent *event)
{
    Grapher *view = sketch->View();
    const int code = event->KeyCode();
    if (code == kKeyEsc || code == kKeyEnter || code == kKeyOn) {
        view->RestoreDefaultCaption();
        return true;
    }
    // The mode is left first, so that the key meets the default mode. Unlike
    // RestoreDefaultCaption, LeaveMode does not switch tracing on beside a table.
    view->LeaveMode();
    return sketch->OnDefaultModeKey(event);
}

bool LeaveStopWordOnTap(Grapher::CSketch *sketch, TPoint)
{
    sketch->View()->LeaveMode();
    return false;
}

// A mode of the free cursor's index: nothing of it is kept in the view's
// saved state.
const TPlotMode kStopWordMode = {nullptr, StopWordKeys, LeaveStopWordOnTap, nullptr, nullptr, nullptr, nullptr};

void ShowPlotStopped(void *)
{
    // Cleared before the view is looked up: a report that finds no view must not block later ones.
    g_stopReportQueued = false;
    Grapher *view = GetCurrentGrapher();
    if (!view)
        return;
    const char16_t *message = ErrorMessageText(ErrProgramInterrupted);
    view->SetCaption(new CBillboardCaption(Grapher::CaptionGeometry(), view, message ? message : u""));
    view->ShowCaption();
    view->SetMode(&kStopWordMode, PlotModeFreeCursor);
    if (g_system)
        g_system->menu.SetMenu(&kStopMenu, false);
}

} // namespace

void ReportPlotStopped()
{
    if (g_stopReportQueued || !g_system)
        return;
    // A false answer leaves the flag clear, so the next report tries again.
    g_stopReportQueued = g_system->AddPendingAction(nullptr, ShowPlotStopped, nullptr);
}
