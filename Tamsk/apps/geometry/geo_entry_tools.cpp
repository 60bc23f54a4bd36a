// The function-plot tools, the slider tool, the zoom-box tool and the
// label tool of the Plot view.
#include "Tamsk/apps/geometry/geo_entry_tools.h"
#include "Tamsk/apps/geometry/geo_grid_box.h"
#include "Tamsk/apps/geometry/geo_owned_box.h"

#include "Tamsk/apps/geometry/geo_parameter_form.h"
#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace geometry;

namespace {

constexpr std::uint32_t kPromptSlider = 2768;
constexpr std::uint32_t kPromptLabel = 2763;
constexpr std::uint32_t kPromptLocation = 2741;
constexpr std::uint32_t kPromptAnotherPoint = 2742;
// A zoom box smaller than this many pixels either way is no box.
constexpr double kZoomBoxMinPixels = 5;

// Finds the tool again through the focused view at each repeat instead of keeping a pointer, since
// the tool may have been deleted in between. Returns 10 while another step is possible, and 0 once
// the key is released, the tool is gone or an end of the range is reached.
int RepeatSliderStep(Cwindow *focus, int key, int)
{
    auto *view = dynamic_cast<CGeoPlot2 *>(focus);
    auto *slider = view ? dynamic_cast<CSliderActionSequence *>(view->tool) : nullptr;
    if (!slider || !GeoKeyHeld(key))
        return 0;
    return slider->Step(key == kKeyRight ? 1 : -1) ? 10 : 0;
}

} // namespace

// ---- function plots ------------------------------------------------------------------

CFunctionPlotActionSequence::CFunctionPlotActionSequence(CGeoPlot2 *host, const char16_t *text, std::uint32_t prompt)
    : CGeoTool(host, 0, GeoPickValue), prefix(text)
{
    promptId = prompt;
    OpenEntryForValue();
}

bool CFunctionPlotActionSequence::AddPick(double, double, TGeoObject *, void *value)
{
    // The value is held by a local reference and the document pointer is copied before the tool
    // deletes itself. After that line no member may be used; the new object is added with the
    // locals alone.
    TCasRef definition(value);
    TGeoAppData *d = view->appData;
    delete this;
    d->AddObject(definition.Get(), true, GeoAppend);
    return true;
}

// ---- slider ---------------------------------------------------------------------------

CSliderActionSequence::CSliderActionSequence(CGeoPlot2 *host, int index)
    : CGeoTool(host, kPromptSlider, GeoPickValue), objectIndex(index)
{
    // The preview starts as the slider's present value, so the panel shows that until the tool
    // changes it.
    preview.Reset(MakePick(0, 0, nullptr));
}

CSliderActionSequence::~CSliderActionSequence()
{
    if (view)
        view->EndLabelDrag();
}

TGeoObject *CSliderActionSequence::Slider() const { return view ? view->appData->Object(objectIndex) : nullptr; }

// The pick's position is ignored: the value is the slider's stored parameter, or 0 if the object
// is gone. Step and SetFromPointer call this after each change because the panel prefers the
// preview to the parameter.
void *CSliderActionSequence::MakePick(double, double, TGeoObject *)
{
    const TGeoObject *o = Slider();
    return geocas::Double(o ? GeoGetParameter(*o) : 0);
}

// Parses and evaluates the typed text, then stores it as the parameter. A syntax error is reported
// at its offset in the text. Anything that does not come out as a finite number, or a slider that
// no longer exists, is reported at offset 0.
int CSliderActionSequence::ApplyText(const char16_t *text, int *errorAt)
{
    void *parsed = nullptr;
    if (const char16_t *at = CasParseErrorPtr(text, &parsed)) {
        *errorAt = static_cast<int>(at - text);
        return GeoEntryError;
    }
    TCasRef value(parsed);
    TCasRef numeric(geocas::Evaluate(value.Get(), false));
    double x = 0;
    TGeoObject *o = Slider();
    *errorAt = 0;
    if (!o || !numeric.Get() || !geocas::AsDouble(numeric.Get(), &x) || !std::isfinite(x))
        return GeoEntryError;
    TGeoAppData &d = *view->appData;
    // A slider's definition takes the value without "reporting" a point
    // moved: success is the parameter now read back.
    if (!d.SetObjectParameter(objectIndex, x) && GeoGetParameter(*o) != x)
        return GeoEntryError;
    // Recomputing follows only a value that was accepted; the error returns above leave the
    // construction as it was.
    d.Recompute(objectIndex, true);
    return GeoEntryFinish;
}

