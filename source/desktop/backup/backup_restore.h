// Backup and restore of a calculator's whole content. A backup first has
// the calculator's content list come when it never came, then packs the
// calculator's folder, each file as the calculator sent it or took it, into
// a zip archive the user names. A restore checks the whole archive the user
// picks into a staging folder first; only a backup of a calculator, once
// the user agrees and the calculator shows it takes content (one in exam
// mode takes none: content_taking.h), puts the calculator into its restore
// mode and sends each of its files, then ends the restore mode. Each file the calculator has stored is
// also written into the desktop's copy of the calculator, so that the copy
// holds what the calculator holds, whole or cut short; files of the calculator that the
// backup lacks stay on both. Both show a progress box whose Cancel stops
// them; a restore cancelled puts the calculator back as it was
// (restore_put_back.h).
#pragma once

#include "source/desktop/backup/restore_put_back.h"
#include "source/desktop/backup/restore_sending.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class CCalcTreeModelItem;
class QModelIndex;
class QWidget;

// Writes the archive of the calculator's folder, every file in the bytes
// the calculator holds it in (nothing the desktop's firmware read is
// written anew first; only a calculator never listed has its firmware's
// state saved there first); the status bar says "Backup saved : <path>", a
// failure is shown in a critical box. A progress box (of the window) counts
// the bytes written; its Cancel stops the writing, leaves no archive (a
// file already at the path stays as it was) and says so in the status bar.
// Whether the archive was written.
bool BackupCalculator(CCalcTreeModel &model, CCalcTreeModelItem *calculator, const QString &archive,
                      QWidget *window = nullptr);

// The archive a backup typed as that name writes: the name with ".zip"
// added unless it ends so (in any case), so that Restore lists it.
QString BackupArchivePath(const QString &typed);

// How waiting for a calculator's content list ended.
enum class TContentListWait { Listed, Left, Cancelled };

// Has the calculator's content list come, when it never came, and waits
// for it with a progress box (of the window) that counts the files and
// bytes that came and whose Cancel stops waiting; the box has the title
// given, else "Backup".
TContentListWait FetchContentList(CCalcTreeModel &model, std::string deviceId, QWidget *window,
                                  const QString &title = QString());

// The Backup action: asks for the archive's name (starting in the Backups
// folder, ".zip" added), has the content list come first, then
// BackupCalculator. Nothing happens on Cancel; a calculator that leaves
// first, or a Cancel while its list comes, writes nothing and says so.
void BackupCalculatorAt(CCalcTreeModel &model, const QModelIndex &index, QWidget *parent);

struct TRestoreReport {
    // The archive is a backup and the user agreed: the restore took place.
    bool used = false;
    // Why it could not, in a few English words.
    QString failure;
    // The user did not want the calculator's content replaced.
    bool declined = false;
    // The calculator takes nothing it is sent (exam mode): nothing went.
    bool refused = false;
    int sent = 0;
    // The calculator left part way.
    bool cut = false;
    // The user stopped it part way.
    bool cancelled = false;
    // Entry names the restore left out.
    QStringList skipped;
    // The archive's files that reached the calculator, and those that did
    // not, in archive order.
    QStringList restored;
    QStringList notRestored;
    // The file of notRestored that went without the calculator saying it
    // stored it before the restore ended: it may hold it.
    QString unconfirmed;
    // Cancelled, the calculator was put back as it was, but for the files
    // this names.
    TPutBack putBack;
    // What the status bar says of it once it is done.
    QString status;
};

// Asked once the archive proved a backup, before anything changes: whether
// the backup may replace the calculator's content (its display text).
using TRestoreConfirm = std::function<bool(const QString &calculator, const QString &archive)>;

// Restores the archive onto the calculator of that id. An archive that
// cannot be used or is no backup of a calculator (backup_archive.h) sends
// nothing, changes nothing and says why in the status bar; so does a No to
// confirm, and so does a calculator that takes nothing it is sent (exam
// mode: refused is set and the reason names the files). Otherwise set-mode
// 1, one whole-file object per file (each, once stored, also written into
// the desktop's copy of the calculator; the "settings" record with the
// calculator's own name, so that it keeps its name), set-mode 0,
// and "Backup restored : <path>" (with what was left out). A calculator
// that tells when it stored a file is listed first when it never was, and
// its files of the backup's names are kept aside: cancelled, the restore
// puts it back as it was (CPutBackFiles, which lists it again), and says
// "Restore : <path> to <name> - cancelled; <name> was put back as it was",
// or which files stay as restored. A restore cut short otherwise (the
// calculator left, or Cancel on one that cannot tell) says
// "Restore : <path>", that it was cut short or cancelled, and which files
// were not restored. The calculator's content list is then no longer the
// one the desktop holds: it is to be listed again (contentLoaded is
// cleared).
// The id is a copy: the calculator's item may go while the restore runs.
TRestoreReport RestoreCalculator(const TCalcTransfer &transfer, std::string deviceId, const QString &archive,
                                 const TRestoreConfirm &confirm = {});

// The Restore action: a calculator in an exam started from Linkdesk is
// told of at once (status bar and a box) and no archive is asked for;
// otherwise it asks for the archive (starting in the Backups folder), then
// RestoreCalculator, asking in a question box before the
// calculator's content is replaced. An archive that is refused is shown in
// a critical box with the reason; a restore cut short ends with a box
// telling what was and was not restored and what the calculator now holds;
// one cancelled and put back says so in the status bar, with a box naming
// the files that stay as restored when some do.
// The calculator's open windows are asked for their changes and closed
// once the user agreed, before anything is sent; the status bar's word
// comes once the calculator is listed again. Nothing happens on Cancel of
// the file dialog; a No or a Cancel after it says nothing was sent.
void RestoreCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, QWidget *parent);
