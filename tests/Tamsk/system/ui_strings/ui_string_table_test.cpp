/*
 * Checks how a user interface text is found from an id word, which holds the id and, from bit 24
 * up, an optional language. A missing or empty text falls back to the other languages. Lookups run
 * either over the small tables built here or over the built-in texts, which an installed block
 * replaces until FreeLoadedStrings. The installed block and the language source are shared by the
 * whole program, so the fixture resets both around each test. Block() writes the byte layout that
 * the loading tests install, or damage to see it refused.
 */
#include "Tamsk/system/ui_strings/ui_string_data.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/text/unicode_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The language source set by the fixture reads this on each call, so a test changes language by
// assigning to it.
int g_language = kLanguageEnglish;

class StringTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_language = kLanguageEnglish;
        // The call returns the source that was set before, which TearDown puts back.
        m_savedSource = SetCurrentLanguageSource([] { return g_language; });
        // Each test starts from the built-in texts, whatever an earlier one installed.
        FreeLoadedStrings();
    }
    void TearDown() override
    {
        FreeLoadedStrings();
        SetCurrentLanguageSource(m_savedSource);
    }

    TLanguageSource m_savedSource = nullptr;
};

// Makes the comparison one of texts, not of pointers, and keeps a missing text apart from an empty
// one.
std::u16string Text(const char16_t *t) { return t ? t : u"(null)"; }

// A small set of tables: English, French, German and Dutch texts.
const TUiStringEntry kEn[] = {{0, u""}, {6, u"OK"}, {77, u"English"}, {120, u"Save"}};
const TUiStringEntry kFr[] = {{6, u"OK"}, {120, u"Enregistrer"}};
// The entry for 121 is there but empty, to show that an empty text counts as missing.
const TUiStringEntry kDe[] = {{120, u"Speichern"}, {121, u""}};
const TUiStringEntry kNl[] = {{121, u"Alleen Nederlands"}};
// A language's number is its slot plus one: French sits in slot 2 and is language 3 in an id word.
// Each count must match its array's length.
const TStringTable kTables[kLanguageCount] = {
    {kEn, 4}, {nullptr, 0}, {kFr, 2}, {kDe, 2}, {nullptr, 0}, {kNl, 1}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
};