// Moves the parameter by one step and tells whether another step that way is possible. With a
// range of 0 to 1, a step of 0.25 and the value at 0.75, a step to the right stores 1 and returns
// false, which ends the key repeat.
bool CSliderActionSequence::Step(int direction)
{
    TGeoObject *o = Slider();
    if (!o)
        return false;
    TGeoAppData &d = *view->appData;
    const double v = GeoGetParameter(*o) + direction * o->paramStep;
    bool more = false;
    // A step or parameter that is not finite leaves the slider unchanged.
    if (!std::isfinite(v))
        return false;
    // Landing exactly on an end counts as reaching it, and the end itself is stored, so rounding
    // in the sum cannot carry the value past the range.
    if (v <= o->paramMin) {
        d.SetObjectParameter(objectIndex, o->paramMin);
    } else if (v >= o->paramMax) {
        d.SetObjectParameter(objectIndex, o->paramMax);
    } else {
        d.SetObjectParameter(objectIndex, v);
        more = true;
    }
    d.Recompute(objectIndex, true);
    preview.Reset(MakePick(0, 0, nullptr));
    return more;
}

bool CSliderActionSequence::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    if (code == kKeyLeft || code == kKeyRight) {
        // The first step is taken at once; the key repeat then covers the time the key is held.
        Step(code == kKeyRight ? 1 : -1);
        FocusWithKeyRepeat(*event, view, RepeatSliderStep, code);
        return true;
    }
    if (code == kKeyBackspace) {
        TGeoAppData &d = *view->appData;
        TGeoObject *o = Slider();
        if (o) {
            // The view offers the slider with what depends on it, marked.
            view->ClearSelection();
            o->stateFlags |= GeoStateSelected;
            view->DeleteWithDependents();
            // If the slider is still in its place after the call, it was not deleted and its mark
            // is taken off again. The old pointer is compared before it is used, because the
            // object may be gone.
            if (d.Object(objectIndex) == o)
                o->stateFlags &= static_cast<std::uint8_t>(~GeoStateSelected);
        }
        // The tool ends here whether or not the slider was deleted, so nothing after this line may
        // touch a member.
        delete this;
        return true;
    }
    return false;
}

// Turns a pointer column into a parameter value with the box that DrawParameterTexts stored, so
// the panel must have been painted first. Columns beyond either end give the end of the range.
void CSliderActionSequence::SetFromPointer(int x)
{
    TGeoObject *o = Slider();
    if (!o)
        return;
    const double lo = o->paramMin, hi = o->paramMax, step = o->paramStep;
    const int left = o->labelBox[0], right = o->labelBox[2];
    // This is the knob's travel in the painted panel: the box is w wide, so span is w - 11, the
    // same length the drawing scales by.
    const int span = right - (left + 1) - 10;
    // A bar too narrow to snap on, a step that cannot snap or an empty
    // range: the value follows the pointer.
    const bool snaps = right - left >= 12 && std::isfinite(step) && step != 0 && lo < hi;
    // The fraction of the travel, which may fall below 0 or above 1. A bar too narrow for a knob
    // uses its whole width instead, with at least 1 as divisor.
    const double v = span > 0 ? (x - (left + 1)) / static_cast<double>(span)
                              : (x - left) / static_cast<double>(std::max(right - left, 1));
    // Snapping counts steps from the lower end, not from zero. With a range of 0 to 1, a step of
    // 0.25 and v = 0.6, trunc(2.4 + 0.5) = 2 steps give 0.5. The clamp keeps a last step that does
    // not fit the range from passing its upper end.
    double value;
    if (v < 0)
        value = lo;
    else if (v > 1)
        value = hi;
    else if (snaps)
        value = std::clamp(lo + std::trunc(v * (hi - lo) / step + 0.5) * step, lo, hi);
    else
        value = lo + v * (hi - lo);
    // An infinite range can produce a value that is not finite; the slider then stays where it
    // was.
    if (!std::isfinite(value))
        return;
    TGeoAppData &d = *view->appData;
    d.SetObjectParameter(objectIndex, value);
    d.Recompute(objectIndex, true);
    preview.Reset(MakePick(0, 0, nullptr));
}

