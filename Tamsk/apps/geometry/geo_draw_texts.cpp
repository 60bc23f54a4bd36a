// The texts the Plot view paints over the construction: measures and the
// values of parameter objects (a slider panel while the slider tool edits
// one), each on a translucent box whose place is kept for hit tests, at a
// size that follows the zoom since the text was placed.
#include "Tamsk/apps/geometry/geo_plot_view.h"

#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace geometry;

namespace {

// Longest text in UTF-16 units without its terminator. The measure buffer is one unit longer, and
// parameter texts are cut to this length.
constexpr int kTextUnits = 100;

int TextWidth(const std::u16string &t, int size)
{
    int w = 0, top = 0;
    MeasureText(t.c_str(), &w, &top, size, 10000, 127, false, false, false);
    return w;
}

// A placed text: the size that follows the zoom since it was placed and
// its corner, moved by a drag in progress (dx, dy).
void PlaceText(const CGeoPlot2 &view, int fontSize, double placedUnitsPerPixel, double worldX, double worldY, int dx,
               int dy, int *size, int *x, int *top)
{
    *size = GeoAdjustedFontSize(fontSize, placedUnitsPerPixel, view.appData->unitsPerPixel);
    *x = view.MapX(worldX) + dx;
    *top = view.MapY(worldY) + dy;
}

// Draws a text of w x h pixels on its translucent box and keeps the box
// for hit tests.
void DrawBoxedText(CGeoPlot2 &view, const std::u16string &text, int x, int top, int w, int h, int size,
                   std::uint16_t colour, std::uint16_t back, std::int32_t (&box)[4])
{
    // The box is painted first so that the text lies over it.
    view.FillRectAlpha(x, top, w, h, back, 196);
    const int end = view.DrawText(text.c_str(), x, top, TextOptions(0x1FF, size, colour, back));
    // The kept box is left, top, right and height, not a bottom row. The right side is the column
    // DrawText returns rather than x + w. Readers must add element 3 to element 1 for the lower
    // edge, as the slider tool's OnDrag does.
    box[0] = x;
    box[1] = top;
    box[2] = end;
    box[3] = h;
}

} // namespace

namespace geometry {

// Takes the stored size n, the units per pixel when the text was placed (e) and those of now. Each
// factor of 1.5 in zoom moves the size one step, with a band of 1.2 either way in which it stays.
// With n = 2, e = 1 and now = 0.5, e falls to 0.67 and then 0.44, below 0.6, and the result is 4.
int GeoAdjustedFontSize(int n, double e, double now)
{
    // A scale that is zero, negative or not finite would make the ratio meaningless, so the stored
    // size is used, limited to 0 to 7.
    if (!(e > 0) || !(now > 0) || !std::isfinite(e) || !std::isfinite(now))
        return std::clamp(n, 0, 7);
    if (now * 1.2 < e) {
        while (n <= 6 && e > now * 1.2) {
            e /= 1.5;
            ++n;
        }
    } else if (e < now / 1.2) {
        while (n >= 1 && e < now / 1.2) {
            e *= 1.5;
            --n;
        }
    }
    return std::clamp(n, 0, 7);
}

// Cuts the segment to the columns left to right and tells how it crosses them: 0 not at all, 4
// wholly inside, 1 enters from the left, 2 leaves to the right, 3 both. A segment running from
// right to left that needs cutting also returns 3. With 0 the outputs are the unclipped ends.
int ClipSegmentToStrip(TGeoPixel a, TGeoPixel b, int left, int right, TGeoPixel *outA, TGeoPixel *outB)
{
    *outA = a;
    *outB = b;
    if ((a.x < left && b.x < left) || (a.x > right && b.x > right))
        return 0;
    if (a.x >= left && a.x <= right && b.x >= left && b.x <= right)
        return 4;
    // The height on the segment at column x: from (0, 0) to (10, 20), column 4 gives 0 + 4 * 20 /
    // 10 = 8. The divisor is not zero here, because a vertical segment is wholly inside or wholly
    // outside and has returned above. Products are taken in 64 bits.
    const auto at = [&](int x) {
        const std::int64_t dx = std::int64_t(b.x) - a.x;
        return TGeoPixel{x, static_cast<std::int32_t>(a.y + (std::int64_t(x) - a.x) * (std::int64_t(b.y) - a.y) / dx)};
    };
    if (a.x > b.x) {
        if (a.x > right)
            *outA = at(right);
        if (b.x < left)
            *outB = at(left);
        return 3;
    }
    int code = 0;
    if (a.x < left) {
        *outA = at(left);
        code |= 1;
    }
    if (b.x > right) {
        *outB = at(right);
        code |= 2;
    }
    return code;
}

} // namespace geometry

