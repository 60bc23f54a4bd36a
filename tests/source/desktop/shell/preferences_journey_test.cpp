// Preferences as a user saves them, with a simulated calculator program in
// a child process: every field of a calculator's Preferences changed and
// saved reaches the calculator's calc.settings and shows again when the
// dialog is reopened; a new working folder is said to be used from the next
// start, which then makes its content folders there and leaves the old
// folder's content where it was. Saving Preferences after the List window
// saved one list writes the settings alone: a backup then holds every file
// as the calculator holds it.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cstdlib>
#include <functional>

namespace {

const QString kPrefsShots = QStringLiteral("/tmp/shots/prefs");

// One field of the calculator's Preferences: how many values it offers
// (none for the word size, which is typed), what the dialog shows as a
// number, how a user sets it, and what the calculator's settings hold for
// it in the same terms.
struct TPreferenceField {
    const char *name;
    std::function<int(CCalcPreferencesDialog &)> count;
    std::function<int(CCalcPreferencesDialog &)> shown;
    std::function<void(CCalcPreferencesDialog &, int)> set;
    std::function<int(const TCalcSettings &)> stored;
};

TPreferenceField listField(const char *name, QComboBox *(CCalcPreferencesDialog::*list)() const,
                           std::function<int(const TCalcSettings &)> stored)
{
    return {name, [list](CCalcPreferencesDialog &d) { return (d.*list)()->count(); },
            [list](CCalcPreferencesDialog &d) { return (d.*list)()->currentIndex(); },
            [list](CCalcPreferencesDialog &d, int value) { (d.*list)()->setCurrentIndex(value); }, std::move(stored)};
}

TPreferenceField boxField(const char *name, QCheckBox *(CCalcPreferencesDialog::*box)() const,
                          std::function<int(const TCalcSettings &)> stored)
{
    return {name, [](CCalcPreferencesDialog &) { return 2; }, [box](CCalcPreferencesDialog &d) { return int((d.*box)()->isChecked()); },
            [box](CCalcPreferencesDialog &d, int value) { (d.*box)()->setChecked(value != 0); }, std::move(stored)};
}

int bitOf(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0 ? 1 : 0; }

std::vector<TPreferenceField> preferenceFields()
{
    std::vector<TPreferenceField> fields = {
        listField("angle", &CCalcPreferencesDialog::angleList, [](const TCalcSettings &s) { return int(s.angle); }),
        listField("number format", &CCalcPreferencesDialog::formatList,
                  [](const TCalcSettings &s) { return int(s.format); }),
        listField("digit grouping", &CCalcPreferencesDialog::groupingList,
                  [](const TCalcSettings &s) { return int(s.separator); }),
        listField("entry", &CCalcPreferencesDialog::entryList,
                  [](const TCalcSettings &s) { return int(s.EntryMode()); }),
        listField("integer base", &CCalcPreferencesDialog::baseList, [](const TCalcSettings &s) { return int(s.base); }),
        {"word size", [](CCalcPreferencesDialog &) { return 0; }, [](CCalcPreferencesDialog &d) { return d.wordSizeField()->text().toInt(); },
         [](CCalcPreferencesDialog &d, int value) { d.wordSizeField()->setText(QString::number(value)); },
         [](const TCalcSettings &s) { return std::abs(int(s.bits)); }},
        boxField("signed integers", &CCalcPreferencesDialog::signedBox,
                 [](const TCalcSettings &s) { return int(s.bits < 0); }),
        listField("complex display", &CCalcPreferencesDialog::complexList,
                  [](const TCalcSettings &s) { return bitOf(s.complexFlags, ComplexFlagDisplayForm); }),
        boxField("complex output", &CCalcPreferencesDialog::complexBox,
                 [](const TCalcSettings &s) { return bitOf(s.complexFlags, ComplexFlagAllowed); }),
        listField("language", &CCalcPreferencesDialog::languageList,
                  [](const TCalcSettings &s) { return LanguageMenuIndex(int(s.language)); }),
        listField("font size", &CCalcPreferencesDialog::fontList,
                  [](const TCalcSettings &s) { return s.fontSize <= 2 ? 0 : s.fontSize == 3 ? 1 : 2; }),
        boxField("textbook display", &CCalcPreferencesDialog::textbookBox,
                 [](const TCalcSettings &s) { return bitOf(s.homeFlags, HomeFlagTextbook); }),
        boxField("menu display", &CCalcPreferencesDialog::menuBox,
                 [](const TCalcSettings &s) { return bitOf(s.homeFlags, HomeFlagDescriptiveMenus); }),
        boxField("clock in header", &CCalcPreferencesDialog::clockBox,
                 [](const TCalcSettings &s) { return bitOf(s.homeFlags, HomeFlagTitleTime); }),
        // "24" or one of AM and PM, which the hour picks: 24 or 12 hours.
        {"time format", [](CCalcPreferencesDialog &) { return 2; }, [](CCalcPreferencesDialog &d) { return d.timeFormatList()->currentIndex() == 0 ? 0 : 1; },
         [](CCalcPreferencesDialog &d, int value) { d.timeFormatList()->setCurrentIndex(value); },
         [](const TCalcSettings &s) { return (s.clockDisplay & 1) != 0 ? 0 : 1; }},
        listField("date format", &CCalcPreferencesDialog::dateFormatList,
                  [](const TCalcSettings &s) { return (s.clockDisplay >> 1) & 3; }),
        listField("colour theme", &CCalcPreferencesDialog::themeList, [](const TCalcSettings &s) { return s.theme & 1; }),
    };
    return fields;
}

class PreferencesJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    void startDesktopAsMain()
    {
        startDesktop();
        g_mainWindow = app.get();
    }
    // Opens the calculator's Preferences from the tree as a user does, runs
    // `use` on the dialog once it is up and then closes it.
    void withCalcPreferences(CCalcTreeModelItem *calculator, const std::function<void(CCalcPreferencesDialog &)> &use)
    {
        bool used = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CCalcPreferencesDialog *>(QApplication::activeModalWidget());
            if (!dialog || used)
                return;
            used = true;
            use(*dialog);
            dialog->reject();
        });
        answer.start(5);
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(calculator->index()));
        app->onCalcPreferences();
        EXPECT_TRUE(used) << "the dialog did not open";
    }
    static void clickSave(CCalcPreferencesDialog &dialog)
    {
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Save"))
                button->click();
    }
    // The settings image of the calculator's own calc.settings file.
    static bool readSettings(const QString &folder, TCalcSettings &out)
    {
        const QByteArray bytes = readFile(folder + QStringLiteral("/calc.settings"));
        return ReadCalcSettingsImage(
            std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())), out);
    }
};

