/*
 * Pins a text accumulator that gathers pieces in a caller's buffer and, when given a nonzero
 * maximum, moves to the heap once that buffer is too small. TextAccumInit chooses the mode,
 * appends follow, and TextAccumFinish hands back the ended text or null. The length field counts
 * what was asked for, not what was stored.
 */
#include "Tamsk/toolboxes/text_accum.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

TEST(TextAccum, FixedModeCutsAtCapacityAndKeepsCounting)
{
    // The capacity includes the NUL: with 8, seven characters are kept and the eighth sets tooBig.
    // In the fourth case length is 8 + 3 + 2 = 13 although the later chunks store nothing.
    struct TCase {
        const char *label;
        int capacity;
        const char *chunks[3];
        const char *want;
        int length;
        bool tooBig;
    } const cases[] = {
        {"fits",               8, {"abc", "def", ""},  "abcdef",  6, false},
        {"one below capacity", 8, {"abcdefg", "", ""}, "abcdefg", 7, false},
        {"reaches capacity",   8, {"abcdef", "gh", ""}, "abcdefg", 8, true},
        {"later chunks count", 8, {"abcdefgh", "xyz", "12"}, "abcdefg", 13, true},
        {"capacity of one",    1, {"abc", "", ""},     "",        3, true},
    };
    for (const TCase &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        TTextAccum acc;
        TextAccumInit(&acc, buffer, c.capacity, 0);
        for (const char *chunk : c.chunks)
            TextAccumAppend(&acc, chunk, static_cast<int>(std::strlen(chunk)));
        EXPECT_EQ(TextAccumFinish(&acc), buffer) << c.label;
        EXPECT_STREQ(buffer, c.want) << c.label;
        EXPECT_EQ(buffer[c.capacity], '#') << c.label << ": nothing past the capacity";
        EXPECT_EQ(acc.length, c.length) << c.label;
        EXPECT_EQ(acc.tooBig != 0, c.tooBig) << c.label;
        EXPECT_EQ(acc.mayGrow, 0) << c.label;
    }
}

TEST(TextAccum, RunsAndNonPositiveCounts)
{
    char buffer[8];
    TTextAccum acc;
    TextAccumInit(&acc, buffer, sizeof buffer, 0);
    TextAccumAppendRun(&acc, '-', 3);
    TextAccumAppend(&acc, "x", 0);
    TextAccumAppend(&acc, "x", -5);
    // Three dashes leave room for four signs before the NUL, yet the full count goes into length.
    // The same run again would make 4000000003, past INT32_MAX.
    TextAccumAppendRun(&acc, '=', 2000000000);
    EXPECT_STREQ(TextAccumFinish(&acc), "---====");
    EXPECT_EQ(acc.length, 2000000003);
    TextAccumAppendRun(&acc, '=', 2000000000);
    EXPECT_EQ(acc.length, INT32_MAX) << "the length saturates";
}

TEST(TextAccum, GrowsOntoTheHeapUpToTheMaximum)
{
    char buffer[4] = {'#', '#', '#', '#'};
    TTextAccum acc;
    TextAccumInit(&acc, buffer, sizeof buffer, 64);
    EXPECT_EQ(acc.mayGrow, 1);
    TextAccumAppend(&acc, "ab", 2);
    EXPECT_EQ(acc.text, buffer);
    // 2 + 4 characters and the NUL need 7 bytes, more than the buffer's 4, so the text moves and
    // capacity becomes exactly 7.
    TextAccumAppend(&acc, "cdef", 4);
    ASSERT_NE(acc.text, buffer) << "the text moved to the heap";
    EXPECT_EQ(acc.capacity, 7);
    TextAccumAppend(&acc, "gh", 2);
    EXPECT_STREQ(TextAccumFinish(&acc), "abcdefgh");
    EXPECT_EQ(std::string(buffer, 2), "ab");
    TextAccumReset(&acc);
    EXPECT_EQ(acc.text, nullptr);
    EXPECT_EQ(acc.tooBig, 0);
}

TEST(TextAccum, BeyondTheMaximumTheTextIsReleased)
{
    TTextAccum acc;
    TextAccumInit(&acc, nullptr, 0, 10);
    TextAccumAppend(&acc, "abcdef", 6);
    ASSERT_NE(acc.text, nullptr);
    // Twelve characters exceed the maximum of 10. Unlike fixed mode, no cut text is kept.
    TextAccumAppend(&acc, "ghijkl", 6);
    EXPECT_EQ(acc.text, nullptr);
    EXPECT_EQ(acc.tooBig, 1);
    EXPECT_EQ(acc.length, 12);
    TextAccumAppend(&acc, "m", 1);
    EXPECT_EQ(acc.length, 13);
    EXPECT_EQ(TextAccumFinish(&acc), nullptr);
}

TEST(TextAccum, ResetNeverFreesTheCallersBufferAndStopsWriting)
{
    char buffer[8] = "keep";
    TTextAccum acc;
    TextAccumInit(&acc, buffer, sizeof buffer, 0);
    TextAccumAppend(&acc, "ab", 2);
    TextAccumReset(&acc);
    // Reset keeps length at 2 but lets go of the buffer, so this append only counts. The 'e' still
    // at index 2 shows that appending writes no NUL.
    TextAccumAppend(&acc, "cd", 2);
    EXPECT_EQ(TextAccumFinish(&acc), nullptr);
    EXPECT_EQ(acc.length, 4);
    EXPECT_STREQ(buffer, "abep");
}
