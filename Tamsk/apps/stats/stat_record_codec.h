// The records of a statistics app's file that hold its data columns: count
// x 8 bytes of packed reals, little-endian, the count coming from the state
// record. A record of another length, or of more than 999 items, is refused.
#pragma once

#include "Tamsk/apps/stats/stat_columns.h"

#include <cstdint>

// Fills the column (freed first) from a record that the state record says
// holds storedCount items. False, the column left empty, for a refused
// record or when memory runs out.
bool ReadStatColumnRecord(const void *data, std::uint32_t length, std::uint32_t storedCount, TStatColumn &column);
// A new buffer (std::malloc) of the column's items; null with length 0 for
// an empty column (or when memory runs out).
std::uint8_t *WriteStatColumnRecord(const TStatColumn &column, std::uint32_t *length);
