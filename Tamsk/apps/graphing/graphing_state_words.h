// Typed access to the state blocks of the graphing apps (reals as 16-byte
// blocks, words little-endian), and the numeric view's range as those
// blocks lay it out: five reals, then the table type, first column, column
// count, list count, list pointer and a spare word.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>

namespace graphing {

// Offsets within the numeric range (from its start).
inline constexpr std::uint32_t RangeStep = 16;
inline constexpr std::uint32_t RangeZoom = 32;
inline constexpr std::uint32_t RangePreviousStart = 48;
inline constexpr std::uint32_t RangePreviousStep = 64;
inline constexpr std::uint32_t RangeType = 80;
inline constexpr std::uint32_t RangeFirstColumn = 84;
inline constexpr std::uint32_t RangeColumnCount = 88;
inline constexpr std::uint32_t RangeListCount = 92;
inline constexpr std::uint32_t RangeListPointer = 96;
inline constexpr std::uint32_t RangeSpare = 100;
inline constexpr std::uint32_t RangeBytes = 104;

TBcdReal StateReal(const std::uint8_t *state, std::uint32_t offset);
void SetStateReal(std::uint8_t *state, std::uint32_t offset, const TBcdReal &value);
std::uint32_t StateWord(const std::uint8_t *state, std::uint32_t offset);
void SetStateWord(std::uint8_t *state, std::uint32_t offset, std::uint32_t value);

// r's reals, table type, first column, column count and list count at `at`
// (a default block's range).
void WriteRangeAt(std::uint8_t *state, std::uint32_t at, const TNumViewRange &r);
// The range's values at `at` copied into r (its list and list count kept),
// and r synced with them.
void LoadRangeAt(const std::uint8_t *state, std::uint32_t at, TNumViewRange &r);
// r's values, list count included, written back there (pointer left). A
// block value that changed since r was synced (an app variable set while
// the view was shown) is kept and copied into r instead: the view writes
// back only what it holds on its own.
void StoreRangeAt(std::uint8_t *state, std::uint32_t at, TNumViewRange &r);
// The same for the five reals alone; the words after them are not r's.
void StoreRangeRealsAt(std::uint8_t *state, std::uint32_t at, TNumViewRange &r);

} // namespace graphing
