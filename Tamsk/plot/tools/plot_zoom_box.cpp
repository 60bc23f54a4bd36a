// The zoom box (mode 5): the first OK fixes a corner at the cursor, the box
// follows the cursor, and the second OK zooms to the box. The box is drawn
// with XOR over the picture of each sketch, so drawing it again takes it
// off; the hooks keep it right over scrolls, replots and window changes.
#include "Tamsk/plot/tools/plot_tools.h"

#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

constexpr int kZoomBoxKeyView = 9;
// The box's inside: the hatch of the crosshair drawing with mask 3176.
constexpr int kBoxHatch = 3176;
constexpr int kBoxEdge = 0x3F;

void ZoomBoxOkAction(const TMenuKey *, int)
{
    // A key action is not told its view, so it asks for the current one and does nothing when
    // there is none.
    if (Grapher *view = GetCurrentGrapher())
        ZoomBoxOk(view);
}

void ZoomBoxCancelAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        ZoomBoxCancel(view);
}

const TMenuKey kZoomBoxCancelKey = {nullptr, kStringCancel, {}, ZoomBoxCancelAction, nullptr};
const TMenuKey kZoomBoxOkKey = {nullptr, kStringOk, {}, ZoomBoxOkAction, nullptr};
// Keys 1-4 are not drawn: the caption shows through.
const TMenuDef kMenuWithOk = {{nullptr, nullptr, nullptr, nullptr, &kZoomBoxCancelKey, &kZoomBoxOkKey}, 0x0F, nullptr};
// Shown while the box has no area: OK is gone, Cancel stays in its place.
const TMenuDef kMenuWithoutOk = {{nullptr, nullptr, nullptr, nullptr, &kZoomBoxCancelKey, nullptr}, 0x0F, nullptr};

// Both sides must differ. A box from (10, 20) to (10, 50) is a single column and would give a
// window whose x ends are equal.
bool HasArea(const TSelectionBox &box) { return box.first.x != box.second.x && box.first.y != box.second.y; }

TPoint InsideSketch(const Grapher::CSketch *sketch, std::int64_t x, std::int64_t y)
{
    // The clamp runs in 64 bits before the narrowing to int, so a far-off pixel lands on the edge
    // instead of wrapping. The inner max keeps the upper bound at 0 or more, since std::clamp
    // needs low <= high.
    return {int(std::clamp<std::int64_t>(x, 0, std::max(sketch->width - 1, 0))),
            int(std::clamp<std::int64_t>(y, 0, std::max(sketch->height - 1, 0)))};
}

// Must run before ClearBoxes: taking a box off means drawing the same pixels again, which needs
// the corners still stored.
void EraseBoxes(Grapher *view)
{
    for (int slot = 0; slot < 2; ++slot) {
        Grapher::CSketch *sketch = SketchOfSlot(view, slot);
        if (sketch && view->toolState.box[slot].drawn)
            WithCursorOff(sketch, [sketch] { DrawZoomBox(sketch); });
    }
}

// Only forgets the state and touches no pixels, so a box still on the screen would stay there.
void ClearBoxes(Grapher *view)
{
    TPlotToolState &tool = view->toolState;
    tool.box[0] = TSelectionBox{};
    tool.box[1] = TSelectionBox{};
    tool.hasFirstCorner = 0;
    tool.firstCorner = TPlotPoint{};
}

void SetCornerCaption(Grapher *view, std::uint32_t id)
{
    view->SetCaption(new CBillboardCaption(Grapher::CaptionGeometry(), view, PlotToolString(id)));
    view->ShowCaption();
    ShowZoomBoxMenu(view);
}

// ---- hooks ------------------------------------------------------------------------

void ZoomBoxFollowCursor(Grapher::CSketch *sketch)
{
    Grapher *view = sketch->View();
    TSelectionBox &box = view->toolState.box[SketchSlot(sketch)];
    // Before the first OK no box is active and the cursor moves without one.
    if (!box.active)
        return;
    // The old box has to come off while box.second still holds its old corner; after the change
    // the XOR would hit other pixels and leave both boxes behind.
    if (box.drawn)
        DrawZoomBox(sketch);
    box.second = sketch->CursorPixel();
    DrawZoomBox(sketch);
    // The menu depends on the primary sketch's box alone, so moves in the secondary sketch cannot
    // change it.
    if (sketch->IsPrimary())
        ShowZoomBoxMenu(view);
}

void ZoomBoxRedrawn(Grapher::CSketch *sketch)
{
    TSelectionBox &box = sketch->View()->toolState.box[SketchSlot(sketch)];
    // The fresh picture no longer holds the box. Clearing the flag first makes the draw below
    // count as putting it on, not as taking it off.
    box.drawn = 0;
    if (box.active)
        DrawZoomBox(sketch);
}

