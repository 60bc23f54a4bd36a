// Drawing of the construction: each object's CAS value becomes its display
// list of integer primitives in view pixels once per refresh; painting
// walks those lists, then the labels, the cursor, the tool's preview, the
// measure and parameter texts and the rubber band.
#include "Tamsk/apps/geometry/geo_plot_view.h"

#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace geometry;

namespace {

// Vertices and shapes one value may put into a display list.
constexpr std::size_t kShapeLimit = 1u << 20;
// Trace points one object keeps.
constexpr std::size_t kTraceLimit = 65536;
constexpr double kTurn = 6.28318530718;

// The limit itself counts as off range in both directions, so a coordinate equal to GeoOffRange is
// skipped just like one beyond it.
bool OffRange(std::int32_t v) { return v >= GeoOffRange || v <= -GeoOffRange; }

// An angle in 1/4096 of a turn, mirrored for pixel rows; kept in 32 bits.
std::int32_t PixelAngle(double a)
{
    // An angle of 1 radian gives t = 651.9, cut to 651, and so 4096 - 651 = 3445; angle 0 gives
    // 4096. The clamp comes before the cast because converting a double that does not fit in 32
    // bits is undefined, and it leaves room for the subtraction.
    const double t = a * 4096 / kTurn;
    const double cut = std::clamp(std::trunc(t), -1073741824.0, 1073741824.0);
    return 4096 - static_cast<std::int32_t>(cut);
}

std::uint16_t Theme(int word) { return ThemeColour(word); }

} // namespace

namespace geometry {

// Theme words by role.
inline constexpr int kThemeForeground = 0;
inline constexpr int kThemeBack = 2;
inline constexpr int kThemeBar = 3;
inline constexpr int kThemePanel = 4;
inline constexpr int kThemeGridDots = 6;
inline constexpr int kThemeGridLines = 7;
inline constexpr int kThemeSelected = 8;
inline constexpr int kThemeLabel = 10;
inline constexpr int kThemeHover = 11;

} // namespace geometry

// Projects a to start and puts end where the ray from a through b meets a border. The larger of dx
// and dy picks the border and is the divisor, so the division never uses a difference below 1e-6;
// two nearly equal points are simply mapped. With a = (0, 0), b = (2, 1) and a right border at x =
// 5, end is at column width and the row of y = 1 * 5 / 2 = 2.5.
void CGeoPlot2::ExtendToBorder(double ax, double ay, double bx, double by, TGeoPixel *start, TGeoPixel *end) const
{
    const TGeoAppData &d = *appData;
    start->x = MapX(ax);
    start->y = MapY(ay);
    const double dx = bx - ax, dy = by - ay;
    const double u = d.unitsPerPixel;
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) {
        end->x = MapX(bx);
        end->y = MapY(by);
    } else if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0)
            *end = {0, MapY(ay + dy * (d.xMin - ax) / dx)};
        else
            *end = {width, MapY(ay + dy * (d.xMin + width * u - ax) / dx)};
    } else if (dy < 0) {
        *end = {MapX(ax + dx * (d.yMin - ay) / dy), height};
    } else {
        *end = {MapX(ax + dx * (d.yMin + height * u - ay) / dy), 0};
    }
}

