#include "updater/firmware_package.h"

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
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<quint64> offsets;
    for (const QFileInfo &file : files) {
        quint64 offset = 0;
        if (!packageFileOffset(file.fileName(), offset))
            continue;
        if (offsets.contains(offset))
            return {};
        offsets.append(offset);
        entries.append(UpdateFileEntry{file.absoluteFilePath(), offset});
    }
    return entries;
}
