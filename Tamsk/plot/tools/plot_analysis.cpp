// The analysis results (mode 6): a root, an extremum or an intersection
// searched near the trace's x, shown in the caption with the trace moved
// there, or a caption that says nothing was found.
#include "Tamsk/plot/tools/plot_tools.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/curve_analysis.h"
#include "Tamsk/plot/tools/plot_tool_captions.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// Added to a plain key code to get the shift and alpha forms of that key, as IsArrow does.
constexpr int kAnalysisShift = 51, kAnalysisAlpha = 102;
// An intersection carries its second curve in the tool number as kToolIntersection + b, so 5 means
// an intersection with curve 3. Every number from 2 up is therefore taken.
constexpr std::uint32_t kToolRoot = 0, kToolExtremum = 1, kToolIntersection = 2;

void LeaveAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->RestoreDefaultCaption();
}

const char16_t *CrosshairLabel(const TMenuKey *)
{
    const Grapher *view = GetCurrentGrapher();
    return view && (view->cursorFlags & CursorCrosshair) ? u"+\u2022" : u"+";
}

void CrosshairAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->ToggleCrosshair();
}

const TMenuKey kCrosshairKey = {CrosshairLabel, 0, {}, CrosshairAction, nullptr};
const TMenuKey kAnalysisOkKey = {nullptr, kStringOk, {}, LeaveAction, nullptr};
// A found point: the crosshair key and OK; keys 2-5 let the caption through.
const TMenuDef kFoundMenu = {{&kCrosshairKey, nullptr, nullptr, nullptr, nullptr, &kAnalysisOkKey}, 0x1E, nullptr};
// With no crosshair key here, the mask also takes bit 0, so the caption shows through everywhere
// except under OK.
const TMenuDef kNothingMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kAnalysisOkKey}, 0x1F, nullptr};

bool IsIntersection(std::uint32_t tool) { return tool >= kToolIntersection; }

// An intersection is a root of the difference of two curves, so an extremum or pole of that
// difference is no meeting point and does not count. The root and extremum tools accept whichever
// of the three kinds the search ended on.
bool Found(std::uint32_t tool, std::uint32_t kind)
{
    if (IsIntersection(tool))
        return kind == CurveFoundRoot;
    return kind == CurveFoundRoot || kind == CurveFoundExtremum || kind == CurveFoundPole;
}

// The order of the tests matters: constant slope is answered for both single-curve tools, while
// the constant-curve text can be reached by the root tool alone.
std::uint32_t NothingMessage(std::uint32_t tool, std::uint32_t kind)
{
    if (IsIntersection(tool))
        return StringNoIntersection;
    if (kind == CurveFoundConstantSlope)
        return StringNoExtremumLinear;
    if (tool == kToolExtremum)
        return StringNoExtremumFound;
    if (kind == CurveFoundConstant)
        return StringNoRootConstant;
    return StringNoRoot;
}

// Once intersections are dealt with, the kind found picks the caption, not the tool: a root search
// that ends on an extremum is labelled as an extremum.
Grapher::CCaption *ResultCaption(Grapher *view, std::uint32_t tool, std::uint32_t kind, const TPlotPoint &point)
{
    const TGeometry g = Grapher::CaptionGeometry();
    if (IsIntersection(tool))
        return new CWaypointCaption(g, view, StringIntersection, point);
    if (kind == CurveFoundExtremum)
        return new CWaypointCaption(g, view, StringExtremum, point);
    return new CResultCaption(g, view, kind == CurveFoundPole ? StringSignReversal : StringRoot);
}

// The curve searched: the current one, minus curve b when b is another
// loaded curve.
TObjRef SearchedObject(Grapher *view, int b)
{
    const TCurveSet &set = view->curves;
    const int k = view->GetCurrentCurve();
    if (k < 0 || k >= set.loaded || !set.ops || !set.ops->definitionObject)
        return TObjRef();
    TObjRef f(set.ops->definitionObject(set.CurveIndex(k), 0));
    // The -1 passed by FindRoot and FindExtremum leaves the curve on its own. So does b equal to
    // the current curve, since that difference would be zero everywhere.
    if (!f.Get() || b < 0 || b >= set.loaded || b == k)
        return f;
    TObjRef g(set.ops->definitionObject(set.CurveIndex(b), 0));
    // The empty reference makes Search report nothing; returning f here would pass off its own
    // zeros as intersections.
    if (!g.Get())
        return TObjRef();
    return TObjRef(NewCallNode2(BuiltinAt(RowSubtract), f.Get(), g.Get()));
}

