// The head the graphing apps' state blocks open with: eight reals (window,
// zooms, ticks), then the flags, the checked word, one word of the app's
// own and the ten curve colours, the definition slots from byte 180; with
// the defaults the apps start from.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdint>

namespace graphing {

// Byte offsets of the head. Each app's namespace takes these names in, so
// that its own offsets and the head's read alike (functionapp::OffsetXmin).
namespace head {

inline constexpr std::uint32_t OffsetXmin = 0;
inline constexpr std::uint32_t OffsetXmax = 16;
inline constexpr std::uint32_t OffsetYmin = 32;
inline constexpr std::uint32_t OffsetYmax = 48;
inline constexpr std::uint32_t OffsetXzoom = 64;
inline constexpr std::uint32_t OffsetYzoom = 80;
inline constexpr std::uint32_t OffsetXtick = 96;
inline constexpr std::uint32_t OffsetYtick = 112;
inline constexpr std::uint32_t OffsetFlags = 128;
inline constexpr std::uint32_t OffsetChecked = 132;
inline constexpr std::uint32_t OffsetOwnFormat = 136;
inline constexpr std::uint32_t OffsetColours = 140;
inline constexpr std::uint32_t OffsetDefinitions = 180;

// The checked rows are bits 0-9 of the checked word; its top byte is the
// number-format key of the cached texts.
inline constexpr std::uint32_t CheckedRowsMask = 0x3FF;
inline constexpr int FormatKeyShift = 24;

} // namespace head

using namespace head;

inline constexpr int HeadReals = 8;
inline constexpr int HeadColours = 10;
// Red in bits 0-7: blue, red, green, orange, purple, magenta, lime, navy,
// maroon, gold.
inline constexpr std::uint32_t HeadDefaultColours[HeadColours] = {0xFF0000, 0x0000FF, 0x008400, 0x00A5FF, 0x840084,
                                                                  0xFF00FF, 0x00FF00, 0x840000, 0x000084, 0x00D6FF};
// The default window, zooms and ticks.
inline constexpr double DefaultWindow[HeadReals] = {-15.9, 15.9, -10.9, 10.9, 2, 2, 1, 1};

TBcdReal DecimalReal(double value);
// A default head into a zeroed block: the reals, the flags and the colours.
void WriteDefaultHead(std::uint8_t *block, std::uint32_t flags, const double (&reals)[HeadReals] = DefaultWindow);

// The words after the reals, in block order.
void ReadHeadWords(tamsk::TByteReader &in, std::uint32_t &flags, std::uint32_t &checked, std::uint32_t &own,
                   std::uint32_t (&colours)[HeadColours]);
void WriteHeadWords(tamsk::TByteWriter &out, std::uint32_t flags, std::uint32_t checked, std::uint32_t own,
                    const std::uint32_t (&colours)[HeadColours]);

} // namespace graphing
