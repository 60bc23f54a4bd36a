// The zip archives of a calculator's folder: writing a backup, and taking a
// backup apart for a restore. Qt Core, QuaZip and the firmware's rules for
// the names and settings image of a calculator's files: no widgets, so the
// archive checks can run on their own.
//
// A backup holds one deflated entry per file under the folder (folders get
// none), named by its path relative to the folder with "/" separators,
// written in UTF-8 with the zip UTF-8 flag, dated by the file's last
// modification. Names without the flag are read as Windows-1250, which
// older backups used.
#pragma once

#include "source/desktop/browser/zip_extract.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The largest file a restore takes: the largest object a message carries.
inline constexpr qint64 BackupEntryMaxBytes = 3072000;
// Folders inside a calculator's folder are followed this deep.
inline constexpr int BackupFolderDepthMax = 16;
// What a backup holds at most, in bytes of its files and in files: Backup
// writes none larger and Restore unpacks one this large, so that every
// backup made here can be restored, while an archive past them is still
// refused before it fills the disk. Content archives that are not backups
// keep the extractor's own, smaller bounds.
inline constexpr std::int64_t BackupBytesMax = 2000000000;
inline constexpr int BackupFilesMax = 4096;
// The code page of names written without the UTF-8 flag.
inline constexpr char BackupLegacyNameCodec[] = "Windows-1250";

// Appends the paths of all files under the folder (hidden and system files
// too), with native separators, in the folder's listing order by name; a
// sub-folder's files follow where the sub-folder was met. Symbolic links
// are left out, and folders deeper than BackupFolderDepthMax, and the
// firmware's writing folders (HostWritingFolder).
void collectFolderFiles(const QDir &folder, QStringList &out);

// Told, after each block written, how many more bytes of the files went
// into the archive, of how many in all, and the file they are of; false
// stops the writing.
using TArchiveProgress = std::function<bool(qint64 done, qint64 total, const QString &file)>;

// Writes the archive of every file under the folder. The archive is written
// to a temporary file beside it that replaces the path only once it is
// whole: on any failure (folder missing, a file unreadable, the disk full,
// files beyond what a restore takes: BackupSizeRefusal)
// or when progress stops it, false is returned, nothing is left of the
// temporary file and a file already at the path is left as it was.
bool writeBackupZip(const QString &archivePath, const QDir &folder, const TArchiveProgress &progress = {});

// Why the files (paths as collectFolderFiles gives them) make a backup
// larger than BackupBytesMax or BackupFilesMax, a sentence naming the
// limit; empty when they make one Restore takes.
QString BackupSizeRefusal(const QStringList &files);

// The extractor's bounds for a backup being restored, BackupBytesMax in all
// unless a smaller maxTotalBytes is given.
TZipLimits BackupZipLimits(std::int64_t maxTotalBytes = BackupBytesMax);

// Deletes every file directly inside the folder, then removes the folder;
// true when the folder did not exist, else whether it was removed.
bool removeFolder(const QString &folder);

// The one file every backup holds: Backup saves the calculator's whole
// state first, which always writes it.
inline constexpr char BackupMarkerFile[] = "calc.settings";

// What a restore may take from an archive.
struct TBackupContents {
    // Ok, or why the archive cannot be used at all (then nothing was taken).
    TZipResult result = TZipResult::Ok;
    // Why a readable archive is no backup of a calculator, in a few English
    // words; empty when it is one. Then too nothing was taken.
    QString refusal;
    // The staged files taken, in archive order: plain names of one path
    // component, at most BackupEntryMaxBytes each.
    QStringList files;
    // The entry names left out: names with a folder part, files too large.
    QStringList skipped;
};

// Unpacks and checks the whole archive (names, sizes, CRCs) into the
// staging folder, which must exist and be empty, through the content
// archives' safe extractor. A backup of a calculator holds files and
// nothing but a calculator's files (its settings files and files named by
// an object and its kind's suffix, as the calculator takes them whole), the
// marker file among them, a whole settings image of this version. An archive
// the extractor refuses, or one that is no backup, leaves the staging folder
// empty; otherwise it ends holding exactly the files taken. At most
// maxTotalBytes are unpacked in all.
TBackupContents stageBackupArchive(const QString &archive, const QString &staging,
                                   std::int64_t maxTotalBytes = BackupBytesMax);
