#include "updater/firmware_package.h"

#include "updater/command_block.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct PackageFile {
    const char *name;
    quint64 diskOffset;
};

constexpr PackageFile kPackageFiles[] = {
    {"APPSDISK.DAT", 0x500000},
    {"MASTER.DAT",   0x100000},
    {"KORVAARM.ROM", 0},
};

} // namespace

quint64 packageFileRoom(quint64 offset)
{
    quint64 end = std::numeric_limits<quint64>::max();
    if (offset < kCommandBlockOffset)
        end = kCommandBlockOffset;
    for (const PackageFile &file : kPackageFiles)
        if (file.diskOffset > offset && file.diskOffset < end)
            end = file.diskOffset;
    return end == std::numeric_limits<quint64>::max() ? end : end - offset;
}

bool packageFileOffset(const QString &fileName, quint64 &offset)
{
    const QString upper = fileName.toUpper();
    for (const PackageFile &file : kPackageFiles) {
        if (upper == QLatin1String(file.name)) {
            offset = file.diskOffset;
            return true;
        }
    }
    return false;
}

QList<UpdateFileEntry> selectPackageFiles(const QString &folder)
{
    QList<UpdateFileEntry> entries;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return entries;
    // Links, pipes and devices are listed too (QDir::System), so that one
    // standing in for a package file is seen and refused.
    const QFileInfoList files = dir.entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<quint64> offsets;
    for (const QFileInfo &file : files) {
        quint64 offset = 0;
        if ((file.isDir() && !file.isSymLink()) || !packageFileOffset(file.fileName(), offset))
            continue;
        if (offsets.contains(offset))
            return {};
        offsets.append(offset);
        entries.append(UpdateFileEntry{file.absoluteFilePath(), offset, packageFileRoom(offset)});
    }
    return entries;
}