// A block of installed tables: L, N, then per slot its index and N texts.
std::vector<std::uint8_t> Block(std::uint32_t languages, std::uint32_t strings,
                                const std::vector<std::pair<std::uint32_t, std::vector<std::u16string>>> &slots)
{
    std::vector<std::uint8_t> out;
    // Lowest byte first: 0x10000 becomes 0, 0, 1, 0.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    // Each character takes two bytes, low byte first, and a zero character ends the text, so "ab"
    // takes six bytes.
    auto text = [&](const std::u16string &t) {
        for (char16_t c : t) {
            out.push_back(std::uint8_t(c));
            out.push_back(std::uint8_t(c >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    };
    // The counts are written as given and not compared with the slots, so a test can build a block
    // that contradicts itself.
    u32(languages);
    u32(strings);
    for (const auto &[slot, texts] : slots) {
        u32(slot);
        for (const auto &t : texts)
            text(t);
    }
    return out;
}

} // namespace

TEST_F(StringTable, LookupAndFallbackVectors)
{
    struct TCase {
        int language;        // current language
        std::uint32_t word;  // id word
        const char16_t *want;
    };
    // The language in the id word wins over the current one: German has a text for 120, yet 120
    // with language 3 gives the French one. Naming a language does not help an id that no table
    // has, as the last row shows.
    const TCase cases[] = {
        {kLanguageGerman, 120, u"Speichern"},
        {kLanguageGerman, 77, u"English"},                       // only English has it
        {kLanguageGerman, 121, u"Alleen Nederlands"},            // empty German text falls back
        {kLanguageEnglish, 121, u"Alleen Nederlands"},           // Dutch only: in every language
        {kLanguageGerman, 120 | 3u << 24, u"Enregistrer"},       // language 3 in the id word
        {kLanguageJapanese, 6, u"OK"},                           // first language with a text
        {0, 120, u"Save"},                                       // no current language: the scan
        {kLanguageEnglish, 0, nullptr},                          // id 0 is empty everywhere
        {kLanguageEnglish, 2856, nullptr},
        {kLanguageEnglish, 5000 | 1u << 24, nullptr},
    };
    for (const TCase &c : cases) {
        g_language = c.language;
        EXPECT_EQ(Text(GetStringFromTables(kTables, c.word)), Text(c.want))
            << "language " << c.language << " word " << c.word;
    }
}

TEST_F(StringTable, BuiltInEnglishTexts)
{
    EXPECT_EQ(Text(GetStringById(6)), u"OK");
    EXPECT_EQ(Text(GetStringById(653 + 24)), u"Error: Invalid input");
    EXPECT_EQ(Text(GetStringById(1770)), u"AM");
    EXPECT_EQ(Text(GetStringById(1369)), u"USB error. Please disconnect and replug cable.");
    EXPECT_EQ(Text(GetStringById(77 | 4u << 24)), u"English");
    // Compared as a pointer: an id without a text gives null, not an empty string.
    EXPECT_EQ(GetStringById(0), nullptr);
}

// Texts that screens show by id alone, with no text of their own to fall
// back on: the plot views' setup and autoscale messages, the relation app's
// check messages, Inference's result help, the graphing Zoom menu's title.
TEST_F(StringTable, TextsShownByIdAloneExist)
{
    // The wording is listed with each id, so entries that have slipped to a neighbouring id fail
    // here, where a check for any text at all would pass.
    const struct {
        std::uint32_t id;
        const char16_t *text;
    } cases[] = {
        {523, u"Invalid syntax"},
        {632, u"Calculated degrees of freedom"},
        {733, u"Zoom"},
        {758, u"Insufficient numerical resolution"},
        {766, u"Numeric"},
        {1149, u"X rng minimum must be less than X rng maximum"},
        {1150, u"X rng is too narrow"},
        {1151, u"Y rng minimum must be less than Y rng maximum"},
        {1152, u"Y rng is too narrow"},
        {1700, u"Y rng is too broad for a split-screen view"},
        {1330, u"No points found"},
        {1333, u"Only one Y value found"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(GetStringById(c.id)), Text(c.text)) << c.id;
}

TEST_F(StringTable, InstalledTablesReplaceTheBuiltInOnesCompletely)
{
    // The entries not set below stay empty and go into the block as bare terminators, so they
    // count as missing.
    std::vector<std::u16string> english(100), german(100);
    english[6] = u"Okay";
    german[6] = u"Gut";
    german[7] = u"Nur Deutsch";
    // Slot 1 is written before slot 0: each slot carries its index, and their order in the block
    // is free.
    auto block = Block(2, 100, {{1, german}, {0, english}});
    ASSERT_TRUE(LoadStringTables(block.data(), block.size()));
    EXPECT_EQ(Text(GetStringById(6)), u"Okay");
    EXPECT_EQ(Text(GetStringById(6 | 2u << 24)), u"Gut");
    EXPECT_EQ(Text(GetStringById(7)), u"Nur Deutsch") << "fallback over the installed slots";
    // Id 150 lies past the 100 installed texts. Id 1770 has a built-in text, which must stay
    // hidden while a block is installed.
    EXPECT_EQ(GetStringById(150), nullptr) << "not even ids the installed tables lack";
    EXPECT_EQ(GetStringById(1770), nullptr);
    // A single text: its slot, its id as four bytes each, then the characters with their
    // terminator.
    std::vector<std::uint8_t> one = {0, 0, 0, 0, 150, 0, 0, 0, 'x', 0, 0, 0};
    EXPECT_FALSE(SetLoadedString(one.data(), one.size())) << "id not below N";
    // Byte 4 is the low byte of the id, so this turns 150 into 8, which is below 100.
    one[4] = 8;
    EXPECT_TRUE(SetLoadedString(one.data(), one.size()));
    EXPECT_EQ(Text(GetStringById(8)), u"x");
    FreeLoadedStrings();
    EXPECT_EQ(Text(GetStringById(1770)), u"AM");
    // The same bytes were accepted a moment ago; without installed tables there is nothing to put
    // the text into.
    EXPECT_FALSE(SetLoadedString(one.data(), one.size())) << "nothing installed";
}

TEST_F(StringTable, MalformedBlocksAreRefusedAndKeepWhatWasInstalled)
{
    std::vector<std::u16string> texts(3, u"t");
    auto good = Block(1, 3, {{0, texts}});
    // A good block goes in first, so that each refusal can be seen to leave it in place.
    ASSERT_TRUE(LoadStringTables(good.data(), good.size()));
    struct TCase {
        const char *name;
        std::vector<std::uint8_t> block;
    };
    std::vector<std::uint8_t> cut = Block(1, 3, {{0, texts}});
    // The last text "t" takes four bytes, so one byte of it remains.
    cut.resize(cut.size() - 3);
    std::vector<std::uint8_t> unterminated = Block(1, 1, {{0, {u"ab"}}});
    // Two bytes are exactly the terminator; both letters stay complete.
    unterminated.resize(unterminated.size() - 2);
    // The huge counts multiply to 2^32, which wraps to 0 in 32 bits, so a size check done in that
    // width would accept the block. The last case has three bytes, fewer than the two counts need.
    const TCase cases[] = {
        {"shorter than its counts", cut},
        {"text without its terminator", unterminated},
        {"slot index not below L", Block(1, 3, {{1, texts}})},
        {"the same slot twice", Block(2, 3, {{0, texts}, {0, texts}})},
        {"huge counts", Block(0x10000, 0x10000, {})},
        {"no languages", Block(0, 3, {})},
        {"no header", {1, 0, 0}},
    };
    for (const TCase &c : cases) {
        EXPECT_FALSE(LoadStringTables(c.block.data(), c.block.size())) << c.name;
        // Id 2 is the last text of the good block, so its end must have survived too.
        EXPECT_EQ(Text(GetStringById(2)), u"t") << c.name << ": the installed tables stay";
    }
}

TEST_F(StringTable, LanguageMenuAndAnyLanguageMatch)
{
    EXPECT_EQ(LanguageMenuIndex(4), 0);
    // The menu index is not the language number: 8 gives 7, while 1 gives 1. Both 4 and 9 give 0,
    // so 0 does not identify one language.
    EXPECT_EQ(LanguageMenuIndex(8), 7);
    EXPECT_EQ(LanguageMenuIndex(9), 0);
    EXPECT_EQ(LanguageMenuIndex(1), 1);
    // The match ignores case but needs the whole text, so "ok" fits "OK" and "oki" does not. Null
    // matches nothing.
    EXPECT_TRUE(IsStringInAnyLanguage(6, u"ok"));
    EXPECT_FALSE(IsStringInAnyLanguage(6, u"oki"));
    EXPECT_FALSE(IsStringInAnyLanguage(6, nullptr));
}

// Every page of the character chooser has its English name; blocks without a
// name of their own share the "Unkown" text, as the calculator shows it.
TEST_F(StringTable, EveryUnicodeBlockHasAnEnglishName)
{
    const TUnicodeBlock *blocks = UnicodeBlocks();
    for (int i = 0; i < kUnicodeBlockCount; ++i) {
        // The block's name field is a string id, not a text, so it goes through the same lookup as
        // other texts.
        const char16_t *name = GetStringById(blocks[i].name);
        ASSERT_NE(name, nullptr) << "block " << i;
        EXPECT_NE(Text(name), u"") << "block " << i;
    }
    const struct {
        char16_t code;
        const char16_t *name;
    } cases[] = {
        {u'A', u"Latin"}, {u'\u00E9', u"Latin Sup."}, {u'\u0861', u"Unkown"},
        {u'\u19E5', u"Khmer"}, {u'\uABC5', u"Meetei Mayek"}, {u'\uFFFD', u"Specials"},
    };
    // The found block is used without a null check, so each code listed above must lie in a block.
    for (const auto &c : cases)
        EXPECT_EQ(Text(GetStringById(FindUnicodeBlock(c.code)->name)), c.name);
}
