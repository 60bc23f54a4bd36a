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