void Search(Grapher *view, std::uint32_t tool, int b)
{
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
    // These defaults are what gets shown when there is no curve to search.
    TCurveAnalysisResult result{CurveFoundNothing, RealUndefined};
    TObjRef searched = SearchedObject(view, b);
    if (searched.Get()) {
        TCurveEval curve(view->GetIndependentVarName(), searched.Get());
        // Anything but an extremum runs as a root search, intersections included, because the
        // difference was already built. The trace's x is the starting point.
        AnalyzeCurve(curve, &result, tool == kToolExtremum ? CurveSearchExtremum : CurveSearchRoot,
                     TObjRef(curve.expr.Get()), view->PlotState().cursorX);
    }
    TPlotPoint point{ClampToFinite(result.x), RealUndefined};
    if (Found(tool, std::uint32_t(result.kind))) {
        TLazyEvalContext lazy;
        // The height comes from the current curve, not from the searched difference. For x^2 and
        // x+2 meeting at x = 2 the difference is 0, but the point is (2, 4).
        point.y = ClampToFinite(view->EvaluateCurve(view->GetCurrentCurve(), point.x, lazy));
    }
    view->ShowAnalysisResult(tool, std::uint32_t(result.kind), point);
}

bool IsArrow(int code)
{
    for (int plane : {0, kAnalysisShift, kAnalysisAlpha})
        for (int key : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight})
            if (code == plane + key)
                return true;
    return false;
}

bool Keys(Grapher::CSketch *sketch, TEvent *event)
{
    Grapher *view = sketch->View();
    const int code = event->KeyCode();
    if (code == kKeyEsc || code == kKeyEnter || code == kKeyOn) {
        view->RestoreDefaultCaption();
        return true;
    }
    if (IsArrow(code)) {
        // The mode is left before the event is passed on, so the same key press that ends the
        // result is already handled by the sketch outside this mode.
        view->LeaveMode();
        return sketch->OnKeyDown(event);
    }
    if (view->HandleZoomKey(sketch, event)) {
        // The trace comes back to the result after the zoom.
        if (Found(view->toolState.toolKind, view->toolState.resultKind) && view->primarySketch)
            view->primarySketch->MoveToValue(view->toolState.result.x);
        return true;
    }
    return view->HandleCommonKey(sketch, event) || sketch->OnPanKey(event);
}

bool LeaveOnTap(Grapher::CSketch *sketch, TPoint)
{
    sketch->View()->LeaveMode();
    return false;
}

bool State(Grapher *view, TStateSerializer &s)
{
    // Reading goes into a copy, so a short or rejected state leaves the view's own values
    // untouched.
    TPlotToolState tool = view->toolState;
    const bool ok = s.TransferU32(tool.toolKind) && s.TransferU32(tool.resultKind) &&
                    TransferPlotReal(s, tool.result.x) && TransferPlotReal(s, tool.result.y);
    if (!s.IsReading() || !ok)
        return ok;
    // The upper bound follows from the tool number holding kToolIntersection plus a curve index
    // below CurveSetMaxCurves.
    if (tool.toolKind >= kToolIntersection + CurveSetMaxCurves || tool.resultKind > CurveFoundNothing)
        return false;
    if (view->stateCheckOnly)
        return true;
    // Restoring takes the same path as a fresh search, which also sets up the trace, caption, mode
    // and menu.
    view->ShowAnalysisResult(tool.toolKind, tool.resultKind, tool.result);
    return true;
}

} // namespace

const TPlotMode ResultMode = {nullptr, Keys, LeaveOnTap, nullptr, nullptr, State, nullptr};

void Grapher::FindRoot() { Search(this, kToolRoot, -1); }

void Grapher::FindExtremum() { Search(this, kToolExtremum, -1); }

// A negative b is stored as tool 2 but still passed on as negative, so the search then looks for
// zeros of the current curve alone.
void Grapher::FindIntersection(int b) { Search(this, kToolIntersection + std::uint32_t(b < 0 ? 0 : b), b); }

void Grapher::ShowAnalysisResult(std::uint32_t toolKind, std::uint32_t kind, const TPlotPoint &point)
{
    // The result is stored first because ShowResultCaption reads it back from toolState to choose
    // the menu.
    toolState.toolKind = toolKind;
    toolState.resultKind = kind;
    toolState.result = point;
    const bool found = Found(toolKind, kind) && point.x.kind != KindUndefined;
    if (found) {
        SetTraceMode(true, false);
        if (primarySketch)
            primarySketch->MoveToValue(point.x);
        SetCaption(ResultCaption(this, toolKind, kind, point));
    } else {
        SetCaption(new CNoWaypointCaption(CaptionGeometry(), this, NothingMessage(toolKind, kind)));
    }
    ShowCaption();
    SetMode(&ResultMode, PlotModeResult);
    ShowResultCaption(this);
}

// Installs only the soft keys; the caption is set by ShowAnalysisResult. It works from the stored
// result, so toolState must be filled before the call.
void ShowResultCaption(Grapher *view)
{
    const bool found = Found(view->toolState.toolKind, view->toolState.resultKind);
    if (g_system)
        g_system->menu.SetMenu(found ? &kFoundMenu : &kNothingMenu, false);
}