bool CSliderActionSequence::OnDrag(TEvent *event)
{
    TGeoObject *o = Slider();
    if (!o)
        return false;
    int x = event->x, y = event->y;
    // During a drag the position comes from the touch tracker's last point instead of the event's
    // own coordinates.
    if (event->type == kEventDrag) {
        const TTouchTracker &t = event->tracker ? *event->tracker : TouchTracker(event->finger & 1);
        x = t.lastX;
        y = t.lastY;
    }
    const auto onBar = [&] {
        // Element 3 of the box is a height, so the lower edge is element 1 plus element 3.
        return x >= o->labelBox[0] && x <= o->labelBox[2] && y >= o->labelBox[1] && y <= o->labelBox[1] + o->labelBox[3];
    };
    switch (event->type) {
    case kEventFingerUp:
        dragging = false;
        return false;
    case kEventTap:
        // The flag swallows a single tap, after which taps count normally.
        if (ignoreFirstTap) {
            ignoreFirstTap = false;
            return true;
        }
        if (!onBar()) {
            // A tap off the panel ends the edit. The function returns straight after the cancel
            // without using a member again, and so does a drag that starts off the panel.
            CancelToolEntry();
            return true;
        }
        break;
    case kEventDrag:
        // Only the start of a drag has to be on the panel. After that the finger may slide off,
        // and SetFromPointer holds the value at the nearer end.
        if (!dragging) {
            if (!onBar()) {
                CancelToolEntry();
                return true;
            }
            dragging = true;
        }
        break;
    default:
        return false;
    }
    SetFromPointer(x);
    return true;
}

namespace {

void DockSlider(const TMenuKey *, int)
{
    auto *tool = dynamic_cast<CSliderActionSequence *>(CurrentPlotView() ? CurrentPlotView()->tool : nullptr);
    if (!tool)
        return;
    // Without flag 0x40 the parameter counts as not placed, and DrawParameterTexts puts it back in
    // the column at the left edge.
    if (TGeoObject *o = tool->Slider())
        o->displayFlags &= static_cast<std::uint8_t>(~0x40u);
    // The repaint flag is set through the tool, so this has to come before the cancel that ends
    // its edit.
    tool->view->flags |= kFlagNeedsRepaint;
    tool->CancelToolEntry();
}

void EditSlider(const TMenuKey *, int)
{
    auto *tool = dynamic_cast<CSliderActionSequence *>(CurrentPlotView() ? CurrentPlotView()->tool : nullptr);
    if (TGeoObject *o = tool ? tool->Slider() : nullptr)
        GeoOpenParameterForm(o, tool->objectIndex);
}

} // namespace

const TMenuKey *CSliderActionSequence::GetSoftMenu(int index)
{
    // The keys are static because the caller receives pointers to them. The dock key is offered
    // only for a slider that has been placed.
    static const TMenuKey edit{nullptr, 13, {}, EditSlider, nullptr};
    static const TMenuKey dock{nullptr, 2764, {}, DockSlider, nullptr};
    const TGeoObject *o = Slider();
    if (index == 0 && o)
        return &edit;
    if (index == 1 && o && (o->displayFlags & 0x40))
        return &dock;
    return nullptr;
}

// ---- zoom box -------------------------------------------------------------------------

CZoomBoxActionSequence::CZoomBoxActionSequence(CGeoPlot2 *host) : CGeoTool(host, 0, 0) {}

const char16_t *CZoomBoxActionSequence::ShowPrompt()
{
    return UiString(haveCorner ? kPromptAnotherPoint : kPromptLocation);
}

