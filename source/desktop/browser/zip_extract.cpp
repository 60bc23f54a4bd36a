/*
 * Unpacks zip archives under limits on names, counts and sizes. Each archive is read twice: a
 * first pass checks every entry's name and declared size, a second writes the files block by block
 * and counts the bytes that really come out. TZipRun holds the remaining allowance, which a nest
 * hands from archive to archive, so inner archives spend what the outer one left. A failure clears
 * the file list and empties the folder. The last functions put results and limits into words.
 */
#include "source/desktop/browser/zip_extract.h"

#include "Tamsk/link/link_header.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// The stop request and the byte limits are tested once per block, so this is also how far a read
// can go past a limit.
constexpr qint64 kExtractBlock = 64 * 1024;
// The Unix file type bits of an entry's external attributes.
constexpr quint32 kTypeMask = 0170000u;
constexpr quint32 kTypeLink = 0120000u;

bool isSymbolicLink(const QuaZipFileInfo64 &info)
{
    // The Unix mode lies in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal 0120777, and the
    // mask leaves 0120000, a link.
    return ((info.externalAttr >> 16) & kTypeMask) == kTypeLink;
}

// What a nest of archives may still unpack, shared by its archives, with
// the stop request and the progress report.
struct TZipRun {
    explicit TZipRun(const TZipLimits &limits) : bytesLeft(limits.maxTotalBytes), entriesLeft(limits.maxEntries) {}

    // Lowered by each block read; it goes below zero only in a run that then fails with TooLarge
    // or EntryTooLarge.
    std::int64_t bytesLeft;
    std::int64_t entriesLeft;
    // Each archive that passes its first pass adds its sum, so the total given to the progress
    // report can rise midway.
    std::int64_t declared = 0;
    const std::atomic<bool> *stop = nullptr;
    const TZipProgress *progress = nullptr;

    bool stopped() const { return stop && stop->load(); }
};

// Removes what was written, deepest first; the folder itself stays.
void removeWritten(const QString &folder)
{
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                    QDir::System)) {
        // A link to a folder is removed as a link, so its target keeps its content.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Notes the entry's name, a file's or (ending in "/") a folder's, with the
// folders it lies in; false when a file of the name, or a file where one of
// its folders would be, or a folder where the file would be, is noted
// already. A folder named twice is one folder.
bool takeEntryName(const QString &name, QSet<QString> &files, QSet<QString> &folders)
{
    const bool isFolder = name.endsWith(QLatin1Char('/'));
    const QString path = isFolder ? name.chopped(1) : name;
    // "a/b.txt" notes folder "a" and file "a/b.txt". After it, a file "a" is refused as a folder's
    // name, and "a/b.txt/c" because a file stands where its folder would be; "a/" still passes.
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString folder = path.left(slash);
        if (files.contains(folder))
            return false;
        folders.insert(folder);
    }
    if (files.contains(path) || (!isFolder && folders.contains(path)))
        return false;
    (isFolder ? folders : files).insert(path);
    return true;
}

} // namespace

bool IsSafeZipEntryName(const QString &name, int maxFolderDepth)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    QStringList parts = name.split(QLatin1Char('/'));
    // A folder entry ends in "/".
    if (parts.size() > 1 && parts.constLast().isEmpty())
        parts.removeLast();
    // The last part is not counted as depth: with a maximum of 1, "a/b.txt" passes and "a/b/c.txt"
    // does not.
    if (parts.size() - 1 > maxFolderDepth)
        return false;
    // An empty part comes from a doubled slash, as in "a//b".
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return false;
    return true;
}

namespace {

TZipResult extractInto(const QString &archive, const QString &folder, QStringList *files, const TZipLimits &limits,
                       TZipRun &run)
{
    files->clear();
    QuaZip zip(archive);
    // Set before any name is read, since the checks and the written paths both rest on the decoded
    // name.
    if (limits.nameCodec)
        zip.setFileNameCodec(limits.nameCodec);
    if (!zip.open(QuaZip::mdUnzip))
        return TZipResult::NotAnArchive;
    const QDir root(folder);
    // Links are resolved here once, for the comparison with each entry's parent below; the result
    // is empty when the folder does not exist.
    const QString rootPath = QFileInfo(folder).canonicalFilePath();
    if (rootPath.isEmpty())
        return TZipResult::WriteFailed;
    const std::int64_t entryMax = limits.maxEntryBytes < 0 ? INT64_MAX : limits.maxEntryBytes;

    // Every name and declared size first: a bad entry anywhere refuses the
    // archive before a byte is written.
    std::int64_t entries = 0;
    std::int64_t declared = 0;
    QSet<QString> fileNames;
    QSet<QString> folderNames;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return TZipResult::ReadFailed;
        if (++entries > run.entriesLeft)
            return TZipResult::TooManyEntries;
        if (!IsSafeZipEntryName(info.name, limits.maxFolderDepth))
            return TZipResult::UnsafeName;
        if (!takeEntryName(info.name, fileNames, folderNames))
            return TZipResult::DuplicateName;
        if (isSymbolicLink(info))
            return TZipResult::SymbolicLink;
        if (info.uncompressedSize > quint64(entryMax))
            return TZipResult::EntryTooLarge;
        // Each size is cut to one more than the allowance, which keeps the sum small yet still
        // over the limit: with 100 bytes left, a declared 5000 counts as 101 and is refused.
        declared += qint64(std::min<quint64>(info.uncompressedSize, quint64(run.bytesLeft) + 1));
        if (declared > run.bytesLeft)
            return TZipResult::TooLarge;
    }
    // The loop ends alike at the last entry and on an error; only the error code tells them apart.
    if (zip.getZipError() != UNZ_OK)
        return TZipResult::ReadFailed;
    // Entries are charged once the whole archive has passed; bytes are charged later, as they are
    // read.
    run.entriesLeft -= entries;
    run.declared += declared;

