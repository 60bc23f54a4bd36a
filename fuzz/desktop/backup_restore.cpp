// Feeds bytes as a backup archive to a restore's archive checks with a
// small size cap: they end with a result; a refused archive takes nothing
// and leaves the staging folder empty; otherwise the staging folder holds
// exactly the files taken, each a plain name directly inside it and no
// larger than a message carries, and nothing is written beside it.
#include "source/desktop/backup/backup_archive.h"

#include "fuzz/fuzz_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <filesystem>

namespace {

QStringList EntriesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::filesystem::path &scratch = fuzz::ScratchFolder("backup_restore");
    const QString root = QString::fromStdString(scratch.string());
    const QString archive = root + QStringLiteral("/input.zip");
    const QString staging = root + QStringLiteral("/staging");
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    {
        QFile file(archive);
        fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the archive is written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const TBackupContents contents = stageBackupArchive(archive, staging, std::int64_t{8} << 20);
    QStringList left = EntriesUnder(staging);
    if (contents.result != TZipResult::Ok) {
        fuzz::Check(contents.files.isEmpty() && contents.skipped.isEmpty() && left.isEmpty(),
                    "a refused archive takes nothing");
    } else {
        const QString inside = QFileInfo(staging).canonicalFilePath();
        for (const QString &path : contents.files) {
            const QFileInfo info(path);
            fuzz::Check(info.isFile() && !info.isSymLink() && info.canonicalPath() == inside,
                        "a file taken lies directly in the staging folder");
            fuzz::Check(info.size() <= BackupEntryMaxBytes, "a file taken fits a message");
        }
        left.sort();
        QStringList taken = contents.files;
        taken.sort();
        fuzz::Check(left == taken, "the staging folder holds exactly the files taken");
    }
    fuzz::Check(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 2,
                "nothing is written beside the staging folder");
    return 0;
}