// Gives the box the view's proportions by lengthening its shorter side, so the zoom does not
// distort. In a view of 200 x 100 pixels r is 0.5: offsets of 4 and 1 become 4 and 2, while 2 and
// 3 become 6 and 3. The directions towards the cursor are kept.
void CZoomBoxActionSequence::SecondCorner(double cx, double cy, double *x2, double *y2) const
{
    const double r = static_cast<double>(view->height) / std::max(view->width, 1);
    const double dx = cx - cornerX, dy = cy - cornerY;
    // An almost level offset is handled first because the ratio below divides by dy. The box then
    // extends upwards.
    if (std::fabs(dy) < 0.00001) {
        *x2 = cornerX + dx;
        *y2 = cornerY + std::fabs(r * dx);
    } else if (std::fabs(r * dx / dy) > 1) {
        *x2 = cornerX + dx;
        *y2 = cornerY + (dy > 0 ? 1 : -1) * std::fabs(r * dx);
    } else {
        *x2 = cornerX + (dx > 0 ? 1 : -1) * std::fabs(dy / r);
        *y2 = cornerY + dy;
    }
}

// The first pick stores a corner; the second zooms the window to the box and ends the tool.
bool CZoomBoxActionSequence::AddPick(double x, double y, TGeoObject *, void *value)
{
    TCasRef released(value);
    if (!haveCorner) {
        cornerX = x;
        cornerY = y;
        haveCorner = true;
        return true;
    }
    TGeoAppData &d = *view->appData;
    double x2 = 0, y2 = 0;
    // The second corner comes from the cursor and not from x and y. DrawPreview does the same, so
    // the zoomed region is the one shown.
    SecondCorner(d.cursorX, d.cursorY, &x2, &y2);
    const double least = kZoomBoxMinPixels * d.unitsPerPixel;
    // Written as a negation so that a NaN is rejected too. The tool stays active with its first
    // corner, and the user can pick again.
    if (!(std::fabs(x2 - cornerX) > least && std::fabs(y2 - cornerY) > least))
        return true;
    // What is still needed is copied out of the tool before it deletes itself. d remains usable
    // because it refers to the view's data, not to the tool.
    CGeoPlot2 *v = view;
    const double x1 = cornerX, y1 = cornerY;
    delete this;
    // Called while d still describes the old window; after the assignments below it would find the
    // new one.
    v->StampHistory();
    d.xMin = std::min(x1, x2);
    d.yMin = std::min(y1, y2);
    // The scale follows from the width alone, and the height fits because SecondCorner kept the
    // proportions. A box 10 units wide in a 200-pixel view gives 0.05 units per pixel and 20
    // pixels per unit; the two fields must remain reciprocals.
    d.unitsPerPixel = std::fabs(x1 - x2) / std::max(v->width, 1);
    d.pixelsPerUnit = 1 / d.unitsPerPixel;
    d.cursorX = (x1 + x2) / 2;
    d.cursorY = (y1 + y2) / 2;
    v->Refresh();
    return false;
}

bool CZoomBoxActionSequence::UndoPick()
{
    // With no corner stored there is nothing to take back, and the false return tells the caller
    // so.
    if (!haveCorner)
        return false;
    haveCorner = false;
    return true;
}

void CZoomBoxActionSequence::DrawPreview()
{
    if (!haveCorner)
        return;
    const TGeoAppData &d = *view->appData;
    double x2 = 0, y2 = 0;
    SecondCorner(d.cursorX, d.cursorY, &x2, &y2);
    // DrawRubberBand reads its corners from the view's box, so the box is borrowed for the call
    // and restored afterwards. A selection band in progress keeps its corners.
    const std::int32_t saved[4] = {view->box[0], view->box[1], view->box[2], view->box[3]};
    view->box[0] = view->MapX(cornerX);
    view->box[1] = view->MapY(cornerY);
    view->box[2] = view->MapX(x2);
    view->box[3] = view->MapY(y2);
    view->DrawRubberBand();
    std::copy(std::begin(saved), std::end(saved), view->box);
}

// ---- label ----------------------------------------------------------------------------

CMesureNameActionSequence::CMesureNameActionSequence(CGeoPlot2 *host, int measure)
    : CGeoTool(host, kPromptLabel, GeoPickValue), measureIndex(measure)
{
    OpenEntryForValue();
}

CMesureNameActionSequence::~CMesureNameActionSequence()
{
    if (view)
        view->EndMeasureDrag();
}

