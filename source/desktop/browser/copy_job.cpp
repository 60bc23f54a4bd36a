/*
 * Copies or moves files, links and folders into one target folder, reporting progress and removing
 * any file it could not finish. run() checks the request, then takes the urls in order: moves go
 * to moveEntry(), which tries a rename before it copies, the rest to the link, folder or file
 * copy. Folders are walked with an explicit stack, and paths below the top one stay raw bytes, so
 * names that do not decode cleanly still open. An entry to be replaced is first renamed by
 * moveAside(); finishReplace() later deletes or restores that backup. Failures are gathered in
 * m_errors while the job goes on, and the stop flag is checked between pieces and between entries.
 */
#include "source/desktop/browser/copy_job.h"

#include "source/desktop/content/content_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress is reported once more than 1/128 of a file has gone over since the last report. With
// full pieces, a 1 MiB file has a step of 8 KiB but moves in 64 KiB pieces, so it reports 16
// times; a 1 GiB file has a step of 8 MiB and reports after every third 4 MiB piece.
constexpr qint64 kStepDivisor = 128;
// A file goes over in pieces of its progress step, within these bounds:
// large enough that a piece costs one call, small enough that a stop
// request is honoured between pieces without a wait.
constexpr qint64 kMinPiece = qint64(64) << 10;
constexpr qint64 kMaxPiece = qint64(4) << 20;
// The longest target path, in characters, that progressLabel() shows whole.
constexpr int kLabelChars = 43;
// Folders nested deeper than this are not copied.
constexpr int kMaxFolderDepth = 256;
constexpr QDir::Filters kAllFiles = QDir::Files | QDir::Hidden | QDir::System;

// isDir() follows links, so a link to a folder has to be ruled out here; otherwise its contents
// would be copied or removed in place of the link.
bool isFolder(const QFileInfo &info) { return info.isDir() && !info.isSymLink(); }

// Removes a file, a link or a whole folder (links are not entered).
void removeEntry(const QString &path)
{
    // A path with nothing at it is passed over silently, which lets finishReplace() call this for
    // a target that was never created.
    const QFileInfo info(path);
    if (isFolder(info))
        removeFolderTree(path);
    else if (CopyJob::entryExists(path))
        QFile::remove(path);
}

QString decoded(const QByteArray &path) { return QFile::decodeName(path); }

