/*
 * Unpacks an archive in two passes over its directory. The first pass judges names, links, entry
 * count and declared sizes without touching the disk; the second creates folders and files,
 * counting the bytes that really come out. Failures in the second pass do not return at once: they
 * set the result and leave the loop, so that one place at the end can empty the folder and the
 * file list.
 */
#include "source/desktop/zip_extract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <memory>

namespace {

constexpr qint64 kBlock = 64 * 1024;
// The Unix file type bits of an entry's external attributes.
constexpr quint32 kTypeMask = 0170000u;
constexpr quint32 kTypeLink = 0120000u;

bool isSymbolicLink(const QuaZipFileInfo64 &info)
{
    // The upper 16 bits hold the Unix mode: 0xA1FF0000 shifts down to 0120777, and the mask leaves
    // 0120000, a link.
    return ((info.externalAttr >> 16) & kTypeMask) == kTypeLink;
}

// Removes what was written, deepest first; the folder itself stays.
void removeWritten(const QString &folder)
{
    // This goes by what the folder holds, not by a list of files written, so anything that was
    // there before the unpacking goes too.
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                    QDir::System)) {
        // isDir() follows links, so without the second test a link to a folder would have its
        // target emptied; as it is, only the link is removed.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

bool IsSafeZipEntryName(const QString &name, int maxFolderDepth)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return false;
    // The size test keeps at(1) in range for one-character names.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    QStringList parts = name.split(QLatin1Char('/'));
    // A folder entry ends in "/".
    if (parts.size() > 1 && parts.constLast().isEmpty())
        parts.removeLast();
    // The last part is the entry itself and does not count as depth: "a/b/c.txt" has three parts
    // and depth 2, "a/b/" has two parts left and depth 1.
    if (parts.size() - 1 > maxFolderDepth)
        return false;
    // An empty part comes from a doubled slash, as in "a//b".
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return false;
    return true;
}

TZipResult ExtractZip(const QString &archive, const QString &folder, QStringList *files, const TZipLimits &limits)
{
    files->clear();
    QuaZip zip(archive);
    if (limits.nameCodec)
        zip.setFileNameCodec(limits.nameCodec);
    if (!zip.open(QuaZip::mdUnzip))
        return TZipResult::NotAnArchive;
    const QDir root(folder);
    // The canonical path is empty when the folder does not exist. It is also the reference for the
    // containment check in the second pass, so it must have its links resolved.
    const QString rootPath = QFileInfo(folder).canonicalFilePath();
    if (rootPath.isEmpty())
        return TZipResult::WriteFailed;

    // Every name first: a bad entry anywhere refuses the archive before a
    // byte is written.
    int entries = 0;
    std::int64_t declared = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return TZipResult::ReadFailed;
        if (++entries > limits.maxEntries)
            return TZipResult::TooManyEntries;
        if (!IsSafeZipEntryName(info.name, limits.maxFolderDepth))
            return TZipResult::UnsafeName;
        if (isSymbolicLink(info))
            return TZipResult::SymbolicLink;
        // Each size is cut to one more than the limit before it is added. With the default limit
        // of 268435456, a declared size of 2^63 counts as 268435457: still enough to refuse the
        // archive, but unable to turn negative or overflow the sum.
        declared += qint64(std::min<quint64>(info.uncompressedSize, quint64(limits.maxTotalBytes) + 1));
        if (declared > limits.maxTotalBytes)
            return TZipResult::TooLarge;
    }
    // The loop ends in the same way after the last entry and on a damaged directory; only the
    // error code tells the two apart.
    if (zip.getZipError() != UNZ_OK)
        return TZipResult::ReadFailed;

    TZipResult result = TZipResult::Ok;
    // Starts again from zero, because the declared sizes checked above may be lower than what the
    // data unpacks to.
    std::int64_t written = 0;
    auto buffer = std::make_unique<char[]>(kBlock);
    for (bool more = zip.goToFirstFile(); more && result == TZipResult::Ok; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        const bool isFolder = info.name.endsWith(QLatin1Char('/'));
        const QString path = root.filePath(isFolder ? info.name.chopped(1) : info.name);
        const QString parent = isFolder ? path : QFileInfo(path).path();
        // For a file at the top level path() gives ".", which is the root itself, so mkpath has
        // nothing to create.
        if (!root.mkpath(isFolder ? info.name.chopped(1) : QFileInfo(info.name).path())) {
            result = TZipResult::WriteFailed;
            break;
        }
        // The folders made must still lie inside: nothing there is a link.
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
        // The added slash matters: without it "/tmp/ab" would pass as lying inside "/tmp/a".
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
        // A name met twice would overwrite the first file: refused.
        if (out.exists() || !out.open(QIODevice::WriteOnly)) {
            result = out.exists() ? TZipResult::UnsafeName : TZipResult::WriteFailed;
            break;
        }
        for (;;) {
            const qint64 n = in.read(buffer.get(), kBlock);
            if (n < 0) {
                result = TZipResult::ReadFailed;
                break;
            }
            if (n == 0)
                break;
            written += n;
            // Checked before the write, so the block that crosses the limit never reaches the
            // file.
            if (written > limits.maxTotalBytes) {
                result = TZipResult::TooLarge;
                break;
            }
            if (out.write(buffer.get(), n) != n) {
                result = TZipResult::WriteFailed;
                break;
            }
        }
        in.close();
        // The checksum is compared when the entry is closed, so the error can be read only after
        // close(). An earlier failure such as TooLarge keeps its own result.
        if (result == TZipResult::Ok && in.getZipError() != UNZ_OK)
            result = TZipResult::ReadFailed;
        out.close();
        if (result == TZipResult::Ok)
            files->append(path);
    }
    // A failure at any entry also gives up the files already completed, so the caller gets the
    // whole archive or nothing.
    if (result != TZipResult::Ok) {
        files->clear();
        removeWritten(folder);
    }
    return result;
}

QString ZipResultText(TZipResult result)
{
    switch (result) {
    case TZipResult::Ok: return QString();
    case TZipResult::NotAnArchive: return QStringLiteral("not a zip archive");
    case TZipResult::UnsafeName: return QStringLiteral("an entry's name leaves the archive's folder");
    case TZipResult::SymbolicLink: return QStringLiteral("an entry is a symbolic link");
    case TZipResult::TooManyEntries: return QStringLiteral("too many entries");
    case TZipResult::TooLarge: return QStringLiteral("too large once unpacked");
    case TZipResult::ReadFailed: return QStringLiteral("the archive cannot be read");
    case TZipResult::WriteFailed: return QStringLiteral("the files cannot be written");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}
