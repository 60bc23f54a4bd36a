/*
 * Pins routines that fill memory in whole 4-byte words, leaving leftover bytes alone, and a byte
 * copy that allows overlap.
 */
#include "Tamsk/toolboxes/word_fill.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(WordFill, FillsWholeWordsOnly)
{
    unsigned char bytes[12];
    std::memset(bytes, 0xEE, sizeof bytes);
    // An odd start: the routines need no alignment.
    EXPECT_EQ(FillWords(bytes + 1, 0x01020304u, 10), 0x01020304);
    std::uint32_t word;
    std::memcpy(&word, bytes + 5, 4);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(bytes[9], 0xEE) << "10 bytes are two words";
    EXPECT_EQ(bytes[10], 0xEE);

    EXPECT_EQ(ZeroWords(bytes + 1, 7), 0);
    EXPECT_EQ(bytes[4], 0);
    EXPECT_NE(bytes[5], 0) << "7 bytes are one word";
}

TEST(WordFill, TooShortBuffersAreLeftAlone)
{
    unsigned char bytes[4] = {9, 9, 9, 9};
    // A buffer shorter than one word gives the byte count minus 4: 3 gives -1 and 0 gives -4.
    EXPECT_EQ(FillWords(bytes, 0xFFFFFFFFu, 3), -1);
    EXPECT_EQ(FillWords(bytes, 0xFFFFFFFFu, 0), -4);
    EXPECT_EQ(ZeroWords(bytes, 1), -3);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[2], 9);
}

TEST(WordFill, CopyBytesHandlesOverlap)
{
    char text[] = "abcdef";
    // A plain forward byte loop would read bytes it had already overwritten and give "ababab".
    EXPECT_EQ(CopyBytes(text + 2, text, 4), text + 2);
    EXPECT_STREQ(text, "ababcd");
    EXPECT_EQ(CopyBytes(text, "zz", -1), text);
    EXPECT_STREQ(text, "ababcd");
}