// A descriptor that is closed when it goes.
class CDescriptor {
public:
    // Takes ownership of the descriptor; a negative one, from a failed open, is allowed and is
    // never closed by the destructor or reset().
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two owners would close the same number twice, and by then it could belong to another open
    // file.
    CDescriptor(const CDescriptor &) = delete;
    CDescriptor &operator=(const CDescriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now; false (errno set) when the kernel reports a late write
    // error.
    bool close()
    {
        // The member is cleared before the close, so the destructor does not close the number
        // again, even when this close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Other covers pipes, sockets and devices, and also an entry whose type could not be found out.
enum class TEntryKind { File, Folder, Link, Other };

// The name is the bare entry name without its folder. The size stays 0 unless readFolder() had to
// query the entry.
struct TFolderEntry {
    QByteArray name;
    TEntryKind kind;
    qint64 size;
};

TEntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return TEntryKind::File;
    if (S_ISDIR(mode))
        return TEntryKind::Folder;
    if (S_ISLNK(mode))
        return TEntryKind::Link;
    return TEntryKind::Other;
}

// The entries of a folder in the order it lists them, hidden ones included,
// "." and ".." left out; the sizes of files only when asked. False with
// errno set when the folder cannot be read.
bool readFolder(const QByteArray &path, bool withSizes, std::vector<TFolderEntry> &entries)
{
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return false;
    // readdir() returns null both at the end and on an error; only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // The type that comes with the listing saves a stat call per entry.
        TEntryKind kind = entry->d_type == DT_REG   ? TEntryKind::File
                          : entry->d_type == DT_DIR ? TEntryKind::Folder
                          : entry->d_type == DT_LNK ? TEntryKind::Link
                                                    : TEntryKind::Other;
        qint64 size = 0;
        const bool unknown = entry->d_type == DT_UNKNOWN;
        // Some file systems do not fill in the type, so those entries are queried even when no
        // sizes were asked for.
        if (unknown || (withSizes && kind != TEntryKind::Folder && kind != TEntryKind::Link)) {
            struct stat info{};
            // Links are not followed, so a link is seen as a link. If the query fails, the entry
            // keeps its kind and a size of 0.
            if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                kind = kindOf(info.st_mode);
                size = info.st_size;
            }
        }
        entries.push_back({QByteArray(name), kind, size});
        errno = 0;
    }
    // closedir() may change errno, so the result of the last readdir() is kept across it for the
    // caller.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}

// The bytes of the files below a folder at any depth, links counted as
// themselves; folders too deep to be copied are not counted.
qint64 folderBytes(const QByteArray &root)
{
    struct TPending {
        QByteArray path;
        int depth;
    };
    // The root has depth 0, the same count copyFolderWithProgress() uses, so the total covers the
    // same levels as the copy.
    std::vector<TPending> pending{{root, 0}};
    std::vector<TFolderEntry> entries;
    qint64 total = 0;
    while (!pending.empty()) {
        const TPending folder = std::move(pending.back());
        pending.pop_back();
        if (folder.depth > kMaxFolderDepth)
            continue;
        entries.clear();
        // The result is ignored on purpose of the total: an unreadable folder adds only what was
        // listed, and the copy reports the error when it gets there.
        readFolder(folder.path, true, entries);
        for (const TFolderEntry &entry : entries) {
            if (entry.kind == TEntryKind::Folder)
                pending.push_back({folder.path + '/' + entry.name, folder.depth + 1});
            else if (entry.kind != TEntryKind::Link)
                total += entry.size;
        }
    }
    return total;
}

// Creates the folder unless it is one already.
bool makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0777) == 0)
        return true;
    struct stat info{};
    // errno is tested first because the stat call may overwrite it. stat() follows links, so a
    // link to a folder passes as a folder.
    return errno == EEXIST && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads up to size bytes; -1 with errno set on failure.
qint64 readSome(int fd, char *buffer, qint64 size)
{
    // A read interrupted by a signal before any data came is simply repeated. 0 means the end of
    // the file.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(size));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// One write may take fewer bytes than offered, so the rest is offered again until all are written.
// On false, errno is set for the caller's message.
bool writeAll(int fd, const char *bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno; without a value here the message would show a
            // stale error.
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes += n;
        size -= n;
    }
    return true;
}

} // namespace

// Purely textual apart from the working directory: "/a/./b/../c" becomes "/a/c", and links are not
// resolved. Paths that are compared both go through here, so different spellings match.
QString CopyJob::absolutePath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// exists() follows links and is false for a link whose target is gone; such a link still occupies
// the name, hence the second test.
bool CopyJob::entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The stop flag is shared with the job's owner and const here: the job can only read it. The
// progress callback may be empty.
CopyJob::CopyJob(std::shared_ptr<const std::atomic<bool>> stop, TProgress progress)
    : m_stop(std::move(stop)), m_progress(std::move(progress))
{
}

// Only records the message; whether to go on is up to the caller.
void CopyJob::fail(const QString &path, const QString &why) { m_errors << path + QStringLiteral(": ") + why; }

bool CopyJob::isReplaced(const QString &path) const { return m_replaced.contains(absolutePath(path)); }

// Renames the entry within its own folder, so no data is copied: "a.txt" becomes "a.txt.~1", or
// "a.txt.~2" if the first is taken. Returns the new path, or an empty string with the error
// recorded when the rename fails or 999 names are taken.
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

// Ends what moveAside() began. An empty backup means nothing was replaced, and then path must not
// be touched: it may hold an entry that was there before. Otherwise the backup is deleted when the
// new entry is complete, or takes its old name back after the unfinished one is removed.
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

