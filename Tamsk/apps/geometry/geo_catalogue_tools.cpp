// The multi-stage tools of the tool table: a plain row follows its
// descriptor alone; the rows that pick, count, build or preview in their own
// way have a tool class each, or the hooks of a class shared by the rows
// that work alike.
#include "Tamsk/apps/geometry/geo_catalogue.h"

#include "Tamsk/builtins/cas/geometry/geo_cas_shapes.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace geometry;

namespace {

bool IsSinglePoint(const TGeoObject &o) { return o.IsSinglePoint(); }

// The arguments of a preview that applies the command to two or more.
bool PreviewArguments(const void *preview, const char *command, std::vector<TCasRef> *args)
{
    if (!preview || geocas::CommandOf(preview) != command)
        return false;
    const int n = geocas::ArgumentCount(preview);
    if (n < 2)
        return false;
    for (int i = 0; i < n; ++i)
        args->emplace_back(geocas::Argument(preview, i));
    return true;
}

// The end points of a segment object's definition "segment"(P, Q).
bool SegmentEnds(const TGeoObject *segment, TCasRef *a, TCasRef *b)
{
    const void *s = segment->definition.Get();
    a->Reset(geocas::Argument(s, 0));
    b->Reset(geocas::Argument(s, 1));
    return a->Get() && b->Get();
}

// A row's tool: the stages of its descriptor, with the prompts it names.
class CCatalogueTool : public CMultiStageActionSequence {
public:
    CCatalogueTool(CGeoPlot2 *host, const TGeoToolDesc &d)
        : CMultiStageActionSequence(host, d.stages, d.stageKinds, d.command), desc(d)
    {
        measure = d.measure;
    }

    std::uint32_t GetStagePromptId() override
    {
        if (const std::uint16_t own = desc.prompts[std::min(stage, 3)])
            return own;
        return CMultiStageActionSequence::GetStagePromptId();
    }

protected:
    // Draws the tool's command over the arguments as a construction object.
    void DrawCommand(const std::vector<TCasRef> &args)
    {
        std::vector<const void *> raw;
        for (const TCasRef &a : args)
            raw.push_back(a.Get());
        TCasRef shown(geocas::Command(command, raw));
        DrawValue(shown.Get());
    }

    const TGeoToolDesc &desc;
};

// ---- points ---------------------------------------------------------------------------

// A free point at every pick.
class CPointActionSequence : public CCatalogueTool {
public:
    CPointActionSequence(CGeoPlot2 *host, const TGeoToolDesc &d) : CCatalogueTool(host, d) { promptId = d.prompts[0]; }

    const char16_t *ShowPrompt() override { return UiString(promptId); }
    void *MakePick(double x, double y, TGeoObject *) override { return geocas::PointAt(x, y); }

    bool AddPick(double x, double y, TGeoObject *, void *value) override
    {
        TCasRef(value).Reset();
        Place(&x, &y);
        TCasRef point(geocas::PointAt(x, y));
        TGeoAppData &d = *view->appData;
        const int index = d.AddObject(point.Get(), false, GeoAppend);
        d.Recompute(index, true);
        return true;
    }

protected:
    // Where the point goes for a pick at (x, y).
    virtual void Place(double *, double *) {}
};

// A free point at a random pixel of the view.
class CrandomActionSequence : public CPointActionSequence {
public:
    using CPointActionSequence::CPointActionSequence;

protected:
    void Place(double *x, double *y) override
    {
        const std::uint32_t w = static_cast<std::uint32_t>(std::max(view->width, 1));
        const std::uint32_t h = static_cast<std::uint32_t>(std::max(view->height, 1));
        const int px = static_cast<int>(GeoRandomStep(view->randomState) % w);
        const int py = static_cast<int>(GeoRandomStep(view->randomState) % h);
        const TGeoAppData &d = *view->appData;
        *x = px * d.unitsPerPixel + d.xMin;
        *y = (view->height - py) * d.unitsPerPixel + d.yMin;
    }
};

// A point on an object, at the parameter nearest the cursor.
class CPointOnActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (args.size() != 1)
            return;
        const TGeoPick &p = picks[0];
        void *t = nullptr;
        if (p.object && p.defined)
            if (TCasRef near(geocas::ElementNear(p.object->NameUtf8(), p.object->value.Get(), p.x, p.y)); near.Get())
                t = geocas::Argument(near.Get(), 1);
        args.emplace_back(t ? t : geocas::Double(p.x));
    }
};

