/*
 * Checks byte order and bounds of TByteReader and TByteWriter, two cursors whose first failure
 * sticks: later calls fail too and the cursor stays put. The writer is tried over a fixed buffer
 * and over a growing vector.
 */
#include "Tamsk/toolboxes/byte_io.h"

#include <gtest/gtest.h>

using tamsk::TByteOrder;
using tamsk::TByteReader;
using tamsk::TByteWriter;

TEST(ByteReader, ReadsBothOrders)
{
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    TByteReader le(bytes, sizeof bytes), be(bytes, sizeof bytes);
    EXPECT_EQ(le.U16LE(), 0x3412);
    EXPECT_EQ(le.U32LE(), 0xBC9A7856u);
    EXPECT_EQ(be.U16BE(), 0x1234);
    EXPECT_EQ(be.U32BE(), 0x56789ABCu);
    TByteReader all(bytes, sizeof bytes);
    EXPECT_EQ(all.U64BE(), 0x123456789ABCDEF0ull);
    EXPECT_TRUE(all.AtEnd());
    EXPECT_TRUE(all.Ok());
}

TEST(ByteReader, ShortReadFailsStickyAndKeepsCursor)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    TByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U16LE(), 0x0201);
    // Four bytes are asked for and one is left, so the result is 0 and the cursor stays at 2.
    EXPECT_EQ(r.U32LE(), 0u);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_EQ(r.U8(), 0) << "a failed reader stays failed";
    EXPECT_TRUE(r.Take(1).empty());
    std::uint8_t out = 0xEE;
    EXPECT_FALSE(r.Bytes(&out, 1));
    EXPECT_EQ(out, 0xEE);
}

TEST(ByteReader, HugeLengthsDoNotWrap)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    TByteReader r(bytes, sizeof bytes);
    r.U8();
    // The cursor is at 1, and 1 + SIZE_MAX wraps to 0, which a bounds test by addition would
    // accept.
    EXPECT_FALSE(r.Skip(SIZE_MAX));
    EXPECT_FALSE(r.Seek(5));
    EXPECT_TRUE(TByteReader(nullptr, 10).Size() == 0);
}

TEST(ByteWriter, FixedBufferIsBounded)
{
    std::uint8_t buf[6] = {};
    TByteWriter w(buf, sizeof buf);
    EXPECT_TRUE(w.U16BE(0x0102));
    EXPECT_TRUE(w.U16LE(0x0304));
    EXPECT_FALSE(w.U32LE(7)) << "does not fit";
    EXPECT_EQ(w.Position(), 4u);
    EXPECT_FALSE(w.U8(9)) << "a failed writer stays failed";
    const std::uint8_t want[] = {1, 2, 4, 3, 0, 0};
    EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));
}

TEST(ByteWriter, GrowingVectorPointerSlotAndPatch)
{
    // The existing byte shows that the writer appends, which puts the length field at offset 1.
    std::vector<std::uint8_t> out{0xAA};
    TByteWriter w(out);
    w.U32LE(0); // length, patched below
    w.WritePointerSlot();
    w.U16BE(0xBEEF);
    EXPECT_TRUE(w.PatchU32(1, 0x11223344, TByteOrder::Little));
    // The vector holds 11 bytes, so a four-byte patch at 9 would run past the end.
    EXPECT_FALSE(TByteWriter(out).PatchU32(out.size() - 2, 1, TByteOrder::Little));
    const std::vector<std::uint8_t> want{0xAA, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0xBE, 0xEF};
    EXPECT_EQ(out, want);
}
