// Renaming a program's name inside its own text: whole words only, never
// inside comments or strings, and texts that end inside either.
#include "Tamsk/language/programs/rename_identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Success is checked here, so the tables need to compare only the text.
std::u16string Renamed(std::u16string_view text, std::u16string_view from = u"P1", std::u16string_view to = u"Q1")
{
    std::u16string out;
    EXPECT_TRUE(RenameIdentifierInText(text, from, to, &out));
    return out;
}

TEST(RenameIdentifier, ReplacesWholeWordsOutsideCommentsAndStrings)
{
    // A doubled quote does not end a string, so the P1 between such pairs stays. A single slash is
    // division and starts no comment. An accented letter is part of a word, so it shields the P1
    // next to it.
    struct TCase {
        std::u16string_view text, expected;
    } const cases[] = {
        {u"EXPORT P1(x)\nBEGIN\n RETURN P1(x-1);\nEND;", u"EXPORT Q1(x)\nBEGIN\n RETURN Q1(x-1);\nEND;"},
        {u"P12(x)+P1", u"P12(x)+Q1"},
        {u"a_P1+P1_b+XP1+P1X+2*P1", u"a_P1+P1_b+XP1+P1X+2*Q1"},
        {u"MSGBOX(\"P1\");P1", u"MSGBOX(\"P1\");Q1"},
        {u"\"say \"\"P1\"\" P1\"+P1", u"\"say \"\"P1\"\" P1\"+Q1"},
        {u"x:=1; // P1 calls P1\nP1(2)", u"x:=1; // P1 calls P1\nQ1(2)"},
        {u"1/P1/2", u"1/Q1/2"},
        {u"\u00e9P1 P1\u00e9 P1", u"\u00e9P1 P1\u00e9 Q1"},
        {u"", u""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Renamed(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(RenameIdentifier, StopsAtTheEndInsideAnOpenStringOrComment)
{
    EXPECT_EQ(Renamed(u"P1 \"P1 P1"), u"Q1 \"P1 P1");
    EXPECT_EQ(Renamed(u"P1 // P1"), u"Q1 // P1");
    EXPECT_EQ(Renamed(u"P1 \"\""), u"Q1 \"\"");
    // Here a look at the character after the slash would meet the end of the text.
    EXPECT_EQ(Renamed(u"P1/"), u"Q1/");
    EXPECT_EQ(Renamed(u"\"a\"\""), u"\"a\"\"");
}

TEST(RenameIdentifier, RefusesAnEmptyOldNameAndAnOverlongResult)
{
    // The old content shows that a refusal also empties the output.
    std::u16string out = u"stale";
    EXPECT_FALSE(RenameIdentifierInText(u"P1", u"", u"Q1", &out));
    EXPECT_TRUE(out.empty());
    // 4096 words of 4096 letters would make more than 16 million characters from a text of 8192.
    const std::u16string many(4096, u'a');
    std::u16string text;
    for (int i = 0; i < 4096; ++i)
        text += u"a ";
    EXPECT_FALSE(RenameIdentifierInText(text, u"a", many, &out));
    EXPECT_TRUE(out.empty());
    // This rename would fit; only the null output makes it fail.
    EXPECT_FALSE(RenameIdentifierInText(text, u"a", u"b", nullptr));
}

} // namespace
