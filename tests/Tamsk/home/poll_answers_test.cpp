/*
 * Pins the byte layout of an answers block and what the reader accepts. A block is a 32-bit first
 * word, a count n with n 32-bit numbers, then a count m with m NUL-terminated UTF-16 texts, all
 * little-endian. Blocks from the writer go back through the reader, and hand-made damaged ones
 * must yield no value.
 */
#include "Tamsk/home/messages/poll_answers.h"

#include <gtest/gtest.h>

TEST(PollAnswers, WritesTheLayoutAndReadsItBack)
{
    TPollAnswers answers{0x1001, {0x80000001, 2}, {u"", u"\u00e9\U0001d465"}};
    std::vector<std::uint8_t> block = WritePollAnswers(answers);
    // The empty text takes just its NUL, and U+1D465 becomes the surrogate pair D835 DC65, for 30
    // bytes in all.
    const std::vector<std::uint8_t> expected = {0x01, 0x10, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0x80, 2, 0, 0, 0, 2, 0, 0, 0,
                                                0, 0, 0xE9, 0, 0x35, 0xD8, 0x65, 0xDC, 0, 0};
    EXPECT_EQ(block, expected);
    std::optional<TPollAnswers> back = ReadPollAnswers(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->firstWord, answers.firstWord);
    EXPECT_EQ(back->numbers, answers.numbers);
    EXPECT_EQ(back->texts, answers.texts);
}

TEST(PollAnswers, ATextEndsAtItsFirstNul)
{
    std::vector<std::uint8_t> block = WritePollAnswers({0, {}, {std::u16string(u"ab\0cd", 5)}});
    // The first word and two counts take 12 bytes and "ab" with its NUL takes 6, so the writer
    // drops what follows the inner NUL.
    EXPECT_EQ(block.size(), 12u + 6);
    EXPECT_EQ(ReadPollAnswers(block)->texts[0], u"ab");
}

TEST(PollAnswers, RefusesBlocksThatDoNotHoldTheirCounts)
{
    struct Case {
        const char *what;
        std::vector<std::uint8_t> block;
    };
    const Case cases[] = {
        {"empty", {}},
        {"no n", {1, 0, 0, 0}},
        {"n beyond the bytes", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"a number cut short", {1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0}},
        {"no m", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"m beyond the bytes", {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
        {"text without NUL", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0}},
        {"second text missing", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
        {"odd byte for a NUL", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(ReadPollAnswers(c.block)) << c.what;
    std::vector<std::uint8_t> trailing = WritePollAnswers({3, {1}, {u"x"}});
    trailing.push_back(0x77);
    EXPECT_TRUE(ReadPollAnswers(trailing)) << "bytes after the last text are ignored";
}
