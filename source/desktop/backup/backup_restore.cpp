#include "source/desktop/backup/backup_restore.h"

#include "source/desktop/backup/backup_archive.h"
#include "source/desktop/backup/content_taking.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/system/core/system_object.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

// Events are looked at this often while a content list comes.
constexpr int kListWaitSliceMs = 20;
constexpr char kBackupSuffix[] = "zip";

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
    if (archive != chosen && QFileInfo::exists(archive)) {
        QMessageBox box(QMessageBox::Question, trSid("Backup", 2003),
                        QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(QDir::toNativeSeparators(archive)),
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        if (box.exec() != QMessageBox::Yes)
            return QString();
    }
    return archive;
}

QString skippedText(const QStringList &skipped)
{
    return QStringLiteral("%1 left out (a folder or too large): %2").arg(skipped.size()).arg(readableNames(skipped));
}

// What a restore onto a calculator in an exam started here says.
QString inExamRestoreText(const CCalcTreeModel &model, const std::string &deviceId)
{
    return CCalcTreeModel::inExamText(CCalcTreeModel::shownName(model.findCalculator(deviceId)),
                                      QStringLiteral("Nothing was restored"));
}

TContentTaking askTaking(const TCalcTransfer &transfer, const std::string &deviceId)
{
    CTransferProgress asking(trSid("Restore", 2006), transfer.window);
    return AskContentTaking(transfer, deviceId, asking);
}

