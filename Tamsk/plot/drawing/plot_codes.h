// Pixel codes of the plotting loops: a coordinate is the position in 1/128
// pixel shifted by 16 pixels (PixelCodeOf of a pixel is its centre), with 0,
// 1 and 2 kept for off the low edge, off the high edge and undefined. A pair
// packs x in the low half and y in the high half. The squared distance of
// two pairs tells the loops whether and how to connect them.
#pragma once

#include "Tamsk/plot/drawing/plot_axis.h"

#include <cstdint>

using TCodePair = std::uint32_t;

// Nothing to connect: both ends off screen the same way.
inline constexpr std::uint32_t CodeDistanceNone = 0xFFFFFFFFu;
// One end on screen, the other not.
inline constexpr std::uint32_t CodeDistanceEdge = 0xFFFFFFFEu;
inline constexpr std::uint32_t CodeDistance2Px = 0x10000u;
inline constexpr std::uint32_t CodeDistance8Px = 0x100000u;
inline constexpr std::uint32_t CodeDistance64Px = 0x4000000u;

constexpr TCodePair MakeCodePair(std::uint16_t x, std::uint16_t y) { return std::uint32_t{x} | std::uint32_t{y} << 16; }
constexpr std::uint16_t CodeX(TCodePair p) { return static_cast<std::uint16_t>(p); }
constexpr std::uint16_t CodeY(TCodePair p) { return static_cast<std::uint16_t>(p >> 16); }
constexpr bool IsValidCode(std::uint16_t c) { return c > PixelCodeUndefined; }
constexpr bool IsValidPair(TCodePair p) { return IsValidCode(CodeX(p)) && IsValidCode(CodeY(p)); }
// The code of the centre of pixel i.
constexpr std::uint16_t PixelCodeOf(int i) { return static_cast<std::uint16_t>(i * 128 + 2112); }
// The pixel of a valid code.
constexpr int PixelOfCode(std::uint16_t c) { return c / 128 - 16; }

// The codes of a point on the area's two axes.
TCodePair PointToCodes(const TPlotAxes &area, const TPlotPoint &p);
// dx^2 + dy^2 in code units for two valid pairs, else CodeDistanceEdge or
// CodeDistanceNone.
std::uint32_t CodeDistance(TCodePair a, TCodePair b);