void CGeoPlot2::BuildDisplayList(TGeoObject &o)
{
    // The list is emptied before the visibility test, so a hidden object keeps no primitives and
    // later walkers, such as ShadeArea, find no shape for it. Its trace is left alone.
    o.displayList.clear();
    if (!(o.displayFlags & 1))
        return;
    std::vector<geocas::TGeoShape> shapes;
    geocas::ShapesOf(o.value.Get(), &shapes, kShapeLimit);
    const double ppu = appData->pixelsPerUnit;
    for (const geocas::TGeoShape &s : shapes) {
        TGeoPrimitive p;
        switch (s.kind) {
        case geocas::ShapePoint:
            p.kind = GeoPrimitivePoint;
            p.x = MapX(s.x1);
            p.y = MapY(s.y1);
            p.worldX = s.x1;
            p.worldY = s.y1;
            AddToContentBox(s.x1, s.y1);
            if (o.displayFlags & 0x20) {
                // A point within 1e-6 of a kept one on both axes counts as visited, so moving back
                // over the same places does not lengthen the trace. Once the limit is reached new
                // points are dropped and the old ones stay.
                const bool visited = std::any_of(o.trace.begin(), o.trace.end(), [&](const TGeoTracePoint &t) {
                    return std::fabs(t.x - s.x1) < 1e-6 && std::fabs(t.y - s.y1) < 1e-6;
                });
                if (!visited && o.trace.size() < kTraceLimit)
                    o.trace.push_back({s.x1, s.y1, 0, 0});
                // Kept trace points hold world coordinates, and their pixels are computed again on
                // each build because the window may have moved or zoomed since they were recorded.
                for (TGeoTracePoint &t : o.trace) {
                    t.px = MapX(t.x);
                    t.py = MapY(t.y);
                }
            }
            break;
        case geocas::ShapeSegment: {
            p.kind = GeoPrimitiveSegment;
            AddToContentBox(s.x1, s.y1);
            AddToContentBox(s.x2, s.y2);
            TGeoPixel a{MapX(s.x1), MapY(s.y1)}, b{MapX(s.x2), MapY(s.y2)};
            if (s.subtype == geocas::ShapeHalfLine || s.subtype == geocas::ShapeLine) {
                TGeoPixel ignored;
                // A half line moves its second end to the border. A line also moves its first, by
                // the same call with the points exchanged. Both calls start from the world
                // coordinates, so the first extension does not affect the second.
                ExtendToBorder(s.x1, s.y1, s.x2, s.y2, &ignored, &b);
                if (s.subtype == geocas::ShapeLine)
                    ExtendToBorder(s.x2, s.y2, s.x1, s.y1, &ignored, &a);
                p.kind |= GeoPrimitiveStraight;
            }
            p.x = a.x;
            p.y = a.y;
            p.x2 = b.x;
            p.y2 = b.y;
            break;
        }
        case geocas::ShapeCircle: {
            p.kind = GeoPrimitiveCircle;
            // The shape's two points are the ends of a diameter. Points (1, 2) and (5, 2) give
            // centre (3, 2) and radius 2, which at 20 pixels per unit is stored as 40. For a
            // circle, x2 therefore holds a radius and not a column.
            const double cx = (s.x1 + s.x2) / 2, cy = (s.y1 + s.y2) / 2;
            const double r = std::hypot(s.x2 - s.x1, s.y2 - s.y1) / 2;
            p.x = MapX(cx);
            p.y = MapY(cy);
            const double pixels = r * ppu;
            // The limit is tested before the cast so that a huge radius cannot overflow the
            // integer. A NaN fails both comparisons and becomes 0.
            p.x2 = pixels >= GeoOffRange ? GeoOffRange : (pixels > 0 ? static_cast<std::int32_t>(pixels) : 0);
            if (s.hasAngles) {
                p.kind |= GeoPrimitiveArc;
                // Mirroring the angles reverses their direction, so the shape's end angle becomes
                // the start. For an arc from 0 to 1 radian the stored range is 3445 to 4096.
                p.angleStart = PixelAngle(s.a2);
                p.angleEnd = PixelAngle(s.a1);
            }
            AddToContentBox(cx - r, cy - r);
            AddToContentBox(cx + r, cy + r);
            break;
        }
        case geocas::ShapePolyline:
            p.kind = GeoPrimitivePolyline;
            p.points.reserve(s.xs.size());
            for (std::size_t i = 0; i < s.xs.size(); ++i) {
                p.points.push_back({MapX(s.xs[i]), MapY(s.ys[i])});
                AddToContentBox(s.xs[i], s.ys[i]);
            }
            break;
        default:
            // Inside the switch this continues the loop over shapes, so a kind without a case adds
            // no primitive.
            continue;
        }
        o.displayList.push_back(std::move(p));
    }
}

// The style bits are tested one by one and their marks add up: 1 and 2 together draw an
// eight-armed star, and 0 draws nothing. A mark reaches at most two pixels from its centre.
void CGeoPlot2::DrawPointMark(int x, int y, std::uint16_t c, int style)
{
    if (style & 1) {
        DrawLine(x - 2, y - 2, x + 2, y + 2, c);
        DrawLine(x - 2, y + 2, x + 2, y - 2, c);
    }
    if (style & 2) {
        HLine(x - 2, x + 2, y, c, 255);
        VLine(x, y - 2, y + 2, c, 255);
    }
    if (style & 4) {
        HLine(x - 1, x + 1, y - 2, c, 255);
        HLine(x - 1, x + 1, y + 2, c, 255);
        VLine(x - 2, y - 1, y + 1, c, 255);
        VLine(x + 2, y - 1, y + 1, c, 255);
        SetPixel(x, y, c);
    }
    if (style & 8)
        SetPixel(x, y, c);
}

