// Moving the selection and the placed texts, and the Plot view's pointer
// handling. A drag never edits derived objects: it rewrites the free
// points and the points on objects the selection is built from, and the
// construction is recomputed from the first one rewritten.
#include "Tamsk/apps/geometry/geo_pick.h"

#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace geometry;

namespace {

// The constructors a drag looks through, at a cost of one, and the sum and
// negation, free.
const char *const kCostOne[] = {
    "altitude", "bisector", "center", "circle", "circumcircle", "curve", "element", "ellipse", "excircle",
    "half_line", "homothety", "hyperbola", "incircle", "inter", "inversion", "isopolygon", "line", "locus",
    "median_line", "midpoint", "parabola", "parallel", "parallelogram", "parameter", "perpendicular", "point",
    "polygon", "projection", "quadrilateral", "reciprocation", "rectangle", "reflection", "rhombus", "rotation",
    "segment", "similarity", "single_inter", "square", "tangent", "translation", "triangle", "isosceles_triangle",
    "right_triangle",
};

// Prices a command for WalkDefinition: "neg" gives 0, "midpoint" gives 1, and a command in neither
// group, such as "sin", gives -1.
int Cost(const char *command)
{
    if (!std::strcmp(command, "+") || !std::strcmp(command, "neg"))
        return 0;
    for (const char *name : kCostOne)
        if (!std::strcmp(command, name))
            return 1;
    return -1;
}

struct TWalk {
    CGeoPlot2 *view;
};

// Called back by WalkDefinition for a name in a definition. It re-enters MarkMovable with the
// budget it is handed, so the two recurse through the construction; a name that matches no object
// is skipped.
void OnName(const std::string &name, int budget, void *user)
{
    CGeoPlot2 *view = static_cast<TWalk *>(user)->view;
    const int index = view->appData->FindObjectUtf8(name.c_str());
    if (index >= 0)
        view->MarkMovable(index, budget);
}

} // namespace

// Flags an object as part of the drag and, unless it is a point that can be moved itself, goes on
// to the objects its definition names. PrepareDrag must have cleared GeoStateSelected first,
// because here the flag means "already visited".
void CGeoPlot2::MarkMovable(int index, int budget)
{
    TGeoObject *o = appData->Object(index);
    if (!o || (o->stateFlags & GeoStateSelected))
        return;
    // Set before the walk, so an object reached again by another path returns at once and its
    // recorded start is not taken twice.
    o->stateFlags |= GeoStateSelected;
    const void *def = o->definition.Get();
    const std::string command = geocas::CommandOf(def);
    if (command == "point") {
        // The start coordinates are kept as the definition's own arguments, not as doubles.
        // MoveSelection shifts from these, not from the last rewritten position.
        o->dragX0.Reset(geocas::Argument(def, 0));
        o->dragY0.Reset(geocas::Argument(def, 1));
        return;
    }
    // A point on an object starts from its displayed position, and the walk ends here, so the
    // object it lies on is not marked through it.
    if (command == "element" && o->IsSinglePoint()) {
        o->dragX0.Reset(geocas::Double(o->displayList[0].worldX));
        o->dragY0.Reset(geocas::Double(o->displayList[0].worldY));
        // Tells MoveSelection that the start was recorded in this drag. An element that is not a
        // single point is flagged as selected too, but goes to the walk below without a start.
        if (static_cast<std::size_t>(index) < elementStart.size())
            elementStart[static_cast<std::size_t>(index)] = 1;
        return;
    }
    TWalk walk{this};
    geocas::WalkDefinition(def, budget, Cost, OnName, &walk);
}

// Takes the drag's snapshot once per gesture: later calls return at once until a finger up resets
// prepared. The user's selection moves to GeoStateDragMarked, and GeoStateSelected then marks what
// MarkMovable reached.
void CGeoPlot2::PrepareDrag()
{
    if (dragState.prepared)
        return;
    dragState.pixelDx = 0;
    dragState.pixelDy = 0;
    elementStart.assign(static_cast<std::size_t>(appData->ObjectCount()), 0);
    for (auto &o : appData->objects) {
        const bool selected = o->stateFlags & GeoStateSelected;
        o->stateFlags &= static_cast<std::uint8_t>(~(GeoStateSelected | GeoStateDragMarked));
        if (selected)
            o->stateFlags |= GeoStateDragMarked;
    }
    // A separate pass, since MarkMovable can flag objects at other indices and needs the old
    // selection flags gone from all of them.
    for (int i = appData->ObjectCount() - 1; i >= 0; --i)
        if (appData->Object(i)->stateFlags & GeoStateDragMarked)
            MarkMovable(i, 1);
    dragState.prepared = true;
}