bool askReplaceContent(QWidget *parent, const QString &calculator, const QString &archive)
{
    QMessageBox box(QMessageBox::Question, trSid("Restore", 2006),
                    QStringLiteral("Do you want to restore the backup %1 onto %2?\nIts files replace those of the "
                                   "same names on the calculator.")
                        .arg(QDir::toNativeSeparators(archive), calculator),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// A restore cut short: what went, what did not, and what the calculator
// holds now.
void showRestoreCut(QWidget *parent, const TRestoreReport &report, const QString &calculator, const QString &archive)
{
    const int files = int(report.restored.size() + report.notRestored.size());
    QString text = report.cut ? QStringLiteral("The restore of %1 onto %2 was cut short: the calculator left after "
                                               "%3 of %4 files.")
                              : QStringLiteral("The restore of %1 onto %2 was cancelled after %3 of %4 files.");
    text = text.arg(QDir::toNativeSeparators(archive), calculator).arg(report.restored.size()).arg(files);
    text += QStringLiteral("\n\nRestored (%1): %2").arg(report.restored.size()).arg(readableNames(report.restored));
    text += QStringLiteral("\nNot restored (%1): %2").arg(report.notRestored.size()).arg(readableNames(report.notRestored));
    if (!report.unconfirmed.isEmpty())
        text += QStringLiteral("\n%1 went, but the calculator had not yet said it stored it: it may hold it.")
                    .arg(report.unconfirmed);
    text += report.cut ? QStringLiteral("\n\nThe calculator holds its earlier content, with the restored files "
                                        "replacing those of the same names, and may still be in its restore mode. "
                                        "Connect it again and restore the backup once more.")
                       : QStringLiteral("\n\nThe calculator holds its earlier content, with the restored files "
                                        "replacing those of the same names; it has left its restore mode. Restore "
                                        "the backup once more to finish.");
    QMessageBox box(QMessageBox::Warning, trSid("Restore", 2006), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(QStringLiteral("Restored:\n%1\n\nNot restored:\n%2")
                            .arg(report.restored.join(QLatin1Char('\n')), report.notRestored.join(QLatin1Char('\n'))));
    box.exec();
}

} // namespace

bool BackupCalculator(CCalcTreeModel &model, CCalcTreeModelItem *calculator, const QString &archive,
                      QWidget *window)
{
    if (!calculator || !calculator->isCalculator())
        return false;
    const QString folder = calculatorFolder(model.folders(), calculator->folderName());
    const QString shownPath = QDir::toNativeSeparators(archive);
    bool written = false;
    CTransferProgress progress(trSid("Backup", 2003), window);
    const QString archiveName = readableName(QFileInfo(archive).fileName());
    const TArchiveProgress stepped = [&](qint64 done, qint64 total, const QString &file) {
        progress.step(done, total, QStringLiteral("%1: %2").arg(archiveName, readableName(file)));
        // The box's Cancel is read between blocks.
        progress.wait(0);
        return !progress.cancelled();
    };
    {
        // A listed calculator's folder holds each file as the calculator
        // sent it or took it: the firmware's own save would write anew what
        // it has read (a list shown in a window, say) in other bytes, so it
        // runs only for one never listed, whose folder holds nothing of its
        // own yet.
        TCurrentCalculator current(calculator);
        if (current.ok() && !folder.isEmpty()) {
            if (!calculator->contentLoaded)
                g_system->SaveAll();
            // What the file layer still holds back is written first.
            FlushHostFiles();
            written = true;
        }
    }
    // Events are handled while it is written, with no calculator current;
    // the calculator's item may go meanwhile, its folder stays.
    calculator = nullptr;
    // A backup Restore would refuse is not made.
    if (written) {
        QStringList files;
        collectFolderFiles(QDir(folder), files);
        const QString refusal = BackupSizeRefusal(files);
        if (!refusal.isEmpty()) {
            showItemError(QStringLiteral("%1 : %2\n%3. Nothing was written.")
                              .arg(trSid("Backup", 2003), shownPath, refusal));
            return false;
        }
    }
    written = written && writeBackupZip(archive, QDir(folder), stepped);
    if (!written && progress.cancelled()) {
        emit model.statusText(trSid("Backup", 2003) + QStringLiteral(" : ") + shownPath +
                              QStringLiteral(" - cancelled; nothing was saved"));
        return false;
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

TContentListWait FetchContentList(CCalcTreeModel &model, std::string deviceId, QWidget *window, const QString &title)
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
    CTransferProgress progress(title.isEmpty() ? trSid("Backup", 2003) : title, window);
    bool asked = false;
    // The list's length is not known ahead: the box counts what came.
    int shownFiles = -1;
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
        if (item->listedFiles != shownFiles) {
            shownFiles = item->listedFiles;
            progress.count(ListingProgressText(CCalcTreeModel::shownName(item), item->listedFiles, item->listedBytes));
        }
        progress.waitForEvents(kListWaitSliceMs);
    }
}

void BackupCalculatorAt(CCalcTreeModel &model, const QModelIndex &index, QWidget *parent)
{
    CCalcTreeModelItem *item = model.itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const std::string deviceId = item->deviceId;
    // A quit meanwhile stops it and waits for its word.
    const TTransferUnderWay underWay;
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
        BackupCalculator(model, model.findCalculator(deviceId), archive, parent);
        return;
    }
}

namespace {

// RestoreCalculator but for the status bar's word, which the report holds.
TRestoreReport restoreUntold(const TCalcTransfer &transfer, const std::string &deviceId, const QString &archive,
                             const TRestoreConfirm &confirm)
{
    TRestoreReport report;
    CCalcTreeModel &model = *transfer.model;
    const QString shownPath = QDir::toNativeSeparators(archive);
    auto fail = [&](const QString &why) {
        report.failure = why;
        report.status = trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath + QStringLiteral(" - ") + why;
        return report;
    };
    if (RestoreSendingBusy())
        return fail(QStringLiteral("another restore or clone is running"));
    const TRestoreSendingScope busy;
    const CCalcTreeModelItem *calculator = model.findCalculator(deviceId);
    // A calculator pulled out is named as it was listed when the restore
    // began.
    const QString notConnected =
        QStringLiteral("%1 is not connected; nothing was sent")
            .arg(calculator && calculator != model.rootItem() ? CCalcTreeModel::shownName(calculator)
                                                               : QStringLiteral("the calculator"));
    if (!calculator || !CalculatorPresent(transfer, deviceId))
        return fail(notConnected);
    // In an exam started here it takes nothing: nothing is asked.
    if (model.inExamFromHere(deviceId)) {
        report.refused = true;
        report.failure = inExamRestoreText(model, deviceId);
        report.status = report.failure;
        return report;
    }
    const QString folder = calculatorFolder(model.folders(), calculator->folderName());
    const QString stagingRoot = model.folders().temp.isEmpty() ? model.folders().calculators : model.folders().temp;
    QTemporaryDir staging(stagingRoot + QStringLiteral("/VXLD_XXXXXX"));
    if (folder.isEmpty() || !staging.isValid())
        return fail(ZipResultText(TZipResult::WriteFailed));

    // The whole archive first: one that cannot be used, or is no backup of
    // a calculator, changes nothing.
    const TBackupContents contents = stageBackupArchive(archive, staging.path());
    if (contents.result != TZipResult::Ok)
        return fail(ZipRefusalText(contents.result, BackupZipLimits()));
    if (!contents.refusal.isEmpty())
        return fail(contents.refusal);
    if (confirm && !confirm(calculator->text(), archive)) {
        // Gone while asked, it could not be restored whatever the answer.
        if (!CalculatorPresent(transfer, deviceId))
            return fail(notConnected);
        report.declined = true;
        return report;
    }
    // The answer took its time: the calculator may have gone meanwhile.
    if (!CalculatorPresent(transfer, deviceId))
        return fail(notConnected);
    // A calculator that would skip every file gets none.
    const QString name = model.findCalculator(deviceId)->text();
    QStringList files;
    for (const QString &path : contents.files)
        files << QFileInfo(path).fileName();
    switch (askTaking(transfer, deviceId)) {
    case TContentTaking::Takes: break;
    case TContentTaking::Left: return fail(notConnected);
    case TContentTaking::Cancelled: return fail(QStringLiteral("cancelled; nothing was sent"));
    case TContentTaking::Refuses:
        report.refused = true;
        return fail(ContentRefusedText(name, files));
    }
    // Its own files of those names are kept aside, so that a Cancel can put
    // it back as it was.
    CPutBackFiles own;
    switch (own.keep(transfer, deviceId, files, trSid("Restore", 2006))) {
    case TContentListWait::Listed: break;
    case TContentListWait::Left: return fail(notConnected);
    case TContentListWait::Cancelled: return fail(QStringLiteral("cancelled; nothing was sent"));
    }
    report.used = true;
    report.skipped = contents.skipped;

    // Each file is written into the desktop's copy once the calculator has
    // stored it: the copy never holds a file the calculator did not get, and
    // keeps those the backup lacks, as the calculator does.
    SendCalcMode(transfer, deviceId, CalcModeRestore);
    const TRestoreSendResult sent =
        SendEntriesToCalculator(transfer, deviceId, contents.files, trSid("Restore", 2006));
    report.sent = sent.sent;
    report.cut = sent.cut;
    report.cancelled = sent.cancelled;
    for (const QString &path : contents.files)
        (sent.unsent.contains(path) ? report.notRestored : report.restored) << QFileInfo(path).fileName();
    if (!sent.unconfirmed.isEmpty())
        report.unconfirmed = QFileInfo(sent.unconfirmed).fileName();
    // Cancelled, it gets its own files back, which ends its restore mode,
    // and is listed again.
    report.putBack = own.putBack(transfer, deviceId, sent, trSid("Restore", 2006));
    if (report.putBack.made) {
        report.status = trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath + QStringLiteral(" to ") +
                        readableName(name) + QStringLiteral(" - cancelled; ") +
                        PutBackText(name, report.putBack, QStringLiteral("restored"));
        return report;
    }
    SendCalcMode(transfer, deviceId, CalcModeNormal);
    // What the calculator now holds is no longer the content list the
    // desktop holds: a backup lists it again first.
    if (CCalcTreeModelItem *item = CalculatorPresent(transfer, deviceId) ? model.findCalculator(deviceId) : nullptr)
        item->contentLoaded = false;

    // Only a restore that sent every file says it restored the backup.
    const QString stopped = TransferStopText(sent, int(contents.files.size()), QStringLiteral("not restored"));
    report.status = (stopped.isEmpty() ? trSid("Backup restored", 2005) : trSid("Restore", 2006)) +
                    QStringLiteral(" : ") + shownPath + QStringLiteral(" to ") + readableName(name);
    if (!stopped.isEmpty())
        report.status += QStringLiteral(" - ") + stopped;
    if (!report.skipped.isEmpty())
        report.status += QStringLiteral(" - ") + skippedText(report.skipped);
    return report;
}

} // namespace

TRestoreReport RestoreCalculator(const TCalcTransfer &transfer, std::string deviceId, const QString &archive,
                                 const TRestoreConfirm &confirm)
{
    const TRestoreReport report = restoreUntold(transfer, deviceId, archive, confirm);
    if (!report.status.isEmpty())
        emit transfer.model->statusText(report.status);
    return report;
}

void RestoreCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, QWidget *parent)
{
    CCalcTreeModel &model = *transfer.model;
    const CCalcTreeModelItem *item = model.itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const std::string deviceId = item->deviceId;
    const QString name = item->text();
    // A quit meanwhile stops it as Cancel does and waits until the
    // calculator is put back and what stays is told.
    const TTransferUnderWay underWay;
    // Said at once: no archive is asked for.
    if (model.inExamFromHere(deviceId)) {
        const QString refusal = inExamRestoreText(model, deviceId);
        emit model.statusText(refusal);
        showItemError(refusal);
        return;
    }
    const QString archive =
        QFileDialog::getOpenFileName(parent, trSid("Restore", 2006), model.folders().backups, backupFilter());
    if (archive.isEmpty())
        return;
    // The restore replaces what the calculator's open windows show: their
    // changes are settled before anything is sent.
    const TRestoreReport report =
        restoreUntold(transfer, deviceId, archive, [&](const QString &calculator, const QString &path) {
            return askReplaceContent(parent, calculator, path) && model.askCloseOpenWindows(deviceId);
        });
    const QString shownPath = QDir::toNativeSeparators(archive);
    if (!report.used) {
        if (report.declined) {
            emit model.statusText(trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath +
                                  QStringLiteral(" - not restored; nothing was sent"));
        } else {
            emit model.statusText(report.status);
            showItemError(QStringLiteral("%1 : %2\n%3").arg(trSid("Restore", 2006), shownPath, report.failure));
        }
        return;
    }
    // Put back, it was listed again already.
    if (report.putBack.made) {
        emit model.statusText(report.status);
        ShowPutBackShort(parent, trSid("Restore", 2006),
                         QStringLiteral("The restore of %1 onto %2").arg(shownPath, name), name, report.putBack,
                         QStringLiteral("restored"));
        return;
    }
    // Listed again, the tree and the desktop's copy show what it now holds;
    // the files it does not list are told. The restore's word comes after,
    // once it is done.
    const TListedAfter listed = ListAgainAfter(transfer, deviceId, report.restored, trSid("Restore", 2006));
    const QString notTaken = ListedAfterText(name, listed);
    emit model.statusText(notTaken.isEmpty() ? report.status
                                             : trSid("Restore", 2006) + QStringLiteral(" : ") + shownPath +
                                                   QStringLiteral(" - ") + notTaken);
    if (report.cut || report.cancelled) {
        showRestoreCut(parent, report, name, archive);
    } else if (!notTaken.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, trSid("Restore", 2006), notTaken, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}