// A longer path keeps just its file name: "/.../report.txt". The name itself is not shortened, so
// the label can still exceed the limit.
QString CopyJob::progressLabel(const QString &target)
{
    if (target.size() <= kLabelChars)
        return target;
    return QStringLiteral("/.../") + QFileInfo(target).fileName();
}

// Counts up from 2 until a name is free in the folder: "report.txt" becomes "report 2.txt", then
// "report 3.txt".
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
        const QByteArray path = QFile::encodeName(url.toLocalFile());
        struct stat info{};
        // lstat() looks at a link itself. Links add nothing because copying one moves no file
        // content, and an url with nothing behind it is skipped.
        if (::lstat(path.constData(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        total += S_ISDIR(info.st_mode) ? folderBytes(path) : qint64(info.st_size);
    }
    return total;
}

// Recreates the link with the same text instead of copying what it points to, so a dangling link
// can be copied too and a relative one stays relative.
bool CopyJob::copyLink(const QByteArray &source, const QByteArray &target, bool removeSource)
{
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(source.toStdString(), error);
    if (!error && ::symlink(to.c_str(), target.constData()) != 0) {
        // What is there already stays.
        if (errno == EEXIST)
            return true;
        error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        fail(decoded(source), QString::fromStdString(error.message()));
        return false;
    }
    // The new link exists by now, so a source that cannot be removed is reported but does not make
    // the copy a failure.
    if (removeSource && ::unlink(source.constData()) != 0)
        fail(decoded(source), QStringLiteral("cannot be removed"));
    return true;
}

bool CopyJob::copyFileWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource)
{
    return copyFile(QFile::encodeName(source), QFile::encodeName(target), total, removeSource);
}

