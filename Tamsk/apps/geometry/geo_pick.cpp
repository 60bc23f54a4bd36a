// Finding objects under the cursor or the pointer in pixels, highlighting
// and selecting them, and the choose box that settles which of several
// objects an action applies to.
#include "Tamsk/apps/geometry/geo_pick.h"

#include "Tamsk/apps/geometry/geo_mark_keys.h"
#include "Tamsk/apps/geometry/geo_object_rows.h"
#include "Tamsk/ui/drawing/clip_segment.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace geometry;

namespace {

constexpr double kTurn = 6.28318530718;

// Tests the distance from the pixel to the segment in whole numbers. The cross product c over the
// length is the distance from the line, compared squared to avoid a root. For (0,0) to (10,0),
// pixel (5,3) and t = 2, c is -30 and 900 / 100 = 9 exceeds 4: no hit.
bool HitSegment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t px, std::int64_t py,
                std::int64_t t)
{
    const std::int64_t dx = x2 - x1, dy = y2 - y1;
    if (std::llabs(dx) > 2 || std::llabs(dy) > 2) {
        const std::int64_t c = dx * (y1 - py) + dy * (px - x1);
        const std::int64_t length = dx * dx + dy * dy;
        if ((c * c) / length > t * t)
            return false;
        // The line runs on past its ends, so the pixel must also lie within the segment's extent
        // along its longer axis, widened by t.
        if (std::llabs(dy) < std::llabs(dx))
            return px >= std::min(x1, x2) - t && px <= std::max(x1, x2) + t;
        return py >= std::min(y1, y2) - t && py <= std::max(y1, y2) + t;
    }
    // A segment of at most 2 pixels each way is treated as its midpoint. This also keeps a length
    // of zero out of the division above.
    return std::llabs((x1 + x2) / 2 - px) <= t && std::llabs((y1 + y2) / 2 - py) <= t;
}

// Three Newton steps toward the integer square root of n, from start.
std::int64_t RootNear(std::int64_t n, std::int64_t start)
{
    // A start near the root is what makes three steps enough: n = 10000 from 90 gives (90 + 111) /
    // 2 = 100 at once. A start of 0 is replaced by n, and the loop stops at d = 0, which would
    // otherwise divide by zero.
    std::int64_t d = start > 0 ? start : n;
    for (int i = 0; i < 3 && d > 0; ++i)
        d = (d + n / d) / 2;
    return d;
}

} // namespace

namespace geometry {

// Each kind has its own test: a point answers within a square of t pixels around it, a circle only
// along its line and not inside, a polyline if one of its segments does.
bool HitPrimitive(const TGeoPrimitive &p, int px, int py, int t)
{
    switch (p.Kind()) {
    case GeoPrimitivePoint:
        return std::abs(p.x - px) <= t && std::abs(p.y - py) <= t;
    case GeoPrimitiveSegment:
        return HitSegment(p.x, p.y, p.x2, p.y2, px, py, t);
    case GeoPrimitiveCircle: {
        const std::int64_t ddx = std::int64_t(px) - p.x, ddy = std::int64_t(py) - p.y;
        // The root starts from the radius, held in x2. It is accurate near the ring, and away from
        // it only the comparison matters: at the centre of radius 80 the steps give 40, 20, 10,
        // still far below the ring.
        const std::int64_t d = RootNear(ddx * ddx + ddy * ddy, p.x2);
        if (d < std::int64_t(p.x2) - t || d > std::int64_t(p.x2) + t)
            return false;
        const std::int64_t s = p.angleStart, e = p.angleEnd;
        // Arc angles are in 4096ths of a turn; ends more than 4080 apart are taken as a full
        // circle.
        if (!(p.kind & GeoPrimitiveArc) || std::llabs(s - e) > 4080)
            return true;
        // Angle of the pixel about the centre, measured from the positive x axis towards larger y.
        // The added turn keeps it positive: a pixel at the same x and larger y comes to about
        // 5120, and the remainder makes it about 1024.
        const double turns = (1.570796326795 - std::atan2(double(ddx), double(ddy)) + kTurn) * 4096 / kTurn;
        std::int64_t a = static_cast<std::int64_t>(turns) % 4096;
        if (a < 0)
            a += 4096;
        if (s >= e)
            return a >= e && a <= s;
        // The second test serves ends that lie past a full turn: from 3900 to 4300, a pixel at 100
        // counts as 4196 and is on the arc.
        return (a >= s && a <= e) || (a + 4096 >= s && a + 4096 <= e);
    }
    case GeoPrimitivePolyline:
        // Written as i + 1 < size so that an empty list does not wrap below zero; a list of one
        // point has no segment to hit.
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i)
            if (HitSegment(p.points[i].x, p.points[i].y, p.points[i + 1].x, p.points[i + 1].y, px, py, t))
                return true;
        return false;
    default:
        return false;
    }
}