namespace {

bool Off(std::int32_t v) { return v >= GeoOffRange || v <= -GeoOffRange; }

// The region between a curve's polylines and the x axis over the columns
// u .. v, filled run by run: one polygon for each stretch of the curve
// inside the strip.
void ShadeUnderCurve(Cbitmap *target, const TGeoObject &curve, int u, int v, int axisRow, std::uint16_t colour)
{
    for (auto it = curve.displayList.rbegin(); it != curve.displayList.rend(); ++it) {
        const auto &pts = it->points;
        if (it->Kind() != GeoPrimitivePolyline || pts.size() < 2)
            continue;
        std::size_t e = 0;
        const std::size_t edges = pts.size() - 1;
        while (e < edges) {
            TGeoPixel a, b;
            int code = ClipSegmentToStrip(pts[e], pts[e + 1], u, v, &a, &b);
            // Skips edges outside the strip. The increment is part of the condition, so e stops at
            // edges when none are left.
            while (code == 0 && ++e < edges)
                code = ClipSegmentToStrip(pts[e], pts[e + 1], u, v, &a, &b);
            if (e >= edges)
                break;
            // A run starts and closes on the axis. For u = 10, v = 50, axis row 100 and vertices
            // (0, 80), (20, 60), (60, 60), the polygon is (10, 100), (10, 70), (20, 60), (50, 60),
            // (50, 100).
            std::vector<TPoint> run{{u, axisRow}};
            // The edge already reaches the right side or runs backwards, so it forms a run by
            // itself. Its ends are put in column order first.
            if (code & 2) {
                if (a.x > b.x)
                    std::swap(a, b);
                run.push_back({a.x, a.y});
                run.push_back({b.x, b.y});
                ++e;
            } else {
                run.push_back({a.x, a.y});
                run.push_back({b.x, b.y});
                // The run's last point is inside the strip here, so the next edge either stays
                // inside and adds its end, or leaves by a side, adds its cut end and finishes the
                // run. e is advanced past that edge, so the outer loop resumes after it.
                for (++e; e < edges; ++e) {
                    const int next = ClipSegmentToStrip(pts[e], pts[e + 1], u, v, &a, &b);
                    if (next == 4) {
                        run.push_back({b.x, b.y});
                        continue;
                    }
                    if (next == 2 || next == 3) {
                        run.push_back({b.x, b.y});
                        ++e;
                    }
                    break;
                }
            }
            run.push_back({v, axisRow});
            if (run.size() >= 3)
                target->DrawPolygon(run.data(), static_cast<int>(run.size()), colour, 96);
        }
    }
}

} // namespace