// Rewrites the recorded points as start plus total offset, so rounding does not build up from
// event to event. Drags of 3 and then 4 pixels place a point at its start plus 7 * U(), whatever
// the first step produced.
void CGeoPlot2::MoveSelection()
{
    PrepareDrag();
    const double h = dragState.pixelDx * U();
    const double v = dragState.pixelDy * U();
    int lowest = appData->ObjectCount();
    for (int i = appData->ObjectCount() - 1; i >= 0; --i) {
        TGeoObject &o = *appData->Object(i);
        // Derived objects carry this flag as well, but match neither command below; they keep
        // their definition and follow through the recompute.
        if (!(o.stateFlags & GeoStateSelected))
            continue;
        const void *def = o.definition.Get();
        const std::string command = geocas::CommandOf(def);
        void *rewritten = nullptr;
        if (command == "point") {
            rewritten = geocas::ShiftedPoint(o.dragX0.Get(), o.dragY0.Get(), h, v);
        } else if (command == "element" && static_cast<std::size_t>(i) < elementStart.size() &&
                   elementStart[static_cast<std::size_t>(i)]) {
            std::string on;
            double x0 = 0, y0 = 0;
            // The definition stays as it is when the first argument names no existing object or a
            // start coordinate is not numeric.
            if (geocas::ArgumentName(def, 0, &on) && appData->FindObjectUtf8(on.c_str()) >= 0 &&
                geocas::AsDouble(o.dragX0.Get(), &x0) && geocas::AsDouble(o.dragY0.Get(), &y0))
                rewritten = geocas::ElementNear(on, appData->GetObjectValueUtf8(on.c_str()), x0 + h, y0 + v);
        }
        if (rewritten) {
            o.definition.Reset(rewritten);
            // The loop runs downwards, so the last assignment leaves the smallest rewritten index.
            // With points 7 and 2 rewritten, one recompute from 2 covers both.
            lowest = i;
        }
    }
    if (lowest < appData->ObjectCount())
        appData->Recompute(lowest, true);
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::MoveSelectionPixels(int dx, int dy)
{
    // Must come before the additions: the first call of a gesture zeroes the offsets and would
    // otherwise discard this step.
    PrepareDrag();
    dragState.pixelDx += dx;
    dragState.pixelDy += dy;
    MoveSelection();
}

// ---- placed texts --------------------------------------------------------------------

namespace {

// The box mixes edges and a size: b[0] and b[2] are the left and right edges, b[1] is the top and
// b[3] the height. {10, 20, 50, 12} covers x 10 to 50 and y 20 to 32, borders included.
bool InBox(const std::int32_t (&b)[4], int px, int py)
{
    return b[0] <= px && px <= b[2] && b[1] <= py && py <= b[1] + b[3];
}

} // namespace

bool CGeoPlot2::StartLabelDrag(int px, int py)
{
    // A label already held stays held, so OnPointer can ask again with the same start position on
    // each drag event.
    if (draggedLabel >= 0)
        return true;
    // Searched from the last object down, so where boxes overlap the later object wins.
    for (int i = appData->ObjectCount() - 1; i >= 0; --i) {
        const TGeoObject &o = *appData->Object(i);
        if ((o.displayFlags & 1) && o.ParameterMode() != 0 && InBox(o.labelBox, px, py)) {
            draggedLabel = i;
            labelDragDx = labelDragDy = 0;
            return true;
        }
    }
    return false;
}

void CGeoPlot2::DragLabel(int dx, int dy)
{
    TGeoObject *o = appData->Object(draggedLabel);
    if (!o)
        return;
    labelDragDx += dx;
    labelDragDy += dy;
    // The first drag turns the label's current pixel box into a world position with its scale.
    // Later events only add to the pixel offset, which EndLabelDrag commits.
    if (!(o->displayFlags & 0x40)) {
        o->displayFlags |= 0x40;
        o->labelX = PixelToWorldX(o->labelBox[0]);
        o->labelY = PixelToWorldY(o->labelBox[1]);
        o->labelUnitsPerPixel = U();
    }
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::EndLabelDrag()
{
    if (TGeoObject *o = appData->Object(draggedLabel)) {
        o->labelX += labelDragDx * U();
        // Subtracted because pixel rows grow downwards and world y upwards: at 0.1 units per
        // pixel, a drag of 20 right and 30 down adds 2 to labelX and takes 3 from labelY.
        o->labelY -= labelDragDy * U();
    }
    draggedLabel = -1;
    labelDragDx = labelDragDy = 0;
}

bool CGeoPlot2::StartMeasureDrag(int px, int py)
{
    if (draggedMeasure >= 0)
        return true;
    // Unlike the labels, measures are searched from the first, so the earliest one wins an
    // overlap.
    for (int i = 0; i < appData->MeasureCount(); ++i) {
        const TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(i)];
        if ((m.measureFlags & 1) && InBox(m.labelBox, px, py)) {
            draggedMeasure = i;
            measureDragDx = measureDragDy = 0;
            return true;
        }
    }
    return false;
}

void CGeoPlot2::DragMeasure(int dx, int dy)
{
    if (draggedMeasure < 0 || draggedMeasure >= appData->MeasureCount())
        return;
    TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(draggedMeasure)];
    measureDragDx += dx;
    measureDragDy += dy;
    // Bit 2 plays the part that 0x40 has for labels: it is set once, when the box position becomes
    // a world position.
    if (!(m.measureFlags & 2)) {
        m.measureFlags |= 2;
        m.labelX = PixelToWorldX(m.labelBox[0]);
        m.labelY = PixelToWorldY(m.labelBox[1]);
        m.labelUnitsPerPixel = U();
    }
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::EndMeasureDrag()
{
    if (draggedMeasure >= 0 && draggedMeasure < appData->MeasureCount()) {
        TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(draggedMeasure)];
        m.labelX += measureDragDx * U();
        m.labelY -= measureDragDy * U();
    }
    draggedMeasure = -1;
    measureDragDx = measureDragDy = 0;
}

