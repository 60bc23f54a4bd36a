// Backup and restore as a teacher does them, with simulated calculator
// programs: a backup of a calculator with content restored onto a fresh
// one (which keeps its name), a backup taken before the calculator's
// content was ever listed, and a calculator pulled out during a backup and
// during a restore. Each journey compares the bytes of the calculators'
// folders with the archive.
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/backup/restore_sending.h"
#include "source/desktop/dialogs/progress_box.h"
#include "tests/source/desktop/journey_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class BackupRestoreJourney : public JourneyTest {
protected:
    // Backup on the calculator through its action, the name typed as given;
    // the archive's path as the Restore dialog lists it (with ".zip").
    QString backUp(CCalcTreeModelItem *calculator, const QString &typed)
    {
        FileDialogAnswerer dialog(app->folders().backups + QLatin1Char('/') + typed);
        trigger(calculator, QStringLiteral("Backup"));
        EXPECT_TRUE(dialog.answered) << "no file dialog";
        const QString zip = typed.endsWith(QStringLiteral(".zip")) ? typed : typed + QStringLiteral(".zip");
        return app->folders().backups + QLatin1Char('/') + zip;
    }
    // The restore as the Restore action runs it once the archive is chosen,
    // at a quicker pace.
    TRestoreReport restore(const CCalcTreeModelItem *calculator, const QString &archive)
    {
        TCalcTransfer transfer = app->calcTransfer();
        transfer.paceMs = 5;
        return RestoreCalculator(transfer, calculator->deviceId, archive);
    }
};

struct TBackupCase {
    const char *name;
    // The calculator was opened in the tree (its content listed) first.
    bool listedFirst;
    const char *typed;
};

void PrintTo(const TBackupCase &c, std::ostream *out) { *out << c.name; }

class BackupThenRestore : public BackupRestoreJourney, public ::testing::WithParamInterface<TBackupCase> {};

