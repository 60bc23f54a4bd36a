// Feeds Updater's package folder: the input makes the folder's files, then
// every file chosen is written at its offset to a disk held in memory
// through the sector-aligned transfers. Input: byte 0 picks the disk's
// sector size; then records of [name byte][length byte][that many bytes]:
// the name byte picks a name (a package file's in some case, a near miss
// or a folder) and a length byte of 255 leaves the content empty. What is
// chosen is at most one file per offset, each a plain file directly in the
// folder under a package file's name; the disk then holds each file's
// bytes at its offset and nothing else.
#include "fuzz/fuzz_checks.h"
#include "updater/disk_transfer.h"
#include "updater/firmware_package.h"
#include "updater/update_disk_system.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

const char *const kNames[] = {"APPSDISK.DAT", "appsdisk.dat", "Master.Dat",  "MASTER.DAT", "KORVAARM.ROM",
                              "korvaarm.rom", "MASTER.DAT ", "MASTER.DA",   ".MASTER.DAT", "BOOT.ROM",
                              "MASTER.DAT.1", "KORVAARM.ROM~", "master.DAT", "APPSDISK"};

// Offsets scaled down so that a disk fits in memory: the real offsets
// divided by this, sectors aligned still.
constexpr std::uint64_t kScale = 4096;
constexpr std::size_t kDiskBytes = 0x600000 / kScale + 65536;

std::vector<std::uint8_t> g_disk;

UpdateDiskSystem MemoryDisk(std::size_t sector)
{
    UpdateDiskSystem sys;
    sys.sectorSize = [sector](int) { return sector; };
    sys.readDisk = [sector](int, void *data, std::size_t size, std::uint64_t offset) -> long {
        Check(offset % sector == 0 && size % sector == 0, "a disk read is whole sectors");
        if (offset > g_disk.size() || size > g_disk.size() - offset)
            return -1;
        std::memcpy(data, g_disk.data() + offset, size);
        return static_cast<long>(size);
    };
    sys.writeDisk = [sector](int, const void *data, std::size_t size, std::uint64_t offset) -> long {
        Check(offset % sector == 0 && size % sector == 0, "a disk write is whole sectors");
        if (offset > g_disk.size() || size > g_disk.size() - offset)
            return -1;
        std::memcpy(g_disk.data() + offset, data, size);
        return static_cast<long>(size);
    };
    return sys;
}

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    namespace fs = std::filesystem;
    const fs::path folder = fuzz::ScratchFolder("fuzz_updater_package_folder") / "Firmware";
    fs::remove_all(folder);
    fs::create_directories(folder);
    static constexpr std::size_t kSectors[] = {512, 1024, 2048, 4096};
    const std::size_t sector = kSectors[data[0] % 4];
    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::uint8_t pick = data[at], length = data[at + 1];
        at += 2;
        const std::size_t n = length == 255 ? 0 : std::min<std::size_t>(length * 97u, size - at);
        const fs::path path = folder / kNames[pick % std::size(kNames)];
        std::error_code ignored;
        if (pick & 0x80) {
            fs::create_directories(path, ignored);
        } else if (!fs::is_directory(path, ignored)) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // Short files repeat what is left, so that several chunks occur.
            for (std::size_t i = 0; i < n; ++i)
                out.put(static_cast<char>(data[at + i % std::max<std::size_t>(1, size - at)]));
        }
        at += std::min(n, size - at);
    }

    const QList<UpdateFileEntry> entries = selectPackageFiles(QString::fromStdString(folder.string()));
    std::map<std::uint64_t, std::string> chosen;
    for (const UpdateFileEntry &entry : entries) {
        const fs::path path = entry.path.toStdString();
        Check(path.parent_path() == folder, "a chosen file lies directly in the folder");
        Check(fs::is_regular_file(path), "a chosen file is a plain file");
        quint64 offset = 0;
        Check(packageFileOffset(QString::fromStdString(path.filename().string()), offset) && offset == entry.diskOffset,
              "a chosen file has a package file's name and offset");
        Check(chosen.emplace(offset, path.string()).second, "at most one file per offset");
    }

    // Every chosen file written at its scaled offset in chunks.
    g_disk.assign(kDiskBytes, 0xA5);
    std::vector<std::uint8_t> expected = g_disk;
    const UpdateDiskSystem sys = MemoryDisk(sector);
    UpdateDisk disk{3, sector};
    auto *bounce = static_cast<std::uint8_t *>(std::aligned_alloc(kMaxSectorSize, kBounceSize));
    Check(bounce != nullptr, "a bounce buffer");
    for (const auto &[offset, path] : chosen) {
        const std::vector<std::uint8_t> bytes = FileBytes(path);
        const std::uint64_t start = offset / kScale;
        if (bytes.size() > kDiskBytes - start)
            continue;
        for (std::size_t done = 0; done < bytes.size(); done += kChunkSize) {
            const std::size_t n = std::min(kChunkSize, bytes.size() - done);
            Check(writeDiskAt(sys, disk, start + done, bytes.data() + done, n, bounce), "a chunk writes");
        }
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(start));
    }
    std::free(bounce);
    Check(g_disk == expected, "the disk holds the files at their offsets and nothing else");
    return 0;
}
