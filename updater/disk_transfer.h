// Positioned transfers on an update disk opened without buffering, where
// the device takes whole, aligned sectors only. A transfer that is not (the
// last chunk of a file, a command block) goes through a bounce buffer; for a
// write, the partial sectors at its edges are read first so that the bytes
// around the data stay as they were.
#pragma once

#include "updater/update_disk_system.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kChunkSize = 16384;
constexpr std::size_t kMaxSectorSize = 4096;
// Holds a chunk together with the two edge sectors around it.
constexpr std::size_t kBounceSize = kChunkSize + 2 * kMaxSectorSize;

struct UpdateDisk {
    int fd = -1;                 // -1 when its open failed
    std::size_t sectorSize = 512;
};

// Both move exactly size bytes (at most kChunkSize) or fail; bounce is an
// aligned buffer of kBounceSize bytes. A read into a null out only reads.
bool writeDiskAt(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                 const std::uint8_t *data, std::size_t size, std::uint8_t *bounce);
bool readDiskAt(const UpdateDiskSystem &sys, const UpdateDisk &disk, std::uint64_t offset,
                std::uint8_t *out, std::size_t size, std::uint8_t *bounce);
