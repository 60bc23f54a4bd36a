#include "source/desktop/backup/backup_restore.h"

#include "source/desktop/backup/backup_archive.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/system/system_object.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Entry names listed in a status text, at most.
constexpr int kSkippedNamesShown = 5;
// Events are looked at this often while a content list comes.
constexpr int kListWaitSliceMs = 20;
constexpr char kBackupSuffix[] = "zip";

// The files a calculator sends whole in its content list: a backup keeps
// them as they came, not as the desktop's copy of its firmware would write
// them again (that copy holds neither its screen nor its histories).
constexpr const char *kCalculatorsOwnFiles[] = {"calc.settings", "settings", "cas.settings"};

QString backupFilter() { return trSid("Backup file", 2002) + QStringLiteral(" (*.zip)"); }

// The archive's path the user chose; empty on Cancel. A name typed without
// ".zip" gets it; the dialog asks before it replaces a file of that name,
// and so does this when only the added ".zip" makes the name of a file.
QString askBackupArchive(QWidget *parent, const QString &folder)
{
    QFileDialog dialog(parent, trSid("Backup", 2003), folder, backupFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(kBackupSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString archive = BackupArchivePath(chosen);
    if (archive != chosen && QFileInfo::exists(archive) &&
        QMessageBox::question(parent, trSid("Backup", 2003),
                              QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                  .arg(QDir::toNativeSeparators(archive))) != QMessageBox::Yes)
        return QString();
    return archive;
}

// The bytes of the calculator's own files in its folder, by name.
QList<QPair<QString, QByteArray>> readOwnFiles(const QString &folder)
{
    QList<QPair<QString, QByteArray>> files;
    for (const char *name : kCalculatorsOwnFiles) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            files.append({file.fileName(), file.readAll()});
    }
    return files;
}

bool writeOwnFiles(const QList<QPair<QString, QByteArray>> &files)
{
    bool written = true;
    for (const auto &[path, bytes] : files) {
        QSaveFile file(path);
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit() && written;
    }
    return written;
}

QString skippedText(const QStringList &skipped)
{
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
    if (!removeFolderTree(folder))
        return false;
    if (QDir().rename(staging, folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    bool copied = true;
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
        TCurrentCalculator current(calculator);
        if (current.ok() && !folder.isEmpty()) {
            const auto ownFiles = readOwnFiles(folder);
            g_system->SaveAll();
            written = writeOwnFiles(ownFiles) && writeBackupZip(archive, QDir(folder));
        }
    }
    if (!written) {
        showItemError(QStringLiteral("%1 : %2\n%3")
                          .arg(trSid("Backup", 2003), QDir::toNativeSeparators(archive),
                               QStringLiteral("The archive cannot be written.")));
        return false;
    }
    emit model.statusText(trSid("Backup saved", 2004) + QStringLiteral(" : ") + QDir::toNativeSeparators(archive));
    return true;
}

QString BackupArchivePath(const QString &typed)
{
    const QString suffix = QLatin1Char('.') + QLatin1String(kBackupSuffix);
    if (typed.isEmpty() || typed.endsWith(suffix, Qt::CaseInsensitive))
        return typed;
    return typed + suffix;
}

TContentListWait FetchContentList(CCalcTreeModel &model, std::string deviceId, QWidget *window)
{
    auto present = [&]() -> CCalcTreeModelItem * {
        CCalcTreeModelItem *item = model.findCalculator(deviceId);
        return item && item != model.rootItem() ? item : nullptr;
    };
    CCalcTreeModelItem *item = present();
    if (!item)
        return TContentListWait::Left;
    if (item->contentLoaded)
        return TContentListWait::Listed;
    CTransferProgress progress(trSid("Backup", 2003), window);
    progress.step(0, 1, item->text());
    bool asked = false;
    for (;;) {
        item = present();
        if (!item)
            return TContentListWait::Left;
        if (item->contentLoaded)
            return TContentListWait::Listed;
        if (progress.cancelled())
            return TContentListWait::Cancelled;
        // The list is asked for once the calculator's information is in,
        // as opening it in the tree does.
        if (!asked && item->infoReceived) {
            model.onItemExpanded(item->index());
            asked = true;
        }
        progress.wait(kListWaitSliceMs);
    }
}

void BackupCalculatorAt(CCalcTreeModel &model, const QModelIndex &index, QWidget *parent)
{
    CCalcTreeModelItem *item = model.itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const std::string deviceId = item->deviceId;
    const QString archive = askBackupArchive(parent, model.folders().backups);
    if (archive.isEmpty())
        return;
    const QString failed = trSid("Backup", 2003) + QStringLiteral(" : ") + QDir::toNativeSeparators(archive);
    switch (FetchContentList(model, deviceId, parent)) {
    case TContentListWait::Left:
        emit model.statusText(failed + QStringLiteral(" - the calculator left before its content arrived; nothing was saved"));
        return;
    case TContentListWait::Cancelled:
        emit model.statusText(failed + QStringLiteral(" - cancelled; nothing was saved"));
        return;
    case TContentListWait::Listed:
        BackupCalculator(model, model.findCalculator(deviceId), archive);
        return;
    }
}

TRestoreReport RestoreCalculator(const TCalcTransfer &transfer, std::string deviceId, const QString &archive)
{
    TRestoreReport report;
    CCalcTreeModel &model = *transfer.model;
    const QString shownPath = QDir::toNativeSeparators(archive);
    auto fail = [&](const QString &why) {
        report.failure = why;
        emit model.statusText(trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath + QStringLiteral(" - ") + why);
        return report;
    };
    if (RestoreSendingBusy())
        return fail(QStringLiteral("another restore or clone is running"));
    const TRestoreSendingScope busy;
    const CCalcTreeModelItem *calculator = model.findCalculator(deviceId);
    if (!calculator || !CalculatorPresent(transfer, deviceId))
        return fail(QStringLiteral("the calculator is not connected"));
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

    SendCalcMode(transfer, deviceId, CalcModeRestore);
    if (!replaceFolder(folder, staging.path(), contents.files)) {
        SendCalcMode(transfer, deviceId, CalcModeNormal);
        report.used = false;
        return fail(ZipResultText(TZipResult::WriteFailed));
    }
    QStringList files;
    for (const QString &path : contents.files)
        files << folder + QLatin1Char('/') + QFileInfo(path).fileName();
    const TRestoreSendResult sent = SendEntriesToCalculator(transfer, deviceId, files, trSid("Restore", 2006));
    report.sent = sent.sent;
    report.cut = sent.cut;
    report.cancelled = sent.cancelled;
    for (const QString &path : sent.unsent)
        report.notRestored << QFileInfo(path).fileName();
    SendCalcMode(transfer, deviceId, CalcModeNormal);

    // Only a restore that sent every file says it restored the backup.
    const QString stopped = TransferStopText(sent, int(files.size()), QStringLiteral("not restored"));
    QString status = (stopped.isEmpty() ? trSid("Backup restored", 2005) : trSid("Restore", 2006)) +
                     QStringLiteral(" : ") + shownPath;
    if (!stopped.isEmpty())
        status += QStringLiteral(" - ") + stopped;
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
    const std::string deviceId = item->deviceId;
    const QString archive = QFileDialog::getOpenFileName(parent, trSid("Restore", 2006),
                                                         transfer.model->folders().backups, backupFilter());
    if (!archive.isEmpty())
        RestoreCalculator(transfer, deviceId, archive);
}
