// The pieces of the plot view's saved state that the tools share: a real
// and a pixel point through the state serializer, field by field in
// little-endian order. Reading checks what it reads: a real must be valid,
// a zero with exponent 0 and any other value within the library's exponent
// range (undefined reads as the undefined real); a failed read leaves the
// value as it was.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/state_serializer.h"

// 16 bytes: spare (always written as 0), type, kind, exponent, mantissa.
bool TransferPlotReal(TStateSerializer &serializer, TBcdReal &value);
// 8 bytes: x then y as signed 32-bit numbers.
bool TransferPlotPixel(TStateSerializer &serializer, TPoint &point);

// The layout signature of the view state.
inline constexpr std::uint8_t ViewStateCurtain = 0x1;
inline constexpr std::uint8_t ViewStatePrimary = 0x2;
inline constexpr std::uint8_t ViewStateSecondary = 0x4;
inline constexpr std::uint8_t ViewStateTable = 0x8;
// The chooser byte: commands 1-12, forms 13-15.
inline constexpr int ViewStateLastCommand = 12;
inline constexpr int ViewStateFirstForm = 13;
inline constexpr int ViewStateLastForm = 15;
