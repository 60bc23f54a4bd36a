// The Parametric app's state block: 580 bytes, of which the first 496 are
// saved. Twenty definition slots X1, Y1, X2, Y2 .. X0, Y0 (slot 2k is X and
// 2k + 1 is Y of curve k), then Tmin, Tmax, Tstep (0, 12, 0.05) and the
// numeric view's range from byte 392.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/system/apps/app_table.h"

namespace parametricapp {

inline constexpr graphing::TCurveAppLayout Layout = {AppParametric, u"Parametric", u"XY", u"T", 580, 2, {0, 12, 0.05}};
inline constexpr std::uint32_t SavedBytes = Layout.SavedBytes();
inline constexpr std::uint32_t OffsetTmin = Layout.ParameterOffset();
inline constexpr std::uint32_t OffsetTmax = OffsetTmin + 16;
inline constexpr std::uint32_t OffsetTstep = OffsetTmin + 32;
inline constexpr std::uint32_t OffsetNumStart = Layout.RangeOffset();

static_assert(SavedBytes == 496 && OffsetTmin == 344 && OffsetNumStart == 392);

} // namespace parametricapp