// Shades the region a measure refers to when its definition is the area command with an object's
// name first. One argument fills the object's own circles, arcs and closed polylines; three
// arguments shade between a curve and the x axis. Other definitions, unknown names and bounds that
// are not numbers draw nothing.
void CGeoPlot2::ShadeArea(const TGeoMeasure &m, std::uint16_t colour)
{
    const void *def = m.definition.Get();
    if (geocas::CommandOf(def) != "area")
        return;
    std::string name;
    if (!geocas::ArgumentName(def, 0, &name))
        return;
    const TGeoObject *o = appData->Object(appData->FindObjectUtf8(name.c_str()));
    if (!o)
        return;
    const int count = geocas::ArgumentCount(def);
    if (count == 1) {
        for (const TGeoPrimitive &p : o->displayList) {
            if (p.Kind() == GeoPrimitiveCircle && !Off(p.x) && !Off(p.y)) {
                const bool arc = p.kind & GeoPrimitiveArc;
                DrawArc(p.x, p.y, p.x2, p.x2, colour, arc ? p.angleStart : 0, arc ? p.angleEnd : 4095, 96, 0x8000);
            } else if (p.Kind() == GeoPrimitivePolyline && p.points.size() > 1 &&
                       p.points.front().x == p.points.back().x && p.points.front().y == p.points.back().y) {
                std::vector<TPoint> polygon;
                for (const TGeoPixel &q : p.points)
                    polygon.push_back({q.x, q.y});
                DrawPolygon(polygon.data(), static_cast<int>(polygon.size()), colour, 96);
            }
        }
        return;
    }
    double a = 0, b = 0;
    if (count != 3 || !o->IsCurve() || !geocas::ArgumentDouble(def, 1, &a) || !geocas::ArgumentDouble(def, 2, &b))
        return;
    int u = MapX(a), v = MapX(b);
    if (Off(u) || Off(v))
        return;
    // Bounds given in reverse order shade the same columns.
    if (u > v)
        std::swap(u, v);
    ShadeUnderCurve(this, *o, u, v, MapY(0), colour);
}

// Paints the visible measures. Those without flag 2 are stacked from row y down the left edge, and
// the returned row is the next free one. Placed measures take no row.
int CGeoPlot2::DrawMeasures(int y)
{
    TGeoAppData &d = *appData;
    const std::uint16_t back = ThemeColour(2);
    const int edited = tool ? tool->GetEditedIndex() : -1;
    for (int i = 0; i < d.MeasureCount(); ++i) {
        TGeoMeasure &m = *d.measures[static_cast<std::size_t>(i)];
        if (!(m.measureFlags & 1))
            continue;
        int size = SystemTextSize(), x = 0, top = y;
        if (m.measureFlags & 2) {
            // The drag offset is added for the measure being dragged alone, without changing its
            // stored position.
            const bool dragged = draggedMeasure == i;
            PlaceText(*this, m.fontSize, m.labelUnitsPerPixel, m.labelX, m.labelY, dragged ? measureDragDx : 0,
                      dragged ? measureDragDy : 0, &size, &x, &top);
        } else {
            y += GetFontHeight(size);
        }
        char16_t buffer[kTextUnits + 1] = {};
        const std::u16string text = m.GetDisplayText(buffer, kTextUnits + 1);
        const int w = TextWidth(text, size), h = GetFontHeight(size);
        // The measure being edited takes the selection colour over its own. The same colour then
        // shades its area, so text and region match.
        const std::uint16_t colour =
            edited == i ? ThemeColour(8) : (m.colour == 0x8000 ? ThemeColour(0) : m.colour);
        DrawBoxedText(*this, text, x, top, w, h, size, colour, back, m.labelBox);
        ShadeArea(m, colour);
    }
    return y;
}

