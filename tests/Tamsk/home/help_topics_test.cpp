// The help topics that the built-in table and the keys name agree with the
// help data: a built-in's page is titled with its name (or the name of the
// row it is an alternate spelling of), every command page belongs to a
// built-in, the keywords open their construct's page, and no key's page is
// a command's.
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace help;

std::string Title(int topic)
{
    char16_t buffer[HelpTitleCapacity];
    const char16_t *title = GetHelpTopicTitle(topic, buffer);
    return title ? Narrow(title) : "";
}

// The names of the table rows by their help topic.
std::map<int, std::set<std::string>> NamesByTopic()
{
    std::map<int, std::set<std::string>> names;
    for (int row = 0; row < BuiltinTableSize; ++row) {
        const TBuiltinDesc &d = g_builtinTable[row];
        if (!IsSeparatorDesc(&d) && d.topic)
            names[int(d.topic)].insert(Narrow(d.name));
    }
    return names;
}

TEST(HelpTopics, ABuiltinsPageIsTitledWithItsName)
{
    const auto names = NamesByTopic();
    int pages = 0;
    for (const auto &[topic, rows] : names) {
        ASSERT_GT(topic, 0);
        ASSERT_LT(topic, HelpTopicLimit);
        if (!HelpTopicExists(topic))
            continue;
        ++pages;
        EXPECT_TRUE(rows.count(Title(topic))) << "topic " << topic << " is titled " << Title(topic)
                                              << ", not after " << *rows.begin();
    }
    EXPECT_GE(pages, 40);
    // The commands the Help key reaches most: their pages exist.
    for (const char16_t *name : {u"SIN", u"COS", u"TAN", u"ROUND", u"IF", u"FOR", u"RETURN", u"MSGBOX"}) {
        const TBuiltinDesc *d = FindBuiltinByName(name, 0);
        ASSERT_NE(d, nullptr) << Narrow(name);
        EXPECT_EQ(Title(int(d->topic)), Narrow(name));
    }
}

// Every page from the first command page to the last belongs to a built-in.
TEST(HelpTopics, EveryCommandPageBelongsToABuiltin)
{
    const auto names = NamesByTopic();
    const int first = names.begin()->first;
    const int last = names.rbegin()->first;
    for (int topic = first; topic <= last; ++topic) {
        if (HelpTopicExists(topic)) {
            EXPECT_TRUE(names.count(topic)) << "topic " << topic << " (" << Title(topic) << ") names no built-in";
        }
    }
}

TEST(HelpTopics, KeywordsOpenTheirConstructsPage)
{
    const struct {
        const char16_t *keyword, *construct;
    } cases[] = {
        {u"THEN", u"IF"}, {u"ELSE", u"IF"}, {u"TO", u"FOR"}, {u"STEP", u"FOR"}, {u"DO", u"FOR"}, {u"REPEAT", u"UNTIL"},
    };
    for (const auto &c : cases) {
        const TBuiltinDesc *keyword = FindBuiltinByName(c.keyword, 1);
        ASSERT_NE(keyword, nullptr) << Narrow(c.keyword);
        ASSERT_GE(BuiltinRow(keyword), BuiltinCount) << Narrow(c.keyword) << " is a keyword row";
        EXPECT_EQ(Title(int(keyword->topic)), Narrow(c.construct)) << Narrow(c.keyword);
    }
}

TEST(HelpTopics, NoKeysPageIsACommandsPage)
{
    const auto names = NamesByTopic();
    const THelpData &data = HelpData();
    ASSERT_GT(data.keyTopicCount, 5);
    std::set<int> keys;
    for (int i = 0; i < data.keyTopicCount; ++i) {
        const int topic = data.keyTopics[2 * i + 1];
        EXPECT_TRUE(keys.insert(topic).second) << "two keys share topic " << topic;
        EXPECT_FALSE(names.count(topic)) << "key " << data.keyTopics[2 * i] << " opens a command's page";
        EXPECT_TRUE(HelpTopicExists(topic)) << "key " << data.keyTopics[2 * i];
    }
}

} // namespace
