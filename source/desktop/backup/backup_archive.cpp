/*
 * Moves a folder into a zip archive and an archive back into files. Writing lists the folder's
 * files, checks them against the size limits, deflates them block by block into a temporary zip
 * and renames that over the target. Staging runs the other way: the extractor unpacks into a
 * folder, entries that don't fit are deleted, and what is left must pass the name and settings
 * checks or is deleted as well. Both directions share the count and byte limits. Staging reports
 * through its result and refusal, so a caller has to look at both before using the files.
 */
#include "source/desktop/backup/backup_archive.h"

#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/native/host_writing_folder.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>
#include <memory>
#include <span>
#include <utility>

namespace {

// Also the step in which progress is told and can stop the writing: a file of 150000 bytes is read
// as 65536, 65536 and 18928 bytes.
constexpr qint64 kArchiveBlock = 64 * 1024;
constexpr QDir::Filters kEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// depth is that of the folder being listed, 0 for the root. A folder at depth 16 still gives its
// files, but its sub-folders are not entered.
void collectInto(const QString &folder, QStringList &out, int depth)
{
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(kEntries, QDir::Name)) {
        // Made as "%1/%2" from the folder's own path, so the archive names
        // come out relative to the folder whatever its links.
        const QString path = QStringLiteral("%1/%2").arg(folder, entry.fileName());
        // Tested first because isDir and isFile answer for a link's target: a link to a parent
        // folder would otherwise be followed again and again down to the depth limit.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            // Where the firmware writes a file until it is whole: never
            // content, at any depth.
            if (depth < BackupFolderDepthMax && entry.fileName() != QLatin1String(HostWritingFolder))
                collectInto(path, out, depth + 1);
        } else if (entry.isFile()) {
            out << QDir::toNativeSeparators(path);
        }
    }
}

// Copies the file into the entry just opened; false on a read or archive
// error, or when the progress stops it.
bool copyInto(QFile &in, QuaZipFile &out, qint64 total, const QString &name, const TArchiveProgress &progress)
{
    auto buffer = std::make_unique<char[]>(kArchiveBlock);
    for (;;) {
        const qint64 n = in.read(buffer.get(), kArchiveBlock);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.write(buffer.get(), n) != n || out.getZipError() != ZIP_OK)
            return false;
        // n is the size of this block, not a running sum, so the receiver adds up. An empty file
        // ends the loop before any call, and false after the very last block still fails the
        // backup.
        if (progress && !progress(n, total, name))
            return false;
    }
}

bool writeEntries(QuaZip &zip, const QDir &folder, const TArchiveProgress &progress)
{
    QStringList paths;
    collectFolderFiles(folder, paths);
    const QString prefix = QDir::toNativeSeparators(folder.absolutePath()) + QDir::separator();
    // Checked before the first entry is made, so a folder past the limits costs no compression.
    if (!BackupSizeRefusal(paths).isEmpty())
        return false;
    // Sizes are summed before copying; a file that changes meanwhile makes the reported blocks add
    // up to another figure than total.
    qint64 total = 0;
    for (const QString &path : std::as_const(paths))
        total += QFileInfo(path).size();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A file gone since the listing is passed over, while one that is there but cannot be
        // opened fails the whole backup.
        if (!info.isFile())
            continue;
        QString name = path;
        if (name.startsWith(prefix))
            name.remove(0, prefix.size());
        name = QDir::fromNativeSeparators(name);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, path), nullptr, 0, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION))
            return false;
        const bool copied = copyInto(in, out, total, name, progress);
        // Closing finishes the entry and can itself fail, so the error is asked for afterwards. It
        // comes before the test of copied so that a failed copy closes its entry too.
        out.close();
        if (!copied || out.getZipError() != ZIP_OK)
            return false;
    }
    return true;
}

// The end record of an archive of no entries: its signature, four zero
// counts, offsets and sizes, and the comment length.
constexpr std::uint32_t kEndSignature = 0x06054b50;
// 4 bytes of signature, four 16-bit fields, two 32-bit fields and the 16-bit comment length: 4 + 8
// + 8 + 2.
constexpr qint64 kEndRecordBytes = 22;

// Whether the file is an archive of no entries (the end record alone and its
// comment), which the unzip layer refuses to open.
bool isEmptyArchive(const QString &archive)
{
    QFile file(archive);
    // The comment length has 16 bits, so such a file has at most 22 + 65535 bytes; larger ones are
    // turned away before readAll loads them.
    if (!file.open(QIODevice::ReadOnly) || file.size() < kEndRecordBytes || file.size() > kEndRecordBytes + 0xFFFF)
        return false;
    const QByteArray bytes = file.readAll();
    tamsk::TByteReader in(bytes.constData(), std::size_t(bytes.size()));
    const std::uint32_t signature = in.U32LE();
    const std::uint16_t disk = in.U16LE();
    const std::uint16_t directoryDisk = in.U16LE();
    const std::uint16_t entriesHere = in.U16LE();
    const std::uint16_t entries = in.U16LE();
    const std::uint32_t directorySize = in.U32LE();
    const std::uint32_t directoryOffset = in.U32LE();
    const std::uint16_t commentBytes = in.U16LE();
    // The comment must fill the rest exactly: a file of 30 bytes needs a comment length of 8.
    return in.Ok() && signature == kEndSignature && disk == 0 && directoryDisk == 0 && entriesHere == 0 &&
           entries == 0 && directorySize == 0 && directoryOffset == 0 &&
           qint64(commentBytes) == bytes.size() - kEndRecordBytes;
}

