/*
 * Exercises a growable byte buffer that keeps capacity and length apart, so storage may reach past
 * the bytes that count as content. Several tests force the capacity to an exact number before an
 * operation, which decides whether it has to grow or fits in place. Some use the buffer as its own
 * source, where growth can move the storage being read.
 */
#include "Tamsk/native/byte_buffer.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

using tamsk::CByteBuffer;

namespace {

CByteBuffer Filled(const Bytes &bytes)
{
    CByteBuffer buffer;
    buffer.Assign(bytes.data(), bytes.size());
    return buffer;
}

} // namespace

TEST(ByteBuffer, CapacityGrowsWithZerosAndShrinksCuttingTheLength)
{
    CByteBuffer buffer = Filled({1, 2, 3, 4});
    ASSERT_TRUE(buffer.SetCapacity(10));
    EXPECT_EQ(buffer.Capacity(), 10u);
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2, 3, 4}));
    // Reads past the length of 4 on purpose: the added storage is zeroed though it is not content
    // yet.
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 10), (Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(buffer.SetCapacity(2));
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2}));

    ASSERT_TRUE(buffer.SetCapacity(0));
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Length(), 0u);
}

TEST(ByteBuffer, AppendsGrowWithSlack)
{
    CByteBuffer buffer;
    const std::uint8_t three[] = {7, 8, 9};
    ASSERT_TRUE(buffer.Append(three, 3));
    EXPECT_EQ(buffer.Capacity(), 103u) << "length + n + 100";

    // Cutting the slack makes the buffer full, so the next byte has to grow it: 3 + 101 = 104.
    buffer.SetCapacity(3);
    ASSERT_TRUE(buffer.AppendByte(0xAA));
    EXPECT_EQ(buffer.Capacity(), 104u) << "length + 101 when full";

    ASSERT_TRUE(buffer.AppendU16BE(0x1234));
    EXPECT_EQ(BytesOf(buffer), (Bytes{7, 8, 9, 0xAA, 0x12, 0x34}));
}

TEST(ByteBuffer, AppendsAndAssignsFromItself)
{
    CByteBuffer buffer = Filled({1, 2, 3});
    buffer.SetCapacity(3);
    ASSERT_TRUE(buffer.Append(buffer)) << "the storage moves while the source is read";
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2, 3, 1, 2, 3}));

    ASSERT_TRUE(buffer.Assign(buffer.Data() + 2, 3));
    EXPECT_EQ(BytesOf(buffer), (Bytes{3, 1, 2}));
}

TEST(ByteBuffer, PointerAtAndSetLength)
{
    CByteBuffer buffer;
    std::uint8_t *at = buffer.PointerAt(9);
    ASSERT_NE(at, nullptr);
    EXPECT_GE(buffer.Capacity(), 10u);
    EXPECT_EQ(buffer.Length(), 0u);
    *at = 0x55;
    // Index SIZE_MAX would need SIZE_MAX + 1 bytes, a sum that wraps to 0.
    EXPECT_EQ(buffer.PointerAt(SIZE_MAX), nullptr);

    buffer = Filled({1, 2, 3, 4, 5});
    buffer.SetCapacity(8);
    ASSERT_TRUE(buffer.SetLength(2));
    ASSERT_TRUE(buffer.SetLength(5));
    EXPECT_EQ(BytesOf(buffer), (Bytes{1, 2, 0, 0, 0})) << "the bytes past the length are cleared";
}

TEST(ByteBuffer, ReverseAndCopyRoom)
{
    CByteBuffer buffer = Filled({1, 2, 3});
    buffer.Reverse();
    EXPECT_EQ(BytesOf(buffer), (Bytes{3, 2, 1}));

    CByteBuffer copy(buffer);
    EXPECT_EQ(BytesOf(copy), (Bytes{3, 2, 1}));
    EXPECT_EQ(copy.Capacity(), 103u);
    EXPECT_NE(copy.Data(), buffer.Data());
}

TEST(ByteBuffer, OrBitsAt)
{
    struct TCase {
        const char *name;
        Bytes target;
        std::size_t capacity;
        Bytes source;
        std::size_t bitOffset;
        Bytes want;
    };
    // Bits count from the lowest of each byte. 0xFF shifted by 3 is 0x7F8: 0xF8 ORed into 0x01
    // gives 0xF9, and the carry 0x07 goes into the next byte. The carry byte is added even when it
    // is 0, as in the fourth case, whereas at a whole-byte offset old bytes are overwritten, not
    // ORed.
    const TCase cases[] = {
        {"whole byte offset copies", {0xFF, 0xFF, 0xFF}, 3, {0x12, 0x34}, 8, {0xFF, 0x12, 0x34}},
        {"grows to the end exactly", {0xFF}, 1, {0x12, 0x34}, 16, {0xFF, 0x00, 0x12, 0x34}},
        {"bit offset ORs and carries", {0x01, 0x00}, 2, {0xFF}, 3, {0xF9, 0x07}},
        {"carry byte added when short", {0x00}, 1, {0x81, 0x01}, 1, {0x02, 0x03, 0x00}},
        {"empty source writes nothing", {0xAB}, 1, {}, 12, {0xAB}},
        // The capacity covers the bytes but the length was short: it must
        // grow to show them rather than hide what was written.
        {"length covers what was written", {0x01}, 16, {0x0F}, 16, {0x01, 0x00, 0x0F}},
    };
    for (const TCase &c : cases) {
        CByteBuffer target = Filled(c.target);
        target.SetCapacity(c.capacity);
        ASSERT_TRUE(target.OrBitsAt(Filled(c.source), c.bitOffset)) << c.name;
        EXPECT_EQ(BytesOf(target), c.want) << c.name;
    }

    // Source and target are one buffer: 0x0F has to be read before 0xFF is written over it, and
    // the carry 0x00 is appended.
    CByteBuffer self = Filled({0x0F});
    ASSERT_TRUE(self.OrBitsAt(self, 4));
    EXPECT_EQ(BytesOf(self), (Bytes{0xFF, 0x00}));
}
