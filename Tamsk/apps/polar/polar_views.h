// The Polar app's views: the labels, prompts and messages of its Symbolic
// list, Plot Setup and Numeric view over θ, the help of each view, and the
// variable θ the Plot view leaves its cursor in.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

#include <cstdint>

namespace polarapp {

inline constexpr int ViewCount = 10;
// The help of each view.
inline constexpr std::uint32_t ViewHelps[ViewCount] = {478, 479, 481, 18, 480, 482, 1310, 1310, 1310, 1310};

// The app's view texts, helps and curve callbacks.
const graphing::TParameterViews &PolarViews();

} // namespace polarapp
