// The help texts: every topic of the generated data decodes to the text of
// the topics file in English and to nothing in the other languages; the
// fallbacks, the "About" markers, the search and damaged data.
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace help;

// One row of the reference table, already in UTF-16 so that it compares directly with what the
// decoder returns.
struct TExpected {
    std::u16string name, title, body;
};

// Undoes the escaping in one field: backslash n is a line feed, backslash t a tab, and another
// escaped character stands for itself. The escaped character is consumed together with its
// backslash, so two backslashes before an n give one backslash and a plain n. A lone backslash at
// the end is kept.
std::string Unescape(const std::string &field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// The reference table written by scripts/gen_help_data.py --expected.
std::map<int, TExpected> ExpectedTopics()
{
    // Real tabs separate the four fields (number, name, title, body), so a tab inside a text has
    // to be escaped. A file that can't be opened gives an empty map, not an error.
    std::map<int, TExpected> topics;
    std::ifstream in(std::string(LINKDESK_SOURCE_DIR) + "/tests/Tamsk/home/data/help_topics_expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        // The loop stops at the last tab, so what follows it is still to be added; for an empty
        // last field this is an empty string.
        fields.push_back(line.substr(start));
        if (fields.size() != 4)
            continue;
        topics[std::stoi(fields[0])] = {Utf8ToUtf16(Unescape(fields[1])), Utf8ToUtf16(Unescape(fields[2])),
                                        Utf8ToUtf16(Unescape(fields[3]))};
    }
    return topics;
}

// Reads one string with no fallback to another language. The null buffer of size 0 makes the
// decoder allocate the result, which is freed here. Null becomes "<null>", so a test can tell it
// from an empty text.
std::u16string Decode(int topic, int language, int string)
{
    char16_t *text = DecodeHelpText(topic, language, nullptr, 0, string);
    std::u16string out = text ? text : u"<null>";
    std::free(text);
    return out;
}

// Takes over a text the caller must free, such as a topic's body, and turns null into "<null>" as
// Decode does.
std::u16string Own(char16_t *text)
{
    std::u16string out = text ? text : u"<null>";
    std::free(text);
    return out;
}

// The language the tests pretend is current. It lives outside the fixture because the lambda in
// SetUp captures nothing.
int g_language = kLanguageEnglish;

// Puts g_language in place of the real language source for one test and restores the old source
// afterwards. TearDown also drops data given to SetHelpData, because the damaged tables are locals
// of their test and later tests need the generated topics.
class HelpText : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_language = kLanguageEnglish;
        m_savedSource = SetCurrentLanguageSource([] { return g_language; });
    }
    void TearDown() override
    {
        SetCurrentLanguageSource(m_savedSource);
        SetHelpData(nullptr);
    }

    TLanguageSource m_savedSource = nullptr;
};

TEST_F(HelpText, EveryTopicAndLanguageDecodesToTheTopicsFile)
{
    const std::map<int, TExpected> expected = ExpectedTopics();
    // Stops early when the table could not be read, instead of reporting a failure for topic after
    // topic.
    ASSERT_GE(expected.size(), 30u);
    int withText = 0;
    for (int topic = 0; topic < HelpTopicLimit; ++topic) {
        const auto it = expected.find(topic);
        // Checked both ways: a topic missing from the data fails, and so does one the table
        // doesn't list.
        EXPECT_EQ(HelpTopicExists(topic), it != expected.end()) << topic;
        for (int language = 0; language < HelpLanguageCount; ++language) {
            const bool english = language == 0 && it != expected.end();
            EXPECT_EQ(Decode(topic, language, HelpStringName), english ? it->second.name : u"") << topic;
            EXPECT_EQ(Decode(topic, language, HelpStringTitle), english ? it->second.title : u"") << topic;
            EXPECT_EQ(Decode(topic, language, HelpStringBody), english ? it->second.body : u"") << topic;
        }
        withText += it != expected.end();
    }
    // The page of a topic without text, read by its own number.
    const auto missing = expected.find(HelpMissingTopic);
    ASSERT_NE(missing, expected.end());
    EXPECT_EQ(Decode(HelpMissingTopic, 0, HelpStringTitle), missing->second.title);
    EXPECT_EQ(Decode(HelpMissingTopic, 0, HelpStringBody), missing->second.body);
    EXPECT_TRUE(HelpTopicHasText(HelpMissingTopic));
    // The loop counts table entries from 0 up to HelpTopicLimit, and one entry must stay
    // uncounted: the page for missing topics. A further entry outside that range would fail here.
    EXPECT_EQ(withText + 1, int(expected.size()));
}