    TZipResult result = TZipResult::Ok;
    auto buffer = std::make_unique<char[]>(kExtractBlock);
    for (bool more = zip.goToFirstFile(); more && result == TZipResult::Ok; more = zip.goToNextFile()) {
        if (run.stopped()) {
            result = TZipResult::Cancelled;
            break;
        }
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        const bool isFolder = info.name.endsWith(QLatin1Char('/'));
        const QString path = root.filePath(isFolder ? info.name.chopped(1) : info.name);
        const QString parent = isFolder ? path : QFileInfo(path).path();
        // "a/b/c.txt" makes a/b, while a file at the top gives ".", which is there already.
        if (!root.mkpath(isFolder ? info.name.chopped(1) : QFileInfo(info.name).path())) {
            result = TZipResult::WriteFailed;
            break;
        }
        // The folders made must still lie inside: nothing there is a link.
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        // The slash matters in a nest, where folders "1" and "10" lie side by side: without it
        // "10" would pass as inside "1". An unresolved, empty parent fails too.
        if (canonicalParent != rootPath && !canonicalParent.startsWith(rootPath + QLatin1Char('/'))) {
            result = TZipResult::UnsafeName;
            break;
        }
        if (isFolder)
            continue;
        QuaZipFile in(&zip);
        QFile out(path);
        if (!in.open(QIODevice::ReadOnly)) {
            result = TZipResult::ReadFailed;
            break;
        }
        // Names were checked unique: anything there was not written here.
        if (out.exists() || !out.open(QIODevice::WriteOnly)) {
            // Names differing only in case pass the first pass but meet here on a file system that
            // ignores case, and are told as UnsafeName.
            result = out.exists() ? TZipResult::UnsafeName : TZipResult::WriteFailed;
            break;
        }
        // What is really there counts, whatever the archive declared.
        std::int64_t entryWritten = 0;
        for (;;) {
            if (run.stopped()) {
                result = TZipResult::Cancelled;
                break;
            }
            const qint64 n = in.read(buffer.get(), kExtractBlock);
            if (n < 0) {
                result = TZipResult::ReadFailed;
                break;
            }
            if (n == 0)
                break;
            entryWritten += n;
            run.bytesLeft -= n;
            // Tested before the write, so the block that breaks a limit never reaches the disk.
            if (entryWritten > entryMax || run.bytesLeft < 0) {
                result = entryWritten > entryMax ? TZipResult::EntryTooLarge : TZipResult::TooLarge;
                break;
            }
            if (out.write(buffer.get(), n) != n) {
                result = TZipResult::WriteFailed;
                break;
            }
            // Two tests, since the pointer is null under ExtractZip and the function itself may be
            // empty under ExtractZipNest.
            if (run.progress && *run.progress)
                (*run.progress)(n, run.declared);
        }
        // The entry's checksum is judged on closing, so getZipError() must be asked after it.
        in.close();
        if (result == TZipResult::Ok && in.getZipError() != UNZ_OK)
            result = TZipResult::ReadFailed;
        out.close();
        if (result == TZipResult::Ok)
            files->append(path);
    }
    if (result != TZipResult::Ok) {
        files->clear();
        // Empties the folder of everything, not just this run's files, which is why it should be
        // empty at the start. The entry's file objects are out of scope and closed by now.
        removeWritten(folder);
    }
    return result;
}

// Shared by all levels of the recursion. It refers to the caller's limits, which must outlive it.
struct TNestState {
    const TZipLimits &limits;
    int maxNesting;
    QString root;
    TZipRun run;
    int nextFolder = 0;
    TZipNest out;
};

