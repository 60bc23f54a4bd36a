/*
 * Checks the conversions between hex text and bytes or wide text in both directions, starting with
 * the value of a single digit. Most outputs are filled beforehand, so a converter that appended
 * instead of replacing would fail.
 */
#include "Tamsk/native/hex_coder.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

using tamsk::BytesToHex;
using tamsk::CByteBuffer;
using tamsk::CWideString;
using tamsk::HexDigitValue;
using tamsk::HexToBytes;
using tamsk::HexToText;
using tamsk::TextToHex;

TEST(HexCoder, DigitValues)
{
    const std::u16string digits = u"0123456789ABCDEFabcdef";
    const unsigned want[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexDigitValue(digits[i]), want[i]) << i;
    // Most of these sit right beside the digit and letter ranges, so a bound that is off by one
    // shows up; the last two are digits outside ASCII.
    for (char16_t other : {u'g', u'G', u'/', u':', u'@', u'`', u' ', u'\u0660', u'\uFF10'})
        EXPECT_EQ(HexDigitValue(other), 0u) << int(other);
}

TEST(HexCoder, HexToBytes)
{
    struct TCase {
        const char16_t *hex;
        Bytes want;
    };
    const TCase cases[] = {
        {u"0AFF", {0x0A, 0xFF}},
        {u"abc", {0xAB, 0xC0}}, // an odd last digit is a high half
        {u"", {}},
        {nullptr, {}},
        {u"zz1G", {0x00, 0x10}}, // other characters count as 0
        {u"7", {0x70}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CByteBuffer out;
        out.AppendByte(0xEE);
        ASSERT_TRUE(HexToBytes(cases[i].hex, out));
        EXPECT_EQ(BytesOf(out), cases[i].want) << "case " << i;
    }
}

TEST(HexCoder, HexToText)
{
    // Each pair of digits makes one character: 41, e9, ff, then the lone 7 as 0x70.
    CWideString out(u"old");
    ASSERT_TRUE(HexToText(u"41e9ff7", out));
    EXPECT_EQ(TextOf(out), u"A\u00E9\u00FF\u0070");
}

TEST(HexCoder, BytesAndTextToHex)
{
    CByteBuffer bytes;
    const std::uint8_t raw[] = {0x0A, 0xFF};
    bytes.Assign(raw, sizeof raw);
    CWideString out(u"old");
    ASSERT_TRUE(BytesToHex(bytes, out));
    EXPECT_EQ(TextOf(out), u"0AFF");

    // U+0141 gives the same 41 as A, so text above U+00FF can't be recovered from its hex.
    ASSERT_TRUE(TextToHex(u"A\u0141\u00FF", out));
    EXPECT_EQ(TextOf(out), u"4141FF") << "the low byte of each character";
    ASSERT_TRUE(BytesToHex(CByteBuffer(), out));
    EXPECT_EQ(TextOf(out), u"");
}