// Continues the column of stacked texts at row y and returns the row below it. The parameter the
// tool is working on is drawn as a slider panel, the others as name and value.
int CGeoPlot2::DrawParameterTexts(int y)
{
    TGeoAppData &d = *appData;
    const std::uint16_t back = ThemeColour(2), fg = ThemeColour(0);
    const int target = tool ? tool->GetTargetIndex() : -1;
    for (int i = 0; i < d.ObjectCount(); ++i) {
        TGeoObject &o = *d.Object(i);
        if (o.ParameterMode() == 0 || !(o.displayFlags & 1) || !o.name[0])
            continue;
        const bool placed = o.displayFlags & 0x40;
        int size = SystemTextSize(), x = 0, top = y;
        if (placed) {
            const bool dragged = draggedLabel == i;
            PlaceText(*this, o.labelFontSize, o.labelUnitsPerPixel, o.labelX, o.labelY, dragged ? labelDragDx : 0,
                      dragged ? labelDragDy : 0, &size, &x, &top);
        }
        double v = GeoGetParameter(o);
        const std::uint16_t colour = o.colour == 0x8000 ? fg : o.colour;
        const char16_t *name = o.name[0] == u'G' ? o.name + 1 : o.name;
        if (target == i) {
            double preview = 0;
            // The tool's preview takes precedence over the stored parameter, so the tool has to
            // renew it after changing the value.
            if (tool->preview.Get() && geocas::AsDouble(tool->preview.Get(), &preview))
                v = preview;
            const int w = width / 3, h = GetFontHeight(SystemTextSize()) + 2;
            // Keeps the panel inside the view. The inner max keeps the upper limit from falling
            // below 0, which std::clamp does not allow.
            const int left = std::clamp(x, 0, std::max(0, width - w));
            const int ptop = std::clamp(top, 0, std::max(0, height - h));
            // The tool turns pointer columns into values from this box, so what is stored must
            // match the panel drawn below.
            o.labelBox[0] = left;
            o.labelBox[1] = ptop;
            o.labelBox[2] = left + w;
            o.labelBox[3] = h;
            FillRectAlpha(left, ptop, w, h, ThemeColour(4), 128);
            HLine(left, left + w - 1, ptop, fg, 255);
            HLine(left, left + w - 1, ptop + h - 1, fg, 255);
            VLine(left, ptop, ptop + h - 1, fg, 255);
            VLine(left + w - 1, ptop, ptop + h - 1, fg, 255);
            DrawText(name, left + 2, ptop + 1, TextOptions(0x1FF, SystemTextSize(), fg, back));
            const double range = o.paramMax - o.paramMin;
            // The knob is 9 pixels wide and has to stay within the frame, which leaves w - 11
            // pixels of travel. With w = 111, a value halfway along the range gives f = 50 and k =
            // left + 51. An empty range puts the knob at the left.
            double f = range != 0 ? (std::clamp(v, o.paramMin, o.paramMax) - o.paramMin) * (w - 11) / range : 0;
            if (!std::isfinite(f))
                f = 0;
            const int k = left + static_cast<int>(std::clamp(f, 0.0, double(w))) + 1;
            const std::uint16_t dots = ThemeColour(6);
            // The knob's top and bottom rows are one pixel shorter at each end than its body,
            // which rounds the corners.
            HLine(k + 1, k + 7, ptop + 1, dots, 255);
            HLine(k + 1, k + 7, ptop + h - 2, dots, 255);
            FillRectAlpha(k, ptop + 2, 9, h - 4, dots, 255);
            for (int c = k + 2; c < k + 7; c += 2)
                VLine(c, ptop + 3, ptop + h - 4, fg, 255);
            if (!placed)
                y += h + 2;
            continue;
        }
        char number[32];
        // Five significant digits: 3.14159265 is shown as 3.1416 and 1234567 as 1.2346e+06.
        std::snprintf(number, sizeof number, "%.5g", v);
        std::u16string text = name;
        text += u": ";
        text.append(number, number + std::char_traits<char>::length(number));
        if (text.size() > kTextUnits)
            text.resize(kTextUnits);
        const int w = TextWidth(text, size), h = GetFontHeight(size);
        // top was taken from y before this step, so the text is drawn in the row it has just
        // reserved.
        if (!placed)
            y += h;
        DrawBoxedText(*this, text, x, top, w, h, size, colour, back, o.labelBox);
    }
    return y;
}
