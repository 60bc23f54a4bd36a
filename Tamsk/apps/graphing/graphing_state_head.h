// The head the graphing apps' state blocks open with: eight reals (window,
// zooms, ticks), then the flags, the checked word, one word of the app's
// own and the ten curve colours; with the defaults the apps start from.
#pragma once

#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdint>

namespace graphing {

inline constexpr int HeadReals = 8;
inline constexpr int HeadColours = 10;
// Red in bits 0-7: blue, red, green, orange, purple, magenta, lime, navy,
// maroon, gold.
inline constexpr std::uint32_t HeadDefaultColours[HeadColours] = {0xFF0000, 0x0000FF, 0x008400, 0x00A5FF, 0x840084,
                                                                  0xFF00FF, 0x00FF00, 0x840000, 0x000084, 0x00D6FF};

TBcdReal DecimalReal(double value);
// The default window, zooms and ticks.
void DefaultHeadReals(TBcdReal (&head)[HeadReals]);

// The words after the reals, in block order.
void ReadHeadWords(tamsk::TByteReader &in, std::uint32_t &flags, std::uint32_t &checked, std::uint32_t &own,
                   std::uint32_t (&colours)[HeadColours]);
void WriteHeadWords(tamsk::TByteWriter &out, std::uint32_t flags, std::uint32_t checked, std::uint32_t own,
                    const std::uint32_t (&colours)[HeadColours]);

} // namespace graphing