bool CopyJob::copyFile(const QByteArray &source, const QByteArray &target, qint64 total, bool removeSource)
{
    // Not blocking: a named pipe would otherwise hold the job at its open.
    CDescriptor in(::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat sourceInfo{};
    if (in.get() < 0 || ::fstat(in.get(), &sourceInfo) != 0) {
        // errno is saved at once because the check of the target below makes system calls of its
        // own.
        const int error = errno;
        if (entryExists(decoded(target)) && !isReplaced(decoded(target)))
            return true;
        fail(decoded(source), qt_error_string(error));
        return false;
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        if (entryExists(decoded(target)) && !isReplaced(decoded(target)))
            return true;
        fail(decoded(source), QStringLiteral("is not a regular file"));
        return false;
    }
    // An existing target is left alone unless the user chose to replace it.
    QString backup;
    // O_EXCL makes the check for an existing entry and the creation one step, so a target that
    // appears in the meantime is never overwritten.
    CDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (out.get() < 0 && errno == EEXIST) {
        if (!isReplaced(decoded(target)))
            return true;
        backup = moveAside(decoded(target));
        if (backup.isEmpty())
            return false;
        out.reset(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    }
    if (out.get() < 0) {
        fail(decoded(target), qt_error_string(errno));
        // Puts the replaced file back, since nothing could be written in its place.
        finishReplace(decoded(target), backup, false);
        return false;
    }
    const QString label = m_progress ? progressLabel(decoded(target)) : QString();
    const qint64 size = sourceInfo.st_size;
    // Below 128 bytes this is 0, so any byte copied triggers a report.
    const qint64 step = size / kStepDivisor;
    const qint64 piece = std::clamp(step, kMinPiece, kMaxPiece);
    // The kernel copies without a detour through the job; where it refuses
    // (another file system, an old kernel) or a file holds more than its
    // size says (as the kernel's own files do), the job reads and writes.
    bool byKernel = m_kernelCopy && size > 0;
    // copied counts the whole file for the final check; running counts the bytes since the last
    // report, so the callback receives increments, not sums.
    qint64 copied = 0;
    qint64 running = 0;
    bool failed = false;
    while (!stopped()) {
        qint64 n = 0;
        if (byKernel) {
            // With null offsets the call advances both descriptors' own positions, so if the
            // kernel gives up midway the read and write path continues at the right place.
            n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, size_t(piece), 0);
            if (n < 0 && errno == EINTR)
                continue;
            // An end before the expected size is not believed either; a plain read then decides
            // whether the file is really over.
            if (n < 0 || (n == 0 && copied < size)) {
                byKernel = false;
                continue;
            }
        } else {
            // The buffer belongs to the job and only grows, so many small files share one
            // allocation, and none is made while the kernel does the copying.
            if (m_buffer.size() < piece)
                m_buffer.resize(piece);
            n = readSome(in.get(), m_buffer.data(), piece);
            if (n < 0) {
                fail(decoded(source), qt_error_string(errno));
                failed = true;
                break;
            }
            if (!writeAll(out.get(), m_buffer.constData(), n)) {
                fail(decoded(target), qt_error_string(errno));
                failed = true;
                break;
            }
        }
        if (n == 0)
            break;
        copied += n;
        running += n;
        if (running > step) {
            if (m_progress)
                m_progress(running, total, label);
            running = 0;
        }
    }
    // Hands over the remainder, so the increments of a file add up to the bytes copied.
    if (m_progress)
        m_progress(running, total, label);
    // close() stands first in the condition so that it runs after a failure too. Late write errors
    // must be known before the backup or the source is deleted.
    if (!out.close() && !failed) {
        fail(decoded(target), qt_error_string(errno));
        failed = true;
    }
    struct stat sourceAfter{};
    // The size is read again after the copy: a file that grew or shrank meanwhile, or a stop with
    // bytes left, makes the two differ. A stop is not recorded as an error.
    const bool complete = !failed && ::fstat(in.get(), &sourceAfter) == 0 && sourceAfter.st_size == copied;
    if (!complete) {
        if (!failed && !stopped())
            fail(decoded(source), QStringLiteral("was not copied whole"));
        // The partial copy is the job's own file.
        ::unlink(target.constData());
        // The partial file has to be gone first, because the backup returns to the same name.
        // Without a backup this call does nothing, which is why the unlink above is separate.
        finishReplace(decoded(target), backup, false);
        return false;
    }
    finishReplace(decoded(target), backup, true);
    // The source goes last, after the target was closed and its size checked.
    if (removeSource && ::unlink(source.constData()) != 0)
        fail(decoded(source), QStringLiteral("cannot be removed"));
    return true;
}

bool CopyJob::copyFolderWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource)
{
    // An explicit stack of the folders still to copy, parents first; the
    // sources of a move go once everything below them arrived.
    struct TPending {
        QByteArray source, target;
        int depth;
    };
    std::vector<TPending> pending{{QFile::encodeName(source), QFile::encodeName(target), 0}};
    std::vector<TFolderEntry> entries;
    bool result = true;
    while (!pending.empty()) {
        // Taken out of the vector rather than referenced, because pushing sub-folders below may
        // reallocate it.
        const TPending folder = std::move(pending.back());
        pending.pop_back();
        if (folder.depth > kMaxFolderDepth) {
            fail(decoded(folder.source), QStringLiteral("is nested too deep"));
            result = false;
            continue;
        }
        if (!makeFolder(folder.target)) {
            fail(decoded(folder.target), QStringLiteral("cannot be created"));
            result = false;
            continue;
        }
        entries.clear();
        if (!readFolder(folder.source, false, entries)) {
            fail(decoded(folder.source), qt_error_string(errno));
            result = false;
            continue;
        }
        // Files and links first, then the sub-folders in the order listed.
        const std::size_t firstSubfolder = pending.size();
        for (const TFolderEntry &entry : entries) {
            const QByteArray from = folder.source + '/' + entry.name;
            const QByteArray to = folder.target + '/' + entry.name;
            bool ok = true;
            switch (entry.kind) {
            // The sub-folder is only queued; makeFolder() creates its target when its turn comes,
            // after this folder's own exists.
            case TEntryKind::Folder: pending.push_back({from, to, folder.depth + 1}); continue;
            case TEntryKind::Link: ok = copyLink(from, to, removeSource); break;
            case TEntryKind::File: ok = copyFile(from, to, total, removeSource); break;
            case TEntryKind::Other:
                fail(decoded(from), QStringLiteral("is not a regular file"));
                ok = false;
                break;
            }
            // One failure does not end the walk, but it is remembered and keeps the source folder
            // of a move.
            result = result && ok;
            if (stopped())
                return false;
        }
        // The stack is popped from the back, so sub-folders pushed as a, b, c are turned to c, b,
        // a and a comes next. Only this folder's part is reversed; folders already waiting stay in
        // place.
        std::reverse(pending.begin() + std::ptrdiff_t(firstSubfolder), pending.end());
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
    // With the target moved aside here, the copy below finds the name free and makes no second
    // backup.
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
    // Reached when the rename failed, for example across file systems or onto an existing folder,
    // which is then merged into. Links are tested first so that they are moved as links.
    const QFileInfo info(source);
    const bool ok = info.isSymLink() ? copyLink(QFile::encodeName(source), QFile::encodeName(target), true)
                    : folder         ? copyFolderWithProgress(source, target, total, true)
                                     : copyFileWithProgress(source, target, total, true);
    finishReplace(target, backup, ok && !stopped());
    return ok;
}
// Returns 1 when the request is refused before anything is copied, otherwise 0, even after a stop
// or failed entries; those show only in m_errors.
int CopyJob::run(const TCopyRequest &request)
{
    m_errors.clear();
    m_replaced.clear();
    for (const QString &path : request.replacedPaths)
        m_replaced << absolutePath(path);
    const QFileInfo targetInfo(request.targetFolder);
    // Links are resolved here so the checks below compare real locations. The result is empty when
    // the folder does not exist.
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
        // The slash keeps siblings apart: "/a/bc" is not inside "/a/b". Copying a folder into
        // itself would keep creating new entries to copy.
        if (target == folder || target.startsWith(folder + QLatin1Char('/'))) {
            fail(info.filePath(), QStringLiteral("cannot be copied into itself"));
            return 1;
        }
    }
    // Counted over all urls up front, so each progress report carries the same total.
    const qint64 total = totalSize(request.urls);
    QStringList moved;
    for (const QString &path : request.movedPaths)
        moved << absolutePath(path);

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
        // Only an existing non-folder is skipped here; an existing folder goes on, so that the
        // source can be merged into it.
        if (toInfo.exists() && !toInfo.isDir() && !isReplaced(to))
            continue;
        if (moved.contains(absolutePath(source))) {
            moveEntry(source, to, total, isFolder(info));
        } else if (info.isSymLink()) {
            // Tested before isDir(), which would also be true for a link to a folder.
            copyLink(QFile::encodeName(source), QFile::encodeName(to), false);
        } else if (info.isDir()) {
            QString backup;
            if (toInfo.exists() && isReplaced(to))
                backup = moveAside(to);
            const bool ok = copyFolderWithProgress(source, to, total, false);
            // A stop counts as unfinished: the new folder is removed and the replaced one gets its
            // name back.
            finishReplace(to, backup, ok && !stopped());
        } else {
            copyFileWithProgress(source, to, total, false);
        }
    }
    return 0;
}

// Number format follows the default locale; in English, 1536 bytes give "1.50 KiB".
QString sizeText(qint64 bytes)
{
    // Written as the Content panel's Size column writes it.
    return QLocale().formattedDataSize(bytes);
}

// Appends to names without clearing it. With prefix "src", the file "x/y.txt" below the source
// folder is added as "src/x/y.txt". Folders themselves are not listed, so an empty one leaves no
// entry.
void collectMergeFiles(const QString &sourceFolder, const QString &prefix, QStringList &names)
{
    const QDir root(sourceFolder);
    // Linked folders are not entered, so a link that points back up cannot make the walk endless.
    QDirIterator it(sourceFolder, kAllFiles, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        names << prefix + QLatin1Char('/') + root.relativeFilePath(path);
    }
}
