// The mode table of the plot view: the free cursor, the two traces, and
// the slope tool and definition popup records; the other tools' records
// live with the tools.
#include "Tamsk/plot/tools/defn_popup.h"
#include "Tamsk/plot/tools/plot_tools.h"

#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"

#include <utility>

namespace {

// Used by PlotToolString only for ids whose view string is empty, so an entry here never overrides
// the view's text.
constexpr TPlotOwnText kOwnTexts[] = {
    {StringSelectCorner, u"Select a corner"},
    {StringSelectOpposite, u"Select opposite corner"},
    {StringXAxis, u"X-Axis"},
    {StringRoot, u"Root: "},
    {StringNoRoot, u"No root found"},
    {StringExtremum, u"Extremum:"},
    {StringNoExtremumFound, u"No minimum or maximum found"},
    {StringIntersection, u"Intersection:"},
    {StringNoIntersection, u"No intersection point found"},
    {StringSignReversal, u"Sign reversal: "},
    {StringNoRootConstant, u"No root found. Constant function?"},
    {StringNoExtremumLinear, u"No extremum found. Linear function?"},
    {StringGoTo, u"Go To"},
    {StringZoomFactors, u"Zoom Factors"},
    {StringZoomMenu, u"Zoom"},
    {StringViewsMenu, u"Views"},
    {StringAutoscaleUsing, u"Autoscale using\u2026"},
    {StringFontSize, u"Font Size"},
};

bool FreeCursorKeys(Grapher::CSketch *sketch, TEvent *event) { return sketch->OnFreeCursorKey(event); }
bool TraceKeys(Grapher::CSketch *sketch, TEvent *event) { return sketch->OnKeyDown(event); }
bool TableTraceKeys(Grapher::CSketch *sketch, TEvent *event) { return sketch->OnTableTraceKey(event); }

bool FreeCursorTap(Grapher::CSketch *sketch, TPoint pixel)
{
    sketch->MoveCursorToPixel(pixel);
    return true;
}

// The tapped position is ignored: any tap calls SetCursorFrom(0), unlike the free cursor, which
// moves to the pixel.
bool TraceTap(Grapher::CSketch *sketch, TPoint)
{
    sketch->SetCursorFrom(0);
    return true;
}

bool TableTraceTap(Grapher::CSketch *sketch, TPoint)
{
    sketch->JumpToTarget(0);
    return true;
}

// While a value is undefined the X shape; the clamp classes' sprite else.
const TCursorSprite *TraceSprite(Grapher::CSketch *sketch) { return sketch->ChooseSprite(); }

// Esc and On restore the default caption and count as handled; other keys go to the sketch's
// default handler, whose answer is passed on.
bool SlopeKeys(Grapher::CSketch *sketch, TEvent *event)
{
    const int code = event->KeyCode();
    if (code == kKeyEsc || code == kKeyOn) {
        sketch->View()->RestoreDefaultCaption();
        return true;
    }
    return sketch->OnDefaultModeKey(event);
}

// The mode reads and writes no data of its own. Restoring a state simply enters the mode again
// with a new caption, except when the state is only being checked, which must not alter the view.
bool SlopeState(Grapher *view, TStateSerializer &serializer)
{
    if (serializer.IsReading() && !view->stateCheckOnly)
        view->EnterSlopeMode(view->CreateSlopeCaption());
    return true;
}

// Closes the popup but answers false, where the other tap handlers here answer true.
bool PopupTap(Grapher::CSketch *sketch, TPoint)
{
    CloseDefinitionPopup(sketch->View());
    return false;
}

// Holds reach the sketch only while the popup's definition is not being
// edited.
bool PopupNotEditing(Grapher *view)
{
    const CPopupDefn *popup = DefinitionPopupOf(view);
    // A missing popup or a popup without an editor counts as not editing.
    return !popup || !popup->Editor() || !popup->Editor()->Editing();
}

// The field is cleared before the popup is destroyed, so code running during the deletion finds no
// popup. With none open this deletes null, which does nothing.
void PopupExit(Grapher *view) { delete std::exchange(view->toolState.popup, nullptr); }

const TPlotMode kFreeCursorMode = {nullptr, FreeCursorKeys, FreeCursorTap, nullptr, nullptr, nullptr, nullptr};
const TPlotMode kTraceMode = {TraceSprite, TraceKeys, TraceTap, nullptr, nullptr, nullptr, nullptr};
const TPlotMode kTableTraceMode = {TraceSprite, TableTraceKeys, TableTraceTap, nullptr, nullptr, nullptr, nullptr};

} // namespace

const TPlotMode SlopeMode = {TraceSprite, SlopeKeys, nullptr, nullptr, nullptr, SlopeState, nullptr};
const TPlotMode PopupMode = {nullptr, nullptr, PopupTap, PopupNotEditing, nullptr, nullptr, PopupExit};

const char16_t *PlotToolString(std::uint32_t id) { return PlotStringOr(id, kOwnTexts); }

const TPlotMode *PlotModeRecord(int index)
{
    // A record's position is its mode number, so the order must follow the PlotMode constants. A
    // mode added to the count but not here would yield null.
    static const TPlotMode *const kModes[PlotModeCount] = {
        &kFreeCursorMode, &kTraceMode, &kTableTraceMode, &SlopeMode,
        &SignedAreaMode,  &ZoomBoxMode, &ResultMode,     &PopupMode,
    };
    // Callers get null for a number outside the table.
    return index >= 0 && index < PlotModeCount ? kModes[index] : nullptr;
}

void Grapher::EnterSlopeMode(CCaption *slopeCaption)
{
    // A null caption is replaced by a newly created one, and the caption is set and shown before
    // the mode changes.
    SetCaption(slopeCaption ? slopeCaption : CreateCaption(CaptionGeometry()));
    ShowCaption();
    SetMode(&SlopeMode, PlotModeSlope);
}