bool HitObject(const TGeoObject &o, int px, int py, int t)
{
    // An object with this bit clear cannot be hit, whatever its display list holds; SelectInBox
    // applies the same rule.
    if (!(o.displayFlags & 1))
        return false;
    for (auto it = o.displayList.rbegin(); it != o.displayList.rend(); ++it)
        if (HitPrimitive(*it, px, py, t))
            return true;
    return false;
}

bool GeoIsTarget(const TGeoObject &o) { return o.stateFlags & (GeoStateSelected | GeoStateHighlighted); }

bool GeoIsFillable(const TGeoObject &o)
{
    // Either a lone circle or a polyline that ends exactly on its first pixel, so a triangle needs
    // four points, the last equal to the first.
    if (o.displayList.size() == 1 && o.displayList[0].Kind() == GeoPrimitiveCircle)
        return true;
    if (o.displayList.empty() || o.displayList[0].Kind() != GeoPrimitivePolyline)
        return false;
    const auto &v = o.displayList[0].points;
    return v.size() > 1 && v.front().x == v.back().x && v.front().y == v.back().y;
}

// Like the other predicates here, it needs a valid index, since the object is used without a null
// test; ChooseObjects passes only indices below ObjectCount.
bool GeoPredicateTarget(const TGeoAppData &d, int i) { return GeoIsTarget(*d.Object(i)); }

bool GeoPredicateSinglePointTarget(const TGeoAppData &d, int i)
{
    return GeoIsTarget(*d.Object(i)) && d.Object(i)->IsSinglePoint();
}

bool GeoPredicateFillableTarget(const TGeoAppData &d, int i)
{
    return GeoIsTarget(*d.Object(i)) && GeoIsFillable(*d.Object(i));
}

bool GeoPredicateVisited(const TGeoAppData &d, int i) { return d.Object(i)->stateFlags & GeoStateVisited; }

bool GeoPredicateUnderCursorOrSelected(const TGeoAppData &d, int i) { return GeoIsTarget(*d.Object(i)); }

} // namespace geometry

// Refreshes the highlight of each object for the present cursor position. ToggleUnderCursor reads
// these flags instead of testing hits again, so this has to run after the cursor moves. With a
// tool active, only objects the tool can pick are highlighted.
void CGeoPlot2::UpdateHover()
{
    TGeoAppData &d = *appData;
    TGeoObject *candidate = nullptr;
    for (int i = d.ObjectCount() - 1; i >= 0; --i) {
        TGeoObject &o = *d.Object(i);
        bool h = HitObject(o, d.cursorPx, d.cursorPy, GeoHitTolerance);
        if (h && tool)
            h = tool->CanPick(o);
        // The first hit from the end of the list becomes the candidate, but a point replaces
        // whatever was found before, so a point on a curve wins over the curve.
        if (h && tool && (!candidate || o.IsSinglePoint()))
            candidate = &o;
        if (h)
            o.stateFlags |= GeoStateHighlighted;
        else
            o.stateFlags &= static_cast<std::uint8_t>(~GeoStateHighlighted);
    }
    if (tool) {
        // A point candidate is picked where it lies; anything else where the
        // cursor is.
        if (candidate && candidate->IsSinglePoint())
            tool->preview.Reset(tool->MakePick(candidate->displayList[0].worldX, candidate->displayList[0].worldY,
                                               candidate));
        else
            tool->preview.Reset(tool->MakePick(d.cursorX, d.cursorY, candidate));
    }
    // Done after the loop, when the highlight flags are settled.
    menuBar.RebuildNames();
    flags |= kFlagNeedsRepaint;
}

