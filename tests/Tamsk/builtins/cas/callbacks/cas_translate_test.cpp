// The translation of giac's messages by the calculator's language, and the
// order of the catalogue that its binary search relies on.
#include "Tamsk/builtins/cas/callbacks/cas_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CasTranslate, CatalogueIsSortedByUnsignedBytes)
{
    ASSERT_GT(g_casMessageCount, 1000);
    for (int i = 1; i < g_casMessageCount; ++i)
        EXPECT_LT(std::strcmp(g_casMessageTable[i - 1].key, g_casMessageTable[i].key), 0) << i;
}

TEST(CasTranslate, Columns)
{
    const struct {
        const char *text;
        int language;
        const char *expected;
    } cases[] = {
        {" Error: Bad Argument Type", 3, " Erreur: Type Argument Incorrect"},
        {" Error: Bad Argument Type", 1, " Error: Bad Argument Type"},
        {" Error: Bad Argument Value", 3, " Erreur: Valeur Argument Incorrecte"},
        {" Error: Invalid dimension", 3, " Erreur: Dimension incorrecte"},
        {" by 0", 3, " par 0"},
        {"Invalid null step", 3, "Pas nul incorrect"},
        {"Spreadsheet commandline", 3, "Ligne de commande du tableur"},
        {"\nParse error line ", 3, "\nErreur grammaticale ligne "},
        {"av", 1, "fw"},
        {"tp", 7, "ft"},
        {" by 0", 2, " \xE9\x99\xA4\xE4\xBB\xA5 0"},
        {" by 0", 4, " by 0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(CasTranslateTo(c.text, c.language)), c.expected) << c.text << " " << c.language;
}

TEST(CasTranslate, UnknownTextsComeBackAsGiven)
{
    const char *texts[] = {"no such message", "", " Error: Bad Argument Typ", " Error: Bad Argument Types"};
    for (const char *text : texts) {
        EXPECT_EQ(CasTranslateTo(text, 3), text);
        EXPECT_EQ(CasTranslate(text), text);
    }
    // English has no text of its own for this key: the key itself.
    const char *key = " Error: Bad Argument Type";
    EXPECT_EQ(CasTranslateTo(key, 1), key);
}

} // namespace
