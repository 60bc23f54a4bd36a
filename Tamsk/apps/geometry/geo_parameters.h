// The parameter of a point on an object, element(X, t) or element(X, [k,
// f]) on a polygon, and of a slider, element(a, b, v): its range in the
// object's record, reading and rewriting it inside the definition, and the
// animation that steps animated parameters every 62 ms from the firmware's
// timer table.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"

class CGeoPlot2;

namespace geometry {

inline constexpr int GeoAnimationPeriodMs = 62;

// Parameter modes (animationFlags bits 0-1).
inline constexpr int GeoParamNone = 0;
inline constexpr int GeoParamStill = 1;
inline constexpr int GeoParamBackAndForth = 2;
inline constexpr int GeoParamLoop = 3;

// Sets the mode and range from an element definition; false when the
// definition has no parameter. A mode already set (read from a file) is
// kept with its range.
bool GeoInitParameterRange(TGeoObject &object, const TGeoAppData *data);
// The parameter's current value; 0 without one.
double GeoGetParameter(const TGeoObject &object);
// Rewrites the definition with the parameter x: true for a point on an
// object; a slider is rewritten too but answers false; any other
// definition is left alone (false).
bool GeoSetParameter(TGeoObject &object, double x);
// A slider's definition takes paramMin and paramMax as its bounds.
void GeoRebuildSlider(TGeoObject &object);

// One animation tick: steps every animated parameter whose turn it is and
// recomputes from the lowest one stepped. Nothing moves while active is
// false (the Plot view without focus or with a tool). Answers the period.
int GeoAnimationTick(TGeoAppData &data, bool active);

// Whether the Plot view lets the animation run (it has the focus and hosts
// no tool); installed by the Plot view. Without it the animation runs.
using TGeoAnimationGate = bool (*)(CGeoPlot2 *view);
void SetGeoAnimationGate(TGeoAnimationGate gate);
// Starts the animation timer of the construction when an object is
// animated and none runs; stops it.
void GeoStartAnimation(TGeoAppData &data);
void GeoStopAnimation(TGeoAppData &data);

} // namespace geometry
