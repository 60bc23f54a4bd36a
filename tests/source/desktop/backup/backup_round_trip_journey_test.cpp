// Round trips through the desktop, with simulated calculator programs and
// both sides' bytes compared: a restore takes only a backup of a calculator
// and leaves everything as it was otherwise; a backup restored or a
// calculator cloned onto an empty calculator gives it the source's files
// byte for byte (the target keeps its own name); a restore cut short ends
// with a box that says what was and was not restored, and the desktop's
// copy of the calculator then holds what the calculator holds.
#include "source/desktop/backup/backup_restore.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/language/files/settings_record.h"

#include <quazip/quazipnewinfo.h>

#include <optional>
#include <span>

namespace {

// The checked fields of a "settings" record; nullopt when it reads as none.
std::optional<TSettingsRecord> settingsOf(const QByteArray &bytes)
{
    TSettingsRecord record;
    if (!ParseSettingsRecord(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       std::size_t(bytes.size())),
                             &record))
        return std::nullopt;
    return record;
}

// How the target's files differ from the source's: every file the same
// bytes, but the "settings" record, which holds the target's own name with
// the source's language and theme. "" when they agree.
std::string differencesFromSource(const TFileBytes &source, const TFileBytes &target, const QString &targetName)
{
    QStringList out;
    for (auto it = target.cbegin(); it != target.cend(); ++it)
        if (!source.contains(it.key()))
            out << it.key() + QStringLiteral(" (only on the target)");
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!target.contains(it.key())) {
            out << it.key() + QStringLiteral(" (missing)");
        } else if (it.key() != QLatin1String("settings")) {
            if (target.value(it.key()) != it.value())
                out << it.key();
        } else {
            const auto want = settingsOf(it.value());
            const auto have = settingsOf(target.value(it.key()));
            if (!want || !have || have->language != want->language || have->dark != want->dark ||
                have->accent != want->accent || QString::fromStdU16String(have->calcName) != targetName)
                out << QStringLiteral("settings (not the source's with the name %1)").arg(targetName);
        }
    }
    return out.join(QStringLiteral(", ")).toStdString();
}

// An archive of the entries, names with the UTF-8 flag.
QString makeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, bytes] : entries) {
        QuaZipFile out(&zip);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION));
        out.write(bytes);
        out.close();
    }
    zip.close();
    return path;
}

class BackupRoundTrip : public JourneyTest {
protected:
    // Backup on the calculator through its action; the archive's path.
    QString backUp(CCalcTreeModelItem *calculator, const QString &name)
    {
        const QString archive = app->folders().backups + QLatin1Char('/') + name;
        FileDialogAnswerer dialog(archive);
        trigger(calculator, QStringLiteral("Backup"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
        EXPECT_TRUE(status().startsWith(QStringLiteral("Backup saved : "))) << status().toStdString();
        return archive;
    }
    // The Restore action on the calculator with that archive chosen, the
    // boxes answered in turn.
    QStringList restoreByAction(CCalcTreeModelItem *calculator, const QString &archive,
                                const QList<QMessageBox::StandardButton> &answers)
    {
        FileDialogAnswerer dialog(archive);
        BoxAnswerer boxes(answers);
        trigger(calculator, QStringLiteral("Restore"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
        return boxes.texts;
    }
};

struct TNoBackupCase {
    const char *name;
    QList<QPair<QString, QByteArray>> entries;
    // A piece of the reason the box gives.
    const char *reason;
};

TEST_F(BackupRoundTrip, ARestoreRefusesWhatIsNoBackupAndChangesNothingOnEitherSide)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(item);
    expand(item);
    const TFileBytes calculatorBefore = folderBytes(calculators[alpha].folder);
    const TFileBytes copyBefore = folderBytes(mirror(item));
    ASSERT_FALSE(calculatorBefore.isEmpty());

    const TNoBackupCase cases[] = {
        {"ReadmeAndNotes", {{QStringLiteral("readme.txt"), "read me"}, {QStringLiteral("notes.md"), "# notes"}},
         "readme.txt is not a file of a calculator"},
        {"Empty", {}, "holds no files"},
        {"ANoteWithoutTheSettings", {{QStringLiteral("Lesson9.vexanote"), utf16(QStringLiteral("nine"))}},
         "holds no calc.settings"},
        {"DamagedSettings",
         {{QStringLiteral("calc.settings"), "short"}, {QStringLiteral("Lesson9.vexanote"), utf16(QStringLiteral("9"))}},
         "calc.settings is damaged"},
    };
    for (const TNoBackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = makeZip(app->folders().backups + QLatin1Char('/') + QLatin1String(c.name) +
                                            QStringLiteral(".zip"),
                                        c.entries);
        const QStringList boxes = restoreByAction(item, archive, {QMessageBox::Yes});
        ASSERT_EQ(boxes.size(), 1) << "only the refusal, no question";
        EXPECT_TRUE(boxes.at(0).contains(QLatin1String(c.reason))) << boxes.at(0).toStdString();
        EXPECT_FALSE(status().contains(QStringLiteral("Backup restored"))) << status().toStdString();
        // Whatever was sent has arrived by now.
        pumpUntil([] { return false; }, 300);
        EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[alpha].folder)), "");
        EXPECT_EQ(folderBytes(calculators[alpha].folder).keys(), calculatorBefore.keys());
        EXPECT_TRUE(folderBytes(mirror(item)) == copyBefore) << "the desktop's copy is as it was";
        EXPECT_TRUE(item->contentLoaded);
    }
}

