/*
 * Moves entries to the user's home trash or deletes them for good. A move first asks trashCanTake,
 * which makes the trash folders and compares volumes, then lets Qt do the move and checks where
 * the entry landed. One that landed outside the home trash is renamed back and the move reported
 * as failed.
 */
#include "source/desktop/browser/trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/stat.h>

namespace {

// The device of the path itself (a link is not followed); -1 when unknown.
long long deviceOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<long long>(info.st_dev);
}

bool isBelowFolder(const QString &path, const QString &folder)
{
    // The added slash keeps "/t/files2" from counting as below "/t/files".
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString homeTrashFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QDir::isRelativePath(data))
        return QString();
    return QDir::cleanPath(data + QStringLiteral("/Trash"));
}

bool trashCanTake(const QFileInfo &entry, QString *reason)
{
    const QString trash = homeTrashFolder();
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    if (trash.isEmpty()) {
        *reason = QStringLiteral("there is no trash folder");
        return false;
    }
    // The folders are made before the volume test, which reads the device of files/ and needs it
    // to exist.
    if (!QDir().mkpath(files) || !QDir().mkpath(info) || !QFileInfo(files).isWritable() ||
        !QFileInfo(info).isWritable()) {
        *reason = QStringLiteral("the trash folder %1 cannot be made").arg(QDir::toNativeSeparators(trash));
        return false;
    }
    // The home trash takes what lies on the home's volume, moved there
    // whole; the trash of another volume is not used.
    const QString path = entry.absoluteFilePath();
    const long long device = deviceOf(path);
    // The test for -1 comes first, since two unknown devices would otherwise compare equal.
    if (device < 0 || device != deviceOf(files) ||
        QStorageInfo(path).rootPath() != QStorageInfo(QDir::homePath()).rootPath()) {
        *reason = QStringLiteral("it is on another volume than the trash");
        return false;
    }
    return true;
}

bool moveEntryToTrash(const QFileInfo &entry)
{
    QString reason;
    if (!trashCanTake(entry, &reason))
        return false;
    const QString path = entry.absoluteFilePath();
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return false;
    // Only the home trash counts: an entry that went anywhere else comes back.
    const QString files = homeTrashFolder() + QStringLiteral("/files");
    if (isBelowFolder(QDir::cleanPath(QFileInfo(trashed).absoluteFilePath()), files))
        return true;
    const QFileInfo went(trashed);
    QFile::rename(went.absoluteFilePath(), path);
    // The record of T/files/a is T/info/a.trashinfo, reached from files/ by one step up.
    QFile::remove(went.absolutePath() + QStringLiteral("/../info/") + went.fileName() + QStringLiteral(".trashinfo"));
    return false;
}

bool deleteEntryForGood(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath();
    // isDir() is also true for a link to a folder, and removeRecursively() would then empty the
    // target; QFile::remove() takes only the link.
    if (entry.isDir() && !entry.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
