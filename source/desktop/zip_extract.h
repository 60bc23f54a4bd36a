// Unpacking a zip archive of content files into a folder of its own. Every
// entry's name is checked before anything is written: a name with "..",
// ".", an empty part, a leading "/", a drive letter or a "\" is refused, as
// is a symbolic link. The entry count, the folder depth of a name and the
// bytes written are capped, counted on what is really unpacked, not on
// what the archive declares. Any refusal fails the whole archive and takes
// back what was written; nothing is ever written outside the folder.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct TZipLimits {
    std::int64_t maxTotalBytes = std::int64_t{256} << 20;
    int maxEntries = 4096;
    int maxFolderDepth = 16;
    // The code page of names stored without the zip UTF-8 flag; null: the
    // locale's.
    const char *nameCodec = nullptr;
};

enum class TZipResult {
    Ok,
    NotAnArchive,
    UnsafeName,
    SymbolicLink,
    TooManyEntries,
    TooLarge,
    ReadFailed,
    WriteFailed,
};

// Unpacks the archive into the folder, which must exist and should be
// empty; files receives the paths of the files written, in archive order
// (empty on failure).
TZipResult ExtractZip(const QString &archive, const QString &folder, QStringList *files,
                      const TZipLimits &limits = TZipLimits());

// Whether an entry name may become a path below the unpacking folder.
bool IsSafeZipEntryName(const QString &name, int maxFolderDepth);

// A short English text for the status bar.
QString ZipResultText(TZipResult result);
