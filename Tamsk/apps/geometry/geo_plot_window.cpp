// The Plot view's window: world-to-pixel mapping, normalisation of the
// pixel size, scrolling, the zoom commands, pinch zoom, resizing, the
// one-step window history, the animation timer and the view's life.
#include "Tamsk/apps/geometry/geo_plot_view.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_parameter_form.h"
#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/apps/geometry/geo_setup.h"
#include "Tamsk/apps/geometry/geo_view_data.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace geometry;

namespace {

// Keeps the part of the plane that a plot shows, turns points into pixels and back, and carries
// out the commands that move or scale it. The edges and the units per pixel live in the shared
// state block, which the setup form edits too. Apart from the undo, a scroll or zoom first calls
// StampHistory to save the old window, then sets the new values and ends in RefreshWindow, which
// normalises them, remaps the cursor and rebuilds the display lists. EnterPlot makes the view, its
// constructor registers it in g_view, and its destructor takes it out again.
constexpr std::int32_t kClamp = GeoOffRange;
constexpr int kSoftMenuRow = 21;

// Set by the constructor and cleared by the destructor, so EnterPlot need not keep the pointer it
// creates.
CGeoPlot2 *g_view = nullptr;

// Truncation toward zero of a value clamped to the pixel range; NaN is off
// the range.
std::int32_t ClampToPixels(double v)
{
    // Written as a negated test so that NaN, which fails every comparison, lands here too. The
    // cast below would be undefined for NaN or a value too large for the integer.
    if (!(v >= -kClamp))
        return std::isnan(v) ? kClamp : -kClamp;
    if (v > kClamp)
        return kClamp;
    return static_cast<std::int32_t>(v);
}

// x rounded to two significant digits through the decimal real.
double TwoDigits(double x)
{
    TBcdReal r{}, rounded{};
    DoubleToReal(x, &r);
    if (!RoundRealTo(&r, 2, &rounded, true))
        return x;
    // A result that is not finite and positive would break the later 1 / u, so x comes back
    // unchanged instead. For example 0.1234 gives 0.12.
    const double back = RealToDouble(&rounded);
    return std::isfinite(back) && back > 0 ? back : x;
}

// A state block for a view opened without a Geometry app (tests of the
// window alone); a view over the app's block never uses it.
std::unique_ptr<TGeoAppData> g_looseData;

void ViewChanged(CGeoPlot2 *view, TGeoAppData *, int start)
{
    if (view)
        view->RebuildDisplayLists(start);
}

// Lets the animation run only while no tool is active and the view is the focus window.
bool AnimationGate(CGeoPlot2 *view) { return view && !view->tool && IsFocusWindow(view); }

} // namespace

namespace geometry {

CGeoPlot2 *CurrentPlotView() { return g_view; }

} // namespace geometry

CGeoPlot2::CGeoPlot2()
    : Cwindow(g_desktop, 0, 0, g_desktop ? g_desktop->width : 320,
              (g_desktop ? g_desktop->height : 240) - kSoftMenuRow),
      menuBar(this)
{
    // The entry line's place is kept here because the destructor puts it back when the view
    // closes.
    if (CCommandLine *line = SystemCommandLine()) {
        savedEntryLine[0] = line->x;
        savedEntryLine[1] = line->y;
        savedEntryLine[2] = line->width;
        savedEntryLine[3] = line->height;
    }
    randomState = static_cast<std::uint32_t>(GetTicks());
    helpTopic = 103;
    if (parent)
        if (Cwindow *p = parent->AsWindow())
            p->MoveChild(this, 0);
    // The block must be in appData before NormaliseWindow runs, since that call and the mapping
    // methods read it without a null test.
    TGeoAppData *data = GeoViewData(g_looseData);
    appData = data;
    data->plotView = this;
    g_view = this;
    NormaliseWindow(width);
    data->Recompute(0, true);
    const double u = U();
    // Centres a cursor that lies outside the window. The negated test also catches NaN. With width
    // 320, 0.1 units per pixel and xMin -16, the new cursorX is -16 + 160 * 0.1 = 0.
    if (!(data->cursorX >= data->xMin && data->cursorX < data->xMin + width * u))
        data->cursorX = data->xMin + (width / 2) * u;
    if (!(data->cursorY >= data->yMin && data->cursorY < data->yMin + height * u))
        data->cursorY = data->yMin + (height / 2) * u;
    SetCursorPoint(data->cursorX, data->cursorY);
    data->cursorPx = MapX(data->cursorX);
    data->cursorPy = MapY(data->cursorY);
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(false);
    // A selection does not outlive the view it was made in.
    for (auto &o : data->objects)
        o->stateFlags &= static_cast<std::uint8_t>(~GeoStateSelected);
    flags |= kFlagNeedsRepaint;
}

