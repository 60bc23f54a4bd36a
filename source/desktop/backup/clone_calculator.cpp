#include "source/desktop/backup/clone_calculator.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/shell/languages.h"

#include <QDir>

QString CloneSourceFolder(const CCalcTreeModel &model)
{
    const QString source = model.cloneSource();
    // The same check as every calculator folder: one plain component.
    return source.isEmpty() ? QString() : calculatorFolder(model.folders(), source);
}

TRestoreSendResult CloneToCalculator(const TCalcTransfer &transfer, std::string deviceId)
{
    const QString folder = CloneSourceFolder(*transfer.model);
    if (folder.isEmpty() || RestoreSendingBusy() || !CalculatorPresent(transfer, deviceId))
        return {};
    // The calculators' folders first take what their open windows show.
    for (int row = 0; row < transfer.model->rowCount(); ++row)
        saveOpenWindowsBelow(static_cast<const CCalcTreeModelItem *>(transfer.model->item(row)));
    const TRestoreSendingScope busy;
    SendCalcMode(transfer, deviceId, CalcModeRestore);
    const QDir dir(folder);
    QStringList entries;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                        QDir::System,
                                                    QDir::DirsFirst | QDir::Name))
        // A folder, or a link to anything, is counted and sends nothing.
        entries << (entry.isFile() && !entry.isSymLink() ? entry.filePath() : QString());
    const TRestoreSendResult result =
        SendEntriesToCalculator(transfer, deviceId, entries, trSid("Clone to here", 2053));
    SendCalcMode(transfer, deviceId, CalcModeNormal);
    // The target's content list is no longer the one the desktop holds.
    if (CalculatorPresent(transfer, deviceId))
        transfer.model->findCalculator(deviceId)->contentLoaded = false;
    // A clone that went whole says nothing; one that stopped says what did not go.
    const int files = int(entries.size() - entries.count(QString()));
    const QString stopped = TransferStopText(result, files, QStringLiteral("not cloned"));
    if (!stopped.isEmpty())
        emit transfer.model->statusText(trSid("Clone to here", 2053) + QStringLiteral(" : ") + stopped);
    return result;
}

void CloneToCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index)
{
    const CCalcTreeModelItem *item = transfer.model->itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const std::string deviceId = item->deviceId;
    CloneToCalculator(transfer, deviceId);
    // Listed again, the tree and the desktop's copy show what it now holds.
    if (CalculatorPresent(transfer, deviceId))
        transfer.model->refreshCalculator(transfer.model->findCalculator(deviceId), true);
}
