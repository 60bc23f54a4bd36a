// The Polar app's views: the Symbolic list of R1 .. R0, the three Plot
// views, the Numeric view over θ, the setup forms and the two zoom
// presets, as the entries of its view table.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

struct TAppViewEntry;

namespace polarapp {

inline constexpr int ViewCount = 10;

// The app's view texts, helps and curve callbacks.
const graphing::TParameterViews &PolarViews();
// Fills the enter and leave hooks of the ten views.
void InstallViews(TAppViewEntry *views);

} // namespace polarapp
