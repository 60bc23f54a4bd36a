// Installing a downloaded firmware package into the Firmware folder. The
// archive is unpacked whole into a staging folder first, through the safe
// extractor (names, links, sizes and checksums checked); only the files
// that Updater writes, and the package's own version marker, are taken
// from it, from whatever folder of the archive they come. Only a package
// that passed every check replaces the files of the Firmware folder, with
// its version marker; anything else leaves the Firmware folder as it was.
#pragma once

#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/content/content_folders.h"

#include <QString>

enum class TFirmwareInstall {
    Installed,
    BadArchive,      // the extractor refused the archive (see zip)
    NoPackageFiles,  // none of the files Updater writes
    TwoFilesOneName, // one package file in two folders of the archive
    TwoMarkers,      // two version markers: which version it is is unknown
    StagingFailed,   // the Temp folder cannot take the unpacked package
    ReplaceFailed,   // the Firmware folder could not be changed (restored)
};

struct TFirmwareInstallResult {
    TFirmwareInstall status = TFirmwareInstall::Installed;
    TZipResult zip = TZipResult::Ok;
};

// Installs archive, downloaded as packageName
// ("Vexa_Orvane_Calculator_Firmware_<version>.zip"), into firmwareFolder.
// Files directly in the Firmware folder are replaced; its sub-folders stay.
// Without a marker of its own the package gets "version_<version>" when
// its name's version has eight characters.
TFirmwareInstallResult installFirmwarePackage(const QString &archive, const QString &packageName,
                                              const QString &firmwareFolder, const QString &tempFolder,
                                              const TZipLimits &limits = TZipLimits());

// A short English text for the dialog.
QString firmwareInstallText(const TFirmwareInstallResult &result);