const char16_t *CMesureNameActionSequence::GetEditText()
{
    const TGeoAppData &d = *view->appData;
    // Returns the measure's own name buffer, so the pointer is good only as long as that measure
    // exists. An index out of range gives an empty text.
    return measureIndex >= 0 && measureIndex < d.MeasureCount()
               ? d.measures[static_cast<std::size_t>(measureIndex)]->name
               : u"";
}

int CMesureNameActionSequence::ApplyText(const char16_t *text, int *)
{
    TGeoAppData &d = *view->appData;
    // If the measure is gone there is nothing to name, and the edit finishes without an error.
    if (measureIndex < 0 || measureIndex >= d.MeasureCount())
        return GeoEntryFinish;
    TGeoMeasure &m = *d.measures[static_cast<std::size_t>(measureIndex)];
    std::size_t n = 0;
    // Stops one unit before the end of the buffer to leave room for a terminator; longer text is
    // cut. A null text clears the name.
    while (text && text[n] && n < GeoNameUnits - 1) {
        m.name[n] = text[n];
        ++n;
    }
    std::fill(m.name + n, m.name + GeoNameUnits, u'\0');
    // The cached text is marked as out of date because the name has changed. LabelColourChoose
    // does the same for the colour.
    m.textCached = 0;
    view->flags |= kFlagNeedsRepaint;
    return GeoEntryFinish;
}

namespace {

CMesureNameActionSequence *CurrentLabelTool()
{
    return dynamic_cast<CMesureNameActionSequence *>(CurrentPlotView() ? CurrentPlotView()->tool : nullptr);
}

// Returns null for an index out of range, including the -1 that DeleteLabelled leaves behind.
TGeoMeasure *EditedMeasure(CMesureNameActionSequence *tool)
{
    TGeoAppData &d = *tool->view->appData;
    return tool->measureIndex >= 0 && tool->measureIndex < d.MeasureCount()
               ? d.measures[static_cast<std::size_t>(tool->measureIndex)].get()
               : nullptr;
}

void DockLabel(const TMenuKey *, int)
{
    if (CMesureNameActionSequence *tool = CurrentLabelTool()) {
        // Without flag 2 the measure is drawn in the stacked column again instead of at its stored
        // position.
        if (TGeoMeasure *m = EditedMeasure(tool))
            m->measureFlags &= static_cast<std::uint8_t>(~0x02u);
        tool->view->flags |= kFlagNeedsRepaint;
        tool->CancelToolEntry();
    }
}

void DeleteLabelled(const TMenuKey *, int)
{
    if (CMesureNameActionSequence *tool = CurrentLabelTool()) {
        if (EditedMeasure(tool))
            tool->view->appData->DeleteMeasure(tool->measureIndex);
        // The old index could now name a different measure, so it is made invalid before the tool
        // is used again and cancelled.
        tool->measureIndex = -1;
        tool->view->flags |= kFlagNeedsRepaint;
        tool->CancelToolEntry();
    }
}

// The colour grid of the label tool: the view's palette.
struct TLabelColours {
    CGeoPlot2 *view = nullptr;
    int measure = -1;
    // The cells, the pointers to them and the root built from those pointers are kept together,
    // because the open box works from root and needs all three for as long as it is shown.
    std::vector<TChooseItem> cells;
    std::vector<const TChooseItem *> pointers;
    TChooseItem root;
};

// Set while a colour box is open; ColourLabel does nothing in that case, so there is one box at a
// time.
TLabelColours *g_colours = nullptr;

int LabelColourChoose(TLabelColours &c, CChoose2 *box, int code, std::intptr_t argument)
{
    if (code != kChooseEventChoose)
        return code;
    const int cell = static_cast<int>(argument);
    // The view and the index are copied before the box closes, because closing may release c.
    CGeoPlot2 *view = c.view;
    const int index = c.measure;
    box->CloseWithParents();
    // The view and the measure are checked again at the moment of choice, since either may have
    // changed while the box was open.
    if (view && view == CurrentPlotView() && index >= 0 && index < view->appData->MeasureCount() && cell >= 0 &&
        cell < GeoPaletteSize) {
        TGeoMeasure &m = *view->appData->measures[static_cast<std::size_t>(index)];
        m.colour = kGeoPalette[cell];
        m.textCached = 0;
        view->flags |= kFlagNeedsRepaint;
    }
    return 0;
}

int LabelColourEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    return GeoOwnedBoxEvent(g_colours, box, code, argument, LabelColourChoose);
}

