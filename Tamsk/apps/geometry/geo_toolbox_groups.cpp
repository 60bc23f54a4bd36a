/*
 * Holds the fixed tables behind the geometry command catalogue and opens it over a chosen range of
 * groups. Groups and command lists are matched by position when the flat command list is built,
 * and from then on only the group's key ties a command to its group. The catalogue receives a
 * slice of the groups but the whole command list. The tables live as long as the program, so the
 * returned spans stay valid.
 */
#include "Tamsk/apps/geometry/geo_toolbox_groups.h"

#include <algorithm>
#include <span>
#include <vector>

namespace geometry {

namespace {

using toolbox::TToolboxCommand;
using toolbox::TToolboxGroup;

// No two groups share a value, so a key identifies one group in the flat command list.
enum : std::uint8_t {
    KeyPoint = 46,
    KeyLine = 47,
    KeyPolygon = 48,
    KeyCurve = 49,
    KeyTransform = 51,
    KeyTests = 52,
    KeyMeasure = 53,
    KeyCartesian = 54,
    KeyPlot = 56,
    KeyZoom = 57,
};

// The position here is the index that GeoOpenCommandCatalog takes as first, and it must agree with
// kGroupCommands. Polygon comes before Curve in both tables; swapping them in just one would give
// each the other's commands.
constexpr TToolboxGroup kGroups[GeoToolboxGroupCount] = {
    {244, KeyZoom},       {260, KeyPoint},    {261, KeyLine},      {263, KeyPolygon}, {262, KeyCurve},
    {2756, KeyPlot},      {264, KeyTransform}, {2765, KeyCartesian}, {2766, KeyMeasure}, {2767, KeyTests},
};

// The commands listed under each group, in menu order.
constexpr const char16_t *kZoomCommands[] = {u"zoomin", u"zoomout", u"zoomauto", u"zoominteger", u"zoomdecimal",
                                             u"zoomundo", u"zoombox"};
// The Plot view looks up a chosen command with an exact, case-sensitive comparison, so a name here
// must be spelled as in the tool table to start its tool.
constexpr const char16_t *kPointCommands[] = {u"single_inter", u"center", u"element", u"inter", u"midpoint",
                                              u"point"};
constexpr const char16_t *kLineCommands[] = {u"altitude", u"bisector", u"half_line", u"line", u"median_line",
                                             u"parallel", u"perpendicular", u"segment", u"tangent"};
constexpr const char16_t *kPolygonCommands[] = {u"isosceles_triangle", u"isopolygon", u"parallelogram", u"polygon",
                                                u"quadrilateral", u"rectangle", u"rhombus", u"right_triangle",
                                                u"square", u"triangle"};
constexpr const char16_t *kCurveCommands[] = {u"circle", u"circumcircle", u"conic", u"ellipse", u"excircle",
                                              u"hyperbola", u"incircle", u"locus", u"parabola"};
constexpr const char16_t *kPlotCommands[] = {u"plotfield", u"plotimplicit", u"plotlist", u"plotode", u"plotparam",
                                             u"plotpolar", u"plotseq"};
constexpr const char16_t *kTransformCommands[] = {u"homothety", u"inversion", u"projection", u"reciprocation",
                                                  u"reflection", u"rotation", u"similarity", u"translation"};
constexpr const char16_t *kCartesianCommands[] = {u"abscissa", u"coordinates", u"equation", u"ordinate", u"parameq",
                                                  u"polar_coordinates"};
constexpr const char16_t *kMeasureCommands[] = {u"angle", u"arcLen", u"area", u"distance", u"perimeter", u"radius",
                                                u"slope"};
constexpr const char16_t *kTestCommands[] = {u"is_collinear", u"is_concyclic", u"is_conjugate", u"is_element",
                                             u"is_equilateral", u"is_isosceles", u"is_parallel", u"is_parallelogram",
                                             u"is_perpendicular"};

// The commands of kGroups[i].
constexpr std::span<const char16_t *const> kGroupCommands[GeoToolboxGroupCount] = {
    kZoomCommands,  kPointCommands,     kLineCommands,      kPolygonCommands, kCurveCommands,
    kPlotCommands,  kTransformCommands, kCartesianCommands, kMeasureCommands, kTestCommands,
};

// Every group's commands with the group's key, group after group.
const std::vector<TToolboxCommand> &Commands()
{
    // Built once, on the first call, and never changed, so spans over it stay valid. The seven
    // Zoom commands come first, which puts single_inter at index 7 with KeyPoint.
    static const std::vector<TToolboxCommand> commands = [] {
        std::vector<TToolboxCommand> all;
        for (int g = 0; g < GeoToolboxGroupCount; ++g)
            for (const char16_t *name : kGroupCommands[g])
                all.push_back({name, kGroups[g].key});
        return all;
    }();
    return commands;
}

} // namespace

std::span<const TToolboxGroup> GeoToolboxGroups() { return kGroups; }

std::span<const TToolboxCommand> GeoToolboxCommands() { return Commands(); }

CChoose2 *GeoOpenCommandCatalog(int first, int count, toolbox::TToolboxChoice choice, int softKey)
{
    // first is clamped before count because the room left depends on it. A first of 8 with a count
    // of 5 gives the last two groups; a first of 12 becomes 10 and leaves a count of 0. subspan
    // needs both within the table.
    first = std::clamp(first, 0, GeoToolboxGroupCount);
    count = std::clamp(count, 0, GeoToolboxGroupCount - first);
    return toolbox::OpenToolboxCatalog(GeoCommandsTitle, GeoToolboxGroups().subspan(std::size_t(first), std::size_t(count)),
                                       GeoToolboxCommands(), choice, softKey);
}

} // namespace geometry
