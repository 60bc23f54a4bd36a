#include "updater/disk_transfer.h"

#include <cstring>

namespace {

bool aligned(std::uint64_t value, std::size_t unit)
{
    return value % unit == 0;
}

bool writeAll(const UpdateDiskSystem &sys, int fd, const std::uint8_t *data, std::size_t size,
              std::uint64_t offset)
{
    while (size != 0) {
        const long n = sys.writeDisk(fd, data, size, offset);
        if (n <= 0 || static_cast<std::size_t>(n) > size)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Reads until size bytes or the end of the disk: the count, or -1.
long readUpTo(const UpdateDiskSystem &sys, int fd, std::uint8_t *out, std::size_t size,
              std::uint64_t offset)
{
    std::size_t total = 0;
    while (total < size) {
        const long n = sys.readDisk(fd, out + total, size - total, offset + total);
        if (n < 0 || static_cast<std::size_t>(n) > size - total)
            return -1;
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<long>(total);
}

// One whole sector into out; what lies past the end of the disk reads as zero.
bool readEdgeSector(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                    std::uint8_t *out)
{
    const long n = readUpTo(sys, disk.fd, out, disk.sectorSize, offset);
    if (n < 0)
        return false;
    std::memset(out + n, 0, disk.sectorSize - static_cast<std::size_t>(n));
    return true;
}

} // namespace

bool writeDiskAt(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                 const std::uint8_t *data, std::size_t size, std::uint8_t *bounce)
{
    const std::size_t sector = disk.sectorSize;
    if (size == 0)
        return true;
    if (aligned(offset, sector) && aligned(size, sector) &&
        aligned(reinterpret_cast<std::uintptr_t>(data), sector))
        return writeAll(sys, disk.fd, data, size, offset);

    const std::uint64_t start = offset / sector * sector;
    const std::uint64_t end = (offset + size + sector - 1) / sector * sector;
    const std::uint64_t lastSector = end - sector;
    const std::size_t span = static_cast<std::size_t>(end - start);
    if (size > kChunkSize || span > kBounceSize)
        return false;
    const bool headPartial = offset != start;
    const bool tailPartial = offset + size != end;
    if (headPartial && !readEdgeSector(sys, disk, start, bounce))
        return false;
    if (tailPartial && !(headPartial && lastSector == start) &&
        !readEdgeSector(sys, disk, lastSector, bounce + (lastSector - start)))
        return false;
    std::memcpy(bounce + (offset - start), data, size);
    return writeAll(sys, disk.fd, bounce, span, start);
}

bool readDiskAt(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                std::uint8_t *out, std::size_t size, std::uint8_t *bounce)
{
    const std::size_t sector = disk.sectorSize;
    if (size == 0)
        return true;
    const std::uint64_t start = offset / sector * sector;
    const std::uint64_t end = (offset + size + sector - 1) / sector * sector;
    const std::size_t span = static_cast<std::size_t>(end - start);
    if (size > kChunkSize || span > kBounceSize)
        return false;
    const long n = readUpTo(sys, disk.fd, bounce, span, start);
    if (n < 0 || static_cast<std::uint64_t>(n) < offset - start + size)
        return false;
    if (out)
        std::memcpy(out, bounce + (offset - start), size);
    return true;
}
