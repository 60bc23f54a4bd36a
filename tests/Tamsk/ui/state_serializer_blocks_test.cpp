// A saved state read back from every shorter block and from blocks with a
// damaged header: a clear refusal, fields untouched except texts, no crash.
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/state_serializer_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TPlotState {
    std::uint32_t zoom = 0;
    std::uint64_t marks = 0;
    char16_t *caption = nullptr;
    char16_t *footer = nullptr;
    std::uint8_t flags = 0;
    TPlotState() = default;
    TPlotState(const TPlotState &) = delete;
    TPlotState &operator=(const TPlotState &) = delete;
    ~TPlotState()
    {
        std::free(caption);
        std::free(footer);
    }
};

void TransferPlot(TStateSerializer &s, void *data)
{
    auto &p = *static_cast<TPlotState *>(data);
    s.TransferU32(p.zoom);
    s.TransferText(p.caption);
    s.TransferU64(p.marks);
    s.TransferFlag(p.flags, 0x30);
    s.TransferText(p.footer);
}

std::u16string TextOf(const char16_t *text) { return text ? text : u""; }

} // namespace

TEST(StateSerializerBlocks, ShortAndDamagedBlocksAreRefused)
{
    TPlotState saved;
    saved.zoom = 0xA1B2C3D4;
    saved.marks = 0x0102030405060708ull;
    saved.caption = MallocText(u"Function");
    saved.footer = MallocText(u"x");
    saved.flags = 0x30;
    std::uint32_t size = 0;
    std::uint8_t *block = nullptr;
    ASSERT_TRUE(SerializeToNew({3, 4, &saved, TransferPlot}, size, block));
    ASSERT_EQ(size, 10u + 4 + (4 + 18) + 8 + 1 + (4 + 4));

    {
        TPlotState whole;
        DeserializeFrom({3, 4, &whole, TransferPlot}, size, block);
        EXPECT_EQ(whole.zoom, saved.zoom);
        EXPECT_EQ(whole.marks, saved.marks);
        EXPECT_EQ(TextOf(whole.caption), u"Function");
        EXPECT_EQ(TextOf(whole.footer), u"x");
        EXPECT_EQ(whole.flags, 0x30);
    }

    // Every shorter block: what was transferred before the cut may arrive,
    // nothing after it does, and a text cut short is left empty.
    for (std::uint32_t n = 0; n < size; ++n) {
        std::vector<std::uint8_t> prefix(block, block + n);
        TPlotState loaded;
        loaded.marks = 77;
        loaded.footer = MallocText(u"old");
        DeserializeFrom({3, 4, &loaded, TransferPlot}, n, prefix.data());
        const bool zoomFits = n >= 14, captionFits = n >= 36, marksFit = n >= 44;
        EXPECT_EQ(loaded.zoom, zoomFits ? saved.zoom : 0u) << n;
        EXPECT_EQ(TextOf(loaded.caption), captionFits ? u"Function" : u"") << n;
        EXPECT_EQ(loaded.marks, marksFit ? saved.marks : 77u) << n;
        EXPECT_EQ(TextOf(loaded.footer), n >= 10 ? u"" : u"old") << n;
    }

    // A header whose third field is not 36 skips the state routine.
    for (int at : {8, 9}) {
        std::vector<std::uint8_t> damaged(block, block + size);
        damaged[static_cast<std::size_t>(at)] ^= 0x40;
        TPlotState loaded;
        loaded.caption = MallocText(u"kept");
        DeserializeFrom({3, 4, &loaded, TransferPlot}, size, damaged.data());
        EXPECT_EQ(loaded.zoom, 0u);
        EXPECT_EQ(TextOf(loaded.caption), u"kept");
    }

    // A text count far beyond the block is refused without reading past it.
    std::vector<std::uint8_t> huge(block, block + size);
    huge[14] = 0xFF, huge[15] = 0xFF, huge[16] = 0xFF, huge[17] = 0x7F;
    TPlotState loaded;
    DeserializeFrom({3, 4, &loaded, TransferPlot}, size, huge.data());
    EXPECT_EQ(TextOf(loaded.caption), u"");
    EXPECT_EQ(loaded.marks, 0u);
    std::free(block);
}