// A whole object picked at one stage stands for the picks of the stages
// after it: a segment for its two ends, a triangle for its vertices, a
// point on a curve for the curve and the point.
struct TWholePick {
    bool (*whole)(const TGeoObject *object);
    int at;            // the stage it may be picked at
    bool pointsOnly;   // the other picks are single points (else the row's kinds)
    // Rewrites the arguments built from the picks; null: none.
    void (*adjust)(const std::vector<TGeoPick> &picks, std::vector<TCasRef> &args);
};

class CWholeOrPartsTool : public CCatalogueTool {
public:
    CWholeOrPartsTool(CGeoPlot2 *host, const TGeoToolDesc &d, const TWholePick &w) : CCatalogueTool(host, d), pick(w)
    {
    }

    bool CanPick(const TGeoObject &o) override
    {
        const bool parts = pick.pointsOnly ? IsSinglePoint(o) : CCatalogueTool::CanPick(o);
        return parts || (stage == pick.at && pick.whole(&o));
    }

    int GetStageCount() override
    {
        const int after = pick.at + 1;
        return stage == after && pick.whole(picks[static_cast<std::size_t>(pick.at)].object) ? after : capacity;
    }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (pick.adjust)
            pick.adjust(picks, args);
    }

private:
    const TWholePick &pick;
};

bool IsPointOn(const TGeoObject *o) { return GeoDefinedBy(o, "element"); }

// Centre and a point on the circle, or a segment as its diameter.
void CircleArguments(const std::vector<TGeoPick> &picks, std::vector<TCasRef> &args)
{
    if (args.size() == 1 && GeoIsSegment(picks[0].object)) {
        TCasRef a, b;
        if (SegmentEnds(picks[0].object, &a, &b)) {
            args.clear();
            args.push_back(std::move(a));
            args.push_back(std::move(b));
        }
    } else if (args.size() == 2) {
        args[1].Reset(geocas::Difference(args[1].Get(), args[0].Get()));
    }
}

// A point on the first pick's curve is the tangent's whole argument.
void TangentArguments(const std::vector<TGeoPick> &picks, std::vector<TCasRef> &args)
{
    const TGeoObject *second = picks[1].object;
    if (args.size() != 2 || !second || !IsPointOn(second))
        return;
    std::string on;
    if (geocas::ArgumentName(second->definition.Get(), 0, &on) && picks[0].object &&
        on == picks[0].object->NameUtf8()) {
        TCasRef point(std::move(args[1]));
        args.clear();
        args.push_back(std::move(point));
    }
}

// A segment second stands for its two ends.
void MedianArguments(const std::vector<TGeoPick> &picks, std::vector<TCasRef> &args)
{
    if (args.size() != 2 || !GeoIsSegment(picks[1].object))
        return;
    TCasRef a, b;
    if (SegmentEnds(picks[1].object, &a, &b)) {
        args[1] = std::move(a);
        args.push_back(std::move(b));
    }
}

// Two points, or one segment (midpoint); the same for a circle's centre
// and point; a curve and a point, or a point on a curve (tangent); three
// points, or a point and a segment (median line and altitude); three
// points, or a triangle (circumcircle and incircle; the equilateral and
// isosceles tests).
constexpr TWholePick kMidpointPick = {GeoIsSegment, 0, true, nullptr};
constexpr TWholePick kCirclePick = {GeoIsSegment, 0, true, CircleArguments};
constexpr TWholePick kTangentPick = {IsPointOn, 0, false, TangentArguments};
constexpr TWholePick kMedianPick = {GeoIsSegment, 1, true, MedianArguments};
constexpr TWholePick kCircumcirclePick = {GeoIsTriangleObject, 0, true, nullptr};
constexpr TWholePick kEquilateralPick = {GeoIsTriangleObject, 0, false, nullptr};

// The tools of those rows, named as the tool catalogue names them.
template <const TWholePick &Pick>
class CWholePickTool : public CWholeOrPartsTool {
public:
    CWholePickTool(CGeoPlot2 *host, const TGeoToolDesc &d) : CWholeOrPartsTool(host, d, Pick) {}
};
using CmidpointActionSequence = CWholePickTool<kMidpointPick>;
using CCircleActionSequence = CWholePickTool<kCirclePick>;
using CtangentActionSequence = CWholePickTool<kTangentPick>;
using Cmedian_lineActionSequence = CWholePickTool<kMedianPick>;
using CCircumCircleActionSequence = CWholePickTool<kCircumcirclePick>;
using Cis_equilateralActionSequence = CWholePickTool<kEquilateralPick>;

