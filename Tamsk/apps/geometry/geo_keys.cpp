// The Plot view's keys and typed text: cursor steps and pages with key
// repeat, Esc, Enter, Del with the objects that depend on the deleted
// ones, Clear, and the shortcuts of the tool table.
#include "Tamsk/apps/geometry/geo_object_rows.h"
#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/character_keys.h"
#include "Tamsk/ui/windows/desktop.h"

using namespace geometry;

namespace {

// Turns the plot view's key and text events into cursor moves, deletions, a clear prompt or a tool
// start. OnKey offers each event to the active tool first; for an arrow it makes the first step
// itself, then gives the key to FocusWithKeyRepeat with RepeatMove or RepeatPage as callback. Both
// callbacks raise g_repeatCount before use, so counter 0 means the press itself and 1 the first
// repeat. Deleting goes through the visited marks: DeleteWithDependents sets them, and the choose
// list it opens works through DeleteCallback.
constexpr int kShiftPlane = 51;
constexpr int kAlphaPlane = 102;

bool IsArrow(int code) { return code == kKeyUp || code == kKeyLeft || code == kKeyRight || code == kKeyDown; }

// The arrow of a code in any plane.
int ArrowOf(int code)
{
    // The alpha plane is tested first because its codes also pass the shift test: 104 must give
    // 104 - 102 = 2, not 104 - 51 = 53.
    const int base = code >= kAlphaPlane ? code - kAlphaPlane : (code >= kShiftPlane ? code - kShiftPlane : code);
    return IsArrow(base) ? base : 0;
}

int g_repeatCount = 0;
TGeoKeyHeld g_keyHeld = nullptr;

int RepeatMove(Cwindow *focus, int key, int)
{
    // The focus may be some other window by the time a repeat arrives; the cast then gives null
    // and the answer is 0.
    auto *view = dynamic_cast<CGeoPlot2 *>(focus);
    return view ? view->MoveStep(++g_repeatCount, key) : 0;
}

int RepeatPage(Cwindow *focus, int key, int)
{
    auto *view = dynamic_cast<CGeoPlot2 *>(focus);
    return view ? view->PageStep(++g_repeatCount, key) : 0;
}

int ClearConfirmed(Cwindow *, int result, int)
{
    // The view is looked up again here, since the answer comes after OnKey has returned and there
    // may be no plot view left.
    if (result == 1)
        if (CGeoPlot2 *view = CurrentPlotView())
            GeoClearConstruction(view->appData);
    return 0;
}

bool DeleteCallback(TGeoChooseList &list, int row, int type)
{
    TGeoAppData &d = *list.view->appData;
    // Rows are positions in the list, not object numbers, so each must be mapped through indices
    // before the app data is touched.
    const int index = list.indices[static_cast<std::size_t>(row)];
    switch (type) {
    case GeoChooseQuery:
        return true;
    case GeoChooseToggled:
        GeoSpreadRowMark(d, list.indices, list.marks, row);
        return true;
    case GeoChooseApply:
        d.DeleteObject(index, true);
        return true;
    default:
        return true;
    }
}

} // namespace

namespace geometry {

void SetGeoKeyHeld(TGeoKeyHeld test) { g_keyHeld = test; }

// A test set with SetGeoKeyHeld replaces the real keyboard state; setting null brings IsKeyHeld
// back.
bool GeoKeyHeld(int key) { return g_keyHeld ? g_keyHeld(key) : IsKeyHeld(key); }

} // namespace geometry

int CGeoPlot2::MoveStep(int counter, int key)
{
    int s = 1;
    // Plane codes start at 51, so any shifted or alpha arrow takes the long step: on a desktop 320
    // pixels wide, 320 / 16 = 20 pixels instead of 1.
    if (key > 50 || GeoKeyHeld(kKeyAlpha))
        s = (g_desktop ? g_desktop->width : width) / 16;
    int dx = 0, dy = 0;
    // The press goes by its own key code, but repeats go by the keys held now. Two arrows held
    // together therefore move diagonally, and opposite ones cancel out.
    if (counter == 0) {
        switch (ArrowOf(key)) {
        case kKeyUp:
            dy = -s;
            break;
        case kKeyDown:
            dy = s;
            break;
        case kKeyLeft:
            dx = -s;
            break;
        case kKeyRight:
            dx = s;
            break;
        default:
            break;
        }
    } else {
        dy = (GeoKeyHeld(kKeyUp) ? -s : 0) + (GeoKeyHeld(kKeyDown) ? s : 0);
        dx = (GeoKeyHeld(kKeyLeft) ? -s : 0) + (GeoKeyHeld(kKeyRight) ? s : 0);
    }
    if (dx || dy) {
        SetCursorPixel(appData->cursorPx + dx, appData->cursorPy + dy);
        // A selection travels with the cursor unless Shift is held. The vertical part is
        // subtracted because pixel rows grow downward while pixelDy counts upward.
        if (AnySelected() && !GeoKeyHeld(kKeyShift)) {
            PrepareDrag();
            dragState.pixelDx += dx;
            dragState.pixelDy -= dy;
            MoveSelection();
        }
    }
    // The value returned to the key repeat is 1 for the press, 20 for counts 1 to 13, 10 for 14 to
    // 23 and 5 from 24 on.
    if (counter == 0)
        return 1;
    if (counter < 14)
        return 20;
    if (counter < 24)
        return 10;
    return 5;
}

