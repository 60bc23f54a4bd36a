// The desktop's half of a firmware update: it checks that the Firmware
// folder holds a package, asks the user, starts Updater beside the program
// with the folder and the desktop's language, and then switches the
// calculator into its update mode (set-mode 3), in which it comes back as
// the USB disk Updater writes to. Updater runs as the user: the udev rule
// gives it the calculator's disk, so no elevation is asked for.
#pragma once

#include "source/desktop/backup/restore_sending.h"

#include <QString>
#include <QStringList>

#include <string>

class CCalcTreeModelItem;
class QModelIndex;

// A package file: "APPSDISK.DAT", "KORVAARM.ROM" or "MASTER.DAT" in any case.
bool IsFirmwarePackageFile(const QString &fileName);
// The package files directly in the folder; 0 when it does not exist.
int CountFirmwarePackageFiles(const QString &folder);

// Updater's program: "updater" in the folder of the running program, unless
// another was set (tests set a stand-in).
QString UpdaterProgramPath();
void SetUpdaterProgramPath(const QString &path);
// Updater's arguments: the folder in single quotes, the language index.
QStringList UpdaterArguments(const QString &firmwareFolder, int languageIndex);

// The hand-off for the calculator: "No updates are available" without a
// package, the question, Updater started, set-mode 3. "Unable to start"
// with Updater's path when it cannot be started: nothing is sent then.
// Whether Updater was started.
bool StartFirmwareUpdate(const TCalcTransfer &transfer, const CCalcTreeModelItem *calculator);
// The Update firmware action on the item at the index.
void StartFirmwareUpdateAt(const TCalcTransfer &transfer, const QModelIndex &index);
// After a calculator's information has arrived: a calculator on USB whose
// firmware version sorts before the package's (ordinal comparison of the
// two eight-character texts) is offered the update. Whether it was offered.
bool OfferFirmwareUpdate(const TCalcTransfer &transfer, const std::string &deviceId);
