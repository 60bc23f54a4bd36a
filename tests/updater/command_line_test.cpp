/*
 * Checks how the updater's argument list, program name included, becomes a folder and a language
 * number.
 */
#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, TakesExactlyAFolderAndALanguage)
{
    // Quotes go only as a matching pair, so '/a' becomes /a while '/a stays as it is. A language
    // that is no number gives 0; a list of any other length than three gives an empty folder and
    // -1.
    struct Case {
        QStringList arguments;
        QString folder;
        int language;
    } cases[] = {
        {{"updater"}, "", -1},
        {{"updater", "'/home/u/Vexa Linkdesk/Firmware'"}, "", -1},
        {{"updater", "'/home/u/Vexa Linkdesk/Firmware'", "3"}, "/home/u/Vexa Linkdesk/Firmware", 3},
        {{"updater", "\"/a b\"", "4"}, "/a b", 4},
        {{"updater", "/plain", "7"}, "/plain", 7},
        {{"updater", "''", "3"}, "", 3},
        {{"updater", "'/a'", "x"}, "/a", 0},
        {{"updater", "'/a", "2"}, "'/a", 2},
        {{"updater", "/a", "2", "extra"}, "", -1},
    };
    for (const Case &c : cases) {
        const UpdaterArguments parsed = parseUpdaterArguments(c.arguments);
        EXPECT_EQ(parsed.folder, c.folder) << c.arguments.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(parsed.language, c.language) << c.arguments.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
