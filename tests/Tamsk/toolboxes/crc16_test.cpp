#include "Tamsk/toolboxes/crc16.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/data_lines.h"

TEST(CalcCrc16, CheckValueAndEmptyInput)
{
    EXPECT_EQ(CalcCrc16("123456789", 9), 0x31C3);
    EXPECT_EQ(CalcCrc16("123456789", 0), 0);
    EXPECT_EQ(CalcCrc16(nullptr, 5), 0);
}

TEST(CalcCrc16, AgreesWithPythonOnRandomBytes)
{
    // crc16_cases.txt is made by make_crc16.py.
    const std::vector<std::string> lines = ReadDataLines("crc16_cases.txt");
    ASSERT_GE(lines.size(), 10u);
    for (const std::string &line : lines) {
        std::istringstream fields(line);
        std::string hex;
        unsigned want = 0;
        fields >> hex >> std::hex >> want;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        EXPECT_EQ(CalcCrc16(bytes.data(), bytes.size()), want) << bytes.size() << " bytes";
    }
}

namespace {

// The CRC a bit at a time, as the polynomial defines it.
std::uint16_t BitwiseCrc16(const std::uint8_t *bytes, std::size_t n)
{
    unsigned crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= unsigned{bytes[i]} << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace

TEST(CalcCrc16, AgreesWithTheBitwiseCrcAtEveryLengthAndAlignment)
{
    // Lengths around the steps of several bytes taken at once, at every
    // start within a word, over bytes that include 0x00 and 0xFF runs.
    std::vector<std::uint8_t> buffer(600);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        state = state * 1103515245u + 12345u;
        buffer[i] = i % 97 < 8 ? 0xFF : i % 89 < 8 ? 0 : static_cast<std::uint8_t>(state >> 16);
    }
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t n = 0; n + offset <= 530; n += n < 40 ? 1 : 37)
            ASSERT_EQ(CalcCrc16(buffer.data() + offset, n), BitwiseCrc16(buffer.data() + offset, n))
                << n << " bytes at " << offset;
}