void ColourLabel(const TMenuKey *, int)
{
    CMesureNameActionSequence *tool = CurrentLabelTool();
    TGeoMeasure *m = tool ? EditedMeasure(tool) : nullptr;
    if (!m || !g_desktop || g_colours)
        return;
    auto c = std::make_unique<TLabelColours>();
    // The view and the index are kept rather than the tool, so a choice does not depend on the
    // tool still being there.
    c->view = tool->view;
    c->measure = tool->measureIndex;
    GeoPaletteCells(c->cells, c->pointers, false);
    c->root = GeoGridRoot(c->pointers, 28, 30, 5, 4);   // five columns in the 148-pixel box
    constexpr int kWidth = 148, kHeight = 185;
    // Centres the box in the view; in a view smaller than the box it starts at the left or top
    // edge instead of at a negative position.
    const int px = std::max((tool->view->width - kWidth) / 2, 0);
    const int py = std::max((tool->view->height - kHeight) / 2, 0);
    // The box opens on the palette cell closest to the measure's present colour.
    const int selection = GeoNearestPaletteCell(m->colour);
    GeoOpenOwnedBox(g_colours, std::move(c), [&](TLabelColours *open) -> CChoose2 * {
        return NewChooseBox<CChoose2GridDropdown>(g_desktop, &open->root, LabelColourEvent, px, py, kWidth, selection,
                                                  open, 0u);
    });
}

} // namespace

const TMenuDef *CMesureNameActionSequence::EntryMenu()
{
    static const TMenuKey dock{nullptr, 2764, {}, DockLabel, nullptr};
    static const TMenuKey remove{nullptr, 592, {}, DeleteLabelled, nullptr};
    static const TMenuKey colour{nullptr, 2432, {}, ColourLabel, nullptr};
    const TMenuDef &base = GeoToolEntryMenu();
    // Both menus are built once, on first use, and share the last two keys with the common tool
    // menu. They differ in the first key, which is blank unless the measure has been placed.
    static const TMenuDef withDock = {
        {&dock, &remove, &colour, &BlankMenuKey(), base.keys[4], base.keys[5]}, 0, nullptr};
    static const TMenuDef withoutDock = {
        {&BlankMenuKey(), &remove, &colour, &BlankMenuKey(), base.keys[4], base.keys[5]}, 0, nullptr};
    const TGeoMeasure *m = EditedMeasure(this);
    return m && (m->measureFlags & 0x02) ? &withDock : &withoutDock;
}

// ---- immediate actions and the view's text tools --------------------------------------

namespace geometry {

// Adds a slider with range 0 to 1 and value 0.5 and opens its form at once. The result is null on
// success as well, because no tool stays active afterwards.
CGeoPlot2::CActionSequence *GeoAddSlider(CGeoPlot2 *view)
{
    TCasRef low(geocas::Double(0.0)), high(geocas::Double(1.0)), value(geocas::Double(0.5));
    TCasRef slider(geocas::Command("element", {low.Get(), high.Get(), value.Get()}));
    if (!slider.Get())
        return nullptr;
    const int index = view->appData->AddObject(slider.Get(), true, GeoAppend);
    GeoOpenParameterForm(view->appData->Object(index), index);
    return nullptr;
}

// Checks the index before creating a tool, so a measure or object that does not exist gives null,
// as does an unknown kind.
CGeoPlot2::CActionSequence *GeoMakeTextTool(CGeoPlot2 *view, int kind, int index)
{
    if (!view)
        return nullptr;
    if (kind == GeoTextToolMeasureName)
        return index >= 0 && index < view->appData->MeasureCount() ? new CMesureNameActionSequence(view, index)
                                                                   : nullptr;
    if (kind == GeoTextToolSlider)
        return view->appData->Object(index) ? new CSliderActionSequence(view, index) : nullptr;
    return nullptr;
}

} // namespace geometry