// Selects only when the choice is clear, and adds to the selection without clearing it. On false
// nothing has changed and the caller decides what comes next.
bool CGeoPlot2::SelectAt(int px, int py)
{
    TGeoAppData &d = *appData;
    int points = 0, others = 0, point = -1, other = -1;
    for (int i = d.ObjectCount() - 1; i >= 0; --i) {
        const TGeoObject &o = *d.Object(i);
        if (!HitObject(o, px, py, GeoHitTolerance))
            continue;
        if (o.IsSinglePoint()) {
            // A second point makes the choice ambiguous whatever else is hit, so the search ends
            // here.
            if (++points > 1)
                return false;
            point = i;
        } else {
            if (others++ == 0)
                other = i;
        }
    }
    // One point wins over any number of other objects; without a point, exactly one other object
    // must be hit.
    const int chosen = points == 1 ? point : (others == 1 ? other : -1);
    if (chosen < 0)
        return false;
    d.Object(chosen)->stateFlags |= GeoStateSelected;
    // The set of selected objects has changed, so drag data prepared for the old set no longer
    // applies.
    dragState.prepared = false;
    flags |= kFlagNeedsRepaint;
    return true;
}

namespace {

// The callback behind ToggleUnderCursor's box. A query answers whether the row's object is
// selected, which sets the initial marks; on confirming, marked rows are selected and the others
// deselected. A mere toggle in the box leaves the selection alone.
bool ApplySelectedMark(TGeoChooseList &list, int row, int type)
{
    // The row holds an index, not a pointer, and is looked up at each call because the object may
    // be gone by then.
    TGeoObject *o = list.view->appData->Object(list.indices[static_cast<std::size_t>(row)]);
    if (!o)
        return false;
    if (type == GeoChooseQuery)
        return o->stateFlags & GeoStateSelected;
    if (type == GeoChooseApply)
        o->stateFlags |= GeoStateSelected;
    else if (type == GeoChooseUnmarked)
        o->stateFlags &= static_cast<std::uint8_t>(~GeoStateSelected);
    list.view->dragState.prepared = false;
    list.view->flags |= kFlagNeedsRepaint;
    return true;
}

} // namespace

void CGeoPlot2::ToggleUnderCursor()
{
    TGeoAppData &d = *appData;
    int points = 0, all = 0, point = -1, any = -1;
    for (int i = 0; i < d.ObjectCount(); ++i) {
        const TGeoObject &o = *d.Object(i);
        if (!(o.stateFlags & GeoStateHighlighted))
            continue;
        ++all;
        any = i;
        if (o.IsSinglePoint()) {
            ++points;
            point = i;
        }
    }
    dragState.prepared = false;
    flags |= kFlagNeedsRepaint;
    // A single point is toggled even among several highlighted curves; otherwise there must be
    // exactly one object in all.
    const int single = points == 1 ? point : (all == 1 ? any : -1);
    if (single >= 0) {
        d.Object(single)->stateFlags ^= GeoStateSelected;
        return;
    }
    if (all > 1) {
        // The predicate also lists selected objects away from the cursor, so the box can deselect
        // them too. At least two objects are highlighted here, so ChooseObjects does not take its
        // shortcut for a single one.
        ChooseObjects(this, ApplySelectedMark, nullptr, GeoPredicateUnderCursorOrSelected, true);
        return;
    }
    // Nothing lies under the cursor, so the action drops the whole selection.
    ClearSelection();
}

