#include "Tamsk/apps/geometry/geo_toolbox_groups.h"

#include <algorithm>

namespace geometry {

namespace {

using toolbox::TToolboxCommand;
using toolbox::TToolboxGroup;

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

constexpr TToolboxGroup kGroups[GeoToolboxGroupCount] = {
    {244, KeyZoom},       {260, KeyPoint},    {261, KeyLine},      {263, KeyPolygon}, {262, KeyCurve},
    {2756, KeyPlot},      {264, KeyTransform}, {2765, KeyCartesian}, {2766, KeyMeasure}, {2767, KeyTests},
};

constexpr TToolboxCommand kCommands[] = {
    {u"zoomin", KeyZoom},           {u"zoomout", KeyZoom},            {u"zoomauto", KeyZoom},
    {u"zoominteger", KeyZoom},      {u"zoomdecimal", KeyZoom},        {u"zoomundo", KeyZoom},
    {u"zoombox", KeyZoom},

    {u"single_inter", KeyPoint},    {u"center", KeyPoint},            {u"element", KeyPoint},
    {u"inter", KeyPoint},           {u"midpoint", KeyPoint},          {u"point", KeyPoint},

    {u"altitude", KeyLine},         {u"bisector", KeyLine},           {u"half_line", KeyLine},
    {u"line", KeyLine},             {u"median_line", KeyLine},        {u"parallel", KeyLine},
    {u"perpendicular", KeyLine},    {u"segment", KeyLine},            {u"tangent", KeyLine},

    {u"isosceles_triangle", KeyPolygon}, {u"isopolygon", KeyPolygon}, {u"parallelogram", KeyPolygon},
    {u"polygon", KeyPolygon},       {u"quadrilateral", KeyPolygon},   {u"rectangle", KeyPolygon},
    {u"rhombus", KeyPolygon},       {u"right_triangle", KeyPolygon},  {u"square", KeyPolygon},
    {u"triangle", KeyPolygon},

    {u"circle", KeyCurve},          {u"circumcircle", KeyCurve},      {u"conic", KeyCurve},
    {u"ellipse", KeyCurve},         {u"excircle", KeyCurve},          {u"hyperbola", KeyCurve},
    {u"incircle", KeyCurve},        {u"locus", KeyCurve},             {u"parabola", KeyCurve},

    {u"plotfield", KeyPlot},        {u"plotimplicit", KeyPlot},       {u"plotlist", KeyPlot},
    {u"plotode", KeyPlot},          {u"plotparam", KeyPlot},          {u"plotpolar", KeyPlot},
    {u"plotseq", KeyPlot},

    {u"homothety", KeyTransform},   {u"inversion", KeyTransform},     {u"projection", KeyTransform},
    {u"reciprocation", KeyTransform}, {u"reflection", KeyTransform},  {u"rotation", KeyTransform},
    {u"similarity", KeyTransform},  {u"translation", KeyTransform},

    {u"abscissa", KeyCartesian},    {u"coordinates", KeyCartesian},   {u"equation", KeyCartesian},
    {u"ordinate", KeyCartesian},    {u"parameq", KeyCartesian},       {u"polar_coordinates", KeyCartesian},

    {u"angle", KeyMeasure},         {u"arcLen", KeyMeasure},          {u"area", KeyMeasure},
    {u"distance", KeyMeasure},      {u"perimeter", KeyMeasure},       {u"radius", KeyMeasure},
    {u"slope", KeyMeasure},

    {u"is_collinear", KeyTests},    {u"is_concyclic", KeyTests},      {u"is_conjugate", KeyTests},
    {u"is_element", KeyTests},      {u"is_equilateral", KeyTests},    {u"is_isosceles", KeyTests},
    {u"is_parallel", KeyTests},     {u"is_parallelogram", KeyTests},  {u"is_perpendicular", KeyTests},
};

} // namespace

std::span<const TToolboxGroup> GeoToolboxGroups() { return kGroups; }

std::span<const TToolboxCommand> GeoToolboxCommands() { return kCommands; }

CChoose2 *GeoOpenCommandCatalog(int first, int count, toolbox::TToolboxChoice choice, int softKey)
{
    first = std::clamp(first, 0, GeoToolboxGroupCount);
    count = std::clamp(count, 0, GeoToolboxGroupCount - first);
    return toolbox::OpenToolboxCatalog(GeoCommandsTitle, GeoToolboxGroups().subspan(std::size_t(first), std::size_t(count)),
                                       GeoToolboxCommands(), choice, softKey);
}

} // namespace geometry
