#include "Tamsk/toolboxes/crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

} // namespace

std::uint16_t CalcCrc16(const void *data, std::size_t n)
{
    if (!data)
        return 0;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    unsigned crc = 0;
    for (std::size_t i = 0; i < n; ++i)
        crc = ((crc << 8) & 0xFFFF) ^ kCrcTable[(crc >> 8) ^ bytes[i]];
    return static_cast<std::uint16_t>(crc);
}
