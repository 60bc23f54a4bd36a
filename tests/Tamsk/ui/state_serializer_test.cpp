/*
 * Checks that one transfer routine can measure, write and read a state, and that unusable input is
 * refused without harm. The first tests go through whole blocks with a header, using a small view
 * state; the later ones drive a measuring, writing or reading serializer directly on a few bytes.
 * Fields are preset to marker values before a read, so a field that was left alone can be told
 * from one that was loaded.
 */
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/state_serializer_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TViewState {
    std::uint32_t scroll = 0;
    std::int16_t selection = 0;
    char16_t *title = nullptr;
    std::uint8_t options = 0;
    // The serializer frees a text it replaces, and this frees the last one, so a title must come
    // from malloc, as MallocText provides.
    ~TViewState() { std::free(title); }
};

// The order of these calls is the block's layout in both directions. After the 10-byte header,
// scroll is at 10, selection at 14 and the title's count at 16.
void TransferView(TStateSerializer &s, void *data)
{
    auto &v = *static_cast<TViewState *>(data);
    s.TransferU32(v.scroll);
    s.TransferI16(v.selection);
    s.TransferText(v.title);
    s.TransferFlag(v.options, 0x06);
}

} // namespace

TEST(StateSerializer, WrittenStateReadsBackThroughTheSameRoutine)
{
    TViewState saved;
    saved.scroll = 0x01020304;
    saved.selection = -3;
    saved.title = MallocText(u"Plot");
    saved.options = 0x06;
    std::uint32_t size = 0;
    std::uint8_t *block = nullptr;
    ASSERT_TRUE(SerializeToNew({7, 9, &saved, TransferView}, size, block));
    // header 10, u32 4, i16 2, text 4 + 2 x 5, flag 1
    EXPECT_EQ(size, 10u + 4 + 2 + 14 + 1);
    EXPECT_EQ(block[8], 36);
    EXPECT_EQ(block[10], 0x04) << "numbers are little-endian";
    TViewState loaded;
    DeserializeFrom({7, 9, &loaded, TransferView}, size, block);
    EXPECT_EQ(loaded.scroll, saved.scroll);
    EXPECT_EQ(loaded.selection, -3);
    EXPECT_EQ(std::u16string(loaded.title), u"Plot");
    EXPECT_EQ(loaded.options, 0x06);
    std::free(block);
}

TEST(StateSerializer, BadHeaderAndShortBlocksLeaveFieldsAlone)
{
    TViewState saved;
    saved.scroll = 5;
    saved.title = MallocText(u"abc");
    std::uint32_t size = 0;
    std::uint8_t *block = nullptr;
    SerializeToNew({0, 0, &saved, TransferView}, size, block);
    struct TCase {
        const char *name;
        std::uint32_t size;
        int patchAt;
        std::uint32_t wantScroll;
        bool wantTitle;
    };
    // The last case has 23 bytes: the scroll value fits and arrives as 5, but only 3 bytes of the
    // title's characters remain, so the old title is replaced by an empty one. A bad header stops
    // the read earlier, and both fields keep their presets.
    const TCase cases[] = {
        {"header value not 36", size, 8, 77, true},
        {"block too short for the header", 9, -1, 77, true},
        {"block ends inside the text", 10 + 4 + 2 + 4 + 3, -1, 5, false},
    };
    for (const TCase &c : cases) {
        std::uint8_t copy[64];
        // Each case patches its own copy, so the damage doesn't carry over to the next one.
        std::memcpy(copy, block, size);
        if (c.patchAt >= 0)
            copy[c.patchAt] = 37;
        TViewState loaded;
        loaded.scroll = 77;
        loaded.title = MallocText(u"old");
        DeserializeFrom({0, 0, &loaded, TransferView}, c.size, copy);
        EXPECT_EQ(loaded.scroll, c.wantScroll) << c.name;
        if (c.wantTitle)
            EXPECT_EQ(std::u16string(loaded.title), u"old") << c.name;
        else
            EXPECT_TRUE(!loaded.title || loaded.title[0] == 0) << c.name << ": the text is empty";
    }
    std::free(block);
}

TEST(StateSerializer, MeasuresTextsAndStopsAfterAFailure)
{
    TStateSerializer measure = TStateSerializer::Measure();
    char16_t *text = MallocText(u"hello");
    measure.TransferText(text);
    // The count takes 4 bytes and "hello" 6 units of two bytes, its terminating zero included. The
    // null text below adds only a count.
    EXPECT_EQ(measure.Size(), 4u + 2 * 6);
    char16_t *none = nullptr;
    measure.TransferText(none);
    EXPECT_EQ(measure.Size(), 4u + 2 * 6 + 4);
    std::free(text);

    std::uint8_t block[3] = {1, 2, 3};
    TStateSerializer reader = TStateSerializer::Reader(block, 3);
    std::uint32_t big = 0xAA;
    EXPECT_FALSE(reader.TransferU32(big));
    EXPECT_EQ(big, 0xAAu);
    // One byte would fit in the 3-byte block, so this refusal comes from the earlier failure and
    // not from a lack of room.
    std::uint8_t small = 0;
    EXPECT_FALSE(reader.TransferU8(small)) << "every later transfer fails too";
    EXPECT_EQ(reader.Size(), 0u);
}

TEST(StateSerializer, HugeTextCountIsRefusedWithoutAllocating)
{
    // The count reads as 0x7FFFFFFF units, almost 4 GB of text, while only 4 bytes follow it.
    std::uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0};
    TStateSerializer reader = TStateSerializer::Reader(block, sizeof block);
    char16_t *text = nullptr;
    EXPECT_FALSE(reader.TransferText(text));
    EXPECT_EQ(text, nullptr);
}

TEST(StateSerializer, WindowFlagsGoThroughHide)
{
    Cbitmap root(10, 10);
    Cbitmap node(&root, 0, 0, 5, 5);
    node.flags = kFlagHidden | 0x80;
    // Bit i of the stored value stands for masks[i], and the zero ends the list. Hidden and 0x80
    // are set in the node, 0x100 is not, hence 0b011.
    const std::uint32_t masks[] = {kFlagHidden, 0x80, 0x100, 0};
    std::uint8_t block[4];
    TStateSerializer writer = TStateSerializer::Writer(block, 4);
    writer.TransferWindowFlags(masks, &node);
    EXPECT_EQ(block[0], 0b011);
    // The node now has the opposite flags, so the read must both set the two stored ones and clear
    // 0x100.
    node.flags = 0x100;
    TStateSerializer reader = TStateSerializer::Reader(block, 4);
    reader.TransferWindowFlags(masks, &node);
    EXPECT_EQ(node.flags, kFlagHidden | 0x80u);
}
