// The tool table of the Plot view: one row per construction command, with
// what each stage of its tool may pick, the prompts that differ from the
// stage defaults, and the particulars of the tools that build their
// command in their own way.
#pragma once

#include "Tamsk/apps/geometry/geo_tool.h"

namespace geometry {

inline constexpr int GeoToolRowCount = 85;

// What a row's tool does beyond the plain multi-stage pattern.
enum TGeoToolVariant : std::uint8_t {
    GeoToolPlain,
    GeoToolPoint,         // a free point at each pick
    GeoToolRandomPoint,   // a free point at a random pixel
    GeoToolElement,       // a point on an object, at the cursor's parameter
    GeoToolMidpoint,      // two points, or one segment
    GeoToolCircle,        // centre and a point, or a segment as diameter
    GeoToolParallel,      // a point and a line in either order
    GeoToolTangent,       // a curve and a point, or a point on a curve
    GeoToolMedian,        // three points, or a point and a segment
    GeoToolTriangle,      // preview with the last vertex repeated to 3
    GeoToolQuadrilateral, // preview with the last vertex repeated to 4
    GeoToolIsosceles,     // preview with 1 as the typed value
    GeoToolRectangle,     // preview with 0.5 as the ratio
    GeoToolIsopolygon,    // preview with 5 sides
    GeoToolPolygon,       // points until a repeated pick
    GeoToolCircumcircle,  // three points, or a triangle
    GeoToolLocus,         // a point, then a point on an object
    GeoToolTranslation,   // an object and a vector, or two points
    GeoToolConjugate,     // a circle takes one stage less
    GeoToolEquilateral,   // three points, or a triangle
    GeoToolArea,          // a circle or curve, or points until a repeated pick
    GeoToolFunctionPlot,  // one typed expression
    GeoToolSliderObject,  // adds a slider at once
    GeoToolZoomBox,
    GeoToolViewCommand,   // an immediate action of the view
};

struct TGeoToolDesc {
    const char16_t *name;
    const char *command;
    std::uint8_t stages;          // N
    std::uint32_t stageKinds;     // byte i: kind mask of stage i
    std::uint16_t prompts[4];     // per stage (the last for every later one); 0: the default
    TGeoToolVariant variant;
    bool measure;                 // the result is a measure
    std::uint8_t keyCode;         // 255: none
    char16_t upper, lower;
    const char16_t *prefix;       // function plots: the entry line's start
};

// The descriptors, GeoToolRowCount of them, in table order.
const TGeoToolDesc *GeoToolDescriptors();
// The tool table built from them, ended by a row with an empty name.
const TGeoToolRecord *GeoToolCatalogue();
// Makes the multi-stage tool that follows a row's descriptor.
CMultiStageActionSequence *MakeRowTool(CGeoPlot2 *view, const TGeoToolDesc &desc);
// Makes the tool of row i (null for an immediate action, which is run).
CGeoPlot2::CActionSequence *MakeCatalogueTool(CGeoPlot2 *view, int row);
// Installs the catalogue as the view's tool table and the slider and label
// tools as its text tools.
void InstallGeoTools();

} // namespace geometry
