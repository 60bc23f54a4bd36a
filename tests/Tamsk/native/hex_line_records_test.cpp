/*
 * Pins the conversion between lines of hex digits and a run of records, each a two-byte count,
 * high byte first, followed by that many bytes. A table covers each direction and its failures,
 * where a false result still leaves the output made so far. A random round trip then feeds one
 * direction into the other.
 */
#include "Tamsk/native/hex_line_records.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

#include <random>

using tamsk::CByteBuffer;
using tamsk::CWideString;
using tamsk::HexLinesToRecords;
using tamsk::RecordsToHexLines;

TEST(HexLineRecords, LinesToRecords)
{
    struct TCase {
        const char16_t *text;
        bool ok;
        Bytes want;
    };
    // An empty line is a record with count 0, while empty or null text holds no line at all and
    // fails.
    const TCase cases[] = {
        {u"0102\n0304", true, {0, 2, 1, 2, 0, 2, 3, 4}},
        {u"0102\n030", false, {0, 2, 1, 2}}, // the odd line fails; the records before it stay
        {u"0102\n", true, {0, 2, 1, 2}},     // a final line feed ends the last line
        {u"ab\n\ncd", true, {0, 1, 0xAB, 0, 0, 0, 1, 0xCD}},
        {u"\n", true, {0, 0}},
        {u"0102\r\n", false, {}}, // CR is a digit here, so the line is odd
        {u"", false, {}},
        {nullptr, false, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CByteBuffer out;
        EXPECT_EQ(HexLinesToRecords(cases[i].text, out), cases[i].ok) << "case " << i;
        EXPECT_EQ(BytesOf(out), cases[i].want) << "case " << i;
    }
}

TEST(HexLineRecords, LineTooLongForItsCountFails)
{
    // 65536 bytes do not fit the 16-bit count: the line must not wrap to 0.
    std::u16string text = u"01\n" + std::u16string(2 * 65536, u'A');
    CByteBuffer out;
    EXPECT_FALSE(HexLinesToRecords(text.c_str(), out));
    EXPECT_EQ(BytesOf(out), (Bytes{0, 1, 1}));

    // Two digits fewer leave 65535 bytes, the largest count that fits. The first record takes 3
    // bytes, so the second count, FF FF, lies at offsets 3 and 4.
    text.resize(text.size() - 2);
    ASSERT_TRUE(HexLinesToRecords(text.c_str(), out));
    EXPECT_EQ(out.Length(), 3u + 2 + 65535);
    EXPECT_EQ(out.Data()[3], 0xFF);
    EXPECT_EQ(out.Data()[4], 0xFF);
}

TEST(HexLineRecords, RecordsToLines)
{
    struct TCase {
        Bytes records;
        bool ok;
        const char16_t *want;
    };
    // In {0, 1, 0xAB, 0, 1} the last count promises a byte that isn't there: its line stays empty
    // but still gets a line feed, and the result is false.
    const TCase cases[] = {
        {{0, 2, 1, 2}, true, u"0102\n"},
        {{0, 1, 0xAB, 0, 0, 0, 1, 0xCD}, true, u"AB\n\nCD\n"},
        {{0, 3, 1, 2}, false, u"0102\n"},   // cut short: the bytes that are there
        {{0, 1, 0xAB, 0x07}, true, u"AB\n"}, // one byte left over is not a record
        {{0, 1, 0xAB, 0, 1}, false, u"AB\n\n"},
        {{0x07}, true, u""},
        {{}, false, u""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CWideString out(u"old");
        EXPECT_EQ(RecordsToHexLines(cases[i].records, out), cases[i].ok) << "case " << i;
        EXPECT_EQ(TextOf(out), cases[i].want) << "case " << i;
    }
}

TEST(HexLineRecords, RoundTrip)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        Bytes records;
        // One to five records, never none, because empty input is refused both ways.
        for (int line = 1 + trial % 5; line > 0; --line) {
            // Below 40 the count fits the low byte, so the high byte pushed next is 0.
            std::size_t count = random() % 40;
            records.push_back(0);
            records.push_back(static_cast<std::uint8_t>(count));
            for (std::size_t k = 0; k < count; ++k)
                records.push_back(static_cast<std::uint8_t>(random()));
        }
        CWideString text;
        ASSERT_TRUE(RecordsToHexLines(records, text));
        CByteBuffer back;
        ASSERT_TRUE(HexLinesToRecords(text.Text(), back));
        EXPECT_EQ(BytesOf(back), records) << "trial " << trial;
    }
}