void ZoomBoxScrolled(Grapher::CSketch *sketch, TPoint delta)
{
    TSelectionBox &box = sketch->View()->toolState.box[SketchSlot(sketch)];
    if (!box.active)
        return;
    // Taken off at its old place and left off, with drawn at 0, the state from which
    // ZoomBoxRedrawn puts it back.
    if (box.drawn)
        DrawZoomBox(sketch);
    // The corners move with the picture: a delta of (-5, 0) takes a corner at (40, 30) to (35,
    // 30).
    box.first = {box.first.x + delta.x, box.first.y + delta.y};
    box.second = {box.second.x + delta.x, box.second.y + delta.y};
}

void ZoomBoxWindowChanged(Grapher *view, std::uint32_t)
{
    TPlotToolState &tool = view->toolState;
    for (int slot = 0; slot < 2; ++slot) {
        Grapher::CSketch *sketch = SketchOfSlot(view, slot);
        TSelectionBox &box = tool.box[slot];
        if (!sketch || !box.active)
            continue;
        if (box.drawn)
            DrawZoomBox(sketch);
        // The old pixel means another point in the new window, so the corner is found again from
        // its graph coordinates. If it now lies outside the sketch, it is held at the edge.
        if (tool.hasFirstCorner)
            box.first = InsideSketch(sketch, sketch->axes.x.ValueToPixel(tool.firstCorner.x),
                                     sketch->axes.y.ValueToPixel(tool.firstCorner.y));
        box.second = sketch->CursorPixel();
        DrawZoomBox(sketch);
    }
    ShowZoomBoxMenu(view);
}

const TPlotModeHooks kZoomBoxHooks = {ZoomBoxFollowCursor, ZoomBoxRedrawn, ZoomBoxRedrawn, ZoomBoxScrolled, nullptr,
                                      ZoomBoxWindowChanged};

// ---- keys -------------------------------------------------------------------------

bool ZoomBoxKeys(Grapher::CSketch *sketch, TEvent *event)
{
    Grapher *view = sketch->View();
    switch (event->KeyCode()) {
    case kKeyEnter:
        // Enter presses the menu's sixth key, where kMenuWithOk holds OK, so key and soft menu
        // share one action. A refused press flashes.
        if (!g_system || !g_system->menu.PressKey(5))
            FlashForbidden();
        return true;
    case kKeyEsc:
    case kKeyOn:
        ZoomBoxCancel(view);
        return true;
    case kKeyHelp:
    case kZoomBoxKeyView:
        return view->HandleCommonKey(sketch, event);
    default:
        return sketch->OnFreeCursorKey(event);
    }
}

// ---- state ------------------------------------------------------------------------

bool ZoomBoxState(Grapher *view, TStateSerializer &s)
{
    // Works on a copy, so a read that fails halfway leaves the view as it was. The drawn flag is
    // not transferred, as it describes the screen.
    TPlotToolState tool = view->toolState;
    bool ok = true;
    for (TSelectionBox &box : tool.box) {
        ok = ok && s.TransferU8(box.active) && TransferPlotPixel(s, box.first) && TransferPlotPixel(s, box.second);
    }
    ok = ok && s.TransferU8(tool.hasFirstCorner) && TransferPlotReal(s, tool.firstCorner.x) &&
         TransferPlotReal(s, tool.firstCorner.y);
    // Writing ends here; the checks below are for values just read.
    if (!s.IsReading() || !ok)
        return ok;
    // The corners of a box lie inside its sketch; a secondary box needs a
    // secondary sketch, and both halves select together.
    for (int slot = 0; slot < 2; ++slot) {
        const TSelectionBox &box = tool.box[slot];
        if (box.active > 1)
            return false;
        if (!box.active)
            continue;
        const Grapher::CSketch *sketch = SketchOfSlot(view, slot);
        if (!sketch)
            return false;
        for (TPoint p : {box.first, box.second})
            if (p.x < 0 || p.y < 0 || p.x >= sketch->width || p.y >= sketch->height)
                return false;
    }
    // ZoomBoxOk tells the first press from the second by box 0 alone, so a secondary box without a
    // primary one is refused.
    if (tool.hasFirstCorner > 1 || (tool.box[1].active && !tool.box[0].active))
        return false;
    // A checking pass reports that the state is valid without changing the view.
    if (view->stateCheckOnly)
        return true;
    // This clears both boxes and the first corner, so the values read can be stored only after it.
    view->StartBoxZoom();
    TPlotToolState &now = view->toolState;
    for (int slot = 0; slot < 2; ++slot) {
        now.box[slot] = tool.box[slot];
        // Nothing is on the screen yet, so the next draw must count as the first.
        now.box[slot].drawn = 0;
    }
    now.hasFirstCorner = tool.hasFirstCorner;
    now.firstCorner = tool.firstCorner;
    if (now.box[0].active)
        SetCornerCaption(view, StringSelectOpposite);
    return true;
}

void ZoomBoxExit(Grapher *view) { ClearBoxes(view); }

} // namespace

