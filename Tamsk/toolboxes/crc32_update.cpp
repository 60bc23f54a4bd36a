#include "Tamsk/toolboxes/crc32_update.h"

#include <zlib.h>

std::uint32_t Crc32Update(const void *bytes, std::size_t n, std::uint32_t start)
{
    // zlib complements the register on the way in and out.
    const auto *p = static_cast<const Bytef *>(bytes);
    uLong crc = ~start & 0xFFFFFFFFu;
    while (n > 0) {
        const auto part = static_cast<uInt>(n > 0x40000000u ? 0x40000000u : n);
        crc = crc32(crc, p, part);
        p += part;
        n -= part;
    }
    return ~static_cast<std::uint32_t>(crc);
}
