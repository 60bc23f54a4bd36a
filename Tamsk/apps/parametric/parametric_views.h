// The Parametric app's views: the labels, prompts and messages of its
// Symbolic list, Plot Setup and Numeric view over T, the help of each view,
// and the variable T the Plot view leaves its cursor in.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

#include <cstdint>

namespace parametricapp {

inline constexpr int ViewCount = 12;
// The help of each view.
inline constexpr std::uint32_t ViewHelps[ViewCount] = {464, 465, 467, 18, 466, 468, 1310, 1310, 1310, 1310, 1310, 1310};

// The app's view texts, helps and curve callbacks.
const graphing::TParameterViews &ParametricViews();

} // namespace parametricapp
