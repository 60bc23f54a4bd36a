/*
 * Leads the user from an available firmware package to a running updater program. An offer
 * compares the calculator's version with the installed package and then joins the same path as the
 * menu action. That path checks for package files, asks, starts the updater as a separate process
 * and only then sends the mode change. The order matters: a calculator is not switched over unless
 * the program that serves it has started.
 */
#include "source/desktop/update/firmware_update.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>

namespace {

// A static inside a function is built on first use; the returned reference lets the setter and the
// reader share it.
QString &updaterPathOverride()
{
    static QString path;
    return path;
}

bool askUpdate()
{
    QMessageBox box(QMessageBox::Question, trSid("Update firmware", 2498),
                    trSid("Do you want to upgrade the firmware for this calculator ?", 2515),
                    QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    // Pressing Escape or closing the window therefore counts as No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

bool IsFirmwarePackageFile(const QString &fileName) { return CCalcTreeModel::isFirmwareFile(fileName); }

int CountFirmwarePackageFiles(const QString &folder)
{
    const QDir dir(folder);
    // The test for an empty path is needed because QDir takes an empty path as the current
    // directory.
    if (folder.isEmpty() || !dir.exists())
        return 0;
    int count = 0;
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        count += IsFirmwarePackageFile(file);
    return count;
}

QString UpdaterProgramPath()
{
    // Setting an empty path brings the default back.
    if (!updaterPathOverride().isEmpty())
        return updaterPathOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/updater");
}

void SetUpdaterProgramPath(const QString &path) { updaterPathOverride() = path; }

// For "/data/Firmware" and index 2 the list is "'/data/Firmware'" and "2"; the quotes are part of
// the first argument's text.
QStringList UpdaterArguments(const QString &firmwareFolder, int languageIndex)
{
    // Each argument reaches Updater as it is: no shell reads them.
    return {QLatin1Char('\'') + QDir::toNativeSeparators(firmwareFolder) + QLatin1Char('\''),
            QString::number(languageIndex)};
}

bool StartFirmwareUpdate(const TCalcTransfer &transfer, const CCalcTreeModelItem *calculator)
{
    if (!calculator || !calculator->isCalculator())
        return false;
    // The id is copied before the dialogs open. They run their own event loop, in which the tree
    // may change, so the item is not used after this point.
    const std::string deviceId = calculator->deviceId;
    const QString folder = transfer.model->folders().firmware;
    if (CountFirmwarePackageFiles(folder) == 0) {
        showItemError(trSid("No updates are available", 2459));
        return false;
    }
    if (!askUpdate())
        return false;
    const QString updater = UpdaterProgramPath();
    if (!QProcess::startDetached(updater, UpdaterArguments(folder, desktopLanguageIndex()), QString())) {
        QMessageBox box(QMessageBox::Critical, trSid("Unable to start", 2571), QDir::toNativeSeparators(updater),
                        QMessageBox::Ok);
        // Plain text shows the path literally; otherwise QMessageBox could take characters such as
        // "<b>" in it for markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
    SendCalcMode(transfer, deviceId, CalcModeUpdate);
    return true;
}

void StartFirmwareUpdateAt(const TCalcTransfer &transfer, const QModelIndex &index)
{
    StartFirmwareUpdate(transfer, transfer.model->itemAt(index));
}

bool OfferFirmwareUpdate(const TCalcTransfer &transfer, const std::string &deviceId)
{
    // The presence test has to come first, as the item found below is used directly.
    if (!CalculatorPresent(transfer, deviceId))
        return false;
    const CCalcTreeModelItem *calculator = transfer.model->findCalculator(deviceId);
    const QString package = installedFirmwareVersion(transfer.model->folders());
    // Without a version marker nothing sorts after a calculator's version.
    if (!calculator->viaUsb || package.isEmpty() || calculator->appVersion.compare(package) >= 0)
        return false;
    // The answer is not passed on: true means that the offer was made, even if the user declined
    // or the updater did not start.
    StartFirmwareUpdate(transfer, calculator);
    return true;
}
