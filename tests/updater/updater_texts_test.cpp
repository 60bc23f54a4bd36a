/*
 * Pins down three lookups of the updater's texts: a text by language and id, a table row by id,
 * and a language number by locale name. The cases dwell on the fallbacks, where a missing
 * translation gives the English text and an id or language outside the table gives "No SID found".
 */
#include "updater/updater_texts.h"

#include "updater/string_table.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdaterTexts, LooksUpTheLanguageElseEnglishElseNoSidFound)
{
    struct Case {
        int language;
        int id;
        const char *text;
    } cases[] = {
        {1, 2468, "Firmware update"},
        {1, 5, "Cancel"},
        {3, 2497, "Firmware"},        // no French text: English
        {9, 2459, "No updates are available"},
        {1, 2000, ""},                // an id without any text
        {1, 0, "No SID found"},
        {1, 2855, "No SID found"},
        {0, 5, "No SID found"},
        {10, 5, "No SID found"},
        {-1, 5, "No SID found"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupSid(c.language, c.id), QString::fromUtf8(c.text))
            << "language " << c.language << " id " << c.id;
}

TEST(UpdaterTexts, TableRowsAreSortedAndInRange)
{
    for (int id : {5, 2459, 2464, 2468, 2470, 2497}) {
        const UpdaterStringRow *row = findStringRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_NE(row->texts[0], nullptr) << id;
    }
    // 6 lies between the ids 5 and 2459, so a search that gave the nearest row would fail here.
    EXPECT_EQ(findStringRow(6), nullptr);
}

// "fr_ca" gives 3 but a bare "fr" gives 1, the number unlisted languages get.
TEST(UpdaterTexts, LanguageOfALocaleName)
{
    struct Case {
        const char *name;
        int language;
    } cases[] = {
        {"en_US", 1}, {"zh_CN", 2}, {"fr_FR", 3}, {"de_DE", 4}, {"es_ES", 5},
        {"nl_NL", 6}, {"pt_BR", 7}, {"fr_ca", 3}, {"ja_JP", 1}, {"ru_RU", 1},
        {"C", 1},     {"fr", 1},    {"", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(languageFromLocaleName(QString::fromLatin1(c.name)), c.language) << c.name;
}

} // namespace