CGeoPlot2::~CGeoPlot2()
{
    // An active tool goes first: its destructor still reaches the view.
    delete tool;
    tool = nullptr;
    // So does a parameter form left open over the view.
    GeoDiscardParameterForm();
    // The block lives on after the view, so its timer is stopped and its pointer to the view
    // cleared, or both would refer to a deleted window.
    if (appData) {
        GeoStopAnimation(*appData);
        appData->plotView = nullptr;
    }
    animationTimer = -1;
    if (g_view == this)
        g_view = nullptr;
    if (g_desktop) {
        if (g_desktop->IsFrozen())
            g_desktop->UnfreezeScreen(this, true);
        g_desktop->ForgetWindow(this);
    }
    // MoveTo takes the size first and then the position, while the array holds x, y, width,
    // height. Hence the indices 2, 3, 0, 1.
    if (CCommandLine *line = SystemCommandLine())
        line->MoveTo(savedEntryLine[2], savedEntryLine[3], savedEntryLine[0], savedEntryLine[1]);
}

std::int32_t CGeoPlot2::MapX(double x) const
{
    // The 0.2 guards against truncating a value that rounding left just under a whole pixel:
    // 49.9999 becomes 50.1999 and so pixel 50, not 49.
    return ClampToPixels((x - appData->xMin) * appData->pixelsPerUnit + 0.2);
}

std::int32_t CGeoPlot2::MapY(double y) const
{
    // Pixel rows count downwards, so y is subtracted from the height. With height 219, yMin -11
    // and 10 pixels per unit, y = 0 gives 219 - (110 - 0.2) = 109.2, row 109, which PixelToWorldY
    // turns back into 0.
    return ClampToPixels(height - ((y - appData->yMin) * appData->pixelsPerUnit - 0.2));
}

double CGeoPlot2::PixelToWorldX(int px) const { return px * U() + appData->xMin; }

double CGeoPlot2::PixelToWorldY(int py) const { return (height - py) * U() + appData->yMin; }

namespace geometry {

// Brings the block's window into a usable state and keeps the CAS plot range around it. Returns
// true when that range was changed, which tells the caller that function plots must be recomputed.
// It works on the block alone, so the setup form can call it without a view.
bool NormaliseBlock(TGeoAppData &d, int w)
{
    if (w <= 0)
        w = 1;
    double u = d.unitsPerPixel;
    if (!std::isfinite(u))
        u = 0.1;
    // Holds the window's width between 0.001 and 10000 units. A zero or negative pixel size ends
    // up here as well and becomes the smallest one.
    if (w * u < 0.001)
        u = 0.001 / w;
    // This is an integer division: a width of 320 gives 31 units per pixel.
    if (w * u > 10000)
        u = static_cast<double>(10000 / w);
    u = TwoDigits(u);
    d.unitsPerPixel = u;
    d.pixelsPerUnit = 1 / u;
    if (!std::isfinite(d.xMin))
        d.xMin = -16;
    if (!std::isfinite(d.yMin))
        d.yMin = -11;
    // Moves each edge to a whole multiple of the pixel size, so the origin falls on a pixel
    // boundary. With u = 0.1, -16.03 becomes floor(-160.3 + 0.5) * 0.1 = -16.
    d.xMin = std::floor(d.xMin / u + 0.5) * u;
    d.yMin = std::floor(d.yMin / u + 0.5) * u;
    double xmin = 0, xmax = 0;
    geocas::GetPlotRange(&xmin, &xmax);
    const double v = w * u;
    // The present range is kept while it surrounds the window and is at most ten times as wide.
    // This saves recomputing on small scrolls, yet a deep zoom in still gets a new range.
    if (xmin < d.xMin && xmax > d.xMin + v && xmax - xmin <= 10 * v)
        return false;
    // The new range reaches a quarter of the width past each side. For w = 320, u = 0.1 and xMin
    // -16, q is 80 and the range runs from -24 to 24.
    const int q = w / 4;
    geocas::SetPlotRange(d.xMin - q * u, d.xMin + (w + q) * u);
    return true;
}

} // namespace geometry

bool CGeoPlot2::NormaliseWindow(int w) { return NormaliseBlock(*appData, w); }

