/*
 * Replaces the files of a firmware folder with those of a package so that a failed step can be
 * undone. The archive is unpacked into a temporary folder, and the wanted files are collected by
 * name and gathered in one sub-folder there. The old files are then moved to a second sub-folder
 * and the new ones moved in. Checks come before the first change to the target, so an early return
 * needs no repair. The outcome travels in one result structure, which is turned into dialog text
 * separately.
 */
#include "source/desktop/update/firmware_package_install.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/update/firmware_update.h"
#include "source/desktop/update/update_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

namespace {

const QString kMarkerPrefix = QStringLiteral("version_");
constexpr int kVersionLength = 8;

// Hidden and system entries are listed too, so that the swap also moves names beginning with a
// dot. Folders are left out, and a folder that does not exist gives an empty list.
QStringList filesDirectlyIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Moves every file directly in from into to; on a failure the files moved
// so far go back and false is returned.
bool moveFiles(const QString &from, const QString &to, const QStringList &names)
{
    QStringList moved;
    for (const QString &name : names) {
        // QFile::rename does not overwrite: a name already present in the target counts as a
        // failure and starts the way back.
        if (!QFile::rename(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            for (const QString &back : moved)
                QFile::rename(to + QLatin1Char('/') + back, from + QLatin1Char('/') + back);
            return false;
        }
        moved << name;
    }
    return true;
}

} // namespace

TFirmwareInstallResult installFirmwarePackage(const QString &archive, const QString &packageName,
                                              const QString &firmwareFolder, const QString &tempFolder,
                                              const TZipLimits &limits)
{
    // The result starts as Installed, so each failing step has to set its status before it
    // returns.
    TFirmwareInstallResult result;
    // The folder and everything left in it are deleted when this object goes out of scope, on
    // every return path.
    QTemporaryDir staging(tempFolder + QStringLiteral("/firmware-XXXXXX"));
    if (!staging.isValid()) {
        result.status = TFirmwareInstall::StagingFailed;
        return result;
    }
    QStringList unpacked;
    result.zip = ExtractZip(archive, staging.path(), &unpacked, limits);
    if (result.zip != TZipResult::Ok) {
        result.status = TFirmwareInstall::BadArchive;
        return result;
    }

    // The package files and the marker by their last name component; the
    // rest of the archive is left behind with the staging folder.
    QMap<QString, QString> taken;  // name -> unpacked path
    QString marker;
    for (const QString &path : unpacked) {
        const QString name = QFileInfo(path).fileName();
        const bool isMarker = !versionOfMarker(name).isEmpty();
        if (!isMarker && !IsFirmwarePackageFile(name))
            continue;
        // The upper-case key makes names differing only in case collide: "a/Master.dat" and
        // "b/MASTER.DAT" are one entry, and the second one ends the installation.
        const QString key = name.toUpper();
        if (taken.contains(key)) {
            result.status = TFirmwareInstall::TwoFilesOneName;
            return result;
        }
        // Reached only for markers with different names; the same marker in two folders has
        // already stopped at the test above.
        if (isMarker && !marker.isEmpty()) {
            result.status = TFirmwareInstall::TwoMarkers;
            return result;
        }
        taken.insert(key, path);
        if (isMarker)
            marker = name;
    }
    // The marker is counted in taken, so a package of nothing but a marker has size 1 and is
    // refused like an empty one.
    if (taken.size() == (marker.isEmpty() ? 0 : 1)) {
        result.status = TFirmwareInstall::NoPackageFiles;
        return result;
    }

    // The new Firmware files side by side in one staging folder.
    const QString ready = staging.path() + QStringLiteral("/.ready");
    // The old files wait here during the swap. After a success they are deleted together with the
    // staging folder.
    const QString former = staging.path() + QStringLiteral("/.former");
    if (!QDir().mkdir(ready) || !QDir().mkdir(former)) {
        result.status = TFirmwareInstall::StagingFailed;
        return result;
    }
    QStringList readyNames;
    // Iterating a QMap yields its values, here the unpacked paths; the file keeps the spelling it
    // had in the archive.
    for (const QString &path : std::as_const(taken)) {
        const QString name = QFileInfo(path).fileName();
        if (!QFile::rename(path, ready + QLatin1Char('/') + name)) {
            result.status = TFirmwareInstall::StagingFailed;
            return result;
        }
        readyNames << name;
    }
    if (marker.isEmpty()) {
        QString version = packageName;
        if (version.startsWith(FirmwarePrefix) && version.endsWith(FirmwareSuffix))
            version = version.mid(FirmwarePrefix.size(), version.size() - FirmwarePrefix.size() - FirmwareSuffix.size());
        // A name of 32 prefix characters, "20240101" and ".zip" has 44 characters; 44 - 32 - 4
        // leaves the 8 wanted, giving "version_20240101". With any other length the package is
        // installed without a marker.
        if (version.size() == kVersionLength) {
            // The marker is an empty file: only its name carries the version.
            QFile file(ready + QLatin1Char('/') + kMarkerPrefix + version);
            if (!file.open(QIODevice::WriteOnly)) {
                result.status = TFirmwareInstall::StagingFailed;
                return result;
            }
            readyNames << QFileInfo(file).fileName();
        }
    }

    // The swap: the former files aside, the new ones in; a failure puts the
    // former files back.
    if (!QDir().mkpath(firmwareFolder)) {
        result.status = TFirmwareInstall::ReplaceFailed;
        return result;
    }
    // All files go aside, not just those the package brings, so an older marker cannot stay beside
    // the new one. The same list serves to bring them back.
    const QStringList formerNames = filesDirectlyIn(firmwareFolder);
    if (!moveFiles(firmwareFolder, former, formerNames)) {
        result.status = TFirmwareInstall::ReplaceFailed;
        return result;
    }
    if (!moveFiles(ready, firmwareFolder, readyNames)) {
        // The failed call has already taken its own files out of the folder again, so the former
        // names are free for this move.
        moveFiles(former, firmwareFolder, formerNames);
        result.status = TFirmwareInstall::ReplaceFailed;
        return result;
    }
    return result;
}

QString firmwareInstallText(const TFirmwareInstallResult &result)
{
    switch (result.status) {
    case TFirmwareInstall::Installed: return QStringLiteral("The firmware package was installed");
    case TFirmwareInstall::BadArchive:
        return QStringLiteral("The firmware package was refused: %1").arg(ZipRefusalText(result.zip, TZipLimits()));
    case TFirmwareInstall::NoPackageFiles: return QStringLiteral("The firmware package holds no firmware files");
    case TFirmwareInstall::TwoFilesOneName: return QStringLiteral("The firmware package holds a firmware file twice");
    case TFirmwareInstall::TwoMarkers: return QStringLiteral("The firmware package holds two version markers");
    case TFirmwareInstall::StagingFailed: return QStringLiteral("The firmware package could not be unpacked");
    case TFirmwareInstall::ReplaceFailed: return QStringLiteral("The Firmware folder could not be changed");
    }
    return QString();
}
