/*
 * Holds the view window, numeric window and soft keys that the graphing apps share. Two file-level
 * pointers remember the windows, and they are checked against the desktop's children before being
 * handed out or deleted. The soft keys are constant records whose actions fetch the current plot
 * view when pressed and do nothing if there is none. PlotSoftMenu picks among those records by
 * plot mode and by whether curves are loaded.
 */
#include "Tamsk/apps/graphing/graphing_views.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

namespace {

// These pointers are not cleared when a window is deleted elsewhere, so read them through
// CurrentViewWindow and CurrentNumericWindow, which return null once the window has left the
// desktop.
Cwindow *g_viewWindow = nullptr;
Cwindow *g_numericWindow = nullptr;

constexpr std::uint32_t kStringZoom = 244, kStringTraceOff = 246, kStringTraceOn = 247, kStringGoTo = 248,
                        kStringDefn = 250, kStringBackToPlot = 732, kStringSize = 313, kStringMenu = 243;
constexpr std::uint32_t kPlotMenuMask = 0x8000;

// Whether a window is still one of the desktop's children.
bool OnDesktop(const Cwindow *window)
{
    if (!window || !g_desktop)
        return false;
    // Only addresses are compared; the window is never dereferenced, so a pointer to a deleted one
    // may be passed in.
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        if (child == window)
            return true;
    return false;
}

void DeleteIfShown(Cwindow *&window)
{
    Cwindow *held = window;
    // Cleared before the delete, so code that runs during destruction and asks for the current
    // window gets null, not the one going away.
    window = nullptr;
    if (OnDesktop(held))
        delete held;
}

Grapher *View() { return GetCurrentGrapher(); }

void ZoomAction(const TMenuKey *, int index)
{
    if (Grapher *view = View())
        view->RunMenuCommand(PlotCommandZoom, index);
}

const char16_t *TraceLabel(const TMenuKey *)
{
    const Grapher *view = View();
    // Evaluated on each call, so the text follows the trace state; without a view it reads as off.
    return UiString(view && view->Trace() ? kStringTraceOn : kStringTraceOff);
}

void TraceAction(const TMenuKey *, int)
{
    if (Grapher *view = View())
        view->ToggleTrace();
}

void GoToAction(const TMenuKey *, int)
{
    if (Grapher *view = View())
        view->OpenSetupForm(PlotPageGoTo);
}

void DefnAction(const TMenuKey *, int)
{
    Grapher *view = View();
    if (!view || !view->caption)
        return;
    view->caption->traceInfo = true;
    view->ShowCaption();
}

void BackToPlotAction(const TMenuKey *, int)
{
    Grapher *view = View();
    if (!view || !view->primarySketch || !view->secondarySketch)
        return;
    // Carries the secondary sketch's visible ranges over to the primary one, so both sketches must
    // exist.
    const Grapher::CSketch *from = view->secondarySketch;
    const TRealRange x = from->axes.x.WindowRange(), y = from->axes.y.WindowRange();
    view->primarySketch->SetPlotWindow({x.min, x.max, y.min, y.max}, WindowXChanged);
}

void SizeAction(const TMenuKey *, int index)
{
    if (Grapher *view = View())
        view->RunMenuCommand(PlotCommandFontSize, index);
}

void MenuAction(const TMenuKey *, int)
{
    if (Grapher *view = View())
        view->ShowAppMenu();
}

// The shared soft keys.
const TMenuKey kZoomKey = {nullptr, kStringZoom, {}, ZoomAction, nullptr};
const TMenuKey kTraceKey = {TraceLabel, 0, {}, TraceAction, nullptr};
const TMenuKey kGoToKey = {nullptr, kStringGoTo, {}, GoToAction, nullptr};
const TMenuKey kDefnKey = {nullptr, kStringDefn, {}, DefnAction, nullptr};
const TMenuKey kBackToPlotKey = {nullptr, kStringBackToPlot, {}, BackToPlotAction, nullptr};
const TMenuKey kSizeKey = {nullptr, kStringSize, {}, SizeAction, nullptr};
const TMenuKey kMenuKey = {nullptr, kStringMenu, {}, MenuAction, nullptr};

} // namespace

void SetCurrentViewWindow(Cwindow *window) { g_viewWindow = window; }
Cwindow *CurrentViewWindow() { return OnDesktop(g_viewWindow) ? g_viewWindow : nullptr; }
void SetCurrentNumericWindow(Cwindow *window) { g_numericWindow = window; }
Cwindow *CurrentNumericWindow() { return OnDesktop(g_numericWindow) ? g_numericWindow : nullptr; }

void ShowNumericWindow(Cwindow *window, std::uint32_t helpTopic)
{
    // Passing null just forgets the current numeric window. A previous window is not deleted here;
    // LeaveNumericWindow does that, and must run before the pointer is replaced.
    g_numericWindow = window;
    if (!window)
        return;
    window->helpTopic = static_cast<int>(helpTopic);
    if (g_desktop)
        g_desktop->SetFocus(window);
}

CEQList *OpenSymbolicList(const TEQListDesc &description)
{
    // The old window has to go first: once the new list is recorded, this call would delete that
    // list instead.
    LeaveViewWindow(nullptr);
    CEQList *list = description.CreateList(true);
    SetCurrentViewWindow(list);
    if (list && g_desktop)
        g_desktop->SetFocus(list);
    return list;
}

const char16_t *SymbolicListTitle(CEQList *list, std::uint32_t title, char16_t *buffer, int room)
{
    return FormatViewTitle(list, title, buffer, room);
}

TDialogEdit SetupNumberEdit(int x, int y, int width, const char16_t *label, std::uint32_t promptId)
{
    return SetupEdit(x, y, width, {nullptr, 0, label}, promptId);
}

void LeaveViewWindow(const TAppViewEntry *) { DeleteIfShown(g_viewWindow); }

void LeaveNumericWindow(const TAppViewEntry *) { DeleteIfShown(g_numericWindow); }

void LeavePlotView(const TAppViewEntry *)
{
    Grapher *view = View();
    if (!view)
        return;
    // Both saves need the live view, so they come before the delete.
    view->SaveCursorToPlotState();
    view->CommitPlotState();
    delete view;
}

void ShowAppPlotView()
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
}

const TMenuKey &GoToSoftKey() { return kGoToKey; }

TMenuDef PlotSoftMenu(int plotMode, bool withCurves, const TMenuKey *appKey)
{
    TMenuDef menu{};
    const TMenuKey *blank = &BlankMenuKey();
    // Every position starts as the blank key, so those not assigned below still point at a valid
    // key.
    for (const TMenuKey *&key : menu.keys)
        key = blank;
    menu.mask = kPlotMenuMask;
    menu.keys[0] = &kZoomKey;
    // With curves and an app key, the detail mode gives Zoom, Trace, back to plot, the app's key,
    // Defn, Menu. The table mode gives Zoom, Size, blank, the app's key, Defn, blank; Trace is set
    // only in the other branch because Size holds position 1.
    if (plotMode == GraphingPlotTable) {
        menu.keys[1] = &kSizeKey;
    } else {
        menu.keys[2] = plotMode == GraphingPlotDetail ? &kBackToPlotKey : &kGoToKey;
        menu.keys[5] = &kMenuKey;
        if (withCurves)
            menu.keys[1] = &kTraceKey;
    }
    if (withCurves) {
        menu.keys[4] = &kDefnKey;
        if (appKey)
            menu.keys[3] = appKey;
    }
    return menu;
}
