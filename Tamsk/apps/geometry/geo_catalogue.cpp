// The tool table: the descriptor of every construction command and the
// tool that follows its descriptor's particulars.
#include "Tamsk/apps/geometry/geo_catalogue.h"

#include "Tamsk/apps/geometry/geo_entry_tools.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/builtins/cas/geo_cas_shapes.h"
#include "Tamsk/builtins/cas/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geo_cas_values.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace geometry;

namespace {

constexpr std::uint32_t P = GeoPickPoint, L = GeoPickLine, C = GeoPickCircle, K = GeoPickCurve, V = GeoPickValue,
                        ANY = GeoPickAny;
constexpr std::uint32_t S(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0)
{
    return a | b << 8 | c << 16 | d << 24;
}
constexpr std::uint8_t NoKey = 255;

#define ROW(name, n, kinds, variant) {u"" name, name, n, kinds, {}, variant, false, NoKey, 0, 0, nullptr}
#define ROWP(name, n, kinds, p0, p1, p2, p3, variant) \
    {u"" name, name, n, kinds, {p0, p1, p2, p3}, variant, false, NoKey, 0, 0, nullptr}
#define MEASURE(name, n, kinds, p0, p1, p2, p3, variant) \
    {u"" name, name, n, kinds, {p0, p1, p2, p3}, variant, true, NoKey, 0, 0, nullptr}
#define PLOT(name, prompt) \
    {u"" name, name, 0, V, {prompt, 0, 0, 0}, GeoToolFunctionPlot, false, NoKey, 0, 0, u"" name "("}
#define VIEW(name) {u"" name, nullptr, 0, 0, {}, GeoToolViewCommand, false, NoKey, 0, 0, nullptr}

TGeoToolDesc g_desc[GeoToolRowCount] = {
    // Points.
    ROWP("point", 1, 0, 2741, 0, 0, 0, GeoToolPoint),
    ROW("element", 1, S(L | C | K), GeoToolElement),
    ROWP("midpoint", 2, S(P, P), 2743, 2742, 0, 0, GeoToolMidpoint),
    ROW("center", 1, S(C), GeoToolPlain),
    ROW("single_inter", 3, S(L | C | K, L | C | K, P), GeoToolPlain),
    ROW("inter", 2, S(L | C | K, L | C | K), GeoToolPlain),
    ROWP("random", 1, 0, 2755, 0, 0, 0, GeoToolRandomPoint),
    // Lines.
    ROW("segment", 2, S(P, P), GeoToolPlain),
    ROW("half_line", 2, S(P, P), GeoToolPlain),
    ROW("line", 2, S(P, P), GeoToolPlain),
    ROW("parallel", 2, S(P | L, L), GeoToolParallel),
    ROW("perpendicular", 2, S(P | L, L), GeoToolParallel),
    ROW("tangent", 2, S(C | K, P), GeoToolTangent),
    ROW("median_line", 3, S(P, P | L, P), GeoToolMedian),
    ROW("altitude", 3, S(P, P | L, P), GeoToolMedian),
    ROW("bisector", 3, S(P, P, P), GeoToolPlain),
    // Polygons.
    ROW("triangle", 3, S(P, P, P), GeoToolTriangle),
    ROWP("isosceles_triangle", 3, S(P, P, V), 0, 0, 2745, 0, GeoToolIsosceles),
    ROWP("right_triangle", 3, S(P, P, V), 0, 0, 2746, 0, GeoToolIsosceles),
    ROW("quadrilateral", 4, S(P, P, P, P), GeoToolQuadrilateral),
    ROW("square", 2, S(P, P), GeoToolPlain),
    ROW("parallelogram", 3, S(P, P, P), GeoToolTriangle),
    ROWP("rhombus", 3, S(P, P, V), 0, 0, 2745, 0, GeoToolIsosceles),
    ROW("rectangle", 3, S(P, P, P | V), GeoToolRectangle),
    ROWP("polygon", 15, S(P, P, P, P), 0, 0, 2744, 2744, GeoToolPolygon),
    ROWP("isopolygon", 3, S(P, P, V), 0, 0, 2747, 0, GeoToolIsopolygon),
    // Circles and conics.
    ROWP("circle", 2, S(P, P), 2743, 2742, 0, 0, GeoToolCircle),
    ROWP("circumcircle", 3, S(P, P, P), 2754, 0, 0, 0, GeoToolCircumcircle),
    ROW("excircle", 3, S(P, P, P), GeoToolPlain),
    ROWP("incircle", 3, S(P, P, P), 2754, 0, 0, 0, GeoToolCircumcircle),
    ROWP("ellipse", 3, S(P, P, P | V), 2748, 2748, 0, 0, GeoToolPlain),
    ROWP("hyperbola", 3, S(P, P, P | V), 2748, 2748, 0, 0, GeoToolPlain),
    ROW("parabola", 2, S(P, L | V), GeoToolPlain),
    PLOT("conic", 2749),
    ROWP("locus", 2, S(P, P), 0, 2753, 0, 0, GeoToolLocus),
    // Function plots.
    PLOT("plotfunc", 2750),
    PLOT("plotparam", 2751),
    PLOT("plotpolar", 2750),
    PLOT("plotseq", 2749),
    PLOT("plotimplicit", 2749),
    PLOT("plotinequation", 2749),
    PLOT("plotfield", 2749),
    PLOT("plotlist", 2749),
    PLOT("plotode", 2749),
    {u"Slider", nullptr, 0, 0, {}, GeoToolSliderObject, false, NoKey, 0, 0, nullptr},
    // Transformations.
    ROW("translation", 3, S(ANY, P | L | V, P), GeoToolTranslation),
    ROW("reflection", 2, S(P | L, ANY), GeoToolPlain),
    ROWP("rotation", 3, S(P, V, ANY), 0, 2745, 0, 0, GeoToolPlain),
    ROWP("homothety", 3, S(P, V, ANY), 0, 2746, 0, 0, GeoToolPlain),
    ROWP("similarity", 4, S(P, V, V, ANY), 0, 2746, 2745, 0, GeoToolPlain),
    ROW("projection", 2, S(L | C | K, P), GeoToolPlain),
    ROWP("inversion", 3, S(P, V, P), 0, 2746, 0, 0, GeoToolPlain),
    ROW("reciprocation", 2, S(C, P | L), GeoToolPlain),
    // View commands.
    VIEW("zoomin"),
    VIEW("zoomout"),
    VIEW("zoomauto"),
    VIEW("zoominteger"),
    VIEW("zoomdecimal"),
    VIEW("zoomundo"),
    {u"zoombox", nullptr, 0, 0, {}, GeoToolZoomBox, false, NoKey, 0, 0, nullptr},
    // Tests.
    MEASURE("is_collinear", 15, S(P, P, P, P), 0, 0, 2744, 2744, GeoToolPolygon),
    MEASURE("is_concyclic", 4, S(P, P, P, P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("is_conjugate", 4, S(L | C, P | L, P | L, P | L), 0, 0, 0, 0, GeoToolConjugate),
    MEASURE("is_element", 2, S(P, ANY), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("is_equilateral", 3, S(P | K, P, P), 0, 0, 0, 0, GeoToolEquilateral),
    MEASURE("is_isosceles", 3, S(P | K, P, P), 0, 0, 0, 0, GeoToolEquilateral),
    MEASURE("is_parallel", 2, S(L, L), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("is_parallelogram", 4, S(P, P, P, P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("is_perpendicular", 2, S(L, L), 0, 0, 0, 0, GeoToolPlain),
    // Measurements.
    MEASURE("angle", 3, S(P, P, P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("arcLen", 3, S(C | K, V, V), 0, 2781, 2783, 0, GeoToolPlain),
    MEASURE("area", 15, S(P | C | K, P, P, P), 0, 0, 2744, 2744, GeoToolArea),
    MEASURE("distance", 2, S(P, ANY), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("perimeter", 15, S(P | C | K, P, P, P), 0, 0, 2744, 2744, GeoToolArea),
    MEASURE("radius", 1, S(C), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("slope", 2, S(P | L, P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("abscissa", 1, S(P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("affix", 1, S(P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("coordinates", 1, S(P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("equation", 1, S(L | C | K), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("ordinate", 1, S(P), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("parameq", 1, S(L | C | K), 0, 0, 0, 0, GeoToolPlain),
    MEASURE("polar_coordinates", 1, S(P), 0, 0, 0, 0, GeoToolPlain),
    // Shortcuts only: the axes and the traces.
    {u"____", nullptr, 0, 0, {}, GeoToolViewCommand, false, NoKey, 0, 0, nullptr},
    {u"____", nullptr, 0, 0, {}, GeoToolViewCommand, false, NoKey, 0, 0, nullptr},
};

#undef ROW
#undef ROWP
#undef MEASURE
#undef PLOT
#undef VIEW

struct TShortcut {
    int row;
    std::uint8_t key;
    char16_t upper, lower;
};
constexpr TShortcut kShortcuts[] = {
    {0, 31, u'P', u'p'},  {5, 23, u'I', u'i'},  {7, 34, u'S', u's'}, {9, 26, u'L', u'l'}, {16, 35, u'T', u't'},
    {26, 16, u'C', u'c'}, {53, 50, 0, 0},       {54, 45, 0, 0},      {83, 14, u'A', u'a'}, {84, 18, u'E', u'e'},
};

// The factory of the view command of that name and key (the two "____"
// rows share their name and differ by key).
CGeoPlot2::CActionSequence *(*ViewCommand(const char16_t *name, std::uint8_t key))(CGeoPlot2 *)
{
    for (const TGeoToolRecord *r = GeoViewCommandRows(); r->name[0]; ++r)
        if (std::u16string(r->name) == name && (name[0] != u'_' || r->keyCode == key))
            return r->factory;
    return nullptr;
}

// ---- the tool of a row ----------------------------------------------------------------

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

class CCatalogueTool : public CGeoStageTool {
public:
    CCatalogueTool(CGeoPlot2 *host, const TGeoToolDesc &d)
        : CGeoStageTool(host, d.stages, d.stageKinds, d.command), desc(d)
    {
        measure = d.measure;
        if (d.variant == GeoToolPoint || d.variant == GeoToolRandomPoint)
            promptId = d.prompts[0];
    }

    const char16_t *ShowPrompt() override
    {
        if (desc.variant == GeoToolPoint || desc.variant == GeoToolRandomPoint)
            return UiString(promptId);
        return CGeoStageTool::ShowPrompt();
    }

    std::uint32_t GetStagePromptId() override
    {
        if (const std::uint16_t own = desc.prompts[std::min(stage, 3)])
            return own;
        return CGeoStageTool::GetStagePromptId();
    }

    std::uint32_t GetStageKind() override
    {
        switch (desc.variant) {
        case GeoToolPolygon:
            return P;
        case GeoToolArea:
            return stage == 0 ? (P | C | K) : P;
        case GeoToolParallel:
            if (stage == 1) {
                const TGeoPick &first = picks[0];
                return first.defined && first.object && !first.object->IsSinglePoint() ? P : L;
            }
            break;
        default:
            break;
        }
        return CGeoStageTool::GetStageKind();
    }

    bool CanPick(const TGeoObject &o) override
    {
        switch (desc.variant) {
        case GeoToolMidpoint:
        case GeoToolCircle:
            return IsSinglePoint(o) || (stage == 0 && GeoIsSegment(&o));
        case GeoToolMedian:
            return IsSinglePoint(o) || (stage == 1 && GeoIsSegment(&o));
        case GeoToolCircumcircle:
            return IsSinglePoint(o) || (stage == 0 && GeoIsTriangleObject(&o));
        case GeoToolEquilateral:
            if (stage == 0 && GeoIsTriangleObject(&o))
                return true;
            break;
        case GeoToolTangent:
            if (stage == 0 && GeoDefinedBy(&o, "element"))
                return true;
            break;
        case GeoToolLocus:
            if (stage == 1)
                return IsSinglePoint(o) && GeoDefinedBy(&o, "element");
            break;
        default:
            break;
        }
        return CGeoStageTool::CanPick(o);
    }

    int GetStageCount() override
    {
        const TGeoObject *first = picks[0].object;
        const TGeoObject *second = picks[1].object;
        switch (desc.variant) {
        case GeoToolMidpoint:
        case GeoToolCircle:
            return stage == 1 && GeoIsSegment(first) ? 1 : 2;
        case GeoToolTangent:
            return stage == 1 && GeoDefinedBy(first, "element") ? 1 : 2;
        case GeoToolMedian:
            return stage == 2 && GeoIsSegment(second) ? 2 : 3;
        case GeoToolCircumcircle:
        case GeoToolEquilateral:
            return stage == 1 && GeoIsTriangleObject(first) ? 1 : 3;
        case GeoToolTranslation:
            return stage == 2 && picks[1].defined && second &&
                           (GeoDefinedBy(second, "segment") || GeoDefinedBy(second, "vector"))
                       ? 2
                       : 3;
        case GeoToolConjugate:
            return stage >= 1 && GeoIsOneCircle(first) ? 3 : 4;
        case GeoToolArea:
            return stage == 1 && (GeoIsOneCircle(first) || (first && first->IsCurve())) ? 1 : 15;
        default:
            return capacity;
        }
    }

    void AdjustArguments(std::vector<TCasRef> &args) override
    {
        const std::size_t n = args.size();
        switch (desc.variant) {
        case GeoToolElement:
            if (n == 1) {
                const TGeoPick &p = picks[0];
                void *t = nullptr;
                if (p.object && p.defined)
                    if (TCasRef near(geocas::ElementNear(p.object->NameUtf8(), p.object->value.Get(), p.x, p.y));
                        near.Get())
                        t = geocas::Argument(near.Get(), 1);
                args.emplace_back(t ? t : geocas::Double(p.x));
            }
            break;
        case GeoToolCircle:
            if (n == 1 && GeoIsSegment(picks[0].object)) {
                const void *s = picks[0].object->definition.Get();
                TCasRef a(geocas::Argument(s, 0)), b(geocas::Argument(s, 1));
                if (a.Get() && b.Get()) {
                    args.clear();
                    args.push_back(std::move(a));
                    args.push_back(std::move(b));
                }
            } else if (n == 2) {
                args[1].Reset(geocas::Difference(args[1].Get(), args[0].Get()));
            }
            break;
        case GeoToolParallel:
            if (n == 2 && picks[0].defined && picks[0].object && !picks[0].object->IsSinglePoint())
                std::swap(args[0], args[1]);
            break;
        case GeoToolTangent:
            if (n == 2 && picks[1].object && GeoDefinedBy(picks[1].object, "element")) {
                std::string x, first;
                if (geocas::ArgumentName(picks[1].object->definition.Get(), 0, &x) && picks[0].object &&
                    x == picks[0].object->NameUtf8()) {
                    TCasRef point(std::move(args[1]));
                    args.clear();
                    args.push_back(std::move(point));
                }
            }
            break;
        case GeoToolMedian:
            if (n == 2 && GeoIsSegment(picks[1].object)) {
                const void *s = picks[1].object->definition.Get();
                TCasRef a(geocas::Argument(s, 0)), b(geocas::Argument(s, 1));
                if (a.Get() && b.Get()) {
                    args[1] = std::move(a);
                    args.push_back(std::move(b));
                }
            }
            break;
        case GeoToolTranslation:
            if (n == 3) {
                TCasRef vector(geocas::Difference(args[2].Get(), args[1].Get()));
                TCasRef object(std::move(args[0]));
                args.clear();
                args.push_back(std::move(vector));
                args.push_back(std::move(object));
            } else if (n == 2) {
                std::swap(args[0], args[1]);
            }
            break;
        case GeoToolArea:
            if (!(n == 1 && GetStageCount() == 1 && stage == 1)) {
                std::vector<const void *> raw;
                for (const TCasRef &a : args)
                    raw.push_back(a.Get());
                TCasRef polygon(geocas::Command("polygon", raw));
                args.clear();
                args.push_back(std::move(polygon));
            }
            break;
        default:
            break;
        }
    }

    bool FinishesEarly(double x, double y, TGeoObject *object) override
    {
        if (desc.variant != GeoToolPolygon && desc.variant != GeoToolArea)
            return false;
        if (stage == 0 || (desc.variant == GeoToolArea && GetStageCount() != 15))
            return false;
        const TGeoPick &last = picks[static_cast<std::size_t>(stage - 1)];
        return last.x == x && last.y == y && last.object == object;
    }

    bool EndsAfterResult() override
    {
        // Area and perimeter of points end the tool.
        if (desc.variant == GeoToolArea && !(stage == 1 && GetStageCount() == 1))
            return true;
        return !repeat;
    }

    void *MakePick(double x, double y, TGeoObject *object) override
    {
        if (desc.variant == GeoToolPoint || desc.variant == GeoToolRandomPoint)
            return geocas::PointAt(x, y);
        return CGeoStageTool::MakePick(x, y, object);
    }

    bool AddPick(double x, double y, TGeoObject *object, void *value) override
    {
        if (desc.variant != GeoToolPoint && desc.variant != GeoToolRandomPoint)
            return CGeoStageTool::AddPick(x, y, object, value);
        TCasRef(value).Reset();
        if (desc.variant == GeoToolRandomPoint) {
            const std::uint32_t w = static_cast<std::uint32_t>(std::max(view->width, 1));
            const std::uint32_t h = static_cast<std::uint32_t>(std::max(view->height, 1));
            const int px = static_cast<int>(GeoRandomStep(view->randomState) % w);
            const int py = static_cast<int>(GeoRandomStep(view->randomState) % h);
            const TGeoAppData &d = *view->appData;
            x = px * d.unitsPerPixel + d.xMin;
            y = (view->height - py) * d.unitsPerPixel + d.yMin;
        }
        TCasRef point(geocas::PointAt(x, y));
        TGeoAppData &d = *view->appData;
        const int index = d.AddObject(point.Get(), false, GeoAppend);
        d.Recompute(index, true);
        return true;
    }

    void DrawPreview() override
    {
        std::vector<TCasRef> args;
        switch (desc.variant) {
        case GeoToolTriangle:
        case GeoToolQuadrilateral: {
            if (!PreviewArguments(preview.Get(), command, &args))
                return;
            const std::size_t want = desc.variant == GeoToolTriangle ? 3 : 4;
            while (args.size() < want)
                args.emplace_back(args.back().Copy());
            break;
        }
        case GeoToolIsosceles:
            if (!PreviewArguments(preview.Get(), command, &args))
                return;
            if (args.size() == 2)
                args.emplace_back(geocas::Integer(1));
            else if (args.size() == 3 && !geocas::CommandOf(args[2].Get()).empty())
                args[2].Reset(geocas::Integer(1));
            break;
        case GeoToolRectangle:
            if (!PreviewArguments(preview.Get(), command, &args))
                return;
            if (args.size() == 2)
                args.emplace_back(geocas::Double(0.5));
            break;
        case GeoToolIsopolygon:
            if (!PreviewArguments(preview.Get(), command, &args))
                return;
            if (args.size() == 3 && !geocas::IsInteger(args[2].Get()))
                args.pop_back();
            if (args.size() == 2)
                args.emplace_back(geocas::Integer(5));
            break;
        default:
            CGeoStageTool::DrawPreview();
            return;
        }
        std::vector<const void *> raw;
        for (const TCasRef &a : args)
            raw.push_back(a.Get());
        TCasRef shown(geocas::Command(command, raw));
        DrawValue(shown.Get());
    }

    const TGeoToolDesc &desc;
};

template <std::size_t Row> CGeoPlot2::CActionSequence *MakeRow(CGeoPlot2 *view)
{
    return MakeCatalogueTool(view, static_cast<int>(Row));
}

template <std::size_t... Rows>
void FillFactories(TGeoToolRecord *table, std::index_sequence<Rows...>)
{
    ((table[Rows].factory = MakeRow<Rows>), ...);
}

} // namespace

namespace geometry {

const TGeoToolDesc *GeoToolDescriptors()
{
    GeoToolCatalogue();
    return g_desc;
}

const TGeoToolRecord *GeoToolCatalogue()
{
    static TGeoToolRecord table[GeoToolRowCount + 1] = {};
    static bool built = false;
    if (!built) {
        built = true;
        for (int i = 0; i < GeoToolRowCount; ++i) {
            TGeoToolRecord &r = table[i];
            const std::u16string name(g_desc[i].name);
            std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 19), r.name);
            r.keyCode = NoKey;
        }
        for (const TShortcut &s : kShortcuts) {
            table[s.row].keyCode = s.key;
            table[s.row].upperLetter = s.upper;
            table[s.row].lowerLetter = s.lower;
            g_desc[s.row].keyCode = s.key;
            g_desc[s.row].upper = s.upper;
            g_desc[s.row].lower = s.lower;
        }
        FillFactories(table, std::make_index_sequence<GeoToolRowCount>());
        table[GeoToolRowCount].keyCode = NoKey;
    }
    return table;
}

CGeoPlot2::CActionSequence *MakeCatalogueTool(CGeoPlot2 *view, int row)
{
    if (!view || row < 0 || row >= GeoToolRowCount)
        return nullptr;
    const TGeoToolDesc &d = g_desc[row];
    switch (d.variant) {
    case GeoToolViewCommand: {
        const auto factory = ViewCommand(d.name, GeoToolCatalogue()[row].keyCode);
        return factory ? factory(view) : nullptr;
    }
    case GeoToolFunctionPlot:
        return new CGeoFunctionPlotTool(view, d.prefix, d.prompts[0]);
    case GeoToolSliderObject:
        return GeoAddSlider(view);
    case GeoToolZoomBox:
        return new CGeoZoomBoxTool(view);
    default:
        return new CCatalogueTool(view, d);
    }
}

void InstallGeoTools()
{
    SetGeoToolTable(GeoToolCatalogue());
    SetGeoTextToolFactory(GeoMakeTextTool);
}

} // namespace geometry
