// The tool table: the descriptor of every construction command, its
// shortcuts, and the factory that makes each row's tool.
#include "Tamsk/apps/geometry/geo_catalogue.h"

#include "Tamsk/apps/geometry/geo_entry_tools.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace geometry;

namespace {

// Kind masks for the rows below, short so that a row fits on a line. They combine with |, as in P
// | L for a stage that takes a point or a line. Each has to fit in eight bits, because S gives
// every stage one byte and a higher bit would spill into the next stage.
constexpr std::uint32_t P = GeoPickPoint, L = GeoPickLine, C = GeoPickCircle, K = GeoPickCurve, V = GeoPickValue,
                        ANY = GeoPickAny;
// Packs the masks of up to four stages into one word, stage 0 in the lowest byte: S(P | L, L) puts
// P | L in bits 0-7 and L in bits 8-15. An omitted stage gets an empty mask. The 15-stage rows
// have no bytes for stages 4 and up; their tool classes override GetStageKind and ask for points
// there.
constexpr std::uint32_t S(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0)
{
    return a | b << 8 | c << 16 | d << 24;
}
// Same value that the descriptor's keyCode uses for a row without a shortcut.
constexpr std::uint8_t NoKey = 255;

// The empty u"" joined to the literal makes the wide name, and the bare literal the narrow
// command, so the argument must be a string literal. The initialisers are positional and follow
// the field order of TGeoToolDesc. Empty prompts leave each stage its default.
#define ROW(name, n, kinds, variant) {u"" name, name, n, kinds, {}, variant, false, NoKey, 0, 0, nullptr}
// A prompt of 0 keeps the stage's default. The fourth one also serves all later stages: with 0, 0,
// 2744, 2744, "polygon" shows its own prompt from the third pick to the last.
#define ROWP(name, n, kinds, p0, p1, p2, p3, variant) \
    {u"" name, name, n, kinds, {p0, p1, p2, p3}, variant, false, NoKey, 0, 0, nullptr}
// Differs from ROWP only in the measure flag, which CCatalogueTool copies into the tool.
#define MEASURE(name, n, kinds, p0, p1, p2, p3, variant) \
    {u"" name, name, n, kinds, {p0, p1, p2, p3}, variant, true, NoKey, 0, 0, nullptr}
// The single prompt sits in slot 0, where MakeCatalogueTool reads it. The prefix is the name with
// an opening parenthesis, so "conic" starts its entry line with "conic(".
#define PLOT(name, prompt) \
    {u"" name, name, 0, V, {prompt, 0, 0, 0}, GeoToolFunctionPlot, false, NoKey, 0, 0, u"" name "("}
// The command stays null because these rows never reach MakeRowTool; their factory is found by
// name in ViewCommand.
#define VIEW(name) {u"" name, nullptr, 0, 0, {}, GeoToolViewCommand, false, NoKey, 0, 0, nullptr}

// A row's position is its identity: kShortcuts and the generated factories refer to it by index.
// Inserting or moving a row means renumbering the shortcuts after it and, if the count changes,
// GeoToolRowCount. The array is not const because GeoToolCatalogue writes the shortcuts into it.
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
    // Index into g_desc, counted from 0.
    int row;
    std::uint8_t key;
    // Both 0 for a shortcut that has a key but no letter.
    char16_t upper, lower;
};
// Row 0 is "point", 26 "circle", 53 and 54 "zoomin" and "zoomout". The entries for rows 83 and 84
// are required, since their keys are all that tells the two "____" rows apart in ViewCommand.
constexpr TShortcut kShortcuts[] = {
    {0, 31, u'P', u'p'},  {5, 23, u'I', u'i'},  {7, 34, u'S', u's'}, {9, 26, u'L', u'l'}, {16, 35, u'T', u't'},
    {26, 16, u'C', u'c'}, {53, 50, 0, 0},       {54, 45, 0, 0},      {83, 14, u'A', u'a'}, {84, 18, u'E', u'e'},
};

// The factory of the view command of that name and key (the two "____"
// rows share their name and differ by key).
CGeoPlot2::CActionSequence *(*ViewCommand(const char16_t *name, std::uint8_t key))(CGeoPlot2 *)
{
    // The list ends at a row with an empty name. Names are compared by content; the key counts
    // only for names that start with an underscore.
    for (const TGeoToolRecord *r = GeoViewCommandRows(); r->name[0]; ++r)
        if (std::u16string(r->name) == name && (name[0] != u'_' || r->keyCode == key))
            return r->factory;
    return nullptr;
}

// A factory is a plain function pointer that receives only the view, so the row number has to be
// part of the function itself: one instance per row.
template <std::size_t Row> CGeoPlot2::CActionSequence *MakeRow(CGeoPlot2 *view)
{
    return MakeCatalogueTool(view, static_cast<int>(Row));
}

// The fold assigns MakeRow<0> to row 0, MakeRow<1> to row 1 and so on. The end row lies outside
// the sequence and keeps its null factory.
template <std::size_t... Rows>
void FillFactories(TGeoToolRecord *table, std::index_sequence<Rows...>)
{
    ((table[Rows].factory = MakeRow<Rows>), ...);
}

} // namespace

namespace geometry {

const TGeoToolDesc *GeoToolDescriptors()
{
    // Called for its side effect: until the catalogue is built, the descriptors carry no
    // shortcuts.
    GeoToolCatalogue();
    return g_desc;
}

const TGeoToolRecord *GeoToolCatalogue()
{
    // One row more than the tools, zeroed, so the last row's empty name marks the end.
    static TGeoToolRecord table[GeoToolRowCount + 1] = {};
    static bool built = false;
    if (!built) {
        built = true;
        for (int i = 0; i < GeoToolRowCount; ++i) {
            TGeoToolRecord &r = table[i];
            const std::u16string name(g_desc[i].name);
            // No terminator is copied; it comes from the zeroed table. The longest name,
            // "isosceles_triangle", has 18 characters, so none is cut at 19.
            std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 19), r.name);
            // Must be set for every row, as the zeroed 0 would not mean "no key".
            r.keyCode = NoKey;
        }
        // Runs after the loop above, which would otherwise reset the keys to NoKey. Table and
        // descriptors both get the values and so agree.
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
    // A missing view or a row out of range, the end row included, yields null.
    if (!view || row < 0 || row >= GeoToolRowCount)
        return nullptr;
    const TGeoToolDesc &d = g_desc[row];
    switch (d.variant) {
    case GeoToolViewCommand: {
        // Takes the key from the built table, which also makes sure that the shortcuts are in
        // place.
        const auto factory = ViewCommand(d.name, GeoToolCatalogue()[row].keyCode);
        return factory ? factory(view) : nullptr;
    }
    case GeoToolFunctionPlot:
        return new CFunctionPlotActionSequence(view, d.prefix, d.prompts[0]);
    case GeoToolSliderObject:
        return GeoAddSlider(view);
    case GeoToolZoomBox:
        return new CZoomBoxActionSequence(view);
    default:
        // The tool keeps a reference to the descriptor, not a copy, so d must outlive it; g_desc
        // is static and does.
        return MakeRowTool(view, d);
    }
}

void InstallGeoTools()
{
    // The table is a function static, so the pointer handed over stays valid and repeated calls
    // pass the same one.
    SetGeoToolTable(GeoToolCatalogue());
    SetGeoTextToolFactory(GeoMakeTextTool);
}

} // namespace geometry
