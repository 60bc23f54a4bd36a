// Feeds bytes as a downloaded firmware package: it is installed or refused,
// a refused package leaves the Firmware folder exactly as it was, and an
// installed one leaves only package files and one version marker there.
#include "source/desktop/update/firmware_package_install.h"
#include "source/desktop/update/firmware_update.h"

#include "fuzz/fuzz_checks.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <filesystem>

// Rebuilds the Firmware folder around one old file for each input, installs the bytes over it
// under a fixed package name, and judges the result by the status returned. The archive, Firmware
// and Temp are siblings in one scratch folder, so the archive never appears in the listings of the
// other two.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString root = QString::fromStdString(fuzz::ScratchFolder("firmware_package").string());
    const QString archive = root + QStringLiteral("/package.zip");
    const QString firmware = root + QStringLiteral("/Firmware");
    const QString temp = root + QStringLiteral("/Temp");
    // The path is the same for each input, so files installed by an earlier one could otherwise be
    // counted against this one.
    QDir(firmware).removeRecursively();
    QDir().mkpath(firmware);
    QDir().mkpath(temp);
    {
        // The block closes the file, so its six bytes are written out before the installer runs.
        QFile old(firmware + QStringLiteral("/MASTER.DAT"));
        fuzz::Check(old.open(QIODevice::WriteOnly));
        old.write("former");
    }
    {
        QFile file(archive);
        fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TZipLimits limits;
    limits.maxTotalBytes = 1 << 20;
    const TFirmwareInstallResult result = installFirmwarePackage(
        archive, QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261214.zip"), firmware, temp, limits);
    // Folders and hidden entries are listed too, so a stray one fails the checks below instead of
    // going unseen.
    const QStringList files = QDir(firmware).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (result.status != TFirmwareInstall::Installed) {
        fuzz::Check(files == QStringList{QStringLiteral("MASTER.DAT")}, "a refused package changed Firmware");
        QFile old(firmware + QStringLiteral("/MASTER.DAT"));
        fuzz::Check(old.open(QIODevice::ReadOnly) && old.readAll() == "former", "a refused package changed a file");
    } else {
        int markers = 0;
        for (const QString &name : files) {
            const bool marker = !versionOfMarker(name).isEmpty();
            markers += marker;
            fuzz::Check(marker || IsFirmwarePackageFile(name), "a file that is no package file was installed");
        }
        // Zero markers pass as well; only a second one fails.
        fuzz::Check(markers <= 1, "two version markers");
    }
    // Holds for both outcomes, refused or installed.
    fuzz::Check(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
                "staging left behind");
    return 0;
}
