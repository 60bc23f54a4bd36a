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
    explicit WriterBuffers(const UpdateDiskSystem &sys)
        : m_sys(sys), m_memory(static_cast<std::uint8_t *>(sys.allocate(kChunkSize + kBounceSize))) {}
    ~WriterBuffers()
    {
        if (m_memory)
            m_sys.release(m_memory);
    }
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
    if (job.onProgress)
        job.onProgress(percent);
}

bool writeChunk(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                const std::uint8_t *data, std::size_t size, std::uint8_t *bounce)
{
    for (int attempt = 0; attempt < kChunkWriteAttempts; ++attempt)
        if (writeDiskAt(sys, disk, offset, data, size, bounce))
            return true;
    return false;
}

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
    if (job.onMessage)
        job.onMessage(("Updating : " + job.messageText).c_str());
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
    while (remaining != 0) {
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
        const int percent = static_cast<int>((job.length - remaining) * 100 / job.length);
        if (percent > lastReported) {
            lastReported = std::min(percent, 99);
            sendUpdateProgress(sys, disk, lastReported, buffers.bounce());
            reportProgress(job, lastReported);
        }
    }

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
    std::vector<WriterArgs> args(disks.size());
    std::vector<UpdateResult> results(disks.size(), UPD_OK);
    std::vector<std::thread> threads;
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
    for (UpdateResult result : results)
        if (result != UPD_OK)
            return result;
    return UPD_OK;
}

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

} // namespace

UpdateResult writeFirmwareFile(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product, const std::string &path,
                               std::uint64_t diskOffset, const UpdateProgressFn &progress,
                               const UpdateMessageFn &message)
{
    const std::vector<std::string> paths = findUpdateDisks(sys, vendor, product);
    if (paths.empty())
        return UPD_NO_DISK;
    const OpenedDisks opened(sys, paths);

    DiskWriteJob job;
    job.diskOffset = diskOffset;
    job.sourceStart = 0;
    job.length = sourceFileSize(path);
    job.path = path;
    job.messageText = "Update: " + path + ".";
    job.onProgress = progress;
    job.onMessage = message;
    return runWriterThreads(sys, opened.disks(), job);
}

UpdateResult endFirmwareUpdate(const UpdateDiskSystem &sys, const std::string &vendor,
                               const std::string &product)
{
    const std::vector<std::string> paths = findUpdateDisks(sys, vendor, product);
    if (paths.empty())
        return UPD_NO_DISK;
    const OpenedDisks opened(sys, paths);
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
