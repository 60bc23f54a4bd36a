/*
 * Checks a text framing that puts a 16-bit length before the data and a 16-bit sum of its bytes
 * after it, both high byte first, and codes the whole in Base64. Decoding wants at least one data
 * byte and both numbers to fit. Hand-made frames go through the Base64 coder directly, which lets
 * the tests reach frames the encoder would not produce.
 */
#include "Tamsk/native/framed_message.h"

#include "Tamsk/native/base64_coder.h"
#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

using tamsk::Base64Encode;
using tamsk::ByteSum16;
using tamsk::CByteBuffer;
using tamsk::CWideString;
using tamsk::DecodeFramed;
using tamsk::EncodeFramed;

namespace {

std::u16string Base64Of(const Bytes &bytes)
{
    CWideString text;
    Base64Encode(bytes, text);
    return TextOf(text);
}

} // namespace

TEST(FramedMessage, EncodesLengthDataAndChecksum)
{
    CWideString text;
    ASSERT_TRUE(EncodeFramed(BytesOf(std::string("abc")), text));
    EXPECT_EQ(TextOf(text), u"AANhYmMBJg==") << "00 03 61 62 63 01 26";
    EXPECT_EQ(ByteSum16(BytesOf(std::string("abc"))), 0x0126);
    // 300 * 255 = 76500, which wraps to 10964 in 16 bits.
    EXPECT_EQ(ByteSum16(Bytes(300, 0xFF)), (300 * 0xFF) % 65536);
}

TEST(FramedMessage, Decode)
{
    struct TCase {
        const char *name;
        Bytes frame;
        bool ok;
        Bytes want;
    };
    // Success leaves just the data in the output; a refusal here leaves the entire decoded frame,
    // so the result has to be tested before the bytes are used. The frame without data is refused
    // although its length and sum agree.
    const TCase cases[] = {
        {"whole", {0, 3, 'a', 'b', 'c', 0x01, 0x26}, true, {'a', 'b', 'c'}},
        {"data byte changed", {0, 3, 'a', 'b', 'd', 0x01, 0x26}, false, {0, 3, 'a', 'b', 'd', 0x01, 0x26}},
        {"byte appended", {0, 3, 'a', 'b', 'c', 0x01, 0x26, 0}, false, {0, 3, 'a', 'b', 'c', 0x01, 0x26, 0}},
        {"length too long", {0, 4, 'a', 'b', 'c', 0x01, 0x26}, false, {0, 4, 'a', 'b', 'c', 0x01, 0x26}},
        {"no data", {0, 0, 0, 0}, false, {0, 0, 0, 0}},
        {"one byte", {0, 1, 0xFF, 0, 0xFF}, true, {0xFF}},
    };
    for (const TCase &c : cases) {
        CByteBuffer out;
        EXPECT_EQ(DecodeFramed(Base64Of(c.frame).c_str(), out), c.ok) << c.name;
        EXPECT_EQ(BytesOf(out), c.want) << c.name;
    }
    CByteBuffer out;
    EXPECT_FALSE(DecodeFramed(u"AAN*", out));
    EXPECT_FALSE(DecodeFramed(nullptr, out));
}

TEST(FramedMessage, LargestFrameRoundTripsAndLargerIsRefused)
{
    Bytes data(65535);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    CWideString text;
    ASSERT_TRUE(EncodeFramed(data, text));
    CByteBuffer back;
    ASSERT_TRUE(DecodeFramed(text.Text(), back));
    EXPECT_EQ(BytesOf(back), data);

    // 65536 bytes would wrap the 16-bit length to 0.
    data.push_back(1);
    EXPECT_FALSE(EncodeFramed(data, text));
    EXPECT_TRUE(text.IsEmpty());
}
