/*
 * Both directions work on the calculator's folder on disk, not on the model's items. Each action
 * function checks the tree index, asks for a path and hands over to the function that does the
 * work. Backup makes the calculator current, saves its state and zips the folder. Restore stages
 * the archive, swaps the folder and then sends from the swapped folder, so the desktop's files are
 * in place before the first one goes out. Results reach the user through the model's status text,
 * except a failed backup, which opens an error box.
 */
#include "source/desktop/backup_restore.h"

#include "source/desktop/backup_archive.h"
#include "source/desktop/content_folders.h"
#include "source/desktop/content_tree_item.h"
#include "source/desktop/content_tree_model.h"
#include "source/desktop/item_operations.h"
#include "source/desktop/languages.h"

#include "Tamsk/system/system_object.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Entry names listed in a status text, at most.
constexpr int kSkippedNamesShown = 5;

QString backupFilter() { return trSid("Backup file", 2002) + QStringLiteral(" (*.zip)"); }

QString skippedText(const QStringList &skipped)
{
    // With seven names skipped the text gives the full count and five names: "7 left out (a folder
    // or too large): a, b, c, d, e, ...".
    QStringList shown = skipped.mid(0, kSkippedNamesShown);
    if (skipped.size() > kSkippedNamesShown)
        shown << QStringLiteral("...");
    return QStringLiteral("%1 left out (a folder or too large): %2")
        .arg(skipped.size())
        .arg(shown.join(QStringLiteral(", ")));
}

// Replaces the calculator's folder by the staged one: a rename when both
// lie on one disk, else a copy of each file.
bool replaceFolder(const QString &folder, const QString &staging, const QStringList &files)
{
    // The old folder has to go first, since a rename does not replace a folder that still holds
    // files.
    if (!removeFolderTree(folder))
        return false;
    if (QDir().rename(staging, folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    bool copied = true;
    // The copy stands left of the && so that it runs for each file even after one has failed; the
    // other way round, the first failure would end the copying.
    for (const QString &path : files)
        copied = QFile::copy(path, folder + QLatin1Char('/') + QFileInfo(path).fileName()) && copied;
    return copied;
}

} // namespace

bool BackupCalculator(CCalcTreeModel &model, CCalcTreeModelItem *calculator, const QString &archive)
{
    if (!calculator || !calculator->isCalculator())
        return false;
    const QString folder = calculatorFolder(model.folders(), calculator->folderName());
    bool written = false;
    {
        // The inner scope ends the selection of this calculator before an error box can open. The
        // save comes before the zip, which packs what then lies in the folder.
        TCurrentCalculator current(calculator);
        if (current.ok() && !folder.isEmpty()) {
            g_system->SaveAll();
            written = writeBackupZip(archive, QDir(folder));
        }
    }
    if (!written) {
        // The three texts go in with a single arg call, so a "%2" within the path is not taken for
        // a place marker.
        showItemError(QStringLiteral("%1 : %2\n%3")
                          .arg(trSid("Backup", 2003), QDir::toNativeSeparators(archive),
                               QStringLiteral("The archive cannot be written.")));
        return false;
    }
    emit model.statusText(trSid("Backup saved", 2004) + QStringLiteral(" : ") + QDir::toNativeSeparators(archive));
    return true;
}

void BackupCalculatorAt(CCalcTreeModel &model, const QModelIndex &index, QWidget *parent)
{
    CCalcTreeModelItem *item = model.itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const QString archive = QFileDialog::getSaveFileName(parent, trSid("Backup", 2003), model.folders().backups,
                                                         backupFilter());
    if (!archive.isEmpty())
        BackupCalculator(model, item, archive);
}

TRestoreReport RestoreCalculator(const TCalcTransfer &transfer, const std::string &deviceId, const QString &archive)
{
    TRestoreReport report;
    CCalcTreeModel &model = *transfer.model;
    const QString shownPath = QDir::toNativeSeparators(archive);
    // Sets the reason, shows it after the archive's path and returns a copy of the report, so each
    // early exit is one return statement.
    auto fail = [&](const QString &why) {
        report.failure = why;
        emit model.statusText(trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath + QStringLiteral(" - ") + why);
        return report;
    };
    if (RestoreSendingBusy())
        return fail(QStringLiteral("another restore or clone is running"));
    // Taken only after the busy check, which would otherwise see this restore's own mark. It is
    // held to the end, because events handled during the sending could ask for another restore.
    const TRestoreSendingScope busy;
    const CCalcTreeModelItem *calculator = model.findCalculator(deviceId);
    if (!calculator || !CalculatorPresent(transfer, deviceId))
        return fail(QStringLiteral("the calculator is not connected"));
    // The path is taken now and the item is not used again: a calculator can leave while events
    // are handled.
    const QString folder = calculatorFolder(model.folders(), calculator->folderName());
    const QString stagingRoot = model.folders().temp.isEmpty() ? model.folders().calculators : model.folders().temp;
    QTemporaryDir staging(stagingRoot + QStringLiteral("/VXLD_XXXXXX"));
    if (folder.isEmpty() || !staging.isValid())
        return fail(ZipResultText(TZipResult::WriteFailed));

    // The whole archive first: one that cannot be used changes nothing.
    const TBackupContents contents = stageBackupArchive(archive, staging.path());
    if (contents.result != TZipResult::Ok)
        return fail(ZipResultText(contents.result));
    report.used = true;
    report.skipped = contents.skipped;

    // From here each way out sends the normal mode again, the failed folder swap included.
    SendCalcMode(transfer, deviceId, CalcModeRestore);
    if (!replaceFolder(folder, staging.path(), contents.files)) {
        SendCalcMode(transfer, deviceId, CalcModeNormal);
        report.used = false;
        return fail(ZipResultText(TZipResult::WriteFailed));
    }
    // The staged paths no longer hold after a rename, so each file is named anew by its last part:
    // <staging>/settings becomes <folder>/settings.
    QStringList files;
    for (const QString &path : contents.files)
        files << folder + QLatin1Char('/') + QFileInfo(path).fileName();
    const TRestoreSendResult sent = SendEntriesToCalculator(transfer, deviceId, files);
    report.sent = sent.sent;
    report.cut = sent.cut;
    SendCalcMode(transfer, deviceId, CalcModeNormal);

    QString status = trSid("Backup restored", 2005) + QStringLiteral(" : ") + shownPath;
    if (report.cut)
        status += QStringLiteral(" - cut short: the calculator left after %1 of %2 files")
                      .arg(report.sent)
                      .arg(files.size());
    if (!report.skipped.isEmpty())
        status += QStringLiteral(" - ") + skippedText(report.skipped);
    emit model.statusText(status);
    return report;
}

void RestoreCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, QWidget *parent)
{
    const CCalcTreeModelItem *item = transfer.model->itemAt(index);
    if (!item || !item->isCalculator())
        return;
    // The id is copied before the dialog opens, and the restore looks the calculator up again by
    // it, so one that left meanwhile is reported as not connected.
    const std::string deviceId = item->deviceId;
    const QString archive = QFileDialog::getOpenFileName(parent, trSid("Restore", 2006),
                                                         transfer.model->folders().backups, backupFilter());
    if (!archive.isEmpty())
        RestoreCalculator(transfer, deviceId, archive);
}
