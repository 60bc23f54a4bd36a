// The Parametric app's views: the Symbolic list of X1/Y1 .. X0/Y0, the three
// Plot views, the Numeric view over T, the setup forms and the four zoom
// presets, as the entries of its view table.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

struct TAppViewEntry;

namespace parametricapp {

inline constexpr int ViewCount = 12;

// The app's view texts, helps and curve callbacks.
const graphing::TParameterViews &ParametricViews();
// Fills the enter and leave hooks of the twelve views.
void InstallViews(TAppViewEntry *views);

} // namespace parametricapp