// ---- lines ----------------------------------------------------------------------------

// A point and a line in either order (parallel and perpendicular).
class CParallelActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    std::uint32_t GetStageKind() override
    {
        if (stage == 1)
            return LineFirst() ? GeoPickPoint : GeoPickLine;
        return CCatalogueTool::GetStageKind();
    }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (args.size() == 2 && LineFirst())
            std::swap(args[0], args[1]);
    }

private:
    bool LineFirst() const
    {
        const TGeoPick &first = picks[0];
        return first.defined && first.object && !first.object->IsSinglePoint();
    }
};

// ---- polygons -------------------------------------------------------------------------

// A polygon's preview: the arguments of the preview, completed so that
// the command draws (a repeated vertex, a value not yet typed).
class CPreviewActionSequence : public CCatalogueTool {
public:
    using TComplete = void (*)(std::vector<TCasRef> &args, std::size_t vertices);

    CPreviewActionSequence(CGeoPlot2 *host, const TGeoToolDesc &d, TComplete c) : CCatalogueTool(host, d), complete(c)
    {
    }

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        if (!PreviewArguments(preview.Get(), command, &args))
            return;
        complete(args, static_cast<std::size_t>(capacity));
        DrawCommand(args);
    }

private:
    TComplete complete;
};

// The last vertex repeated until the polygon has all of them (triangle,
// quadrilateral, parallelogram).
void RepeatLastVertex(std::vector<TCasRef> &args, std::size_t vertices)
{
    while (args.size() < vertices)
        args.emplace_back(args.back().Copy());
}

// Two points and a typed value, previewed with 1 for the value (isosceles
// and right triangles, rhombus).
void ValueOne(std::vector<TCasRef> &args, std::size_t)
{
    if (args.size() == 2)
        args.emplace_back(geocas::Integer(1));
    else if (args.size() == 3 && !geocas::CommandOf(args[2].Get()).empty())
        args[2].Reset(geocas::Integer(1));
}

// Two points and a third or a ratio, previewed with the ratio 0.5.
void RatioHalf(std::vector<TCasRef> &args, std::size_t)
{
    if (args.size() == 2)
        args.emplace_back(geocas::Double(0.5));
}

// Two points and the number of sides, previewed with 5 sides until a whole
// number is typed.
void FiveSides(std::vector<TCasRef> &args, std::size_t)
{
    if (args.size() == 3 && !geocas::IsInteger(args[2].Get()))
        args.pop_back();
    if (args.size() == 2)
        args.emplace_back(geocas::Integer(5));
}

// The polygon tools, named as the tool catalogue names them.
template <CPreviewActionSequence::TComplete Complete>
class CPreviewTool : public CPreviewActionSequence {
public:
    CPreviewTool(CGeoPlot2 *host, const TGeoToolDesc &d) : CPreviewActionSequence(host, d, Complete) {}
};
using CtriangleActionSequence = CPreviewTool<RepeatLastVertex>;
using CquadrilateralActionSequence = CPreviewTool<RepeatLastVertex>;
using Cisosceles_triangleActionSequence = CPreviewTool<ValueOne>;
using CrectangleActionSequence = CPreviewTool<RatioHalf>;
using CisopolygonActionSequence = CPreviewTool<FiveSides>;

// Whether a pick repeats the last one exactly: the end of a list of points.
bool RepeatsLastPick(const CMultiStageActionSequence &tool, double x, double y, const TGeoObject *object)
{
    if (tool.stage == 0)
        return false;
    const TGeoPick &last = tool.picks[static_cast<std::size_t>(tool.stage - 1)];
    return last.x == x && last.y == y && last.object == object;
}

// Points until a pick repeats the last one.
class CpolygonActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    std::uint32_t GetStageKind() override { return GeoPickPoint; }
    bool FinishesEarly(double x, double y, TGeoObject *object) override { return RepeatsLastPick(*this, x, y, object); }
};

// ---- circles --------------------------------------------------------------------------

// A point, then a point on an object that it depends on.
class ClocusActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    bool CanPick(const TGeoObject &o) override
    {
        if (stage == 1)
            return IsSinglePoint(o) && GeoDefinedBy(&o, "element");
        return CCatalogueTool::CanPick(o);
    }
};