// Decode gives nothing for French, but the functions used here search on and find the English
// text.
TEST_F(HelpText, AnEmptyLanguageFallsBackToTheFirstWithText)
{
    g_language = kLanguageFrench;
    char16_t title[HelpTitleCapacity];
    ASSERT_NE(GetHelpTopicTitle(877, title), nullptr);
    EXPECT_EQ(std::u16string(title), u"SIN");
    EXPECT_EQ(Own(GetHelpTopicText(877)), u"SIN(value)\nSine of a value in the current angle mode.\nExample: SIN(0) gives 0.");
    EXPECT_EQ(std::u16string(GetHelpTreeName(1, title)), u"About");
    // Without a name of its own, the tree shows the title.
    EXPECT_EQ(std::u16string(GetHelpTreeName(61, title)), u"Function app");
    // A topic number without texts: no title, an empty body.
    EXPECT_EQ(GetHelpTopicTitle(7, title), nullptr);
    // Unlike the title, the body is never null here: Own would show "<null>". Numbers below 0 and
    // at HelpTopicLimit behave the same.
    EXPECT_EQ(Own(GetHelpTopicText(7)), u"");
    EXPECT_FALSE(HelpTopicHasText(7));
    EXPECT_EQ(Own(GetHelpTopicText(-3)), u"");
    EXPECT_EQ(Own(GetHelpTopicText(HelpTopicLimit)), u"");
}

TEST_F(HelpText, TheAboutTopicShowsTheVersions)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // Takes the three leading numbers of the kernel release, so "6.8.0-45-generic" gives 6, 8 and
    // 0. A match holds iterators into the searched string, hence the static string that outlives
    // the lambda.
    const std::smatch parts = [&] {
        static std::string release;
        release = names.release;
        std::smatch m;
        std::regex_search(release, m, std::regex("^(\\d+)\\.(\\d+)\\.(\\d+)"));
        return m;
    }();
    // The whole match and three groups; a release of another form leaves the match empty and ends
    // the test here.
    ASSERT_EQ(parts.size(), 4u);
    const std::string host = parts[1].str() + "." + parts[2].str() + "." + parts[3].str();
    EXPECT_EQ(Own(GetHelpTopicText(HelpAboutTopic)),
              u"Software version: 2014 3 31 (6026)\nCAS version: 1.1.0-46\nOperating system: " +
                  Utf8ToUtf16(host) + u"\nSerial number: n/a\nHardware: Emu");
    // Unknown markers stay as they are. In "||S|" the first bar starts no marker and is copied
    // alone, then the second one opens |S|.
    const struct {
        const char16_t *text, *expanded;
    } cases[] = {
        {u"|V|", u"2014 3 31 (6026)"}, {u"|C|", u"1.1.0-46"}, {u"|S|", u"n/a"}, {u"|H|", u"Emu"},
        {u"a|b|c", u"a|b|c"},          {u"|X||", u"|X||"},    {u"|", u"|"},     {u"||S|", u"|n/a"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Own(ExpandHelpMarkers(c.text)), c.expanded);
    // Many markers are not limited by a fixed room.
    std::u16string many;
    for (int i = 0; i < 100; ++i)
        many += u"|V|";
    // The version has 16 characters, so 100 markers give 1600 from an input of 300.
    EXPECT_EQ(Own(ExpandHelpMarkers(many.c_str())).size(), 1600u);
}

