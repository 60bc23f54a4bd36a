// Updater's disk work: writes one firmware file at its byte offset to every
// calculator in update mode (one writer thread per disk), keeps each
// calculator told of the progress through its command block, and at the end
// tells each one that the update is over. Plain functions returning an
// UpdateResult; the callbacks may be called from several threads at once.
#pragma once

#include "updater/update_disk_system.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum UpdateResult : int {
    UPD_OK = 0,
    UPD_RUNNING = -1,              // the update thread's result while it runs
    UPD_EXCEPTION = -2,            // the work ended by an exception
    UPD_NO_DISK = 104,             // no update disk after the search
    UPD_SOURCE_OPEN_FAILED = 105,
    UPD_DISK_INVALID = 107,        // the disk could not be opened
    UPD_SOURCE_READ_FAILED = 109,
    UPD_NO_MEMORY = 110,           // no chunk buffer
    UPD_WRITE_FAILED = 112,        // a chunk failed all its write attempts
    UPD_PACKAGE_REFUSED = 113,     // a package file is no regular file or does not fit its place
};

constexpr int kChunkWriteAttempts = 7;
constexpr int kProgressExchanges = 6;
constexpr std::uint64_t kFirstMailboxRead = 15360;  // 30 sectors
constexpr std::uint64_t kLastMailboxRead = 15872;   // 31 sectors

using UpdateProgressFn = std::function<void(int percent)>;
using UpdateMessageFn = std::function<void(const char *text)>;

// A file of a firmware package and its place on the update disk: it may take
// up to room bytes from diskOffset on (up to the next file's place); the end
// of the disk and the command block limit it further.
struct PackageFilePlace {
    std::string path;
    std::uint64_t diskOffset = 0;
    std::uint64_t room = UINT64_MAX;
};

// Writes the file at path to byte diskOffset of every update disk of that
// vendor and product. The answer is 0, 104 without a disk, 113 when the file
// is refused (as a package of this one file, below), else the first failing
// disk's code in the order the disks were found.
UpdateResult writeFirmwareFile(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product, const std::string &path,
                               std::uint64_t diskOffset, const UpdateProgressFn &progress,
                               const UpdateMessageFn &message);

// Writes package[index] like writeFirmwareFile. Before anything is written,
// every file of the package is checked against its place on every disk
// found: a file that is a symbolic link or no regular file, or one that
// does not fit, refuses the call with 113 and a message naming the file.
UpdateResult writePackageFile(const UpdateDiskSystem &sys, const std::string &vendor,
                              const std::string &product,
                              const std::vector<PackageFilePlace> &package, std::size_t index,
                              const UpdateProgressFn &progress, const UpdateMessageFn &message);

// Posts the end-of-update command to every update disk: 0, or 104.
UpdateResult endFirmwareUpdate(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product);
