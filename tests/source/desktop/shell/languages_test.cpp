/*
 * Checks the text lookup by language index and text id, the mapping from locale names to language
 * indexes and codes, and the reading of the build stamp. lookupSid takes its language as an
 * argument, while trSid and trSidLabel use the process-wide desktop language. A test that calls
 * those two therefore sets the language through a guard that puts the old one back. The other
 * checks are tables of inputs and expected results and need no application object.
 */
#include "source/desktop/shell/build_identity.h"
#include "source/desktop/shell/languages.h"

#include <gtest/gtest.h>

namespace {

// Holds the desktop language for one scope. The old index is read before the new one is set, so
// the destructor restores it even when a failed assertion leaves the test early.
class LanguageGuard {
public:
    explicit LanguageGuard(int index) : m_saved(desktopLanguageIndex()) { setDesktopLanguageIndex(index); }
    ~LanguageGuard() { setDesktopLanguageIndex(m_saved); }

private:
    int m_saved;
};

TEST(UiTexts, LookupGivesTheTextOrNoSidFoundOutsideTheTable)
{
    // Language 9 and id 2854 are still inside the table; language 10 and id 2855 are the first
    // steps past it. Ids and languages of zero or below are outside too.
    struct Case {
        int language, id;
        const char *expected;
    } cases[] = {
        {1, 120, "Save"},          {4, 120, "Save"},  // a column without the text falls back to English
        {9, 2035, "Vexa Linkdesk"}, {1, 2854, "Invalid Name"},
        {1, 0, "No SID found"},    {1, 2855, "No SID found"}, {1, -3, "No SID found"},
        {0, 120, "No SID found"},  {10, 120, "No SID found"}, {-1, 120, "No SID found"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupSid(c.language, c.id), QString::fromUtf8(c.expected)) << c.language << "/" << c.id;
}

TEST(UiTexts, TrSidUsesTheDesktopLanguageAndTheLiteralOnlyForAnEmptyText)
{
    LanguageGuard english(1);
    EXPECT_EQ(trSid("Open", 2029), QStringLiteral("Calculators"));
    // An unknown id gives the not-found text, which is not empty, so the literal "Open" is not
    // used.
    EXPECT_EQ(trSid("Open", 0), QStringLiteral("No SID found"));
    EXPECT_EQ(trSid("Open", 2855), QStringLiteral("No SID found"));
    EXPECT_EQ(trSid("Fallback", 2083), QStringLiteral("Fallback")); // no text in the table
    EXPECT_EQ(trSidLabel("Channel", 2027), QStringLiteral("Channel:"));
    EXPECT_EQ(trSidLabel("x", 0), QStringLiteral("No SID found:"));
}

TEST(UiTexts, DesktopIdsOfTheShellAreInTheEnglishTable)
{
    const int ids[] = {2011, 2028, 2029, 2030, 2031, 2032, 2080, 2081, 2082, 2084, 1335, 1336, 1337,
                       1338, 1339, 1340, 1341, 854, 1141, 1400, 1429, 2040, 2041, 2042, 2043, 2044,
                       2045, 2047, 2048, 2052, 2053, 2058, 2499, 2769, 69};
    for (int id : ids)
        EXPECT_FALSE(lookupSid(1, id).isEmpty()) << id;
    EXPECT_EQ(lookupSid(1, 2029), QStringLiteral("Calculators"));
    EXPECT_EQ(lookupSid(1, 2011), QStringLiteral("Exam Modes"));
}

TEST(UiTexts, LocaleNamesGiveTheirLanguageIndex)
{
    struct Case {
        const char *locale;
        // Names are matched whole: "fr_FR" gives 3, but a bare "fr" or a name with a script part
        // falls back to English, 1.
        int expected;
    } cases[] = {
        {"en_US", 1}, {"zh_CN", 2}, {"fr_FR", 3}, {"de_DE", 4}, {"es_ES", 5}, {"nl_NL", 6},
        {"pt_BR", 7}, {"ja_JP", 1}, {"C", 1},     {"", 1},      {"fr", 1},    {"zh_Hans_CN", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(languageIndexOfLocale(QString::fromLatin1(c.locale)), c.expected) << c.locale;
}

TEST(UiTexts, LanguageCodesNameTheUserGuide)
{
    // Only indexes 1 to 7 have a code; 0 and 8 to 10 give an empty string.
    const char *codes[] = {"", "EN", "ZH", "FR", "DE", "ES", "NL", "PT", "", "", ""};
    for (int index = 0; index < 11; ++index)
        EXPECT_EQ(languageCode(index), QString::fromLatin1(codes[index])) << index;
    EXPECT_EQ(languageCode(-1), QString());
}

TEST(BuildIdentity, OwnStampGivesVersionTextAndBuildCode)
{
    EXPECT_EQ(versionTextOf(kBuildStamp, kBuildRevision), QStringLiteral(" 2014 3 31. Rev:6026"));
    EXPECT_EQ(buildCodeText(kBuildStamp), QStringLiteral("20140331"));
}

TEST(BuildIdentity, StampWithLowBitsIsReadFourBitsFurtherLeft)
{
    // The lower 16 bits of the chosen word come first, without leading zeros, then the bits above
    // them as four digits: 0x00010007 gives 7 and 0001, so "70001".
    struct Case {
        std::uint64_t stamp;
        const char *code;
    } cases[] = {
        // Low 12 bits set: the high word moves up by a digit, taking the low
        // word's top digit.
        {0x0033120140000001ull, "20140331"},
        {0x0033120140000000ull, "12010033"},  // the same with the low 12 bits clear
        {0x0201603120000001ull, "3122016"},
        {0xF731201400000000ull, "20140731"},  // the top 4 bits are not part of the date
        {0x0001000700000000ull, "70001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildCodeText(c.stamp), QString::fromLatin1(c.code)) << std::hex << c.stamp;
}

} // namespace