const TPlotMode ZoomBoxMode = {nullptr, ZoomBoxKeys, nullptr, nullptr, &kZoomBoxHooks, ZoomBoxState, ZoomBoxExit};

void DrawZoomBox(Grapher::CSketch *sketch)
{
    TSelectionBox &box = sketch->View()->toolState.box[SketchSlot(sketch)];
    // The cursor may have moved left of or above the first corner, so the corners are sorted
    // before any size is computed.
    const int x0 = std::min(box.first.x, box.second.x), x1 = std::max(box.first.x, box.second.x);
    const int y0 = std::min(box.first.y, box.second.y), y1 = std::max(box.first.y, box.second.y);
    // Edges without overlaps (XOR twice would take a pixel off), then the
    // inside.
    sketch->DrawRect(x0, y0, x1 - x0 + 1, 1, kBoxEdge);
    // In a box one row high the bottom edge is the top edge, and a second XOR would erase it. A
    // box from (10, 20) to (14, 23) gets two 5x1 edges, two 1x2 sides and a 3x2 inside.
    if (y1 > y0)
        sketch->DrawRect(x0, y1, x1 - x0 + 1, 1, kBoxEdge);
    if (y1 - y0 > 1) {
        sketch->DrawRect(x0, y0 + 1, 1, y1 - y0 - 1, kBoxEdge);
        if (x1 > x0)
            sketch->DrawRect(x1, y0 + 1, 1, y1 - y0 - 1, kBoxEdge);
        if (x1 - x0 > 1)
            sketch->DrawRect(x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1, kBoxHatch);
    }
    // Each call toggles the pixels, so the flag toggles too and tells whether the box is on the
    // screen.
    box.drawn ^= 1;
    sketch->flags |= kFlagNeedsRepaint;
}

void ShowZoomBoxMenu(Grapher *view)
{
    const TSelectionBox &box = view->toolState.box[0];
    // Without an active box OK fixes the first corner and is offered; with one it zooms and needs
    // an area.
    const bool ok = !box.active || HasArea(box);
    if (g_system)
        g_system->menu.SetMenu(ok ? &kMenuWithOk : &kMenuWithoutOk, false);
}

void Grapher::StartBoxZoom()
{
    // A box left from an earlier start comes off the picture before its corners are forgotten.
    EraseBoxes(this);
    ClearBoxes(this);
    SetTraceMode(false, false);
    SetMode(&ZoomBoxMode, PlotModeZoomBox);
    SetCornerCaption(this, StringSelectCorner);
}

void ZoomBoxOk(Grapher *view)
{
    TPlotToolState &tool = view->toolState;
    Grapher::CSketch *primary = view->primarySketch;
    if (!primary)
        return;
    if (!tool.box[0].active) {
        for (int slot = 0; slot < 2; ++slot) {
            Grapher::CSketch *sketch = SketchOfSlot(view, slot);
            if (!sketch)
                continue;
            TSelectionBox &box = tool.box[slot];
            box.active = 1;
            box.drawn = 0;
            // Both corners start at the sketch's own cursor, so the box is one pixel without area,
            // and OK leaves the menu until the cursor has moved both ways.
            box.first = box.second = sketch->CursorPixel();
            WithCursorOff(sketch, [sketch] { DrawZoomBox(sketch); });
        }
        // The corner is also kept as a graph point, which outlives a change of window;
        // ZoomBoxWindowChanged turns it back into pixels.
        if (!tool.hasFirstCorner) {
            const TPoint c = primary->CursorPixel();
            tool.firstCorner = primary->axes.PixelToPoint(c.x, c.y);
            tool.hasFirstCorner = 1;
        }
        SetCornerCaption(view, StringSelectOpposite);
        return;
    }
    const TSelectionBox box = tool.box[0];
    if (!HasArea(box)) {
        FlashForbidden();
        return;
    }
    const TPlotPoint a = primary->axes.PixelToPoint(box.first.x, box.first.y);
    const TPlotPoint b = primary->axes.PixelToPoint(box.second.x, box.second.y);
    // The values decide the order, not the pixels: with a.x = 3 and b.x = -1 the window runs from
    // -1 to 3.
    const bool xInOrder = realv::Less(a.x, b.x), yInOrder = realv::Less(a.y, b.y);
    const TPlotWindow effective{xInOrder ? a.x : b.x, xInOrder ? b.x : a.x, yInOrder ? a.y : b.y,
                                yInOrder ? b.y : a.y};
    const TPlotWindow window = WindowFromEffective(effective, view->IsSplit());
    // The boxes come off while the old picture is still there, and are cleared before the window
    // changes, so ZoomBoxWindowChanged finds no active box to draw.
    EraseBoxes(view);
    ClearBoxes(view);
    view->RestoreDefaultCaption();
    view->ApplyWindowRecord(window, WindowXChanged);
}

void ZoomBoxCancel(Grapher *view)
{
    EraseBoxes(view);
    ClearBoxes(view);
    view->RestoreDefaultCaption();
}