TEST_P(BackupThenRestore, OntoAFreshCalculatorGivesItEveryFileAndTheContent)
{
    const int source = startCalculator(QStringLiteral("Source"), true);
    const int fresh = startCalculator(QStringLiteral("Fresh"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *freshItem = listed(QStringLiteral("Fresh"));
    ASSERT_TRUE(sourceItem && freshItem);
    if (GetParam().listedFirst)
        expand(sourceItem);
    else
        ASSERT_FALSE(sourceItem->contentLoaded);

    // A name typed without ".zip" is saved with it, so that Restore lists it.
    const QString archive = backUp(sourceItem, QString::fromLatin1(GetParam().typed));
    ASSERT_TRUE(QFileInfo::exists(archive)) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Backup saved : "))) << status().toStdString();
    const TFileBytes saved = archiveBytes(archive);
    const QByteArray ownSettings = folderBytes(calculators[source].folder).value(QStringLiteral("calc.settings"));
    EXPECT_FALSE(ownSettings.isEmpty());
    EXPECT_TRUE(saved.value(QStringLiteral("calc.settings")) == ownSettings)
        << "the backup's calc.settings is the calculator's own";

    const TRestoreReport report = restore(freshItem, archive);
    EXPECT_TRUE(report.used) << report.failure.toStdString();
    EXPECT_EQ(report.sent, int(saved.size()));
    EXPECT_FALSE(report.cut);
    // The settings record comes with the fresh calculator's own name.
    TFileBytes expected = saved;
    expected[QStringLiteral("settings")] =
        SettingsRecordNamed(saved.value(QStringLiteral("settings")), QStringLiteral("Fresh"));
    const QString freshFolder = calculators[fresh].folder;
    pumpUntil([&] { return folderBytes(freshFolder) == expected; });
    const TFileBytes restored = folderBytes(freshFolder);
    EXPECT_EQ(names(restored.keys()), names(saved.keys())) << "exactly the archive's files";
    EXPECT_EQ(differingFiles(expected, restored), "") << "byte for byte";

    // Listed again, the fresh calculator holds what the source holds: the
    // desktop stores the same bytes for both.
    for (CCalcTreeModelItem *item : {sourceItem, freshItem})
        model->refreshCalculator(item, true);
    ASSERT_TRUE(pumpUntil([&] { return sourceItem->contentLoaded && freshItem->contentLoaded; }));
    TFileBytes sourceCopy = folderBytes(mirror(sourceItem));
    const TFileBytes freshCopy = folderBytes(mirror(freshItem));
    sourceCopy[QStringLiteral("settings")] =
        SettingsRecordNamed(sourceCopy.value(QStringLiteral("settings")), QStringLiteral("Fresh"));
    EXPECT_EQ(names(freshCopy.keys()), names(sourceCopy.keys()));
    EXPECT_EQ(differingFiles(sourceCopy, freshCopy), "");
    EXPECT_EQ(freshItem->text(), QStringLiteral("Fresh")) << "the calculator keeps its name";
    EXPECT_NE(CCalcTreeModel::findChildByName(freshItem->group(GroupNotes), QStringLiteral("BigNote")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Journeys, BackupThenRestore,
                         ::testing::Values(TBackupCase{"AfterTheContentWasListed", true, "lesson"},
                                           TBackupCase{"BeforeTheContentWasListed", false, "early.zip"}),
                         [](const ::testing::TestParamInfo<TBackupCase> &info) { return info.param.name; });

TEST_F(BackupRestoreJourney, ACalculatorPulledOutDuringABackupLeavesNoArchive)
{
    const int source = startCalculator(QStringLiteral("Source"), true);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    ASSERT_TRUE(sourceItem);
    // Pulled out as the backup asks for its content: held still first, so
    // that none of the list can come before the cable goes, however the
    // machine schedules the two programs.
    ASSERT_TRUE(holdStill(calculators[source]));
    bool pulled = false;
    const QObject scope;
    QObject::connect(model, &QAbstractItemModel::dataChanged, &scope, [&](const QModelIndex &topLeft) {
        if (!pulled && sourceItem->listing && topLeft == sourceItem->index()) {
            pulled = true;
            kill(calculators[source]);
        }
    });
    const QString archive = backUp(sourceItem, QStringLiteral("pulled"));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_TRUE(QDir(app->folders().backups).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "nothing half-written";
    EXPECT_TRUE(pumpUntil([&] { return model->rowCount() == 0; })) << "the calculator's item went";
    EXPECT_TRUE(status().contains(QStringLiteral("calculator left"))) << status().toStdString();
}

TEST_F(BackupRestoreJourney, ACalculatorPulledOutDuringARestoreIsToldWhatWasNotRestored)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    // Listed, as a restore has it listed first: its copy holds what it holds.
    expand(targetItem);
    const QString archive = backUp(sourceItem, QStringLiteral("lesson.zip"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    const TFileBytes saved = archiveBytes(archive);
    const QStringList order = archiveNames(archive);
    const QString targetMirror = mirror(targetItem);
    TFileBytes copyBefore = folderBytes(targetMirror);
    // Asked first whether it takes content, the calculator sends its
    // "settings" record, which the copy then holds as the calculator does.
    copyBefore[QStringLiteral("settings")] = fileBytes(calculators[target].folder + QStringLiteral("/settings"));

    const QObject scope;
    QObject::connect(model, &CCalcTreeModel::progressStep, &scope, [&](int step) {
        if (step == 6)
            kill(calculators[target]);
    });
    const TRestoreReport report = restore(targetItem, archive);
    targetItem = nullptr;
    EXPECT_TRUE(report.cut);
    ASSERT_LT(report.sent, int(saved.size()));
    EXPECT_TRUE(pumpUntil([&] { return model->rowCount() == 1; })) << "the calculator's item went";
    // The desktop's copy of the calculator holds what the calculator holds:
    // the files restored, and the rest as before.
    EXPECT_EQ(report.restored, order.mid(0, report.sent));
    TFileBytes expected = copyBefore;
    for (const QString &name : report.restored)
        expected[name] = saved.value(name);
    const TFileBytes copy = folderBytes(targetMirror);
    EXPECT_EQ(names(copy.keys()), names(expected.keys()));
    EXPECT_EQ(differingFiles(expected, copy), "");
    // Cut short, with the files that did not go.
    const QString text = status();
    EXPECT_FALSE(text.startsWith(QStringLiteral("Backup restored"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cut short"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("calculator left"))) << text.toStdString();
    EXPECT_TRUE(text.contains(order.value(report.sent))) << "the first file not restored: " << text.toStdString();
}

// Pulled out while the Replace question is open, the calculator is told
// as gone once the question is answered, not the restore as declined.
TEST_F(BackupRestoreJourney, ACalculatorPulledOutWhileAskedIsToldAsGone)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    const CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    const QString archive = backUp(sourceItem, QStringLiteral("asked.zip"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    const std::string targetId = targetItem->deviceId;
    // Yes is answered once the calculator has gone; its open windows are
    // then asked about, as the Restore action asks.
    const TRestoreReport report = RestoreCalculator(app->calcTransfer(), targetId, archive, [&](const QString &,
                                                                                                 const QString &) {
        kill(calculators[target]);
        pumpUntil([&] { return model->rowCount() == 1; });
        return model->askCloseOpenWindows(targetId);
    });
    EXPECT_FALSE(report.used);
    EXPECT_FALSE(report.declined);
    EXPECT_EQ(report.failure, QStringLiteral("Target is not connected; nothing was sent"));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" - Target is not connected; nothing was sent")))
        << status().toStdString();
}

// Pulled out once the restore is agreed to, while Linkdesk waits on the
// calculator (it asks what it takes and fetches its own files to put back
// on a Cancel), the calculator is named in the box and on the status line.
TEST_F(BackupRestoreJourney, ACalculatorPulledOutBeforeAnythingWentIsNamedAsGone)
{
    startCalculator(QStringLiteral("Source"), true);
    const int big = startCalculator(QStringLiteral("Big"), true);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *bigItem = listed(QStringLiteral("Big"));
    ASSERT_TRUE(sourceItem && bigItem);
    const QString archive = backUp(sourceItem, QStringLiteral("mod80.zip"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    const TFileBytes bigBefore = folderBytes(calculators[big].folder);

    // Yes to the question, the calculator held still first so that it
    // answers nothing more; pulled out once a progress box waits on it;
    // every later box read and closed.
    QStringList boxes;
    bool held = false;
    bool pulled = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            boxes << box->text();
            if (box->button(QMessageBox::Yes)) {
                held = holdStill(calculators[big]);
                box->button(QMessageBox::Yes)->click();
            } else {
                box->accept();
            }
            return;
        }
        if (held && !pulled)
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<ProgressBox *>(widget); progress && progress->isVisible()) {
                    kill(calculators[big]);
                    pulled = true;
                    return;
                }
    });
    user.start(5);
    {
        FileDialogAnswerer dialog(archive);
        trigger(bigItem, QStringLiteral("Restore"));
    }
    user.stop();
    bigItem = nullptr;
    ASSERT_TRUE(held);
    EXPECT_TRUE(pulled);
    const QString why = QStringLiteral("Big is not connected; nothing was sent");
    ASSERT_EQ(boxes.size(), 2) << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(boxes.at(1), QStringLiteral("Restore : %1\n%2").arg(QDir::toNativeSeparators(archive), why));
    EXPECT_EQ(status(), QStringLiteral("Restore : %1 - %2").arg(QDir::toNativeSeparators(archive), why));
    EXPECT_EQ(differingFiles(bigBefore, folderBytes(calculators[big].folder)), "") << "nothing was sent";
}

} // namespace
