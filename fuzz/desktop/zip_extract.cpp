// Feeds bytes as a zip archive to the extractor of content archives with a
// small size cap: it ends with a result, every file it reports lies inside
// the unpacking folder, nothing is written beside that folder, and a
// refused archive leaves the folder empty.
#include "source/desktop/browser/zip_extract.h"

#include "fuzz/fuzz_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <filesystem>

namespace {

int EntriesUnder(const QString &folder)
{
    int n = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::filesystem::path &scratch = fuzz::ScratchFolder("zip_extract");
    const QString root = QString::fromStdString(scratch.string());
    const QString archive = root + QStringLiteral("/input.zip");
    const QString into = root + QStringLiteral("/into");
    QDir(into).removeRecursively();
    QDir().mkpath(into);
    {
        QFile file(archive);
        fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the archive is written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TZipLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 64;
    limits.maxFolderDepth = 4;
    QStringList files;
    const TZipResult result = ExtractZip(archive, into, &files, limits);
    const QString inside = QFileInfo(into).canonicalFilePath() + QLatin1Char('/');
    for (const QString &path : files)
        fuzz::Check(QFileInfo(path).canonicalFilePath().startsWith(inside), "a file lies inside the folder");
    if (result != TZipResult::Ok)
        fuzz::Check(files.isEmpty() && EntriesUnder(into) == 0, "a refused archive leaves nothing");
    // Only the archive and the unpacking folder are beside each other.
    fuzz::Check(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 2,
                "nothing is written beside the folder");
    return 0;
}
