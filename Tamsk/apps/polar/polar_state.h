// The Polar app's state block: 460 bytes, of which the first 416 are saved.
// Ten definition slots R1 .. R9, R0, then θmin, θmax, θstep (one turn in
// radians in steps of π/24, whatever the angle mode) and the numeric view's
// range from byte 312.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/system/apps/app_table.h"

namespace polarapp {

inline constexpr graphing::TCurveAppLayout Layout = {AppPolar,         u"Polar", u"R", u"\u03B8", 460, 1,
                                                     {0, 6.28318530718, 0.1308996939}};
inline constexpr std::uint32_t SavedBytes = Layout.SavedBytes();
inline constexpr std::uint32_t OffsetThetaMin = Layout.ParameterOffset();
inline constexpr std::uint32_t OffsetThetaMax = OffsetThetaMin + 16;
inline constexpr std::uint32_t OffsetThetaStep = OffsetThetaMin + 32;
inline constexpr std::uint32_t OffsetNumStart = Layout.RangeOffset();

static_assert(SavedBytes == 416 && OffsetThetaMin == 264 && OffsetNumStart == 312);

} // namespace polarapp
