// String-table blocks as the link delivers them: any bytes must be installed
// whole or refused, and lookups afterwards stay in bounds.
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (LoadStringTables(data, size)) {
        for (std::uint32_t id = 0; id < 8; ++id)
            GetStringById(id | (id % 3) << 24);
        if (size > 12)
            SetLoadedString(data + size / 2, size - size / 2);
    }
    FreeLoadedStrings();
    return 0;
}
