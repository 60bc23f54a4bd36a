// The records of a statistics app's file that hold its data columns: count
// x 8 bytes of packed reals, little-endian, the count coming from the state
// record. A record of another length, or of more than 999 items, is refused.
#pragma once

#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/plot/curves/expr_def.h"

#include <cstdint>

// Fills the column (freed first) from a record that the state record says
// holds storedCount items. False, the column left empty, for a refused
// record or when memory runs out.
bool ReadStatColumnRecord(const void *data, std::uint32_t length, std::uint32_t storedCount, TStatColumn &column);
// A new buffer (std::malloc) of the column's items; null with length 0 for
// an empty column (or when memory runs out).
std::uint8_t *WriteStatColumnRecord(const TStatColumn &column, std::uint32_t *length);

// An expression slot's record: the slot restored from its own copy of the
// bytes (false when memory runs out), and written as ChunkWriteAndFree with
// a new buffer in *out, or ChunkWrite (the record empty) for an empty slot.
bool ReadStatSlotRecord(const void *bytes, std::uint32_t length, TExprDef &slot);
int WriteStatSlotRecord(TExprDef &slot, std::uint32_t *length, void **out);

// Records 1 .. slotCount of a statistics app's file hold its expression
// slots, the columnCount records after them its data columns. Reads record
// index (1 .. slotCount + columnCount) into its slot or column; a column's
// stored count is used and zeroed. False for another index, a refused
// record or when memory runs out.
bool ReadStatDataRecord(int index, const void *bytes, std::uint32_t length, TExprDef *slots, int slotCount,
                        TStatColumn *columns, std::uint32_t *storedCounts, int columnCount);
// Writes record index (1 .. slotCount + the column count) from its slot or
// column: ChunkWriteAndFree with a new buffer in *out, or ChunkWrite (the
// record empty) for an empty slot or column.
int WriteStatDataRecord(int index, std::uint32_t *length, void **out, TExprDef *slots, int slotCount,
                        const TStatColumn *columns);
