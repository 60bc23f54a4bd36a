// What the update-disk writer asks of the operating system, as one table:
// where sysfs and the device nodes live, how to wait, open, read, write and
// allocate, and how to start a writer thread. standardDiskSystem() is the
// real one; tests swap single entries for a fake tree, a file-backed disk,
// injected faults or waits that do not sleep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

struct UpdateDiskSystem {
    std::string sysfsRoot;
    std::string devRoot;
    std::function<void(int ms)> sleepMs;
    // A disk for raw reading and writing, claimed exclusively: fd or -1.
    std::function<int(const std::string &path)> openDisk;
    std::function<int(const std::string &path)> openSource;
    std::function<void(int fd)> closeFile;
    // Positioned transfers: bytes moved, or -1.
    std::function<long(int fd, void *data, std::size_t size, std::uint64_t offset)> readSource;
    std::function<long(int fd, void *data, std::size_t size, std::uint64_t offset)> readDisk;
    std::function<long(int fd, const void *data, std::size_t size, std::uint64_t offset)> writeDisk;
    std::function<void(int fd)> flushDisk;
    // "major:minor" of the block device behind an opened disk; empty when it
    // is not one.
    std::function<std::string(int fd)> deviceNumber;
    // Bytes per sector for transfers on an opened disk.
    std::function<std::size_t(int fd)> sectorSize;
    // Bytes an opened disk holds; 0 when that cannot be told.
    std::function<std::uint64_t(int fd)> diskSize;
    // Buffers aligned for unbuffered transfers; allocate answers null on failure.
    std::function<void *(std::size_t size)> allocate;
    std::function<void(void *buffer)> release;
    // Starts a thread running body; throws when it cannot.
    std::function<std::thread(std::function<void()> body)> startThread;
};

UpdateDiskSystem standardDiskSystem();

// What lies at a source file's path, a symbolic link not followed: a
// regular file (with its size), nothing, or anything else (a link, a
// folder, a device, a pipe).
enum class SourceFileKind { Missing, Regular, Other };
SourceFileKind sourceFileKind(const std::string &path, std::uint64_t &size);