TEST_F(PreferencesJourney, EveryFieldSavedReachesTheCalculatorAndShowsAgain)
{
    QDir().mkpath(kPrefsShots);
    startCalculator(QStringLiteral("Alpha"), true);
    startDesktopAsMain();
    CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    expand(alpha);
    const QString onCalculator = calculators[0].folder;

    for (const TPreferenceField &field : preferenceFields()) {
        SCOPED_TRACE(field.name);
        int chosen = 0;
        QString said;
        withCalcPreferences(alpha, [&](CCalcPreferencesDialog &dialog) {
            const int was = field.shown(dialog);
            const int count = field.count(dialog);
            chosen = count > 0 ? (was + 1) % count : was == 16 ? 32 : 16;
            field.set(dialog, chosen);
            clickSave(dialog);
            said = dialog.statusBar()->currentMessage();
            if (field.name == std::string("digit grouping"))
                dialog.grab().save(kPrefsShots + QStringLiteral("/digit_grouping_saved.png"));
        });
        EXPECT_EQ(said, QStringLiteral("Preferences of Alpha saved and sent to the calculator"));

        // The calculator holds what the desktop saved, and it says the same.
        const QByteArray desktop = fileBytes(mirror(alpha) + QStringLiteral("/calc.settings"));
        EXPECT_TRUE(pumpUntil([&] { return readFile(onCalculator + QStringLiteral("/calc.settings")) == desktop; }))
            << "the calculator's settings are not the ones saved";
        TCalcSettings held{};
        ASSERT_TRUE(readSettings(onCalculator, held));
        EXPECT_EQ(field.stored(held), chosen);

        withCalcPreferences(alpha, [&](CCalcPreferencesDialog &dialog) {
            EXPECT_EQ(field.shown(dialog), chosen) << "reopened";
        });
    }
}

TEST_F(PreferencesJourney, SavingPreferencesWritesTheSettingsAloneAndABackupHoldsTheCalculatorsBytes)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startDesktopAsMain();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;
    auto settle = [&] {
        const int answer = model->askForAnswer(alphaItem->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(alphaItem->deviceId, answer); }));
    };

    // L1 changed in the List window and saved; the other lists only shown.
    ASSERT_NO_FATAL_FAILURE(saveListEdit(alphaItem, QStringLiteral("61")));
    settle();
    ASSERT_TRUE(folderBytes(onCalculator).contains(QStringLiteral("L2.vexalist")));

    // Another font, saved.
    int chosen = 0;
    QString said;
    withCalcPreferences(alphaItem, [&](CCalcPreferencesDialog &dialog) {
        chosen = (dialog.fontList()->currentIndex() + 1) % dialog.fontList()->count();
        dialog.fontList()->setCurrentIndex(chosen);
        clickSave(dialog);
        said = dialog.statusBar()->currentMessage();
    });
    EXPECT_EQ(said, QStringLiteral("Preferences of Alpha saved and sent to the calculator"));
    settle();
    TCalcSettings held{};
    ASSERT_TRUE(readSettings(onCalculator, held));
    EXPECT_EQ(held.fontSize, std::uint32_t(chosen + 2)) << "the calculator holds the font chosen";

    // The desktop's copy and a backup hold each file as the calculator does.
    const TFileBytes onAlpha = folderBytes(onCalculator);
    EXPECT_EQ(differingFiles(onAlpha, folderBytes(mirror(alphaItem))), "");
    const QString archive = app->folders().backups + QStringLiteral("/alpha.zip");
    ASSERT_NO_FATAL_FAILURE(backUp(alphaItem, archive));
    expectBackupHolds(archive, onAlpha);
}

