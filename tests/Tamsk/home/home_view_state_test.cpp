/*
 * Checks the byte record that keeps the entry line's text and cursor. The record starts with five
 * little-endian 32-bit words, the third being the cursor and the fifth the text's length in bytes;
 * the UTF-16 text with its closing NUL follows. Good records are written and read back, while
 * malformed ones built by hand must read as an empty line.
 */
#include "Tamsk/home/history/home_view_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a header by hand with cursor 3, so that a test can claim a text length the bytes after it
// do not bear out.
Bytes Header(std::uint32_t length)
{
    Bytes out;
    for (std::uint32_t word : {0xFFFFFFFFu, 0u, 3u, 0x12345678u, length})
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    return out;
}

TEST(HomeViewState, TextAndCursorRoundTrip)
{
    const Bytes record = WriteHomeViewState(u"2+3·x", 4, 9);
    ASSERT_EQ(record.size(), HomeViewStateHeaderBytes + 12);
    const Bytes head(record.begin(), record.begin() + 20);
    // The length 12 is five characters and the NUL at two bytes each; the cursor 4 and the third
    // argument 9 stand in the words before it.
    EXPECT_EQ(head, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0}));
    const THomeViewState state = ReadHomeViewState(record);
    EXPECT_TRUE(state.hasText);
    EXPECT_EQ(state.text, u"2+3·x");
    EXPECT_EQ(state.cursor, 4);
}

TEST(HomeViewState, AnEmptyLineIsSavedWithoutText)
{
    const Bytes record = WriteHomeViewState(u"", 0, 0);
    EXPECT_EQ(record.size(), HomeViewStateHeaderBytes);
    EXPECT_FALSE(ReadHomeViewState(record).hasText);
}

struct TBadCase {
    const char *name;
    Bytes record;
};

class HomeViewStateBad : public ::testing::TestWithParam<TBadCase> {};

TEST_P(HomeViewStateBad, GivesAnEmptyLine)
{
    const THomeViewState state = ReadHomeViewState(GetParam().record);
    EXPECT_FALSE(state.hasText) << GetParam().name;
    EXPECT_TRUE(state.text.empty()) << GetParam().name;
}

Bytes With(Bytes head, std::initializer_list<std::uint8_t> tail)
{
    head.insert(head.end(), tail);
    return head;
}

// Each record breaks one rule. The huge length is even, so only the bounds check can refuse it;
// adding the 20 header bytes in 32 bits would wrap to 18 and seem to fit the 24-byte record.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeViewStateBad,
    ::testing::Values(TBadCase{"short header", Bytes(19, 0)},
                      TBadCase{"odd length", With(Header(3), {'a', 0, 0})},
                      TBadCase{"length past the record", With(Header(6), {'a', 0, 0, 0})},
                      TBadCase{"huge length", With(Header(0xFFFFFFFEu), {'a', 0, 0, 0})},
                      TBadCase{"no NUL at the end", With(Header(4), {'a', 0, 'b', 0})}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// The length 6 covers three units and the last is NUL, so the record is accepted, yet the text
// stops after the a. The cursor comes back as stored, 3, although the text has one character.
TEST(HomeViewState, ATextEndsAtItsFirstNul)
{
    const THomeViewState state = ReadHomeViewState(With(Header(6), {'a', 0, 0, 0, 0, 0}));
    EXPECT_TRUE(state.hasText);
    EXPECT_EQ(state.text, u"a");
    EXPECT_EQ(state.cursor, 3);
}

} // namespace
