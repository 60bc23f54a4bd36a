// The statistics data columns (C1 .. C0 of the statistics apps) are the data
// editor's TStatColumn records: a count and an array of packed reals in
// blocks of 16 items, so that appending to a column whose count is a
// multiple of 16 grows the array by 128 bytes. Every editing path keeps the
// count within 0..999; an empty column has no array.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/column_editor.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t StatColumnMaxItems = 999;

// Bytes of the array that holds count items: ceil(count / 16) x 128.
std::size_t StatColumnArrayBytes(std::uint32_t count);
void FreeStatColumn(TStatColumn &column);
// The column takes a copy of n values (n <= 999); false, column unchanged,
// when n is too large or memory runs out.
bool AssignStatColumn(TStatColumn &column, const TCompactReal *values, std::uint32_t n);
// Appends one value; false when the column holds 999 items or memory runs
// out.
bool AppendStatColumn(TStatColumn &column, TCompactReal value);