// Unpacks one archive of the nest (depth 0: the outer one) into a folder of
// its own, then the archives in it in their turn; false when the nest is
// refused.
bool unpackNested(TNestState &state, const QString &archive, const QString &shownName, int depth)
{
    // Numbers follow the order of opening and are not reused: the outer archive gets 0, its first
    // inner one 1, an archive inside that one 2.
    const QString into = state.root + QLatin1Char('/') + QString::number(state.nextFolder++);
    QStringList files;
    // mkdir() fails on a folder that exists already, so nothing is unpacked over older content.
    const TZipResult result = QDir().mkdir(into) ? extractInto(archive, into, &files, state.limits, state.run)
                                                 : TZipResult::WriteFailed;
    if (result != TZipResult::Ok) {
        // Set at the level that failed; the levels above just pass false on, so where names the
        // very archive refused.
        state.out.result = result;
        state.out.where = shownName;
        return false;
    }
    const QDir folder(into);
    for (const QString &path : files) {
        // The comparison minds case: "a.ZIP" is listed as a plain file. An inner archive stays on
        // disk beside its neighbours but is not listed in files.
        if (QFileInfo(path).suffix() != QLatin1String("zip")) {
            state.out.files << path;
            continue;
        }
        const QString inner = shownName + QLatin1Char('/') + folder.relativeFilePath(path);
        // With maxNesting 1 the outer archive, at depth 0, is the only one unpacked and each inner
        // one is listed as too deep; with 2, the inner ones are unpacked but not those inside
        // them.
        if (depth + 1 >= state.maxNesting)
            state.out.tooDeep << inner;
        else if (!unpackNested(state, path, inner, depth + 1))
            return false;
    }
    return true;
}

} // namespace

TZipLimits ContentZipLimits()
{
    TZipLimits limits;
    limits.maxEntryBytes = LINK_MAX_OBJECT_DATA;
    return limits;
}

TZipResult ExtractZip(const QString &archive, const QString &folder, QStringList *files, const TZipLimits &limits)
{
    // A fresh run has no stop request and no progress report, so Cancelled cannot come from here.
    TZipRun run(limits);
    return extractInto(archive, folder, files, limits, run);
}

TZipNest ExtractZipNest(const QString &archive, const QString &folder, const TZipLimits &limits, int maxNesting,
                        const std::atomic<bool> *stop, const TZipProgress &progress)
{
    TNestState state{limits, maxNesting, folder, TZipRun(limits), 0, TZipNest()};
    state.run.stop = stop;
    // Points at the caller's function, which is enough because the run ends before this call
    // returns.
    state.run.progress = &progress;
    // Depth is bounded by maxNesting: the recursion ends.
    if (!unpackNested(state, archive, QFileInfo(archive).fileName(), 0)) {
        // The lists go because their files are about to; result and where stay to tell the
        // refusal.
        state.out.files.clear();
        state.out.tooDeep.clear();
        removeWritten(folder);
    }
    return state.out;
}

QString ZipResultText(TZipResult result)
{
    // Without a default case a compiler can warn when a new result has no text.
    switch (result) {
    case TZipResult::Ok: return QString();
    case TZipResult::NotAnArchive: return QStringLiteral("not a zip archive");
    case TZipResult::UnsafeName: return QStringLiteral("an entry's name leaves the archive's folder");
    case TZipResult::DuplicateName: return QStringLiteral("two entries have the same name");
    case TZipResult::SymbolicLink: return QStringLiteral("an entry is a symbolic link");
    case TZipResult::TooManyEntries: return QStringLiteral("too many entries");
    case TZipResult::TooLarge: return QStringLiteral("too large once unpacked");
    case TZipResult::ReadFailed: return QStringLiteral("the archive cannot be read");
    case TZipResult::WriteFailed: return QStringLiteral("the files cannot be written");
    case TZipResult::EntryTooLarge: return QStringLiteral("an entry is larger than the largest object");
    case TZipResult::Cancelled: return QStringLiteral("unpacking cancelled");
    }
    return QString();
}

QString ZipLimitBytesText(std::int64_t bytes)
{
    constexpr std::int64_t kMegabyte = 1000000;
    constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;
    // 5000000 gives "5 MB"; 268435456 is no whole number of millions and gives "256 MiB". Zero
    // divides evenly by both, so the test for above zero sends it to "0 bytes".
    if (bytes > 0 && bytes % kMegabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMegabyte);
    if (bytes > 0 && bytes % kMebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMebibyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString ZipRefusalText(TZipResult result, const TZipLimits &limits)
{
    const QString text = ZipResultText(result);
    switch (result) {
    // Names the limit for the whole run, even if an inner archive met only the rest of it.
    case TZipResult::TooLarge: return text + QStringLiteral(": at most ") + ZipLimitBytesText(limits.maxTotalBytes);
    case TZipResult::TooManyEntries: return text + QStringLiteral(": at most %1").arg(limits.maxEntries);
    case TZipResult::EntryTooLarge:
        // Without a cap an entry can still be refused for a declared size above INT64_MAX, and
        // then there is no limit to name.
        return limits.maxEntryBytes < 0 ? text
                                        : text + QStringLiteral(": at most ") + ZipLimitBytesText(limits.maxEntryBytes);
    default: return text;
    }
}
