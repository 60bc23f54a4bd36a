/*
 * Writes one file of a checked package to the matching disks in parallel and keeps each device
 * told of the progress. A call searches for the disks and opens them through OpenedDisks, whose
 * destructor closes them; the package's files are then checked against their places before the
 * first writer thread starts. Each thread copies chunks through its own source handle and buffers,
 * and exchanges command blocks at a fixed offset of the same disk. The threads share the job
 * read-only and store their codes in separate slots, from which the first failure in disk order
 * becomes the answer.
 */
#include "updater/update_disk_writer.h"

#include "updater/command_block.h"
#include "updater/disk_transfer.h"
#include "updater/update_disk_search.h"

#include <algorithm>
#include <vector>

namespace {

// Shared read-only by the writer threads of one call.
struct DiskWriteJob {
    std::uint64_t diskOffset = 0;
    std::uint64_t sourceStart = 0;
    std::uint64_t length = 0;
    std::string path;
    std::string messageText;        // "Update: <path>."
    UpdateProgressFn onProgress;
    UpdateMessageFn onMessage;
};

struct WriterArgs {
    UpdateDisk disk;
    const DiskWriteJob *job = nullptr;
};

// A chunk buffer followed by the bounce buffer of the disk transfers.
class WriterBuffers {
public:
    // One allocation holds both halves, so a failure leaves neither. Test the object before
    // calling chunk() or bounce(), which do plain pointer arithmetic on m_memory.
    explicit WriterBuffers(const UpdateDiskSystem &sys)
        : m_sys(sys), m_memory(static_cast<std::uint8_t *>(sys.allocate(kChunkSize + kBounceSize))) {}
    ~WriterBuffers()
    {
        if (m_memory)
            m_sys.release(m_memory);
    }
    // A copy would release the same memory twice.
    WriterBuffers(const WriterBuffers &) = delete;
    WriterBuffers &operator=(const WriterBuffers &) = delete;

