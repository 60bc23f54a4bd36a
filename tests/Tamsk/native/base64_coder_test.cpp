/*
 * Checks Base64 coding against known vectors, by round trips and with malformed input. Encoding
 * replaces the target text and adds a line break after each full line of 72 characters; decoding
 * skips such breaks and replaces the target bytes even when it fails. A failed decode can
 * therefore leave a plausible start of the data, so the returned flag has to be looked at before
 * the bytes.
 */
#include "Tamsk/native/base64_coder.h"

#include "tests/Tamsk/native/buffer_views.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

using tamsk::Base64Decode;
using tamsk::Base64Encode;
using tamsk::CByteBuffer;
using tamsk::CWideString;

namespace {

Bytes Pattern(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

} // namespace

TEST(Base64, StandardVectorsBothWays)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, coded] : vectors) {
        CWideString text;
        ASSERT_TRUE(Base64Encode(BytesOf(plain), text));
        EXPECT_EQ(TextOf(text), Latin1ToUtf16(coded)) << plain;
        CByteBuffer bytes;
        ASSERT_TRUE(Base64Decode(Latin1ToUtf16(coded).c_str(), bytes)) << coded;
        EXPECT_EQ(BytesOf(bytes), BytesOf(plain)) << coded;
    }
    CWideString text(u"old");
    ASSERT_TRUE(Base64Encode({}, text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(Base64, LinesBreakAfter72Characters)
{
    CWideString text;
    // 54 bytes are 18 groups of three, giving 72 characters, and the break follows although no
    // more data comes: 72 + 2 = 74. One byte more adds a padded group of 4, hence 78.
    ASSERT_TRUE(Base64Encode(Pattern(54), text));
    ASSERT_EQ(text.Length(), 74u);
    EXPECT_EQ(text.View().substr(72), u"\r\n");
    EXPECT_EQ(text.View().find(u'\r'), 72u);

    ASSERT_TRUE(Base64Encode(Pattern(55), text));
    ASSERT_EQ(text.Length(), 78u);
    EXPECT_EQ(text.View().substr(72, 2), u"\r\n");
    EXPECT_EQ(text.View().substr(76), u"==");

    ASSERT_TRUE(Base64Encode(Pattern(53), text));
    EXPECT_EQ(text.Length(), 72u) << "no break after a padded last group";

    for (std::size_t n : {1u, 54u, 55u, 108u, 1000u}) {
        ASSERT_TRUE(Base64Encode(Pattern(n), text));
        CByteBuffer back;
        ASSERT_TRUE(Base64Decode(text.Text(), back)) << n;
        EXPECT_EQ(BytesOf(back), Pattern(n)) << n;
    }
}

TEST(Base64, DecodeRules)
{
    struct TCase {
        const char16_t *text;
        bool ok;
        std::string want;
    };
    // At the end of the text two left-over characters still give a byte, but before a bad
    // character they are dropped: "QQ" yields "A", while "Zm 9v" yields nothing instead of "f".
    const TCase cases[] = {
        {u"QQ", true, "A"},               // two characters give one byte
        {u"QUI", true, "AB"},
        {u"Q", false, ""},                // one leftover character
        {u"Zm9vQ", false, "foo"},         // ... keeps what came before
        {u"", false, ""},
        {nullptr, false, ""},
        {u"Zm9v\r\nYmFy\n", true, "foobar"},
        {u"Zg==Zm9v", true, "f"},         // decoding stops at the first "="
        {u"Zm9v!", false, "foo"},         // outside the alphabet
        {u"Zm 9v", false, ""},
        {u"Zm9v\u00C0", false, "foo"},    // above 128
        {u"Zm9v\u0080", false, "foo"},
        {u"Zm-_", false, ""},             // the URL-safe alphabet is not this one
        {u"Zh==", true, "f"},             // spare low bits are dropped
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CByteBuffer out;
        // This earlier byte shows that the target is replaced rather than appended to, on failure
        // as well.
        out.AppendByte(0xEE);
        EXPECT_EQ(Base64Decode(cases[i].text, out), cases[i].ok) << "case " << i;
        EXPECT_EQ(BytesOf(out), BytesOf(cases[i].want)) << "case " << i;
    }
}
