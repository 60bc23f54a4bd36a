#include "source/desktop/browser/copy_job.h"

#include "source/desktop/content/content_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <filesystem>
#include <system_error>

namespace {

constexpr qint64 kBlock = 4096;
constexpr qint64 kStepDivisor = 128;
constexpr int kLabelChars = 43;
// Folders nested deeper than this are not copied.
constexpr int kMaxFolderDepth = 256;
constexpr QDir::Filters kAllFiles = QDir::Files | QDir::Hidden | QDir::System;
constexpr QDir::Filters kAllFolders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString absolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// An entry of any kind at the path, a dangling link included.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isFolder(const QFileInfo &info) { return info.isDir() && !info.isSymLink(); }

// Removes a file, a link or a whole folder (links are not entered).
void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (isFolder(info))
        removeFolderTree(path);
    else if (entryExists(path))
        QFile::remove(path);
}

} // namespace

CopyJob::CopyJob(std::shared_ptr<const std::atomic<bool>> stop, TProgress progress)
    : m_stop(std::move(stop)), m_progress(std::move(progress))
{
}

void CopyJob::fail(const QString &path, const QString &why) { m_errors << path + QStringLiteral(": ") + why; }

bool CopyJob::isReplaced(const QString &path) const { return m_replaced.contains(absolute(path)); }

QString CopyJob::moveAside(const QString &path)
{
    for (int n = 1; n < 1000; ++n) {
        const QString backup = QStringLiteral("%1.~%2").arg(path).arg(n);
        if (entryExists(backup))
            continue;
        if (QDir().rename(path, backup))
            return backup;
        break;
    }
    fail(path, QStringLiteral("cannot be moved aside to be replaced"));
    return QString();
}

void CopyJob::finishReplace(const QString &path, const QString &backup, bool complete)
{
    if (backup.isEmpty())
        return;
    if (complete) {
        removeEntry(backup);
        return;
    }
    removeEntry(path);
    if (!QDir().rename(backup, path))
        fail(path, QStringLiteral("could not be restored; it was kept as ") + backup);
}

QString CopyJob::progressLabel(const QString &target)
{
    if (target.size() <= kLabelChars)
        return target;
    return QStringLiteral("/.../") + QFileInfo(target).fileName();
}

QString CopyJob::numberedName(const QString &fileName, const QString &folder)
{
    const QFileInfo info(fileName);
    const QDir dir(folder);
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 %2.%3").arg(info.baseName()).arg(n).arg(info.suffix());
        if (!entryExists(dir.filePath(name)))
            return name;
    }
}

qint64 CopyJob::totalSize(const QList<QUrl> &urls)
{
    qint64 total = 0;
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        if (info.isSymLink())
            continue;
        if (!info.isDir()) {
            total += info.size();
            continue;
        }
        QDirIterator it(info.filePath(), kAllFiles | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (!entry.isSymLink() && !entry.isDir())
                total += entry.size();
        }
    }
    return total;
}

bool CopyJob::copyLink(const QString &source, const QString &target, bool removeSource)
{
    if (entryExists(target))
        return true;
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(source.toStdString(), error);
    if (!error)
        std::filesystem::create_symlink(to, target.toStdString(), error);
    if (error) {
        fail(source, QString::fromStdString(error.message()));
        return false;
    }
    if (removeSource && !QFile::remove(source))
        fail(source, QStringLiteral("cannot be removed"));
    return true;
}

bool CopyJob::copyFileWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource)
{
    QString backup;
    if (entryExists(target)) {
        if (!isReplaced(target))
            return true;
        backup = moveAside(target);
        if (backup.isEmpty())
            return false;
    }
    const QString label = progressLabel(target);
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(source, in.errorString());
        finishReplace(target, backup, false);
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(target, out.errorString());
        finishReplace(target, backup, false);
        return false;
    }
    const qint64 step = in.size() / kStepDivisor;
    qint64 running = 0;
    bool failed = false;
    char buffer[kBlock];
    while (!stopped()) {
        const qint64 n = in.read(buffer, kBlock);
        if (n < 0) {
            fail(source, in.errorString());
            failed = true;
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            fail(target, out.errorString());
            failed = true;
            break;
        }
        running += n;
        if (running > step) {
            if (m_progress)
                m_progress(running, total, label);
            running = 0;
        }
    }
    if (m_progress)
        m_progress(running, total, label);
    const bool flushed = out.flush();
    out.close();
    in.close();
    const bool complete = !failed && flushed && QFileInfo(target).size() == QFileInfo(source).size() &&
                          out.error() == QFile::NoError;
    if (!complete) {
        if (!failed && !stopped())
            fail(source, QStringLiteral("was not copied whole"));
        // The partial copy is the job's own file.
        QFile::remove(target);
        finishReplace(target, backup, false);
        return false;
    }
    finishReplace(target, backup, true);
    if (removeSource && !QFile::remove(source))
        fail(source, QStringLiteral("cannot be removed"));
    return true;
}