// A file a calculator takes whole, as a restore sends it.
bool isCalculatorFile(const QString &name)
{
    return LinkObjectNameAllowed(OBJ_TYPE_FILE, reinterpret_cast<const char16_t *>(name.utf16()));
}

// Whether the staged marker file holds a whole settings image of this
// version, as the calculator takes one.
bool isSettingsImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bounded by the image size, so a huge file under the marker's name is not loaded whole.
    const QByteArray bytes = file.read(CalcSettingsImageSize);
    TCalcSettings settings{};
    return ReadCalcSettingsImage(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                           std::size_t(bytes.size())),
                                 settings) &&
           settings.version == CalcSettingsVersion;
}

// Why the files taken are no backup of a calculator; empty when they are one.
QString backupRefusal(const QStringList &files, const QStringList &skipped)
{
    // When every entry was left out, skipped is not empty and the missing marker becomes the
    // reason instead.
    if (files.isEmpty() && skipped.isEmpty())
        return QStringLiteral("the archive holds no files: it is no backup of a calculator");
    QString marker;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!isCalculatorFile(name))
            return QStringLiteral("%1 is not a file of a calculator: the archive is no backup of one").arg(name);
        if (name == QLatin1String(BackupMarkerFile))
            marker = path;
    }
    if (marker.isEmpty())
        return QStringLiteral("the archive holds no %1: it is no backup of a calculator")
            .arg(QLatin1String(BackupMarkerFile));
    if (!isSettingsImage(marker))
        return QStringLiteral("its %1 is damaged or of another version").arg(QLatin1String(BackupMarkerFile));
    return QString();
}

} // namespace

void collectFolderFiles(const QDir &folder, QStringList &out) { collectInto(folder.path(), out, 0); }

bool writeBackupZip(const QString &archivePath, const QDir &folder, const TArchiveProgress &progress)
{
    if (!folder.exists())
        return false;
    const QFileInfo target(archivePath);
    // Made in the target's own folder so that the final rename stays within one file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    // Opening was needed to create the file and fix its name; QuaZip then opens it by that name.
    // The object still deletes it on every early return.
    temporary.close();
    bool written = false;
    {
        QuaZip zip(temporary.fileName());
        zip.setUtf8Enabled(true);
        if (zip.open(QuaZip::mdCreate)) {
            written = writeEntries(zip, folder, progress);
            zip.close();
            // Closing writes the archive's directory, so an error can first show here; an earlier
            // failure is kept.
            written = written && zip.getZipError() == ZIP_OK;
        }
    }
    if (!written)
        return false;
    // An archive is an ordinary document of its user.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    // rename replaces an older archive at once: it is never seen half written.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    // Only after the rename has succeeded, since the returns above rely on the automatic removal.
    temporary.setAutoRemove(false);
    return true;
}

QString BackupSizeRefusal(const QStringList &files)
{
    // Both limits are inclusive: 4096 files pass, 4097 do not. The count comes first, which spares
    // asking the size of each file in an overlong list.
    if (files.size() > BackupFilesMax)
        return QStringLiteral("The %1 files are too many for a backup: at most %2")
            .arg(files.size())
            .arg(BackupFilesMax);
    std::int64_t total = 0;
    for (const QString &path : files)
        total += QFileInfo(path).size();
    if (total > BackupBytesMax)
        return QStringLiteral("The files are too large for a backup: at most %1")
            .arg(ZipLimitBytesText(BackupBytesMax));
    return QString();
}

TZipLimits BackupZipLimits(std::int64_t maxTotalBytes)
{
    TZipLimits limits;
    limits.maxTotalBytes = maxTotalBytes;
    limits.maxEntries = BackupFilesMax;
    limits.nameCodec = BackupLegacyNameCodec;
    return limits;
}

bool removeFolder(const QString &folder)
{
    const QDir dir(folder);
    // An empty path would make QDir mean the current directory, whose files would then be deleted.
    if (folder.isEmpty() || !dir.exists())
        return true;
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(file));
    // rmdir takes only an empty folder, so a sub-folder or a file that could not be removed gives
    // false, with the other files already gone.
    return QDir().rmdir(folder);
}

TBackupContents stageBackupArchive(const QString &archive, const QString &staging, std::int64_t maxTotalBytes)
{
    TBackupContents contents;
    const TZipLimits limits = BackupZipLimits(maxTotalBytes);
    QStringList unpacked;
    // Asked before extracting, so that an empty archive gets a refusal in words while result stays
    // Ok.
    if (isEmptyArchive(archive)) {
        contents.refusal = backupRefusal({}, {});
        return contents;
    }
    contents.result = ExtractZip(archive, staging, &unpacked, limits);
    if (contents.result != TZipResult::Ok)
        return contents;
    const QDir root(staging);
    for (const QString &path : unpacked) {
        const QString name = root.relativeFilePath(path);
        const QFileInfo info(path);
        // relativeFilePath separates with "/", so any folder part shows as one. A file of exactly
        // 3072000 bytes is still taken.
        if (name.contains(QLatin1Char('/')) || info.size() > BackupEntryMaxBytes) {
            contents.skipped << name;
            QFile::remove(path);
        } else {
            contents.files << path;
        }
    }
    // What the left-out names made of folders goes too.
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (!entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
    // Judged after the sorting, so a marker inside a folder does not count: it is already among
    // the skipped.
    contents.refusal = backupRefusal(contents.files, contents.skipped);
    if (!contents.refusal.isEmpty()) {
        // The skipped files and the folders are gone by now, so deleting these leaves the staging
        // folder empty.
        for (const QString &path : std::as_const(contents.files))
            QFile::remove(path);
        contents.files.clear();
        contents.skipped.clear();
    }
    return contents;
}
