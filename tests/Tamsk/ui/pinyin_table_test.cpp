// The pinyin table: its order, the syllable index over it, its size and the
// rows the chooser's users rely on.
#include "Tamsk/ui/text/pinyin_table.h"

#include "Tamsk/ui/text/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drops the tone digit at the end: "bai2" gives "bai". The text must not be empty, as the length
// minus one would wrap around.
std::string SyllableOf(const char *text) { return std::string(text, std::strlen(text) - 1); }

TEST(PinyinTableTest, EntriesAreSortedAndIndexedBySyllable)
{
    // The walk rebuilds the syllable index while it goes through the entries; -1 means that no
    // syllable has begun yet.
    int characters = 0, syllable = -1;
    for (int e = 0; e < kPinyinEntryCount; ++e) {
        const char *text = kPinyinEntries[e].text;
        ASSERT_NE(text, nullptr) << e;
        if (e > 0) {
            // Strictly less, so a text that occurs twice fails as well.
            EXPECT_LT(std::strcmp(kPinyinEntries[e - 1].text, text), 0) << text;
        }
        char tone = text[std::strlen(text) - 1];
        EXPECT_TRUE(tone >= '1' && tone <= '5') << text;
        int n = 0;
        for (const char16_t *c = kPinyinEntries[e].characters; *c; ++c, ++n) {
            EXPECT_TRUE(HasGlyph(*c)) << text;
            if (n > 0) {
                // Within an entry the characters rise by code, which also rules out repeats.
                EXPECT_LT(c[-1], c[0]) << text;
            }
        }
        EXPECT_GE(n, 1) << text;
        characters += n;
        if (syllable < 0 || SyllableOf(kPinyinEntries[kPinyinSyllables[syllable].firstEntry].text) !=
                                SyllableOf(text)) {
            ++syllable;
            ASSERT_LT(syllable, kPinyinSyllableCount);
            // A new syllable starts where the text without its tone changes, and the index must
            // point to exactly that entry.
            EXPECT_EQ(kPinyinSyllables[syllable].firstEntry, e) << text;
        }
        EXPECT_EQ(kPinyinSyllables[syllable].tones[tone - '1'], 1) << text;
    }
    EXPECT_EQ(syllable, kPinyinSyllableCount - 1);
    // A character listed under several readings counts once for each.
    EXPECT_EQ(characters, 20896);
    int toneCount = 0;
    for (const TPinyinSyllable &s : kPinyinSyllables)
        for (std::uint8_t t : s.tones)
            toneCount += t;
    // Each entry was found to have its flag set, so equal totals mean that no flag is set for a
    // tone without an entry.
    EXPECT_EQ(toneCount, kPinyinEntryCount);
}

TEST(PinyinTableTest, QuotedRows)
{
    struct TRow {
        const char *text;
        const char16_t *characters;
    };
    const TRow rows[] = {{"bai2", u"\u767D"}, {"a2", u"\u55C4"}, {"a5", u"\u554A"}};
    for (const TRow &row : rows) {
        bool found = false;
        for (const TPinyinEntry &e : kPinyinEntries)
            if (std::strcmp(e.text, row.text) == 0) {
                // Without this, a text missing from the table would pass unnoticed.
                found = true;
                EXPECT_EQ(std::u16string(e.characters), std::u16string(row.characters)) << row.text;
            }
        EXPECT_TRUE(found) << row.text;
    }
}

} // namespace