    explicit operator bool() const { return m_memory != nullptr; }
    std::uint8_t *chunk() const { return m_memory; }
    std::uint8_t *bounce() const { return m_memory + kChunkSize; }

private:
    const UpdateDiskSystem &m_sys;
    std::uint8_t *m_memory;
};

class SourceFile {
public:
    SourceFile(const UpdateDiskSystem &sys, const std::string &path)
        : m_sys(sys), m_fd(sys.openSource(path)) {}
    ~SourceFile()
    {
        if (m_fd >= 0)
            m_sys.closeFile(m_fd);
    }
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Exactly size bytes at offset; a file that ends early is a failed read.
    bool readExactly(std::uint8_t *out, std::size_t size, std::uint64_t offset) const
    {
        std::size_t total = 0;
        while (total < size) {
            // A short read is continued where it stopped: for 10 bytes, a read of 6 is followed by
            // one of 4 at offset + 6. A count above the request is refused, since adding it would
            // push total past size and end the loop as a success.
            const long n = m_sys.readSource(m_fd, out + total, size - total, offset + total);
            if (n <= 0 || static_cast<std::size_t>(n) > size - total)
                return false;
            total += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    const UpdateDiskSystem &m_sys;
    int m_fd;
};

// Writes the command to kCommandBlockOffset and reads the same place back; what the disk returns
// there is the reply. When either transfer fails, reply is left untouched.
bool mailboxExchange(const UpdateDiskSystem &sys, const UpdateDisk &disk,
                     const UpdateCommandBlock &block, std::uint8_t *bounce,
                     UpdateCommandBlock &reply)
{
    const CommandBlockBytes out = encodeCommandBlock(block);
    CommandBlockBytes in{};
    if (!writeDiskAt(sys, disk, kCommandBlockOffset, out.data(), out.size(), bounce) ||
        !readDiskAt(sys, disk, kCommandBlockOffset, in.data(), in.size(), bounce))
        return false;
    reply = decodeCommandReply(in);
    return true;
}

// One-way form of mailboxExchange: true means that the write went through, not that the device
// took the command.
bool mailboxPost(const UpdateDiskSystem &sys, const UpdateDisk &disk,
                 const UpdateCommandBlock &block, std::uint8_t *bounce)
{
    const CommandBlockBytes out = encodeCommandBlock(block);
    return writeDiskAt(sys, disk, kCommandBlockOffset, out.data(), out.size(), bounce);
}

// The calculator's sectors around the command block are read and dropped.
void readMailboxArea(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t size,
                     std::uint8_t *bounce)
{
    readDiskAt(sys, disk, kCommandBlockOffset, nullptr, size, bounce);
}

// Unanswered progress commands are given up after a few exchanges; the
// write goes on either way.
void sendUpdateProgress(const UpdateDiskSystem &sys, const UpdateDisk &disk, int percent,
                        std::uint8_t *bounce)
{
    const UpdateCommandBlock block{UPD_CMD_PROGRESS, static_cast<std::uint32_t>(percent)};
    // A failed transfer and a reply that does not take the command each use up one exchange, and
    // the next follows without a sleep.
    for (int exchange = 0; exchange < kProgressExchanges; ++exchange) {
        UpdateCommandBlock reply;
        if (mailboxExchange(sys, disk, block, bounce, reply) && commandTaken(reply, UPD_CMD_PROGRESS))
            return;
    }
}

void sendUpdateEnd(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint8_t *bounce)
{
    mailboxPost(sys, disk, UpdateCommandBlock{UPD_CMD_END, 0}, bounce);
}

void reportProgress(const DiskWriteJob &job, int percent)
{
    // Calling an empty std::function throws, which inside a writer would fail the disk with
    // UPD_EXCEPTION, so a callback that was not given is skipped.
    if (job.onProgress)
        job.onProgress(percent);
}

bool writeChunk(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                const std::uint8_t *data, std::size_t size, std::uint8_t *bounce)
{
    // Each attempt sends the whole chunk to the same offset again, so whatever part an earlier
    // attempt got onto the disk is overwritten.
    for (int attempt = 0; attempt < kChunkWriteAttempts; ++attempt)
        if (writeDiskAt(sys, disk, offset, data, size, bounce))
            return true;
    return false;
}

// Runs the whole sequence for one disk on its own thread. The checks before the first transfer
// return at once; failures inside the loop leave it by break instead, so that the flush below
// still runs.
UpdateResult writeDiskFile(const UpdateDiskSystem &sys, const WriterArgs &args)
{
    const DiskWriteJob &job = *args.job;
    const UpdateDisk &disk = args.disk;
    WriterBuffers buffers(sys);
    if (!buffers)
        return UPD_NO_MEMORY;
    SourceFile source(sys, job.path);
    if (!source.isOpen())
        return UPD_SOURCE_OPEN_FAILED;
    // For /tmp/a.bin the text is "Updating : Update: /tmp/a.bin."; each writer that opened its
    // source sends it, so two disks give two messages.
    if (job.onMessage)
        job.onMessage(("Updating : " + job.messageText).c_str());
    // Tested after the source, so a file that cannot be opened answers 105 even for a disk that
    // could not be opened either.
    if (disk.fd < 0)
        return UPD_DISK_INVALID;

    sys.sleepMs(100);
    readMailboxArea(sys, disk, kFirstMailboxRead, buffers.bounce());
    sendUpdateProgress(sys, disk, 0, buffers.bounce());
    sys.sleepMs(100);
    reportProgress(job, 0);

    UpdateResult result = UPD_OK;
    int lastReported = 0;
    std::uint64_t remaining = job.length;
    std::uint64_t diskPosition = job.diskOffset;
    std::uint64_t sourcePosition = job.sourceStart;
    // An empty file skips the loop, and with it the division by job.length, and goes straight on
    // to 100 percent.
    while (remaining != 0) {
        // A remainder of exactly kChunkSize counts as the last chunk, so remaining never drops to
        // 0 at the subtraction below and percent stays under 100 until the flush is done.
        const bool last = remaining <= kChunkSize;
        const std::size_t size = last ? static_cast<std::size_t>(remaining) : kChunkSize;
        if (!source.readExactly(buffers.chunk(), size, sourcePosition)) {
            result = UPD_SOURCE_READ_FAILED;
            break;
        }
        if (!writeChunk(sys, disk, diskPosition, buffers.chunk(), size, buffers.bounce())) {
            result = UPD_WRITE_FAILED;
            break;
        }
        sourcePosition += size;
        diskPosition += size;
        if (last)
            break;
        remaining -= kChunkSize;
        // A report goes out only when the whole percentage has grown. With 1000 full chunks the
        // first nine give 0 and stay silent, and the tenth gives 1; with 4 chunks the reports are
        // 25, 50 and 75.
        const int percent = static_cast<int>((job.length - remaining) * 100 / job.length);
        if (percent > lastReported) {
            lastReported = std::min(percent, 99);
            sendUpdateProgress(sys, disk, lastReported, buffers.bounce());
            reportProgress(job, lastReported);
        }
    }

    // Comes before the 100 percent command, so the device hears of completion only after the
    // flush. It also runs after a failed chunk.
    sys.flushDisk(disk.fd);
    sys.sleepMs(100);
    if (result == UPD_OK) {
        sendUpdateProgress(sys, disk, 100, buffers.bounce());
        reportProgress(job, 100);
        readMailboxArea(sys, disk, kLastMailboxRead, buffers.bounce());
        sys.sleepMs(100);
    }
    return result;
}

// A writer's exception must not end the program: it fails that disk.
UpdateResult writeDiskFileGuarded(const UpdateDiskSystem &sys, const WriterArgs &args)
{
    // An exception from a callback or a transfer unwinds writeDiskFile, whose destructors release
    // the buffer and close the source; the final flush is skipped in that case.
    try {
        return writeDiskFile(sys, args);
    } catch (...) {
        return UPD_EXCEPTION;
    }
}

// One writer per disk; a disk whose writer cannot start fails with the
// code of an exception, so the call never reports a disk it did not write.
UpdateResult runWriterThreads(const UpdateDiskSystem &sys, const std::vector<UpdateDisk> &disks,
                              const DiskWriteJob &job)
{
    // Both vectors get their full size before the first thread starts, because the threads hold
    // references into them and growth would move the elements. Thread i writes only results[i], so
    // no lock is needed, and the codes are read only after the joins.
    std::vector<WriterArgs> args(disks.size());
    std::vector<UpdateResult> results(disks.size(), UPD_OK);
    std::vector<std::thread> threads;
    // With the room reserved, push_back has nothing to allocate once a thread has started.
    // Destroying a std::thread that is still joinable would end the program.
    threads.reserve(disks.size());
    for (std::size_t i = 0; i < disks.size(); ++i) {
        args[i] = WriterArgs{disks[i], &job};
        try {
            threads.push_back(sys.startThread(
                [&sys, &args, &results, i] { results[i] = writeDiskFileGuarded(sys, args[i]); }));
        } catch (...) {
            results[i] = UPD_EXCEPTION;
        }
    }
    for (std::thread &thread : threads)
        if (thread.joinable())
            thread.join();
    // Disk order decides, not which writer failed first: the codes 0, 112, 105 answer 112. One
    // disk's failure does not stop the other writers.
    for (UpdateResult result : results)
        if (result != UPD_OK)
            return result;
    return UPD_OK;
}

// Gives one entry per path, in the same order. A disk that cannot be opened, or that isListedDisk
// turns down once it is open, stays in the list with fd -1, so its writer answers UPD_DISK_INVALID
// instead of the disk dropping out silently.
std::vector<UpdateDisk> openUpdateDisks(const UpdateDiskSystem &sys,
                                        const std::vector<std::string> &paths)
{
    std::vector<UpdateDisk> disks;
    disks.reserve(paths.size());
    for (const std::string &path : paths) {
        UpdateDisk disk;
        disk.fd = sys.openDisk(path);
        if (disk.fd >= 0 && !isListedDisk(sys, path, disk.fd)) {
            sys.closeFile(disk.fd);
            disk.fd = -1;
        }
        if (disk.fd >= 0)
            disk.sectorSize = sys.sectorSize(disk.fd);
        disks.push_back(disk);
    }
    return disks;
}

// Closes every disk that was opened, whatever happens in between.
class OpenedDisks {
public:
    OpenedDisks(const UpdateDiskSystem &sys, const std::vector<std::string> &paths)
        : m_sys(sys), m_disks(openUpdateDisks(sys, paths)) {}
    ~OpenedDisks()
    {
        for (const UpdateDisk &disk : m_disks)
            if (disk.fd >= 0)
                m_sys.closeFile(disk.fd);
    }
    OpenedDisks(const OpenedDisks &) = delete;
    OpenedDisks &operator=(const OpenedDisks &) = delete;

    const std::vector<UpdateDisk> &disks() const { return m_disks; }

private:
    const UpdateDiskSystem &m_sys;
    std::vector<UpdateDisk> m_disks;
};

// Shortens a path for the refusal messages: /pkg/a.bin gives a.bin, and a path without a slash is
// kept whole.
std::string fileName(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares without forming offset + length, which could wrap. The subtraction is reached only when
// offset lies below the block: from 10 bytes before it, 10 bytes still fit and 11 overlap.
bool overlapsCommandBlock(std::uint64_t offset, std::uint64_t length)
{
    const std::uint64_t blockEnd = kCommandBlockOffset + kCommandBlockSize;
    return length != 0 && offset < blockEnd &&
           (offset >= kCommandBlockOffset || length > kCommandBlockOffset - offset);
}

// An empty file writes nothing and fits anywhere; any other stays within its
// room and the end of every disk, and off the command block.
bool fitsPlace(const PackageFilePlace &file, std::uint64_t length,
               const std::vector<std::uint64_t> &diskSizes)
{
    if (length == 0)
        return true;
    if (length > file.room || overlapsCommandBlock(file.diskOffset, length))
        return false;
    // On a disk of 1000 bytes, offset 900 takes 100 bytes but not 101; testing the offset first
    // keeps the subtraction from wrapping. A size of 0, which stands for unknown, refuses any file
    // that is not empty. With no sizes at all the test passes, and the writers then answer for the
    // unopened disks.
    return std::all_of(diskSizes.begin(), diskSizes.end(), [&](std::uint64_t size) {
        return file.diskOffset <= size && length <= size - file.diskOffset;
    });
}

// Why a package file may not be written: empty when it may. A missing file
// is not refused here; its writers answer that it cannot be opened.
std::string refusalOf(const PackageFilePlace &file, const std::vector<std::uint64_t> &diskSizes,
                      std::uint64_t &length)
{
    length = 0;
    switch (sourceFileKind(file.path, length)) {
    case SourceFileKind::Missing:
        return {};
    case SourceFileKind::Other:
        return "Update refused: " + fileName(file.path) + " is not a regular file.";
    case SourceFileKind::Regular:
        break;
    }
    if (!fitsPlace(file, length, diskSizes))
        return "Update refused: " + fileName(file.path) + " does not fit its place on the disk.";
    return {};
}

// Unopened disks are left out so that they cannot refuse the package. Positions in the result
// therefore need not match those in disks.
std::vector<std::uint64_t> openedDiskSizes(const UpdateDiskSystem &sys,
                                           const std::vector<UpdateDisk> &disks)
{
    std::vector<std::uint64_t> sizes;
    for (const UpdateDisk &disk : disks)
        if (disk.fd >= 0)
            sizes.push_back(sys.diskSize(disk.fd));
    return sizes;
}

} // namespace

UpdateResult writePackageFile(const UpdateDiskSystem &sys, const std::string &vendor,
                              const std::string &product,
                              const std::vector<PackageFilePlace> &package, std::size_t index,
                              const UpdateProgressFn &progress, const UpdateMessageFn &message)
{
    // Tested before the search, so a bad index touches no disk; this also covers an empty package.
    if (index >= package.size())
        return UPD_SOURCE_OPEN_FAILED;
    const std::vector<std::string> paths = findUpdateDisks(sys, vendor, product);
    if (paths.empty())
        return UPD_NO_DISK;
    // Must outlive the writers, which use its descriptors. runWriterThreads joins them before it
    // returns, and only then does the destructor close the disks.
    const OpenedDisks opened(sys, paths);

    // The whole package is checked before the first byte of any file goes out.
    const std::vector<std::uint64_t> diskSizes = openedDiskSizes(sys, opened.disks());
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < package.size(); ++i) {
        std::uint64_t fileLength = 0;
        const std::string refusal = refusalOf(package[i], diskSizes, fileLength);
        if (!refusal.empty()) {
            if (message)
                message(refusal.c_str());
            return UPD_PACKAGE_REFUSED;
        }
        // The length measured here is what the writers copy: a file that shrinks afterwards fails
        // with 109, and bytes appended later are not written.
        if (i == index)
            length = fileLength;
    }

    const PackageFilePlace &file = package[index];
    DiskWriteJob job;
    job.diskOffset = file.diskOffset;
    job.sourceStart = 0;
    job.length = length;
    job.path = file.path;
    job.messageText = "Update: " + file.path + ".";
    job.onProgress = progress;
    job.onMessage = message;
    return runWriterThreads(sys, opened.disks(), job);
}

UpdateResult writeFirmwareFile(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product, const std::string &path,
                               std::uint64_t diskOffset, const UpdateProgressFn &progress,
                               const UpdateMessageFn &message)
{
    // The room is unlimited, so only the end of each opened disk and the command block bound the
    // file.
    const std::vector<PackageFilePlace> package{PackageFilePlace{path, diskOffset, UINT64_MAX}};
    return writePackageFile(sys, vendor, product, package, 0, progress, message);
}

UpdateResult endFirmwareUpdate(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product)
{
    const std::vector<std::string> paths = findUpdateDisks(sys, vendor, product);
    if (paths.empty())
        return UPD_NO_DISK;
    const OpenedDisks opened(sys, paths);
    // Disks are served one after another on the calling thread. One that is not open or gets no
    // buffer is skipped without changing the answer.
    for (const UpdateDisk &disk : opened.disks()) {
        if (disk.fd < 0)
            continue;
        const WriterBuffers buffers(sys);
        if (!buffers)
            continue;
        readMailboxArea(sys, disk, kFirstMailboxRead, buffers.bounce());
        sendUpdateEnd(sys, disk, buffers.bounce());
    }
    return UPD_OK;
}