void CGeoPlot2::Refresh() { RefreshWindow(); }

void CGeoPlot2::RefreshWindow()
{
    // The order matters: the display lists are built from the normalised window and the recomputed
    // plots, and the hover update at the end of the rebuild needs the cursor's new pixel.
    if (NormaliseWindow(width))
        appData->RecomputeFunctionPlots();
    appData->cursorPx = MapX(appData->cursorX);
    appData->cursorPy = MapY(appData->cursorY);
    RebuildDisplayLists(0);
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::GetWindowValues(double (&v)[GeoWindowValues]) const
{
    for (int i = 0; i < GeoWindowValues; ++i)
        v[i] = appData->*GeoWindowFields[i];
}

void CGeoPlot2::SetWindowValues(const double (&v)[GeoWindowValues])
{
    for (int i = 0; i < GeoWindowValues; ++i)
        appData->*GeoWindowFields[i] = v[i];
}

void CGeoPlot2::PlaceWindow(double unitsPerPixel, double xMin, double yMin)
{
    appData->unitsPerPixel = unitsPerPixel;
    appData->xMin = xMin;
    appData->yMin = yMin;
    RefreshWindow();
}

// Saves the window for ZoomUndo and must run before the window changes. A change within 1000 ticks
// of the last one saves nothing, so a drag made of many small scrolls is undone as one step.
void CGeoPlot2::StampHistory()
{
    const auto now = static_cast<std::uint32_t>(GetTicks());
    if (now > lastWindowChange + 1000u)
        GetWindowValues(appData->previousWindow);
    lastWindowChange = now;
}

void CGeoPlot2::ScrollPixels(int dx, int dy)
{
    // Positive dx and dy move the picture right and down: the left edge drops and, as rows count
    // downwards, the bottom edge rises. The cursor keeps its point in the plane and gets a new
    // pixel.
    StampHistory();
    appData->xMin -= dx * U();
    appData->yMin += dy * U();
    RefreshWindow();
}

void CGeoPlot2::SetCursorPixel(int px, int py)
{
    // How far the window must scroll to bring the pixel back inside, with the sign ScrollPixels
    // expects. For width 320, px = 325 gives -6 and the cursor ends at pixel 319; px = -3 gives 3
    // and it ends at 0.
    const int ox = px >= width ? width - px - 1 : (px < 0 ? -px : 0);
    const int oy = py >= height ? height - py - 1 : (py < 0 ? -py : 0);
    TGeoAppData &d = *appData;
    d.cursorPx = px;
    // The point is taken from the old window, before any scroll, and the refresh inside
    // ScrollPixels then derives the pixel from it.
    d.cursorX = PixelToWorldX(px);
    d.cursorPy = py;
    d.cursorY = PixelToWorldY(py);
    if (ox || oy)
        ScrollPixels(ox, oy);
    else
        UpdateHover();
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::SetCursorPoint(double x, double y)
{
    TGeoAppData &d = *appData;
    const double u = U();
    bool moved = false;
    // Saves the history once, before the first edge changes, even when both edges move.
    auto move = [&](double &edge, double value) {
        if (!moved)
            StampHistory();
        moved = true;
        edge = value;
    };
    // Moves the window just far enough to show the point: on the first pixel when it lay to the
    // left, on the last, width - 1, when it lay to the right.
    if (x < d.xMin)
        move(d.xMin, x);
    else if (x > d.xMin + (width - 1) * u)
        move(d.xMin, x - (width - 1) * u);
    if (y < d.yMin)
        move(d.yMin, y);
    else if (y > d.yMin + (height - 1) * u)
        move(d.yMin, y - (height - 1) * u);
    d.cursorX = x;
    d.cursorY = y;
    // The pixel follows the point even when the window stays, so the
    // hover test and the next arrow key start from it.
    d.cursorPx = MapX(x);
    d.cursorPy = MapY(y);
    UpdateHover();
    if (moved)
        RefreshWindow();
    flags |= kFlagNeedsRepaint;
}

// Scales the pixel size and puts the cursor's point in the middle of the window. A factor above 1
// zooms out, and one that gives no finite positive size leaves the scale as it is.
void CGeoPlot2::ZoomAboutCursor(double factor)
{
    StampHistory();
    TGeoAppData &d = *appData;
    double u = d.unitsPerPixel * factor;
    if (!(std::isfinite(u) && u > 0))
        u = d.unitsPerPixel;
    d.pixelsPerUnit = 1 / u;
    PlaceWindow(u, d.cursorX - (width / 2) * u, d.cursorY - (height / 2) * u);
}

void CGeoPlot2::ZoomInteger()
{
    StampHistory();
    PlaceWindow(1, appData->cursorX - width / 2, appData->cursorY - height / 2);
}

void CGeoPlot2::ZoomDecimal()
{
    StampHistory();
    // Half the width times 0.1 is width / 20, so a width of 320 puts the left edge 16 units from
    // the cursor.
    PlaceWindow(0.1, appData->cursorX - width / 20, appData->cursorY - height / 20);
}

void CGeoPlot2::ZoomAuto()
{
    TGeoAppData &d = *appData;
    bool shown = false;
    for (const auto &o : d.objects)
        if ((o->displayFlags & 1) && !o->displayList.empty())
            shown = true;
    // With nothing shown, the content box may still be the inverted one that RebuildDisplayLists
    // starts with, which gives no window.
    if (!shown)
        return;
    StampHistory();
    // Units per pixel that would just fit the content across and down. The larger one decides,
    // with a tenth to spare: c = 0.1 and dd = 0.05 give r = 2 and u = 0.11. Content more than ten
    // times longer one way, such as a level line with dd = 0, gets a factor of 5 instead.
    const double c = (contentBox[1] - contentBox[0]) / width;
    const double dd = (contentBox[3] - contentBox[2]) / height;
    const double r = c / dd;
    double u;
    if (r > 10)
        u = 5 * c;
    else if (r < 0.1)
        u = 5 * dd;
    else if (r > 1)
        u = 1.1 * c;
    else
        u = 1.1 * dd;
    // A single point gives 0 / 0: the smallest pixel size, like any u
    // below the range.
    if (std::isnan(u))
        u = 0;
    if (width * u > 10000)
        u = static_cast<double>(10000 / width);
    if (width * u < 0.001)
        u = 0.001 / width;
    PlaceWindow(u, (contentBox[0] + contentBox[1]) / 2 - (width / 2) * u,
                (contentBox[2] + contentBox[3]) / 2 - (height / 2) * u);
}

// Does not call StampHistory, so the saved window stays as it was and a second undo restores the
// same one.
void CGeoPlot2::ZoomUndo()
{
    double saved[GeoWindowValues];
    std::copy(std::begin(appData->previousWindow), std::end(appData->previousWindow), saved);
    SetWindowValues(saved);
    RefreshWindow();
}

void CGeoPlot2::PinchZoom(const TEvent &)
{
    // The two fingers' trackers hold where each went down and where it is.
    StampHistory();
    TGeoAppData &d = *appData;
    // The window at the start of the gesture is kept, and each event computes from it and not from
    // the last result, so rounding to two digits does not add up over the gesture.
    if (!pinchActive) {
        GetWindowValues(pinchStartWindow);
        pinchActive = true;
    }
    const TTouchTracker &f0 = TouchTracker(0), &f1 = TouchTracker(1);
    const int a0x = f0.startX, a0y = f0.startY, ax = f0.lastX, ay = f0.lastY;
    const int b0x = f1.startX, b0y = f1.startY, bx = f1.lastX, by = f1.lastY;
    const float start = std::sqrt(static_cast<float>((b0x - a0x) * (b0x - a0x) + (b0y - a0y) * (b0y - a0y)));
    const float now = std::sqrt(static_cast<float>((bx - ax) * (bx - ax) + (by - ay) * (by - ay)));
    const double u0 = pinchStartWindow[6], x0 = pinchStartWindow[0], y0 = pinchStartWindow[1];
    // Fingers moving from 100 to 200 pixels apart halve the pixel size, say from 0.1 to 0.05.
    // Fingers on the same spot give no ratio and keep the starting size.
    double u = now > 0 ? u0 * start / now : u0;
    if (!(std::isfinite(u) && u > 0))
        u = u0;
    // Rounded here already, so that the edges below are computed with the size that NormaliseBlock
    // will round to.
    u = TwoDigits(u);
    d.pixelsPerUnit = 1 / u;
    const int mxs = (a0x + b0x) / 2, mys = (a0y + b0y) / 2;
    const int mxn = (ax + bx) / 2, myn = (ay + by) / 2;
    // Keeps the point that was under the starting midpoint under the present one. With both
    // midpoints at x = 160, u0 = 0.1, x0 = -16 and u = 0.05, the new left edge is 16 - 16 - 8 =
    // -8.
    PlaceWindow(u, mxs * u0 + x0 - mxn * u, (height - mys) * u0 + y0 - (height - myn) * u);
}

bool CGeoPlot2::Resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    // Shifts the bottom edge so that the top one stays in place. This needs the old height, so it
    // comes before the base class resizes.
    appData->yMin += (height - h) * U();
    const bool result = Cwindow::Resize(w, h);
    RefreshWindow();
    return result;
}

// Starts or stops the timer to suit the objects and copies its number, or -1 for none. The result
// tells whether an object is animated, even while the suspended flag holds the timer off.
bool CGeoPlot2::UpdateAnimationTimer(bool allowStart)
{
    TGeoAppData &d = *appData;
    if (d.plotFlags & GeoFlagAnimationSuspended) {
        GeoStopAnimation(d);
        allowStart = false;
    }
    bool animated = false;
    for (const auto &o : d.objects)
        if (o->animationFlags & 0x02)
            animated = true;
    if (!animated)
        GeoStopAnimation(d);
    else if (allowStart)
        GeoStartAnimation(d);
    animationTimer = d.animationTimer > 0 ? d.animationTimer : -1;
    return animated;
}

void CGeoPlot2::AddToContentBox(double x, double y)
{
    if (x < contentBox[0])
        contentBox[0] = x;
    if (x > contentBox[1])
        contentBox[1] = x;
    if (y < contentBox[2])
        contentBox[2] = y;
    if (y > contentBox[3])
        contentBox[3] = y;
}

void CGeoPlot2::RebuildDisplayLists(int first)
{
    // A full rebuild starts with an inverted box, which AddToContentBox then widens point by
    // point. A partial one keeps the box, so it can only grow.
    if (first <= 0) {
        first = 0;
        contentBox[0] = contentBox[2] = 10000;
        contentBox[1] = contentBox[3] = -10000;
    }
    for (int i = first; i < appData->ObjectCount(); ++i)
        BuildDisplayList(*appData->Object(i));
    UpdateAnimationTimer(true);
    UpdateHover();
    flags |= kFlagNeedsRepaint;
}

namespace geometry {

void GeoToggleAxes(TGeoAppData *data)
{
    if (data)
        data->plotFlags ^= GeoFlagAxes;
}

void GeoClearTraces(TGeoAppData *data)
{
    if (!data)
        return;
    for (auto &o : data->objects) {
        o->trace.clear();
        // clear alone keeps the vector's memory; this asks for it to be given back.
        o->trace.shrink_to_fit();
    }
}

void GeoClearConstruction(TGeoAppData *data)
{
    if (!data)
        return;
    data->Clear();
    if (data->plotView)
        data->plotView->RebuildDisplayLists(0);
}

} // namespace geometry

namespace {

TAppViewEntry g_views[8];
constexpr int kSoftKeyCmds = 210, kSoftKeyOptions = 211;

void EnterPlot(const TAppViewEntry *)
{
    if (!g_desktop)
        return;
    // The old view goes first, because its destructor clears the block's plotView and would
    // otherwise wipe out the new view's registration.
    delete g_view;
    new CGeoPlot2;
}

void LeavePlot(const TAppViewEntry *)
{
    delete g_view;
}

// The key codes of the first two soft keys go to the bar's own keys: the bar
// stands where the soft-menu row is but acts on taps, so the press that the
// system makes of those codes would only put a finger down on it.
bool PlotViewKeys(TEvent *event)
{
    if (!g_view || !event || !event->IsKey() || !g_desktop || g_desktop->Focus() != g_view)
        return false;
    const int code = event->KeyCode();
    return (code == kSoftKeyCmds || code == kSoftKeyOptions) && g_view->menuBar.OnKey(event);
}

} // namespace

void InstallGeometryPlotViews(TAppClass &c)
{
    // n bounds the entries that may be filled in, so each index is tested before use.
    const std::uint32_t n = appframe::GiveOwnViewTable(c, g_views);
    if (n > 1) {
        g_views[1].enter = EnterPlot;
        g_views[1].leave = LeavePlot;
        g_views[1].keyHook = PlotViewKeys;
    }
    // Shift+Symb: the modes form that every app shares.
    if (n > 3)
        appframe::UseSymbSetupView(g_views[3]);
    if (n > 4) {
        g_views[4].enter = EnterGeometrySetup;
        g_views[4].leave = LeaveGeometrySetup;
    }
    SetGeoViewChangedHook(ViewChanged);
    SetGeoAnimationGate(AnimationGate);
}
