// The multi-stage tools of the tool table: a plain row follows its
// descriptor alone; the rows that pick, count, build or preview in their own
// way have a tool class each, shared by the rows that work alike.
#include "Tamsk/apps/geometry/geo_catalogue.h"

#include "Tamsk/builtins/cas/geo_cas_shapes.h"
#include "Tamsk/builtins/cas/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geo_cas_values.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace geometry;

namespace {

constexpr std::uint32_t P = GeoPickPoint, C = GeoPickCircle, K = GeoPickCurve;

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

// Tests and measurements: the result is a measure shown in the view.
class CMesureActionSequence : public CCatalogueTool {
public:
    CMesureActionSequence(CGeoPlot2 *host, const TGeoToolDesc &d) : CCatalogueTool(host, d) { measure = true; }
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

// Two points, or one segment.
class CmidpointActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    bool CanPick(const TGeoObject &o) override { return IsSinglePoint(o) || (stage == 0 && GeoIsSegment(&o)); }
    int GetStageCount() override { return stage == 1 && GeoIsSegment(picks[0].object) ? 1 : 2; }
};

// Centre and a point on the circle, or a segment as its diameter.
class CCircleActionSequence : public CmidpointActionSequence {
public:
    using CmidpointActionSequence::CmidpointActionSequence;

    void AdjustArguments(std::vector<TCasRef> &args) override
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
};

// ---- lines ----------------------------------------------------------------------------

// A point and a line in either order (parallel and perpendicular).
class CParallelActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    std::uint32_t GetStageKind() override
    {
        if (stage == 1)
            return LineFirst() ? P : GeoPickLine;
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

// A curve and a point, or a point that lies on a curve.
class CtangentActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    bool CanPick(const TGeoObject &o) override
    {
        return (stage == 0 && GeoDefinedBy(&o, "element")) || CCatalogueTool::CanPick(o);
    }

    int GetStageCount() override { return stage == 1 && GeoDefinedBy(picks[0].object, "element") ? 1 : 2; }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        const TGeoObject *second = picks[1].object;
        if (args.size() != 2 || !second || !GeoDefinedBy(second, "element"))
            return;
        // A point on the first pick's curve is the tangent's whole argument.
        std::string on;
        if (geocas::ArgumentName(second->definition.Get(), 0, &on) && picks[0].object &&
            on == picks[0].object->NameUtf8()) {
            TCasRef point(std::move(args[1]));
            args.clear();
            args.push_back(std::move(point));
        }
    }
};

// Three points, or a point and a segment (median line and altitude).
class Cmedian_lineActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    bool CanPick(const TGeoObject &o) override { return IsSinglePoint(o) || (stage == 1 && GeoIsSegment(&o)); }
    int GetStageCount() override { return stage == 2 && GeoIsSegment(picks[1].object) ? 2 : 3; }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        if (args.size() != 2 || !GeoIsSegment(picks[1].object))
            return;
        TCasRef a, b;
        if (SegmentEnds(picks[1].object, &a, &b)) {
            args[1] = std::move(a);
            args.push_back(std::move(b));
        }
    }
};

// ---- polygons -------------------------------------------------------------------------

// The preview repeats the last vertex until the polygon has all of them
// (triangle and parallelogram).
class CtriangleActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        if (!PreviewArguments(preview.Get(), command, &args))
            return;
        while (args.size() < PreviewVertices())
            args.emplace_back(args.back().Copy());
        DrawCommand(args);
    }

protected:
    virtual std::size_t PreviewVertices() const { return 3; }
};

class CquadrilateralActionSequence : public CtriangleActionSequence {
public:
    using CtriangleActionSequence::CtriangleActionSequence;

protected:
    std::size_t PreviewVertices() const override { return 4; }
};

// Two points and a typed value, previewed with 1 for the value (isosceles
// and right triangles, rhombus).
class Cisosceles_triangleActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        if (!PreviewArguments(preview.Get(), command, &args))
            return;
        if (args.size() == 2)
            args.emplace_back(geocas::Integer(1));
        else if (args.size() == 3 && !geocas::CommandOf(args[2].Get()).empty())
            args[2].Reset(geocas::Integer(1));
        DrawCommand(args);
    }
};

// Two points and a third or a ratio, previewed with the ratio 0.5.
class CrectangleActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        if (!PreviewArguments(preview.Get(), command, &args))
            return;
        if (args.size() == 2)
            args.emplace_back(geocas::Double(0.5));
        DrawCommand(args);
    }
};

// Two points and the number of sides, previewed with 5 sides until a whole
// number is typed.
class CisopolygonActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        if (!PreviewArguments(preview.Get(), command, &args))
            return;
        if (args.size() == 3 && !geocas::IsInteger(args[2].Get()))
            args.pop_back();
        if (args.size() == 2)
            args.emplace_back(geocas::Integer(5));
        DrawCommand(args);
    }
};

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

    std::uint32_t GetStageKind() override { return P; }
    bool FinishesEarly(double x, double y, TGeoObject *object) override { return RepeatsLastPick(*this, x, y, object); }
};

// The polygon's points tested for lying on one line.
class Cis_collinearActionSequence : public CpolygonActionSequence {
public:
    Cis_collinearActionSequence(CGeoPlot2 *host, const TGeoToolDesc &d) : CpolygonActionSequence(host, d)
    {
        measure = true;
    }
};

// ---- circles --------------------------------------------------------------------------

// Three points, or a triangle (circumcircle and incircle).
class CCircumCircleActionSequence : public CCatalogueTool {
public:
    using CCatalogueTool::CCatalogueTool;

    bool CanPick(const TGeoObject &o) override { return IsSinglePoint(o) || (stage == 0 && GeoIsTriangleObject(&o)); }
    int GetStageCount() override { return stage == 1 && GeoIsTriangleObject(picks[0].object) ? 1 : 3; }
};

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

// A circle takes one stage less than a line.
class Cis_conjugateActionSequence : public CMesureActionSequence {
public:
    using CMesureActionSequence::CMesureActionSequence;

    int GetStageCount() override { return stage >= 1 && GeoIsOneCircle(picks[0].object) ? 3 : 4; }
};

// Three points, or a triangle (equilateral and isosceles tests).
class Cis_equilateralActionSequence : public CMesureActionSequence {
public:
    using CMesureActionSequence::CMesureActionSequence;

    bool CanPick(const TGeoObject &o) override
    {
        return (stage == 0 && GeoIsTriangleObject(&o)) || CMesureActionSequence::CanPick(o);
    }
    int GetStageCount() override { return stage == 1 && GeoIsTriangleObject(picks[0].object) ? 1 : 3; }
};

// A circle or a curve, or the polygon of points until a repeated pick
// (area and perimeter).
class CareaActionSequence : public CMesureActionSequence {
public:
    using CMesureActionSequence::CMesureActionSequence;

    std::uint32_t GetStageKind() override { return stage == 0 ? (P | C | K) : P; }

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
