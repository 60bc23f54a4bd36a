// Raw samples to values for every sensor type and every raw value, against
// the reference table of data/make_streamer_raw_values.py (exact rational
// arithmetic, rounded half away from zero to 4 places).
#include "Tamsk/apps/dezizezavure/streamer_sensor_types.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Decodes "type first d d*n ..." lines; an empty row means undefined.
std::vector<std::vector<long long>> ReadTable()
{
    // Rows start out empty, and an empty row stands for an undefined type. A file that cannot be
    // opened therefore leaves every row empty, and the count of undefined types at the end of the
    // reference test fails.
    std::vector<std::vector<long long>> table(kStreamerSensorTypes);
    std::ifstream in(LINKDESK_SOURCE_DIR "/tests/Tamsk/apps/dezizezavure/data/streamer_raw_values.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int type;
        std::string word;
        fields >> type >> word;
        if (word == "U" || type < 0 || type >= kStreamerSensorTypes)
            continue;
        std::vector<long long> &values = table[std::size_t(type)];
        // The first number is the value at raw 0 and the rest are differences from the value
        // before. A line "5 10 2*3 -1" gives type 5 the values 10, 12, 14, 16 and 15.
        values.push_back(std::stoll(word));
        while (fields >> word) {
            std::size_t star = word.find('*');
            long long d = std::stoll(word.substr(0, star));
            long long n = star == std::string::npos ? 1 : std::stoll(word.substr(star + 1));
            for (long long k = 0; k < n; ++k)
                values.push_back(values.back() + d);
        }
    }
    return table;
}

// The value times 10000 (exact: every value has at most 4 decimals).
long long Scaled(const TBcdReal &r) { return std::llround(RealToDouble(&r) * 10000.0); }

TEST(StreamerRawValue, EveryTypeAndRawAgainstTheReference)
{
    const auto table = ReadTable();
    int undefinedTypes = 0;
    for (int type = 0; type < kStreamerSensorTypes; ++type) {
        const auto &expected = table[std::size_t(type)];
        int mismatches = 0;
        // Three mismatches end the row, so one wrong formula does not flood the output with
        // thousands of failures.
        for (int raw = 0; raw <= kStreamerRawMax && mismatches < 3; ++raw) {
            TBcdReal v;
            RawToValue(std::uint32_t(type), raw, &v);
            if (expected.empty()) {
                EXPECT_EQ(v.kind, KindUndefined) << "type " << type << " raw " << raw;
                mismatches += v.kind != KindUndefined;
                continue;
            }
            // The row must be complete before raw is used as an index into it.
            ASSERT_EQ(expected.size(), 4096u) << "type " << type;
            long long got = Scaled(v);
            if (got != expected[std::size_t(raw)]) {
                ++mismatches;
                ADD_FAILURE() << "type " << type << " raw " << raw << ": " << got << " want "
                              << expected[std::size_t(raw)];
            }
        }
        undefinedTypes += expected.empty();
    }
    EXPECT_EQ(undefinedTypes, 4);  // types 63-66 share the 0 / 0 row
}

TEST(StreamerRawValue, NamedValuesAndBounds)
{
    TBcdReal v;
    RawToValue(0, 4095, &v);
    EXPECT_EQ(Scaled(v), 250758);
    // Raw 2048 is the zero point of type 0, and its zero is of the positive kind.
    RawToValue(0, 2048, &v);
    EXPECT_EQ(v.kind, KindPositive);
    EXPECT_EQ(Scaled(v), 0);
    RawToValue(70, 100, &v);   // beyond the table: row 63
    EXPECT_EQ(v.kind, KindUndefined);
    // The lows start at 2^40 and the highs at -2^40, far outside the scaled values, so the first
    // raw value replaces them all.
    long long lo17 = 1LL << 40, hi17 = -lo17, lo29 = lo17, hi29 = hi17;
    for (int raw = 0; raw <= kStreamerRawMax; ++raw) {
        RawToValue(17, raw, &v);
        lo17 = std::min(lo17, Scaled(v));
        hi17 = std::max(hi17, Scaled(v));
        RawToValue(29, raw, &v);
        lo29 = std::min(lo29, Scaled(v));
        hi29 = std::max(hi29, Scaled(v));
    }
    EXPECT_EQ(hi17, 750 * 10000LL);
    EXPECT_GE(lo17, 0);
    EXPECT_EQ(lo29, -25 * 10000LL);
    EXPECT_EQ(hi29, 110 * 10000LL);
}

// Values below 0.0001 in magnitude read as an unsigned 0.
TEST(StreamerRawValue, TinyValuesAreZero)
{
    for (int raw : {2047, 2048, 2049}) {
        TBcdReal v;
        // One raw unit is about 0.0000977, which rounds to 0.0001, so the neighbours of 2048 keep
        // their sign and read as -1 and 1 when scaled.
        RawToValue(41, raw, &v);  // 25 / 256 / 1000 per raw unit
        EXPECT_EQ(v.kind, raw < 2048 ? KindNegative : KindPositive) << raw;
        EXPECT_EQ(Scaled(v), raw == 2048 ? 0 : (raw < 2048 ? -1 : 1)) << raw;
    }
    TBcdReal v;
    // The exact value is negative, but once it rounds to 0 the sign must go as well: the kind is
    // positive.
    RawToValue(58, 2049, &v);  // -2 / 164 / 1000: -0.0000122 rounds to 0
    EXPECT_EQ(v.kind, KindPositive);
    EXPECT_EQ(Scaled(v), 0);
}

} // namespace