TEST_F(BackupRoundTrip, ABackupRestoredOntoAnEmptyCalculatorGivesItEveryByte)
{
    const int source = startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    const TFileBytes sourceFiles = folderBytes(calculators[source].folder);
    // Among them a list holding values and an app copy with an empty note.
    ASSERT_TRUE(sourceFiles.contains(QStringLiteral("L1.vexalist")));
    ASSERT_TRUE(sourceFiles.contains(QStringLiteral("MyFunction.vexaappnote")));

    const QString archive = backUp(sourceItem, QStringLiteral("source.zip"));
    const TFileBytes saved = archiveBytes(archive);
    EXPECT_EQ(names(saved.keys()), names(sourceFiles.keys())) << "the backup holds what the calculator holds";
    EXPECT_EQ(differingFiles(sourceFiles, saved), "");

    // Restore as its action runs it, the question answered Yes.
    const QStringList boxes = restoreByAction(targetItem, archive, {QMessageBox::Yes});
    ASSERT_EQ(boxes.size(), 1) << "the question alone";
    EXPECT_TRUE(status().startsWith(QStringLiteral("Backup restored : "))) << status().toStdString();
    // The action lists it again, which it answers once it took every file.
    ASSERT_TRUE(pumpUntil([&] { return targetItem->contentLoaded; }));
    const QString targetFolder = calculators[target].folder;
    EXPECT_EQ(differencesFromSource(sourceFiles, folderBytes(targetFolder), QStringLiteral("Target")), "");
    // It keeps its name, and the desktop's copy of it holds what it holds.
    EXPECT_EQ(targetItem->text(), QStringLiteral("Target"));
    EXPECT_EQ(names(folderBytes(mirror(targetItem)).keys()), names(folderBytes(targetFolder).keys()));
    EXPECT_EQ(differingFiles(folderBytes(targetFolder), folderBytes(mirror(targetItem))), "");
}

TEST_F(BackupRoundTrip, ACloneOntoAnEmptyCalculatorGivesItEveryByte)
{
    const int source = startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    const TFileBytes sourceFiles = folderBytes(calculators[source].folder);

    trigger(sourceItem, QStringLiteral("Clone from here"));
    BoxAnswerer agree({QMessageBox::Yes});
    trigger(targetItem, QStringLiteral("Clone to here"));
    EXPECT_EQ(agree.texts.size(), 1) << "Clone to here asks before it replaces the target's content";
    // The action lists the target again, which it answers once it took
    // every file.
    ASSERT_TRUE(pumpUntil([&] { return targetItem->contentLoaded; }));
    const QString targetFolder = calculators[target].folder;
    EXPECT_EQ(differencesFromSource(sourceFiles, folderBytes(targetFolder), QStringLiteral("Target")), "");
    EXPECT_EQ(targetItem->text(), QStringLiteral("Target"));
    EXPECT_EQ(differingFiles(folderBytes(targetFolder), folderBytes(mirror(targetItem))), "");
}

TEST_F(BackupRoundTrip, ARestoreCutShortEndsWithABoxAndTheCopyHoldsWhatTheCalculatorHolds)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    expand(targetItem);
    const QString archive = backUp(sourceItem, QStringLiteral("lesson.zip"));
    const TFileBytes saved = archiveBytes(archive);
    const QStringList order = archiveNames(archive);
    const QString targetFolder = calculators[target].folder;
    const QString targetCopy = mirror(targetItem);
    ASSERT_EQ(differingFiles(folderBytes(targetFolder), folderBytes(targetCopy)), "")
        << "listed, the copy holds what the calculator holds";

    // Pulled out while the bar shows 6, once the calculator has stored the
    // fifth file: a file is handed to the link, not yet stored, when the bar
    // moves on. The desktop has seen it leave before the sixth would go.
    const std::string targetId = targetItem->deviceId;
    const QObject scope;
    QObject::connect(model, &CCalcTreeModel::progressStep, &scope, [&](int step) {
        if (step != 6)
            return;
        const QString fifth = order.at(4);
        EXPECT_TRUE(pumpUntil([&] { return folderBytes(targetFolder).value(fifth) == saved.value(fifth); }));
        kill(calculators[target]);
        EXPECT_TRUE(pumpUntil(
            [&] {
                const CCalcTreeModelItem *gone = model->findCalculator(targetId);
                return !gone || gone == model->rootItem();
            },
            30000));
    });
    const QStringList boxes = restoreByAction(targetItem, archive, {QMessageBox::Yes, QMessageBox::Ok});
    targetItem = nullptr;
    ASSERT_EQ(boxes.size(), 2) << "the question, then what became of the restore";
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Target"))) << boxes.at(0).toStdString();
    const QString told = boxes.at(1);
    EXPECT_TRUE(told.contains(QStringLiteral("cut short"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Restored (5): ") + order.at(0))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Not restored (%1): ").arg(order.size() - 5) + order.at(5)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("restore mode"))) << told.toStdString();

    // Both sides hold the five files restored and the rest as before.
    const TFileBytes onCalculator = folderBytes(targetFolder);
    EXPECT_EQ(names(folderBytes(targetCopy).keys()), names(onCalculator.keys()));
    EXPECT_EQ(differingFiles(onCalculator, folderBytes(targetCopy)), "");
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(onCalculator.value(order.at(n)) == saved.value(order.at(n))) << order.at(n).toStdString();
    EXPECT_FALSE(onCalculator.contains(QStringLiteral("BigNote.vexanote"))) << "not restored, nowhere";
}

} // namespace
