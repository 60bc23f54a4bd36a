#include "updater/update_disk_system.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferAlignment = 4096;
constexpr std::size_t kDefaultSector = 512;

// Unbuffered and write-through, like the calculator expects; a file system
// that cannot do without its cache (a file-backed disk on tmpfs) still gets
// write-through.
int openDiskExclusive(const std::string &path)
{
    const int flags = O_RDWR | O_EXCL | O_SYNC | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags | O_DIRECT);
    if (fd < 0 && errno == EINVAL)
        fd = ::open(path.c_str(), flags);
    return fd;
}

// A package file is read as the file itself: a link put in its place is not
// followed, and a pipe put there cannot hold the writer up.
int openForReading(const std::string &path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

long readAt(int fd, void *data, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do
        n = ::pread(fd, data, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

long writeAt(int fd, const void *data, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do
        n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

std::size_t logicalSectorSize(int fd)
{
    struct stat st;
    int size = 0;
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || ::ioctl(fd, BLKSSZGET, &size) != 0)
        return kDefaultSector;
    switch (size) {
    case 512: case 1024: case 2048: case 4096:
        return static_cast<std::size_t>(size);
    default:
        return kDefaultSector;
    }
}

std::string blockDeviceNumber(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

std::uint64_t endOfDisk(int fd)
{
    const off_t end = ::lseek(fd, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

void *allocateAligned(std::size_t size)
{
    const std::size_t rounded = (size + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    return std::aligned_alloc(kBufferAlignment, rounded);
}

} // namespace

UpdateDiskSystem standardDiskSystem()
{
    UpdateDiskSystem sys;
    sys.sysfsRoot = "/sys";
    sys.devRoot = "/dev";
    sys.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    sys.openDisk = openDiskExclusive;
    sys.openSource = openForReading;
    sys.closeFile = [](int fd) { ::close(fd); };
    sys.readSource = readAt;
    sys.readDisk = readAt;
    sys.writeDisk = writeAt;
    sys.flushDisk = [](int fd) { ::fsync(fd); };
    sys.deviceNumber = blockDeviceNumber;
    sys.sectorSize = logicalSectorSize;
    sys.diskSize = endOfDisk;
    sys.allocate = allocateAligned;
    sys.release = [](void *buffer) { std::free(buffer); };
    sys.startThread = [](std::function<void()> body) { return std::thread(std::move(body)); };
    return sys;
}

SourceFileKind sourceFileKind(const std::string &path, std::uint64_t &size)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? SourceFileKind::Missing : SourceFileKind::Other;
    if (!S_ISREG(st.st_mode))
        return SourceFileKind::Other;
    size = static_cast<std::uint64_t>(st.st_size);
    return SourceFileKind::Regular;
}
