// Unpacking a zip archive of content files into a folder of its own. Every
// entry's name is checked before anything is written: a name with "..",
// ".", an empty part, a leading "/", a drive letter or a "\" is refused, as
// is a symbolic link and a name that two entries share (one file written
// over another, or a file where another entry's folder would be). The entry count, the folder depth of a name, the
// bytes of one entry and the bytes written are capped, counted on what is
// really unpacked as well as on what the archive declares. Any refusal
// fails the whole archive and takes back what was written; nothing is ever
// written outside the folder.
//
// A nest of archives (archives inside the archive, unpacked in turn) shares
// one allowance of entries and bytes, so archives whose entries overlap one
// another cannot multiply what is written. The unpacking may run on a
// thread of its own: it reads a stop request between blocks and reports
// the bytes it wrote.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

struct TZipLimits {
    // In all: for a nest, over all of its archives.
    std::int64_t maxTotalBytes = std::int64_t{256} << 20;
    int maxEntries = 4096;
    int maxFolderDepth = 16;
    // One entry at most; negative: no cap of its own.
    std::int64_t maxEntryBytes = -1;
    // The code page of names stored without the zip UTF-8 flag; null: the
    // locale's.
    const char *nameCodec = nullptr;
};

enum class TZipResult {
    Ok,
    NotAnArchive,
    UnsafeName,
    DuplicateName,
    SymbolicLink,
    TooManyEntries,
    TooLarge,
    ReadFailed,
    WriteFailed,
    EntryTooLarge,
    Cancelled,
};

// The bounds of a content archive (dropped on the Content panel, sent to a
// calculator): the defaults, and no entry larger than the largest object a
// calculator takes.
TZipLimits ContentZipLimits();

// Unpacks the archive into the folder, which must exist and should be
// empty; files receives the paths of the files written, in archive order
// (empty on failure).
TZipResult ExtractZip(const QString &archive, const QString &folder, QStringList *files,
                      const TZipLimits &limits = TZipLimits());

// Called on the unpacking thread: the bytes just written, and all the bytes
// the archives opened so far declare.
using TZipProgress = std::function<void(std::int64_t wrote, std::int64_t declared)>;

struct TZipNest {
    // Ok, or why the nest was refused (then nothing of it is left).
    TZipResult result = TZipResult::Ok;
    // The archive the refusal is about: the outer archive's file name, an
    // inner one's path below it ("outer.zip/sub/inner.zip").
    QString where;
    // The files unpacked that are not archives, in archive order, an inner
    // archive's files in its place.
    QStringList files;
    // Inner archives nested deeper than allowed, left packed and unsent, by
    // their path below the outer archive.
    QStringList tooDeep;
};

// Unpacks the archive and every archive (suffix "zip") inside it, down to
// maxNesting archives in all, each into a new numbered folder below the
// folder, which must exist and be empty. The limits hold for the whole
// nest. A stop request (may be null) ends it with Cancelled.
TZipNest ExtractZipNest(const QString &archive, const QString &folder, const TZipLimits &limits, int maxNesting,
                        const std::atomic<bool> *stop = nullptr, const TZipProgress &progress = {});

// Whether an entry name may become a path below the unpacking folder.
bool IsSafeZipEntryName(const QString &name, int maxFolderDepth);

// A short English text for the status bar.
QString ZipResultText(TZipResult result);

// The same, and for a refusal of a size or a count the limit it met
// ("too large once unpacked: at most 256 MiB").
QString ZipRefusalText(TZipResult result, const TZipLimits &limits);

// Bytes as a limit is told: "N MB" for whole millions, else "N MiB" for
// whole mebibytes, else "N bytes".
QString ZipLimitBytesText(std::int64_t bytes);