TEST_F(HelpText, FindTextNoCaseComparesLettersWithoutCase)
{
    // The result is the index of the first match or -1, also for an empty pattern. Accented
    // letters are not folded: the small é is found at 2, not at the capital É at 0. In "aab" the
    // search must resume at 1 after a partial match at 0.
    const struct {
        const char16_t *text, *pattern;
        int position;
    } cases[] = {
        {u"Function app", u"APP", 9}, {u"Function app", u"func", 0}, {u"abc", u"", -1},
        {u"abc", u"abcd", -1},        {u"", u"a", -1},              {u"\u00C9t\u00E9", u"\u00E9", 2},
        {u"aab", u"ab", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindTextNoCase(c.text, c.pattern), c.position);
}

// The size counts the terminator: 5 leaves room for "Func", 1 for the terminator alone. The result
// is the caller's own buffer, so there is nothing to free.
TEST_F(HelpText, ACallersBufferIsCutAndAlwaysTerminated)
{
    char16_t buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(DecodeHelpText(61, 0, buffer, 5, HelpStringTitle), buffer);
    EXPECT_EQ(std::u16string(buffer), u"Func");
    buffer[0] = u'x';
    DecodeHelpText(61, 0, buffer, 1, HelpStringTitle);
    EXPECT_EQ(buffer[0], 0);
    // A body longer than a first buffer grows its own.
    EXPECT_GT(Decode(0, 0, HelpStringBody).size(), 10u);
}

// Examples are numbered from 0, so index 2 fails when there are two. A room of 6 holds "ROUND" and
// its terminator. A key number without a page gives -1.
TEST_F(HelpText, ExamplesSplitAtSemicolonsWithoutLeadingBlanks)
{
    EXPECT_EQ(HelpExampleCount(970), 2);
    char16_t out[32];
    ASSERT_TRUE(HelpExample(970, 1, out, 32));
    EXPECT_EQ(std::u16string(out), u"ROUND(-2.5,0)");
    ASSERT_TRUE(HelpExample(970, 0, out, 6));
    EXPECT_EQ(std::u16string(out), u"ROUND");
    EXPECT_FALSE(HelpExample(970, 2, out, 32));
    EXPECT_EQ(HelpExampleCount(61), 0);
    EXPECT_EQ(HelpTopicOfKey(0), 500);
    EXPECT_EQ(HelpTopicOfKey(200), -1);
}

// Damaged data: each case decodes string 2 of topic 0 in language 1.
TEST_F(HelpText, DamagedBlocksAndTreesEndCleanly)
{
    // A tree of two characters: bit 0 'A', bit 1 NUL.
    static const std::uint8_t goodTree[] = {3, 'A', 0, 0, 0};
    // The jump leaves the tree; an unknown node type; a node cut short.
    static const std::uint8_t jumpOut[] = {0, 200, 0, 3, 'A', 0, 0, 0};
    static const std::uint8_t badType[] = {7, 'A', 0};
    // The node of goodTree without its last byte, so its second character is only half there.
    static const std::uint8_t shortNode[] = {3, 'A', 0, 0};
    // Language 0: one byte; language 1: "A\0" "AA" (no NUL after string 2).
    static const std::uint8_t packed[] = {1, 0, 0xFF, 1, 0, 0b00000010};
    // The length claims 200 bytes where one is left. Read from the lowest bit, that byte gives A,
    // NUL, A, NUL, so the title, the second string, is "A". In the same way 0b00000010 in packed
    // gives A, NUL and six more A.
    static const std::uint8_t longLength[] = {1, 0, 0xFF, 200, 0, 0b11111010};
    // Only the first of the two length bytes of language 1 is present.
    static const std::uint8_t cutHeader[] = {1, 0, 0xFF, 1};
    // The one bits take the jump in jumpOut, to offset 200 of a tree of eight bytes.
    static const std::uint8_t ones[] = {1, 0, 0xFF, 1, 0, 0xFF};
    struct TCase {
        const char *what;
        const std::uint8_t *packedBytes;
        std::uint32_t packedSize;
        const std::uint8_t *tree;
        std::uint32_t treeSize;
        std::u16string title;
    };
    const TCase cases[] = {
        {"missing NUL ends at the block's end", packed, sizeof packed, goodTree, sizeof goodTree, u"AAAAAA"},
        {"a length beyond the topic's bytes", longLength, sizeof longLength, goodTree, sizeof goodTree, u"A"},
        {"a block header cut short", cutHeader, sizeof cutHeader, goodTree, sizeof goodTree, u""},
        {"a jump out of the tree", ones, sizeof ones, jumpOut, sizeof jumpOut, u""},
        {"an unknown node type", ones, sizeof ones, badType, sizeof badType, u""},
        {"a node cut short", ones, sizeof ones, shortNode, sizeof shortNode, u""},
        {"no tree", ones, sizeof ones, nullptr, 0, u""},
    };
    for (const TCase &c : cases) {
        // The second topic has an empty record, which must decode to an empty text as well.
        THelpTopicRecord topics[2] = {{c.packedBytes, c.packedSize, nullptr, nullptr, nullptr}, {}};
        THelpBytes trees[HelpLanguageCount] = {};
        // Only language 1 gets a tree; the block of language 0 is there to be stepped over by its
        // length.
        trees[1] = {c.tree, c.treeSize};
        const THelpData data = {topics, 2, trees, nullptr, 0};
        SetHelpData(&data);
        EXPECT_EQ(Decode(0, 1, HelpStringTitle), c.title) << c.what;
        EXPECT_EQ(Decode(1, 1, HelpStringTitle), u"") << c.what;
        EXPECT_EQ(Decode(0, 9, HelpStringTitle), u"") << c.what;
    }
}

} // namespace