int CGeoPlot2::PageStep(int counter, int key)
{
    // Paging is off while objects are selected. With Shift held the key becomes a long step, which
    // moves the cursor and leaves the selection in place.
    if (AnySelected())
        return GeoKeyHeld(kKeyShift) ? MoveStep(counter, key) : 0;
    if (counter > 0)
        return 0;
    int px = appData->cursorPx, py = appData->cursorPy;
    const int w = width, h = height;
    switch (ArrowOf(key)) {
    case kKeyUp:
        // The first press goes to the edge, the next goes beyond it: with h = 200, row 120 becomes
        // 0, and row 0 becomes 0 + 1 - 200 = -199.
        py = py <= 0 ? py + 1 - h : 0;
        break;
    case kKeyDown:
        py = py < h - 1 ? h - 1 : py + h - 1;
        break;
    case kKeyRight:
        px = px < w - 1 ? w - 1 : px + w + 1;
        break;
    case kKeyLeft:
        px = px <= 0 ? px + 1 - w : 0;
        break;
    default:
        return 0;
    }
    SetCursorPixel(px, py);
    return 1;
}

bool CGeoPlot2::OnKey(TEvent *event)
{
    if (tool && tool->OnKey(event))
        return true;
    // Without this reset a new press would carry on at the count, and so the pace, of the previous
    // one.
    g_repeatCount = 0;
    const int code = event->KeyCode();
    switch (code) {
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDown:
    case kKeyUp + kAlphaPlane:
    case kKeyLeft + kAlphaPlane:
    case kKeyRight + kAlphaPlane:
    case kKeyDown + kAlphaPlane:
        MoveStep(0, code);
        FocusWithKeyRepeat(*event, this, RepeatMove, code);
        return true;
    case kKeyUp + kShiftPlane:
    case kKeyLeft + kShiftPlane:
    case kKeyRight + kShiftPlane:
    case kKeyDown + kShiftPlane:
        PageStep(0, code);
        FocusWithKeyRepeat(*event, this, RepeatPage, code);
        return true;
    case kKeyHelp:
        return Cwindow::OnKey(event);
    case kKeyEsc:
        // Esc undoes one layer at a time: the selection, then the tool's last pick, then the tool
        // itself once UndoPick has nothing to take back. With none of these the key is left
        // unhandled.
        if (AnySelected()) {
            ClearSelection();
            return true;
        }
        if (tool) {
            if (!tool->UndoPick())
                delete tool;
            UpdateHover();
            return true;
        }
        return false;
    case kKeyBackspace:
        DeleteWithDependents();
        return true;
    case kKeyEnter:
        if (tool)
            tool->ConfirmAtCursor();
        else
            ToggleUnderCursor();
        return true;
    case kKeyEsc + kShiftPlane:
        ShowMessage(723, nullptr, ClearConfirmed, true);
        return true;
    default:
        break;
    }
    // A key that types goes on to the entry line while the tool takes values.
    if (tool && tool->AcceptsValue() && IsCharacterKey(code))
        return false;
    return StartToolByKeyCode(code);
}

bool CGeoPlot2::OnText(TEvent *event)
{
    // An open tool swallows the text whatever its OnText returns, so typing can't start another
    // tool by shortcut.
    if (tool) {
        tool->OnText(event);
        return true;
    }
    const char16_t *text = event->text;
    if (text && text[0] && !text[1])
        return StartToolByChar(text[0]);
    return false;
}

void CGeoPlot2::DeleteWithDependents()
{
    TGeoAppData &d = *appData;
    // Old marks must go first, or objects visited by an earlier walk would turn up in the delete
    // list.
    d.ClearVisited();
    const bool selected = AnySelected();
    for (int i = 0; i < d.ObjectCount(); ++i) {
        const std::uint8_t f = d.Object(i)->stateFlags;
        // A selection takes precedence; the highlighted objects count only when nothing is
        // selected.
        if (selected ? (f & GeoStateSelected) : (f & GeoStateHighlighted))
            d.VisitDependents(i, GeoMarkVisited, nullptr);
    }
    ChooseObjects(this, DeleteCallback, nullptr, GeoPredicateVisited, true);
    flags |= kFlagNeedsRepaint;
}