// Adds to the selection each visible object that meets the box. The corners may come in any order,
// and objects already selected are skipped.
void CGeoPlot2::SelectInBox(int x0, int y0, int x1, int y1)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const auto clipHits = [&](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
        return ClipSegmentToRect(x0, y0, x1, y1, ax, ay, bx, by) != 0;
    };
    TGeoAppData &d = *appData;
    for (int i = d.ObjectCount() - 1; i >= 0; --i) {
        TGeoObject &o = *d.Object(i);
        if (!(o.displayFlags & 1) || (o.stateFlags & GeoStateSelected))
            continue;
        bool meets = false;
        for (auto it = o.displayList.rbegin(); it != o.displayList.rend() && !meets; ++it) {
            const TGeoPrimitive &p = *it;
            switch (p.Kind()) {
            case GeoPrimitivePoint:
                meets = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
                break;
            case GeoPrimitiveSegment:
                meets = clipHits(p.x, p.y, p.x2, p.y2);
                break;
            case GeoPrimitiveCircle:
                // Compares the square around the circle with the box, so a box lying wholly inside
                // the circle selects it too.
                meets = std::int64_t(p.x) - p.x2 <= x1 && std::int64_t(p.x) + p.x2 >= x0 &&
                        std::int64_t(p.y) - p.x2 <= y1 && std::int64_t(p.y) + p.x2 >= y0;
                break;
            case GeoPrimitivePolyline:
                // Walks the segments from the last to the first; k ends at 1 for the pair 0 and 1,
                // and lists of no or one point are left at once.
                for (std::size_t k = p.points.size(); k-- > 1 && !meets;)
                    meets = clipHits(p.points[k - 1].x, p.points[k - 1].y, p.points[k].x, p.points[k].y);
                break;
            default:
                break;
            }
        }
        if (meets) {
            o.stateFlags |= GeoStateSelected;
            dragState.prepared = false;
        }
    }
    flags |= kFlagNeedsRepaint;
}

void CGeoPlot2::ClearSelection()
{
    for (auto &o : appData->objects)
        o->stateFlags &= static_cast<std::uint8_t>(~GeoStateSelected);
    dragState.prepared = false;
    flags |= kFlagNeedsRepaint;
}

// Reports the highest selected index through last, or -1 when nothing is selected; last may be
// null.
bool CGeoPlot2::AnySelected(int *last) const
{
    int found = -1;
    for (int i = 0; i < appData->ObjectCount(); ++i)
        if (appData->Object(i)->stateFlags & GeoStateSelected)
            found = i;
    if (last)
        *last = found;
    return found >= 0;
}

// ---- choosing among objects --------------------------------------------------------

namespace {

// The box's list: the rows' items and the list record they show.
struct TChooseOpen {
    TGeoChooseList list;
    TGeoObjectRowItems items;
};

// The records of all open boxes. Each is held by a bare pointer: ChooseObjects adds it, and it is
// removed and deleted together, either at the box's final closing or when no box could be made.
std::vector<TChooseOpen *> g_open;

TChooseOpen *OpenOf(CChoose2 *box)
{
    if (!box)
        return nullptr;
    // The box's user pointer is only compared with the known records and not followed, so a box of
    // another kind simply gives null.
    void *user = box->RootUserData();
    for (TChooseOpen *o : g_open)
        if (o == user)
            return o;
    return nullptr;
}

const char16_t *RowText(CChoose2 *box, int index)
{
    TChooseOpen *o = OpenOf(box);
    if (!o || index < 0 || static_cast<std::size_t>(index) >= o->list.texts.size())
        return u"";
    // Points into the record's own text, so it holds as long as the record does.
    return o->list.texts[static_cast<std::size_t>(index)].c_str();
}

int BoxEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    TChooseOpen *o = OpenOf(box);
    if (!o)
        return code;
    switch (code) {
    case kChooseEventToggleCheck:
        // Toggling concerns boxes with several choices; in a single-choice box the event is taken
        // without marking a row.
        if (o->list.multiple) {
            o->list.Toggle(static_cast<int>(argument));
            GeoSyncRowChecks(box, o->list.marks);
        }
        box->flags |= kFlagNeedsRepaint;
        return 0;
    case kChooseEventChoose: {
        const int row = static_cast<int>(argument);
        if (o->list.multiple)
            o->list.Confirm();
        else if (row >= 0 && static_cast<std::size_t>(row) < o->list.indices.size())
            o->list.callback(o->list, row, GeoChooseApply);
        // Must come after the callbacks: closing can lead to the event below that deletes o, so o
        // is not touched again.
        box->CloseWithParents();
        return 0;
    }
    case kChooseEventClosing:
        // Argument 0 is the final closing; for any other value the record is still needed. It
        // leaves g_open before it is deleted, so OpenOf cannot find a dead one.
        if (argument == 0) {
            g_open.erase(std::remove(g_open.begin(), g_open.end(), o), g_open.end());
            delete o;
            return 0;   // the box's items went with the list
        }
        return code;
    default:
        return code;
    }
}

} // namespace