// The offsets at which two files differ (the first dozen and how many
// more), and their lengths when those do.
std::string differingBytes(const QByteArray &held, const QByteArray &now)
{
    QStringList out;
    if (held.size() != now.size())
        out << QStringLiteral("%1 bytes for %2").arg(now.size()).arg(held.size());
    int more = 0;
    for (qsizetype i = 0; i < std::min(held.size(), now.size()); ++i)
        if (held[i] != now[i] && out.size() < 12)
            out << QString::number(i);
        else if (held[i] != now[i])
            ++more;
    if (more > 0)
        out << QStringLiteral("and %1 more").arg(more);
    return out.join(QLatin1Char(' ')).toStdString();
}

// Save writes what the user changed and nothing else: with nothing changed
// the calculator's calc.settings stays byte for byte as it was (the old
// dialog wrote its whole settings anew, zeroing the theme's last colours
// and rewriting what follows the settings image), and another font changes
// the font's bytes alone.
TEST_F(PreferencesJourney, SaveKeepsEveryByteOfTheSettingsTheUserDidNotChange)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startDesktopAsMain();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString settingsFile = calculators[std::size_t(alpha)].folder + QStringLiteral("/calc.settings");
    auto settle = [&] {
        const int answer = model->askForAnswer(alphaItem->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(alphaItem->deviceId, answer); }));
    };
    const QByteArray held = readFile(settingsFile);
    ASSERT_GT(held.size(), qsizetype(CalcSettingsImageSize));

    QString said;
    withCalcPreferences(alphaItem, [&](CCalcPreferencesDialog &dialog) {
        clickSave(dialog);
        said = dialog.statusBar()->currentMessage();
    });
    EXPECT_EQ(said, QStringLiteral("Preferences of Alpha saved and sent to the calculator"));
    settle();
    EXPECT_EQ(differingBytes(held, readFile(settingsFile)), "") << "on the calculator";
    EXPECT_EQ(differingBytes(held, fileBytes(mirror(alphaItem) + QStringLiteral("/calc.settings"))), "")
        << "in the desktop's copy";

    // The font size is the little-endian word at 1516.
    withCalcPreferences(alphaItem, [&](CCalcPreferencesDialog &dialog) {
        dialog.fontList()->setCurrentIndex((dialog.fontList()->currentIndex() + 1) % dialog.fontList()->count());
        clickSave(dialog);
    });
    settle();
    EXPECT_EQ(differingBytes(held, readFile(settingsFile)), "1516");
}

TEST_F(PreferencesJourney, ANewWorkingFolderIsSaidToServeFromTheNextStartAndTheOldContentStays)
{
    startDesktopAsMain();
    const QString old = app->folders().work;
    const QString kept = app->folders().content + QStringLiteral("/Week1.vexanote");
    writeFile(kept, utf16(QStringLiteral("notes")));
    const QString chosen = store.dir.path() + QStringLiteral("/Class 4B");

    // Edit > Preferences: each text typed into the working folder, OK.
    const struct {
        QString typed;
        QString said;
    } saves[] = {
        {chosen + QStringLiteral("/"),
         QStringLiteral("Preferences saved. The working folder %1 is used from the next start; the content of %2 "
                        "stays where it is")
             .arg(chosen, old)},
        // Back to the folder in use: nothing waits for a start.
        {old, QStringLiteral("Preferences saved")},
        {chosen,
         QStringLiteral("Preferences saved. The working folder %1 is used from the next start; the content of %2 "
                        "stays where it is")
             .arg(chosen, old)},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.typed.toStdString());
        bool typed = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CPreferencesDialog *>(QApplication::activeModalWidget());
            if (!dialog || typed)
                return;
            typed = true;
            dialog->workFolderField()->setText(save.typed);
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("OK"))
                    button->click();
        });
        answer.start(5);
        app->onPreferences();
        EXPECT_TRUE(typed);
        EXPECT_EQ(status(), save.said);
        EXPECT_EQ(app->folders().work, old) << "the folders in use stay until the next start";
    }
    app->grab().save(QDir(kPrefsShots).filePath(QStringLiteral("working_folder_saved.png")));

    // The next start works in the new folder; the old content is untouched.
    g_mainWindow = nullptr;
    app.reset();
    startDesktopAsMain();
    EXPECT_EQ(app->folders().work, chosen);
    EXPECT_TRUE(QFileInfo(app->folders().content).isDir());
    EXPECT_EQ(readFile(kept), utf16(QStringLiteral("notes")));
    EXPECT_EQ(app->fileBrowser()->fileModel()->rootPath(), app->folders().content);
}

} // namespace
