// The program's build identity: a 64-bit build stamp whose high word holds
// the build date as hexadecimal digits, and a revision number.
#pragma once

#include <QString>

#include <cstdint>

constexpr std::uint64_t kBuildStamp = std::uint64_t(0x73312014) << 32;
constexpr int kBuildRevision = 6026;

struct BuildDate {
    unsigned year, month, day;
};

// The date a stamp carries (a calculator's stamp too): a stamp whose low 12
// bits are not all zero is read 4 bits further to the left.
BuildDate buildDateOf(std::uint64_t stamp);
// "20140331": year, month and day in hexadecimal, month and day two digits.
QString buildCodeText(std::uint64_t stamp);
// " 2014 3 31. Rev:6026" (leading blank, no padding).
QString versionTextOf(std::uint64_t stamp, int revision);
