// Backup and restore of a calculator's whole content. A backup saves the
// calculator's firmware state into its folder and packs the folder into a
// zip archive the user names. A restore checks the whole archive the user
// picks into a staging folder first; only an archive that can be used puts
// the calculator into its restore mode, replaces its folder by the staged
// files and sends each of them, then ends the restore mode.
#pragma once

#include "source/desktop/restore_sending.h"

#include <QString>
#include <QStringList>

#include <string>

class CCalcTreeModelItem;
class QModelIndex;
class QWidget;

// Saves the calculator's state into its folder and writes the archive;
// the status bar says "Backup saved : <path>", a failure is shown in a
// critical box. Whether the archive was written.
bool BackupCalculator(CCalcTreeModel &model, CCalcTreeModelItem *calculator, const QString &archive);

// The Backup action: asks for the archive's name (starting in the Backups
// folder), then BackupCalculator. Nothing happens on Cancel.
void BackupCalculatorAt(CCalcTreeModel &model, const QModelIndex &index, QWidget *parent);

struct TRestoreReport {
    // The archive could be read and checked: the restore took place.
    bool used = false;
    // Why it could not, in a few English words.
    QString failure;
    int sent = 0;
    // The calculator left part way; its folder holds the whole archive.
    bool cut = false;
    // Entry names the restore left out.
    QStringList skipped;
};

// Restores the archive onto the calculator of that id. An archive that
// cannot be used sends nothing, changes nothing and says why in the status
// bar; otherwise set-mode 1, the calculator's folder replaced by the
// archive's files, one whole-file object per file, set-mode 0, and "Backup
// restored : <path>" (with what was left out, or that the calculator left).
TRestoreReport RestoreCalculator(const TCalcTransfer &transfer, const std::string &deviceId, const QString &archive);

// The Restore action: asks for the archive (starting in the Backups
// folder), then RestoreCalculator. Nothing happens on Cancel.
void RestoreCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, QWidget *parent);
