// How the Plot view hosts construction tools: the tool table it starts
// them from, and the tools that edit a placed text (a measure's name, a
// slider's value), which the tool framework provides.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"

namespace geometry {

enum TGeoTextTool : int { GeoTextToolMeasureName = 0, GeoTextToolSlider = 1 };
// Makes the tool for the measure or object index; null when there is none.
using TGeoTextToolFactory = CGeoPlot2::CActionSequence *(*)(CGeoPlot2 *view, int kind, int index);
void SetGeoTextToolFactory(TGeoTextToolFactory factory);
// Starts the text tool of a kind for an index, when a factory is installed.
void StartTextTool(CGeoPlot2 *view, int kind, int index);

// The key-held test the key repeat asks (the host's by default; the host
// answers no for every key).
using TGeoKeyHeld = bool (*)(int key);
void SetGeoKeyHeld(TGeoKeyHeld test);
bool GeoKeyHeld(int key);

// The bar's height with and without a tool.
int GeoBarHeight(bool withTool);

} // namespace geometry
