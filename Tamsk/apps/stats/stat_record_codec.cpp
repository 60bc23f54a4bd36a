/*
 * Converts a data column to and from a flat record of eight bytes an item.
 */
#include "Tamsk/apps/stats/stat_record_codec.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <vector>

bool ReadStatColumnRecord(const void *data, std::uint32_t length, std::uint32_t storedCount, TStatColumn &column)
{
    // Freed before the checks, so a refused record leaves an empty column and not the old data.
    FreeStatColumn(column);
    // Three items need exactly 24 bytes; a shorter or longer record is refused.
    if (storedCount > StatColumnMaxItems || length != storedCount * sizeof(TCompactReal))
        return false;
    if (storedCount == 0)
        return true;
    // Decoded into a temporary list first, so a failed read never leaves the column half filled.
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