void CGeoPlot2::DrawObject(const TGeoObject &o)
{
    if (!(o.displayFlags & 1))
        return;
    std::uint16_t c = o.colour == 0x8000 ? Theme(kThemeForeground) : o.colour;
    // Later tests override earlier ones: selected wins over highlighted, which wins over the
    // object's own colour. The value 0x8000 stands for no colour of its own.
    if (o.stateFlags & GeoStateHighlighted)
        c = Theme(kThemeHover);
    if (o.stateFlags & GeoStateSelected)
        c = Theme(kThemeSelected);
    const bool filled = o.displayFlags & 0x02;
    // Walking backwards paints the first primitive last, so it ends up on top of the others.
    for (auto it = o.displayList.rbegin(); it != o.displayList.rend(); ++it) {
        const TGeoPrimitive &p = *it;
        if (p.kind & 0x04)
            continue;
        switch (p.Kind()) {
        case GeoPrimitivePoint:
            // Bits 2 to 4 of the display flags hold the mark style. Flags 0x09 give (9 >> 2) & 7 =
            // 2, the upright cross.
            DrawPointMark(p.x, p.y, c, (o.displayFlags >> 2) & 7);
            break;
        case GeoPrimitiveSegment:
            // A segment with an end off range is left out whole; nothing is clipped here.
            if (!OffRange(p.x) && !OffRange(p.y) && !OffRange(p.x2) && !OffRange(p.y2))
                DrawLine(p.x, p.y, p.x2, p.y2, c);
            break;
        case GeoPrimitiveCircle: {
            if (OffRange(p.x) || OffRange(p.y))
                break;
            const bool arc = p.kind & GeoPrimitiveArc;
            if (filled)
                DrawArc(p.x, p.y, p.x2, p.x2, c, arc ? p.angleStart : 0, arc ? p.angleEnd : 4095, 128, c);
            else
                DrawEllipse(p.x, p.y, false, p.x2, c, arc ? p.angleStart : 0, arc ? p.angleEnd : 4096, -1);
            break;
        }
        case GeoPrimitivePolyline: {
            const auto &v = p.points;
            const std::size_t n = v.size();
            // This exit has to come first, because v.end() - 1 and v.back() below need at least
            // one vertex.
            if (n == 0)
                break;
            // The last vertex is not tested, since filling also requires it to equal the first
            // one, which is.
            const bool inRange = std::all_of(v.begin(), v.end() - 1,
                                             [](const TGeoPixel &q) { return !OffRange(q.x) && !OffRange(q.y); });
            if (inRange && filled && n > 1 && v.back().x == v.front().x && v.back().y == v.front().y) {
                std::vector<TPoint> polygon;
                polygon.reserve(n - 1);
                // The repeated closing vertex is dropped, so a square stored as five points is
                // filled as four corners. The fill is painted before the edges, which stay visible
                // over it.
                for (std::size_t i = 0; i + 1 < n; ++i)
                    polygon.push_back({v[i].x, v[i].y});
                DrawPolygon(polygon.data(), static_cast<int>(polygon.size()), c, 128);
            }
            // Range is checked edge by edge: a vertex off range costs the edges that touch it,
            // while the rest of the outline is still drawn.
            for (std::size_t i = 0; i + 1 < n; ++i)
                if (!OffRange(v[i].x) && !OffRange(v[i].y) && !OffRange(v[i + 1].x) && !OffRange(v[i + 1].y))
                    DrawLine(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, c);
            break;
        }
        default:
            break;
        }
    }
    if (!o.trace.empty()) {
        // The trace uses the colour chosen above at half strength, so it also follows highlighting
        // and selection.
        const std::uint16_t blended = AlphaBlendRGB555(Theme(kThemeBack), c, 128);
        for (auto it = o.trace.rbegin(); it != o.trace.rend(); ++it)
            if (!OffRange(it->px) && !OffRange(it->py))
                SetPixel(it->px, it->py, blended);
    }
}

