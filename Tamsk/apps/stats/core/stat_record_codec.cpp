/*
 * Converts expression slots and data columns to and from the byte records of an app's file.
 * ReadStatDataRecord and WriteStatDataRecord map a record index to a slot or a column and pass the
 * work to the matching function. Reading copies what it keeps, while writing yields a new buffer
 * with ChunkWriteAndFree, or ChunkWrite when no buffer came back.
 */
#include "Tamsk/apps/stats/core/stat_record_codec.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <vector>

bool ReadStatColumnRecord(const void *data, std::uint32_t length, std::uint32_t storedCount, TStatColumn &column)
{
    // Freed before the checks, so a refused record leaves no old items behind.
    FreeStatColumn(column);
    // The limit is tested first, which keeps the multiplication from wrapping; 3 items must take
    // exactly 24 bytes.
    if (storedCount > StatColumnMaxItems || length != storedCount * sizeof(TCompactReal))
        return false;
    if (storedCount == 0)
        return true;
    std::vector<TCompactReal> items(storedCount);
    tamsk::TByteReader in(data, length);
    for (TCompactReal &item : items)
        item = in.U64LE();
    return in.Ok() && StatColumnAssign(column, items.data(), storedCount);
}

std::uint8_t *WriteStatColumnRecord(const TStatColumn &column, std::uint32_t *length)
{
    *length = 0;
    if (column.count == 0 || !column.elements)
        return nullptr;
    const std::uint32_t bytes = column.count * static_cast<std::uint32_t>(sizeof(TCompactReal));
    auto *out = static_cast<std::uint8_t *>(std::malloc(bytes));
    if (!out)
        return nullptr;
    tamsk::TByteWriter w(out, bytes);
    for (std::uint32_t i = 0; i < column.count; ++i)
        w.U64LE(column.elements[i]);
    *length = bytes;
    return out;
}

bool ReadStatSlotRecord(const void *bytes, std::uint32_t length, TExprDef &slot)
{
    // The slot frees what it is given; the reader keeps its own bytes.
    std::uint8_t *copy = nullptr;
    if (length) {
        copy = static_cast<std::uint8_t *>(std::malloc(length));
        if (!copy)
            return false;
        std::memcpy(copy, bytes, length);
    }
    slot.Restore(copy, length);
    return true;
}

int WriteStatSlotRecord(TExprDef &slot, std::uint32_t *length, void **out)
{
    std::uint8_t *flat = nullptr;
    std::uint32_t size = 0;
    if (slot.Export(&flat, &size) == 2 && flat) {
        *out = flat;
        *length = size;
        return ChunkWriteAndFree;
    }
    // *out and *length stay untouched here; StatWriteRecord has already set them to an empty
    // record.
    return ChunkWrite;
}

bool ReadStatDataRecord(int index, const void *bytes, std::uint32_t length, TExprDef *slots, int slotCount,
                        TStatColumn *columns, std::uint32_t *storedCounts, int columnCount)
{
    if (index < 1)
        return false;
    if (index <= slotCount)
        return ReadStatSlotRecord(bytes, length, slots[index - 1]);
    if (index <= slotCount + columnCount) {
        // With 5 slots, record 6 is column 0.
        const int c = index - 1 - slotCount;
        // The count is taken and cleared before the read, so it serves one attempt, even a refused
        // one.
        const std::uint32_t stored = storedCounts[c];
        storedCounts[c] = 0;
        return ReadStatColumnRecord(bytes, length, stored, columns[c]);
    }
    return false;
}

int WriteStatDataRecord(int index, std::uint32_t *length, void **out, TExprDef *slots, int slotCount,
                        const TStatColumn *columns)
{
    // Index 0 must not arrive here; StatWriteRecord handles the state block itself and stops at
    // recordCount.
    if (index <= slotCount)
        return WriteStatSlotRecord(slots[index - 1], length, out);
    std::uint8_t *items = WriteStatColumnRecord(columns[index - 1 - slotCount], length);
    if (!items)
        return ChunkWrite;
    *out = items;
    return ChunkWriteAndFree;
}