namespace geometry {

int TGeoChooseList::RowOf(int index) const
{
    for (std::size_t r = 0; r < indices.size(); ++r)
        if (indices[r] == index)
            return static_cast<int>(r);
    return -1;
}

void TGeoChooseList::Toggle(int row)
{
    // A row outside the list is ignored without calling back.
    if (row < 0 || static_cast<std::size_t>(row) >= marks.size())
        return;
    // Flipped before the callback, which therefore sees the new mark.
    marks[static_cast<std::size_t>(row)] = !marks[static_cast<std::size_t>(row)];
    callback(*this, row, GeoChooseToggled);
}

void TGeoChooseList::MarkAll(bool mark) { std::fill(marks.begin(), marks.end(), mark); }

void TGeoChooseList::Confirm()
{
    // Goes from the last row to the first, so objects are reported by falling index. It needs one
    // mark per row, which ChooseObjects sets up before the box opens.
    for (std::size_t r = indices.size(); r-- > 0;)
        if (marks[r])
            callback(*this, static_cast<int>(r), GeoChooseApply);
        else if (multiple)
            callback(*this, static_cast<int>(r), GeoChooseUnmarked);
}

// Collects the objects the predicate accepts and opens a box over them. A null result does not
// mean failure alone: it also comes when nothing matched, or when the only match was handled at
// once. A returned list belongs to the box and is gone after its final closing.
TGeoChooseList *ChooseObjects(CGeoPlot2 *view, TGeoChooseCallback callback, void *user,
                                 TGeoObjectPredicate predicate, bool multiple)
{
    if (!view || !callback || !predicate)
        return nullptr;
    const TGeoAppData &d = *view->appData;
    auto open = std::make_unique<TChooseOpen>();
    TGeoChooseList &list = open->list;
    list.view = view;
    list.callback = callback;
    list.predicate = predicate;
    list.multiple = multiple;
    list.user = user;
    for (int i = 0; i < d.ObjectCount(); ++i)
        if (predicate(d, i))
            list.indices.push_back(i);
    if (list.indices.empty())
        return nullptr;
    if (list.indices.size() == 1) {
        // Here the list has its one index but no marks or texts yet, and it is destroyed on
        // return, so the callback must not keep it or rely on them.
        callback(list, 0, GeoChooseApply);
        return nullptr;
    }
    for (std::size_t r = 0; r < list.indices.size(); ++r) {
        list.marks.push_back(false);
        list.texts.push_back(GeoObjectRowText(*d.Object(list.indices[r])));
    }
    // A second pass, so that the callback finds all rows complete when it is queried. In a
    // single-choice box it is not queried and the marks stay false.
    for (std::size_t r = 0; r < list.indices.size(); ++r)
        list.marks[r] = multiple && callback(list, static_cast<int>(r), GeoChooseQuery);
    open->items.Build(list.indices.size(), RowText);
    if (!g_desktop)
        return nullptr;
    TChooseOpen *raw = open.release();
    // Listed before the box is made, because RowText and BoxEvent find the record only through
    // g_open. From the release on no smart pointer guards it, hence the removal and delete by hand
    // if no box comes.
    g_open.push_back(raw);
    const std::uint32_t boxFlags = multiple ? choose_flag::kMultiSelect | choose_flag::kCheckColumn : 0u;
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &raw->items.root, BoxEvent, 0, raw, boxFlags);
    if (!box) {
        g_open.erase(std::remove(g_open.begin(), g_open.end(), raw), g_open.end());
        delete raw;
        return nullptr;
    }
    // Carries the queried marks into the rows, so objects already chosen start out checked.
    GeoSyncRowChecks(box, raw->list.marks);
    if (multiple)
        GeoInstallMarkKeys();
    return &raw->list;
}

// Null for a box that ChooseObjects did not open or whose record is already deleted.
TGeoChooseList *GeoChooseListOf(CChoose2 *box)
{
    TChooseOpen *o = OpenOf(box);
    return o ? &o->list : nullptr;
}

} // namespace geometry
