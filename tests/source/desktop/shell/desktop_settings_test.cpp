/*
 * Checks how the desktop settings are read from and written to the settings store, including
 * first-run values and bad entries. Each test creates a PrivateSettings before it calls
 * loadDesktopSettings or saveDesktopSettings; these take no store argument, and the test reaches
 * the same keys through the object's get, set and has. The number given to a load is the system
 * language, which counts only where no language is stored. Loading also writes: it fixes the
 * folder language when none is stored, while saving leaves that key alone.
 */
#include "source/desktop/shell/desktop_settings.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSettings, FirstRunFixesTheFolderLanguageToTheSystemLanguage)
{
    PrivateSettings store;
    const DesktopSettings s = loadDesktopSettings(3);
    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(s.folderLanguage, 3);
    // The load itself has stored the key, without any save.
    EXPECT_EQ(store.get(QStringLiteral("FolderLanguage")).toInt(), 3);
    EXPECT_EQ(s.workFolder, defaultWorkFolder());
    EXPECT_TRUE(s.workFolder.endsWith(QStringLiteral("/Vexa Linkdesk")));
    EXPECT_FALSE(s.logEnabled);
    EXPECT_TRUE(s.channelAutoSelect);
    EXPECT_EQ(s.channel, 1);
    EXPECT_EQ(s.ssid, QStringLiteral("Vexa_Classroom_Network"));
    EXPECT_TRUE(s.autoUpdateCheckEnabled);
    EXPECT_EQ(s.autoUpdateCheckIntervalDays, 7);
    EXPECT_EQ(s.nextUpdateCheckDate, QDate::currentDate());
    EXPECT_EQ(s.windowPosition, QPoint(100, 100));
    EXPECT_EQ(s.windowSize, QSize(1000, 600));

    // A later run in another language keeps the folder language.
    store.set(QStringLiteral("Language"), 1);
    // The stored 1 wins over the system language 4, and the folder language stays at the 3 fixed
    // by the first load.
    const DesktopSettings later = loadDesktopSettings(4);
    EXPECT_EQ(later.language, 1);
    EXPECT_EQ(later.folderLanguage, 3);
}

TEST(DesktopSettings, LanguagesOutsideTheTableReadAsEnglish)
{
    // Numbers 1 to 9 are in the table; 0, 10, 12, -1 and text read as 1. The two keys are judged
    // apart: {2, 0} keeps language 2 and gives folder language 1.
    struct Case {
        QVariant language, folderLanguage;
        int expectedLanguage, expectedFolder;
    } cases[] = {
        {0, 1, 1, 1},   {10, 1, 1, 1},  {-1, 1, 1, 1},  {4, 1, 4, 1},
        {8, 9, 8, 9},   {2, 0, 2, 1},   {QStringLiteral("x"), 12, 1, 1},
    };
    for (const Case &c : cases) {
        PrivateSettings store;
        store.set(QStringLiteral("Language"), c.language);
        store.set(QStringLiteral("FolderLanguage"), c.folderLanguage);
        // The system language is 3, so a bad entry falling back to it instead of English would
        // show as 3.
        const DesktopSettings s = loadDesktopSettings(3);
        EXPECT_EQ(s.language, c.expectedLanguage) << c.language.toString().toStdString();
        EXPECT_EQ(s.folderLanguage, c.expectedFolder) << c.folderLanguage.toString().toStdString();
    }
}

TEST(DesktopSettings, WorkFolderBackslashesBecomeSlashes)
{
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), QStringLiteral("C:\\Users\\me\\Linkdesk\\"));
    // The slash at the end is kept.
    EXPECT_EQ(loadDesktopSettings(1).workFolder, QStringLiteral("C:/Users/me/Linkdesk/"));
}

TEST(DesktopSettings, SaveWritesEveryKeyButTheFolderLanguage)
{
    PrivateSettings store;
    // The values differ from those of a first run, so a key that Save left out would come back as
    // its default and fail.
    DesktopSettings s;
    s.logEnabled = true;
    s.language = 6;
    s.folderLanguage = 2;
    s.workFolder = QStringLiteral("/tmp/w");
    s.channelAutoSelect = false;
    s.channel = 40;
    s.ssid = QStringLiteral("Room 12");
    s.autoUpdateCheckEnabled = false;
    s.autoUpdateCheckIntervalDays = 3;
    s.nextUpdateCheckDate = QDate(2030, 1, 2);
    s.windowPosition = QPoint(7, 8);
    s.windowSize = QSize(640, 480);
    saveDesktopSettings(s);
    // Must come before the load below, which writes this key.
    EXPECT_FALSE(store.has(QStringLiteral("FolderLanguage")));
    const DesktopSettings back = loadDesktopSettings(1);
    EXPECT_TRUE(back.logEnabled);
    EXPECT_EQ(back.language, 6);
    // Neither the 2 that Save passed over nor the system language 1, but the stored language 6.
    EXPECT_EQ(back.folderLanguage, 6); // first load: fixed to the language
    EXPECT_EQ(back.workFolder, s.workFolder);
    EXPECT_FALSE(back.channelAutoSelect);
    EXPECT_EQ(back.channel, 40);
    EXPECT_EQ(back.ssid, s.ssid);
    EXPECT_FALSE(back.autoUpdateCheckEnabled);
    EXPECT_EQ(back.autoUpdateCheckIntervalDays, 3);
    EXPECT_EQ(back.nextUpdateCheckDate, s.nextUpdateCheckDate);
    EXPECT_EQ(back.windowPosition, s.windowPosition);
    EXPECT_EQ(back.windowSize, s.windowSize);
}

} // namespace