void CGeoPlot2::DrawLabels()
{
    const std::uint16_t colour = Theme(kThemeLabel);
    for (const auto &op : appData->objects) {
        const TGeoObject &o = *op;
        if (!(o.displayFlags & 1) || (o.displayFlags & 0x80) || !o.name[0] || o.displayList.empty())
            continue;
        // A leading G is not shown: an object stored as GA is labelled A.
        const char16_t *name = o.name[0] == u'G' ? o.name + 1 : o.name;
        const std::uint64_t options =
            TextOptions(20, 2, colour, Theme(kThemeBack), text_option::kEllipsis);
        // Up to five primitives are each labelled; from six on, the first alone carries the name.
        const std::size_t count = o.displayList.size() < 6 ? o.displayList.size() : 1;
        for (std::size_t k = count; k-- > 0;) {
            const TGeoPrimitive &p = o.displayList[k];
            int x = 0, y = 0;
            switch (p.Kind()) {
            case GeoPrimitivePoint:
                x = p.x + 3;
                y = p.y;
                break;
            case GeoPrimitiveSegment:
                // The sum is formed in 64 bits so that two large coordinates cannot overflow
                // before the halving.
                x = static_cast<int>((std::int64_t(p.x) + p.x2) / 2);
                y = static_cast<int>((std::int64_t(p.y) + p.y2) / 2);
                break;
            case GeoPrimitiveCircle:
                x = p.x + p.x2;
                y = p.y;
                break;
            case GeoPrimitivePolyline: {
                // A curve is labelled at its first vertex strictly inside the view. If there is
                // none, the continue below moves on to the next primitive.
                auto it = std::find_if(p.points.begin(), p.points.end(), [&](const TGeoPixel &q) {
                    return q.x > 0 && q.x < width && q.y > 0 && q.y < height;
                });
                if (it == p.points.end())
                    continue;
                x = it->x;
                y = it->y;
                break;
            }
            default:
                continue;
            }
            if (OffRange(x) || OffRange(y))
                continue;
            DrawText(name, x, y, options);
        }
    }
}

void CGeoPlot2::DrawRubberBand()
{
    // Works on copies so that ordering the corners does not change box, whose corners may come in
    // any order.
    int x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    if (x0 == x1 || y0 == y1)
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const std::uint16_t fg = Theme(kThemeForeground);
    HLineBlend(x0, x1, y0, fg, 100);
    HLineBlend(x0, x1, y1, fg, 100);
    // The sides stop one pixel short of the top and bottom rows, so the corners are not blended
    // twice. The fill likewise stays inside the frame: columns 10 to 20 leave 9 columns, 11 to 19.
    VLineBlend(x0, y0 + 1, y1 - 1, fg, 100);
    VLineBlend(x1, y0 + 1, y1 - 1, fg, 100);
    FillRectAlpha(x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1, Theme(kThemePanel), 100);
}

void CGeoPlot2::Paint()
{
    // Remembers whether this call did the freezing, so that a screen already frozen by a caller is
    // not unfrozen at the end.
    const bool froze = g_desktop && !g_desktop->IsFrozen() && g_desktop->FreezeScreen();
    PaintBackground();
    // Painting runs from back to front, so later objects cover earlier ones and the labels and
    // texts lie over the construction.
    for (const auto &o : appData->objects)
        DrawObject(*o);
    DrawLabels();
    const std::uint16_t fg = Theme(kThemeForeground);
    const int cx = appData->cursorPx, cy = appData->cursorPy;
    HLine(cx - 4, cx + 4, cy, fg, 255);
    VLine(cx, cy - 4, cy + 4, fg, 255);
    if (tool)
        tool->DrawPreview();
    // DrawMeasures returns the first row below its stacked texts, and the parameter texts continue
    // from there.
    DrawParameterTexts(DrawMeasures(0));
    if (boxActive)
        DrawRubberBand();
    if (froze)
        g_desktop->UnfreezeScreen(this, false);
    if (g_desktop) {
        // A menu dropped from the bar's keys leaves the bar in front; any
        // other window with the focus shows the system's soft keys.
        auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
        const bool barMenu = box && dynamic_cast<const CChoose2MenuSelection *>(box->GetRootChooser());
        if (IsFocusWindow(this) || barMenu)
            g_desktop->MoveChild(&menuBar, 0);
        else if (Cmenu *menu = SystemMenu())
            g_desktop->MoveChild(menu, 0);
    }
}