// ---- transformations ------------------------------------------------------------------

// An object and a vector: a segment or vector object, or two points.
class CtranslationActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    int GetStageCount() override
    {
        const TGeoObject *second = picks[1].object;
        const bool vector = picks[1].defined && second &&
                            (GeoDefinedBy(second, "segment") || GeoDefinedBy(second, "vector"));
        return stage == 2 && vector ? 2 : 3;
    }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (args.size() == 3) {
            TCasRef vector(geocas::Difference(args[2].Get(), args[1].Get()));
            TCasRef object(std::move(args[0]));
            args.clear();
            args.push_back(std::move(vector));
            args.push_back(std::move(object));
        } else if (args.size() == 2) {
            std::swap(args[0], args[1]);
        }
    }
};

// ---- tests and measurements -----------------------------------------------------------

// A test or measure whose whole behaviour is its row (the row says that
// it measures); the collinearity test is the polygon of points measured.
using CMesureActionSequence = CCatalogueTool;
using Cis_collinearActionSequence = CpolygonActionSequence;

// A circle takes one stage less than a line.
class Cis_conjugateActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    int GetStageCount() override { return stage >= 1 && GeoIsOneCircle(picks[0].object) ? 3 : 4; }
};

// A circle or a curve, or the polygon of points until a repeated pick
// (area and perimeter).
class CareaActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    std::uint32_t GetStageKind() override
    {
        return stage == 0 ? (GeoPickPoint | GeoPickCircle | GeoPickCurve) : GeoPickPoint;
    }

    int GetStageCount() override
    {
        const TGeoObject *first = picks[0].object;
        return stage == 1 && (GeoIsOneCircle(first) || (first && first->IsCurve())) ? 1 : 15;
    }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (args.size() == 1 && stage == 1 && GetStageCount() == 1)
            return;
        std::vector<const void *> raw;
        for (const TCasRef &a : args)
            raw.push_back(a.Get());
        TCasRef polygon(geocas::Command("polygon", raw));
        args.clear();
        args.push_back(std::move(polygon));
    }

    bool FinishesEarly(double x, double y, TGeoObject *object) override
    {
        return GetStageCount() == 15 && RepeatsLastPick(*this, x, y, object);
    }

    // The measure of a polygon of points ends the tool.
    bool EndsAfterResult() override { return !(stage == 1 && GetStageCount() == 1) || !repeat; }
};

} // namespace

namespace geometry {

CMultiStageActionSequence *MakeRowTool(CGeoPlot2 *view, const TGeoToolDesc &d)
{
    switch (d.variant) {
    case GeoToolPoint:
        return new CPointActionSequence(view, d);
    case GeoToolRandomPoint:
        return new CrandomActionSequence(view, d);
    case GeoToolElement:
        return new CPointOnActionSequence(view, d);
    case GeoToolMidpoint:
        return new CmidpointActionSequence(view, d);
    case GeoToolCircle:
        return new CCircleActionSequence(view, d);
    case GeoToolParallel:
        return new CParallelActionSequence(view, d);
    case GeoToolTangent:
        return new CtangentActionSequence(view, d);
    case GeoToolMedian:
        return new Cmedian_lineActionSequence(view, d);
    case GeoToolTriangle:
        return new CtriangleActionSequence(view, d);
    case GeoToolQuadrilateral:
        return new CquadrilateralActionSequence(view, d);
    case GeoToolIsosceles:
        return new Cisosceles_triangleActionSequence(view, d);
    case GeoToolRectangle:
        return new CrectangleActionSequence(view, d);
    case GeoToolIsopolygon:
        return new CisopolygonActionSequence(view, d);
    case GeoToolPolygon:
        if (d.measure)
            return new Cis_collinearActionSequence(view, d);
        return new CpolygonActionSequence(view, d);
    case GeoToolCircumcircle:
        return new CCircumCircleActionSequence(view, d);
    case GeoToolLocus:
        return new ClocusActionSequence(view, d);
    case GeoToolTranslation:
        return new CtranslationActionSequence(view, d);
    case GeoToolConjugate:
        return new Cis_conjugateActionSequence(view, d);
    case GeoToolEquilateral:
        return new Cis_equilateralActionSequence(view, d);
    case GeoToolArea:
        return new CareaActionSequence(view, d);
    default:
        if (d.measure)
            return new CMesureActionSequence(view, d);
        return new CCatalogueTool(view, d);
    }
}

} // namespace geometry
