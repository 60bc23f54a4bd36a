#include "Tamsk/toolboxes/crc16.h"

#include <array>

namespace {

// kCrcTables[k][b]: the CRC of byte b followed by k zero bytes. Table 0 is
// the classic one-byte table; the others let eight bytes be taken per step,
// the CRC being linear: the register folded into the first two bytes, each
// byte's share looked up by its distance from the end of the step.
constexpr int kSlices = 8;
using TCrcTables = std::array<std::array<std::uint16_t, 256>, kSlices>;

constexpr TCrcTables MakeCrcTables()
{
    TCrcTables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        tables[0][i] = static_cast<std::uint16_t>(crc);
    }
    for (int k = 1; k < kSlices; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned previous = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>(((previous << 8) & 0xFFFF) ^ tables[0][previous >> 8]);
        }
    return tables;
}

constexpr TCrcTables kCrcTables = MakeCrcTables();

} // namespace

std::uint16_t CalcCrc16(const void *data, std::size_t n)
{
    if (!data)
        return 0;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    const auto &t = kCrcTables;
    unsigned crc = 0;
    for (; n >= kSlices; n -= kSlices, bytes += kSlices)
        crc = t[7][bytes[0] ^ (crc >> 8)] ^ t[6][bytes[1] ^ (crc & 0xFF)] ^ t[5][bytes[2]] ^ t[4][bytes[3]] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    for (; n > 0; --n, ++bytes)
        crc = ((crc << 8) & 0xFFFF) ^ t[0][(crc >> 8) ^ *bytes];
    return static_cast<std::uint16_t>(crc);
}