bool CopyJob::copyFolderWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource)
{
    // An explicit stack of the folders still to copy, parents first; the
    // sources of a move go once everything below them arrived.
    struct TPending {
        QString source, target;
        int depth;
    };
    QList<TPending> pending{{source, target, 0}};
    bool result = true;
    while (!pending.isEmpty()) {
        const TPending folder = pending.takeLast();
        if (folder.depth > kMaxFolderDepth) {
            fail(folder.source, QStringLiteral("is nested too deep"));
            result = false;
            continue;
        }
        if (!QFileInfo(folder.target).isDir() && !QDir().mkpath(folder.target)) {
            fail(folder.target, QStringLiteral("cannot be created"));
            result = false;
            continue;
        }
        const QDir dir(folder.source);
        for (const QFileInfo &entry : dir.entryInfoList(kAllFiles)) {
            const QString to = folder.target + QLatin1Char('/') + entry.fileName();
            const bool ok = entry.isSymLink() ? copyLink(entry.filePath(), to, removeSource)
                                              : copyFileWithProgress(entry.filePath(), to, total, removeSource);
            result = result && ok;
            if (stopped())
                return false;
        }
        const QFileInfoList subfolders = dir.entryInfoList(kAllFolders);
        for (auto it = subfolders.crbegin(); it != subfolders.crend(); ++it) {
            const QString to = folder.target + QLatin1Char('/') + it->fileName();
            if (it->isSymLink())
                result = copyLink(it->filePath(), to, removeSource) && result;
            else
                pending.append({it->filePath(), to, folder.depth + 1});
        }
        if (stopped())
            return false;
    }
    // A folder whose files did not all arrive keeps its source.
    if (removeSource && result && !stopped())
        removeFolderTree(source);
    return result;
}

bool CopyJob::moveEntry(const QString &source, const QString &target, qint64 total, bool folder)
{
    QString backup;
    if (entryExists(target) && isReplaced(target)) {
        backup = moveAside(target);
        if (backup.isEmpty())
            return false;
    }
    // A rename never replaces an existing entry.
    if (QDir().rename(source, target)) {
        finishReplace(target, backup, true);
        return true;
    }
    const QFileInfo info(source);
    const bool ok = info.isSymLink() ? copyLink(source, target, true)
                    : folder         ? copyFolderWithProgress(source, target, total, true)
                                     : copyFileWithProgress(source, target, total, true);
    finishReplace(target, backup, ok && !stopped());
    return ok;
}

int CopyJob::run(const TCopyRequest &request)
{
    m_errors.clear();
    m_replaced.clear();
    for (const QString &path : request.replacedPaths)
        m_replaced << absolute(path);
    const QFileInfo targetInfo(request.targetFolder);
    const QString target = targetInfo.canonicalFilePath();
    if (target.isEmpty() || !targetInfo.isDir() || !targetInfo.isWritable()) {
        fail(request.targetFolder, QStringLiteral("cannot be written"));
        return 1;
    }
    for (const QUrl &url : request.urls) {
        const QFileInfo info(url.toLocalFile());
        if (!isFolder(info))
            continue;
        const QString folder = info.canonicalFilePath();
        if (target == folder || target.startsWith(folder + QLatin1Char('/'))) {
            fail(info.filePath(), QStringLiteral("cannot be copied into itself"));
            return 1;
        }
    }
    const qint64 total = totalSize(request.urls);
    QStringList moved;
    for (const QString &path : request.movedPaths)
        moved << absolute(path);

    for (const QUrl &url : request.urls) {
        if (stopped())
            return 0;
        const QString source = url.toLocalFile();
        const QFileInfo info(source);
        if (!entryExists(source)) {
            fail(source, QStringLiteral("does not exist"));
            continue;
        }
        QString name = info.fileName();
        if (QFileInfo(info.absolutePath()).canonicalFilePath() == target && entryExists(target + QLatin1Char('/') + name))
            name = numberedName(name, target);
        const QString to = target + QLatin1Char('/') + name;
        const QFileInfo toInfo(to);
        if (toInfo.exists() && !toInfo.isDir() && !isReplaced(to))
            continue;
        if (moved.contains(absolute(source))) {
            moveEntry(source, to, total, isFolder(info));
        } else if (info.isSymLink()) {
            copyLink(source, to, false);
        } else if (info.isDir()) {
            QString backup;
            if (toInfo.exists() && isReplaced(to))
                backup = moveAside(to);
            const bool ok = copyFolderWithProgress(source, to, total, false);
            finishReplace(to, backup, ok && !stopped());
        } else {
            copyFileWithProgress(source, to, total, false);
        }
    }
    return 0;
}

QString sizeText(qint64 bytes)
{
    const QLocale locale;
    constexpr qint64 kB = 1024, MB = kB << 10, GB = MB << 10, TB = GB << 10;
    if (bytes >= TB)
        return QStringLiteral("%1 TB").arg(locale.toString(double(bytes) / double(TB), 'f', 3));
    if (bytes >= GB)
        return QStringLiteral("%1 GB").arg(locale.toString(double(bytes) / double(GB), 'f', 2));
    if (bytes >= MB)
        return QStringLiteral("%1 MB").arg(locale.toString(double(bytes) / double(MB), 'f', 1));
    if (bytes >= kB)
        return QStringLiteral("%1 kB").arg(locale.toString(bytes / kB));
    return QStringLiteral("%1 bytes").arg(locale.toString(bytes));
}

void collectMergeFiles(const QString &sourceFolder, const QString &prefix, QStringList &names)
{
    const QDir root(sourceFolder);
    QDirIterator it(sourceFolder, kAllFiles, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        names << prefix + QLatin1Char('/') + root.relativeFilePath(path);
    }
}
