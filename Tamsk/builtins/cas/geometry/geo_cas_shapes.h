// What the Geometry app's Plot view draws of a CAS value: the value's
// points, segments, lines, circles, arcs and polylines in world
// coordinates, and the values a drag writes back into definitions. Every
// entry holds the binding's lock and catches what giac throws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace geocas {

enum TGeoShapeKind : int { ShapePoint = 0, ShapeSegment = 1, ShapeCircle = 2, ShapePolyline = 3 };
// Segment subtypes of giac's vectors.
inline constexpr int ShapeLine = 6;
inline constexpr int ShapeHalfLine = 9;

// One drawable shape of a value, in world coordinates: a point at (x1, y1);
// a segment from (x1, y1) to (x2, y2) with the vector's subtype; a circle
// through the diameter ends (x1, y1) and (x2, y2), with the arc's angles
// (radians) when hasAngles; a polyline's vertices in xs, ys.
struct TGeoShape {
    int kind = ShapePoint;
    int subtype = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasAngles = false;
    double a1 = 0, a2 = 0;
    std::vector<double> xs, ys;
};

// Appends the shapes of a value in drawing order: a vector item by item,
// a pnt(...) by its geometric part (three-dimensional points and undefined
// parts give nothing); a polyline stops being built at its first vertex
// that is no pair of machine doubles and is then dropped. At most limit
// shapes and limit vertices in all; false when the value was cut there or
// nests too deeply.
bool ShapesOf(const void *handle, std::vector<TGeoShape> *out, std::size_t limit);

// point(x0 + h, y0 + v) with x0 and y0 CAS values (new handle; null on failure).
void *ShiftedPoint(const void *x0, const void *y0, double h, double v);
// A machine double as a CAS value (new handle).
void *Double(double x);
// element(name, t), t the parameter of the point of the object's value
// nearest to (x, y); null when the value takes no parameter.
void *ElementNear(const std::string &name, const void *objectValue, double x, double y);

// Walks a definition for the objects a drag moves: a name gets
// onName(name, budget); a vector's items keep the budget; a command whose
// cost(name) is k >= 0 passes its argument on with budget - k (addition
// is named "+", negation "neg"); nothing else is walked, nor anything
// once the budget is below 0.
using TGeoCostFn = int (*)(const char *command);
using TGeoNameFn = void (*)(const std::string &name, int budget, void *user);
void WalkDefinition(const void *handle, int budget, TGeoCostFn cost, TGeoNameFn onName, void *user);

// The CAS's x-range for function plots.
void GetPlotRange(double *xmin, double *xmax);
void SetPlotRange(double xmin, double xmax);

} // namespace geocas
