/*
 * Turns the statistics columns' operations into calls on the data editor's column routines,
 * testing the 999-item limit before any of them can change a column.
 */
#include "Tamsk/apps/stats/core/stat_columns.h"

std::size_t StatColumnArrayBytes(std::uint32_t count) { return StatColumnStorage(count) * sizeof(TCompactReal); }

void FreeStatColumn(TStatColumn &column) { StatColumnClear(column); }

bool AssignStatColumn(TStatColumn &column, const TCompactReal *values, std::uint32_t n)
{
    return n <= StatColumnMaxItems && StatColumnAssign(column, values, n);
}

bool AppendStatColumn(TStatColumn &column, TCompactReal value)
{
    // Inserting at index count, one past the last item, makes this an append.
    return column.count < StatColumnMaxItems && StatColumnInsert(column, column.count, value);
}