// ---- pointer -------------------------------------------------------------------------

bool CGeoPlot2::OnPointer(TEvent *event, bool)
{
    if (!IsFocusWindow(this))
        return false;
    // An active tool sees the event first; when it answers true, none of the view's own handling
    // below runs.
    if (tool && tool->OnDrag(event))
        return true;
    switch (event->type) {
    case kEventFingerDown:
        gestureScrolls = false;
        return false;
    case kEventFingerUp:
        pinchActive = false;
        if (boxActive) {
            SelectInBox(box[0], box[1], box[2], box[3]);
            boxActive = false;
        }
        // Makes the next gesture take a new snapshot, with fresh start positions and zero offsets.
        dragState.prepared = false;
        // Only a selection that the drag itself made through SelectAt is dropped here.
        if (selectionDragStarted) {
            ClearSelection();
            selectionDragStarted = false;
        }
        EndMeasureDrag();
        EndLabelDrag();
        gestureScrolls = false;
        flags |= kFlagNeedsRepaint;
        return true;
    case kEventTap:
        boxActive = false;
        SetCursorPixel(event->x, event->y);
        return true;
    // Here x and y are steps since the last event, while the tracker holds absolute positions. The
    // order of the tests decides what moves: an open box, the selection, an object under the
    // start, a measure, a label, and last the view.
    case kEventDrag: {
        const TTouchTracker &t = event->tracker ? *event->tracker : TouchTracker(event->finger & 1);
        const int dx = event->x, dy = event->y;
        if (boxActive) {
            box[2] = t.lastX;
            box[3] = t.lastY;
        } else if (AnySelected()) {
            // Negated because MoveSelection takes the vertical offset as positive upwards.
            MoveSelectionPixels(dx, -dy);
            SetCursorPixel(appData->cursorPx + dx, appData->cursorPy + dy);
        } else if (!gestureScrolls && SelectAt(t.startX, t.startY)) {
            MoveSelectionPixels(dx, -dy);
            SetCursorPixel(t.lastX, t.lastY);
            // From the next event on, AnySelected catches the drag, so this branch runs only for
            // its first step.
            selectionDragStarted = true;
        } else if (!gestureScrolls && draggedLabel < 0 &&
                   (draggedMeasure >= 0 || StartMeasureDrag(t.startX, t.startY))) {
            DragMeasure(dx, dy);
        } else if (!gestureScrolls && StartLabelDrag(t.startX, t.startY)) {
            DragLabel(dx, dy);
        } else {
            ScrollPixels(dx, dy);
            // Once the view scrolls, later events skip picking; otherwise something scrolled under
            // the fixed start position would be grabbed midway.
            gestureScrolls = true;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    }
    case kEventPinch:
        PinchZoom(*event);
        return true;
    case kEventLongPress:
        if (StartMeasureDrag(event->x, event->y))
            StartTextTool(this, GeoTextToolMeasureName, draggedMeasure);
        if (StartLabelDrag(event->x, event->y)) {
            StartTextTool(this, GeoTextToolSlider, draggedLabel);
        } else {
            boxActive = true;
            // The box starts as a single pixel: box[0] and box[1] stay fixed while drag events
            // move box[2] and box[3].
            box[0] = box[2] = event->x;
            box[1] = box[3] = event->y;
        }
        flags |= kFlagNeedsRepaint;
        return true;
    default:
        return false;
    }
}
