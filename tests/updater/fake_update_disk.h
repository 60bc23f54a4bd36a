// A throw-away sysfs tree and device folder for the update-disk tests: block
// devices on a USB or an ATA bus with their SCSI vendor and model texts, and
// a plain file standing in for each disk's device node, with the device
// number sysfs lists for it. system() answers the real disk system pointed
// at this tree, with waits that only get recorded. Beside it, the names the
// tests search for and a record of one transfer that reached a disk.
#pragma once

#include "updater/update_disk_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

struct FakeDisk {
    std::string name;
    std::string vendor = "Vexa    ";          // as sysfs pads it
    std::string model = "Orvane update   ";
    bool usb = true;
    bool partition = false;
};

// The vendor and model names the tests ask the updater to look for, without
// the blanks sysfs pads them with.
inline constexpr char kSearchedVendor[] = "Vexa";
inline constexpr char kSearchedProduct[] = "Orvane update";

// One read or write that reached a disk or a source file, as a test's hook
// records it.
struct RecordedTransfer {
    std::uint64_t offset;
    std::size_t size;
    bool operator==(const RecordedTransfer &o) const { return offset == o.offset && size == o.size; }
};

inline std::ostream &operator<<(std::ostream &out, const RecordedTransfer &t)
{
    return out << t.size << " bytes at " << t.offset;
}

class FakeUpdateDiskTree {
public:
    FakeUpdateDiskTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "updater-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_root = pattern;
        std::filesystem::create_directories(m_root / "sys" / "block");
        std::filesystem::create_directories(m_root / "dev");
    }
    ~FakeUpdateDiskTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    FakeUpdateDiskTree(const FakeUpdateDiskTree &) = delete;
    FakeUpdateDiskTree &operator=(const FakeUpdateDiskTree &) = delete;

    // Adds the disk to sysfs and a device file of size bytes of fill.
    std::string addDisk(const FakeDisk &disk, std::size_t size = 0, std::uint8_t fill = 0)
    {
        namespace fs = std::filesystem;
        const int n = m_count++;
        const std::string host = "host" + std::to_string(n);
        const std::string lun = std::to_string(n) + ":0:0:0";
        const fs::path bus = disk.usb
            ? fs::path("devices/pci0000:00/0000:00:14.0/usb2/2-" + std::to_string(n + 1)) /
                  ("2-" + std::to_string(n + 1) + ":1.0")
            : fs::path("devices/pci0000:00/0000:00:17.0/ata" + std::to_string(n + 1));
        const fs::path scsi = sysfs() / bus / host / ("target" + std::to_string(n) + ":0:0") / lun;
        const fs::path block = scsi / "block" / disk.name;
        fs::create_directories(block);
        writeText(scsi / "vendor", disk.vendor + "\n");
        writeText(scsi / "model", disk.model + "\n");
        fs::create_directory_symlink(fs::relative(scsi, block), block / "device");
        if (disk.partition)
            writeText(block / "partition", "1\n");
        fs::create_directory_symlink(fs::relative(block, sysfs() / "block"), sysfs() / "block" / disk.name);
        const std::string node = devPath(disk.name);
        std::ofstream(node, std::ios::binary) << std::string(size, static_cast<char>(fill));
        const std::string number = "8:" + std::to_string(16 * n);
        writeText(block / "dev", number + "\n");
        (*m_numbers)[fs::canonical(node).string()] = number;
        return node;
    }
    // What sysfs lists as the disk's device number, now differing from its node's.
    void relistDisk(const std::string &name, const std::string &number)
    {
        writeText(sysfs() / "block" / name / "dev", number + "\n");
    }

    std::string devPath(const std::string &name) const { return (m_root / "dev" / name).string(); }
    std::string folder(const std::string &name) const
    {
        std::filesystem::create_directories(m_root / name);
        return (m_root / name).string();
    }

    UpdateDiskSystem system()
    {
        UpdateDiskSystem sys = standardDiskSystem();
        sys.sysfsRoot = sysfs().string();
        sys.devRoot = (m_root / "dev").string();
        // The device number of a node file is the one the tree gave it.
        sys.deviceNumber = [numbers = m_numbers](int fd) -> std::string {
            std::error_code ec;
            const auto target =
                std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
            const auto it = numbers->find(target.string());
            return ec || it == numbers->end() ? std::string() : it->second;
        };
        sys.sleepMs = [sleeps = m_sleeps](int ms) {
            std::lock_guard<std::mutex> lock(sleeps->mutex);
            sleeps->calls.push_back(ms);
        };
        return sys;
    }
    std::vector<int> sleeps() const
    {
        std::lock_guard<std::mutex> lock(m_sleeps->mutex);
        return m_sleeps->calls;
    }

private:
    struct Sleeps {
        std::mutex mutex;
        std::vector<int> calls;
    };
    std::filesystem::path sysfs() const { return m_root / "sys"; }
    static void writeText(const std::filesystem::path &file, const std::string &text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path m_root;
    int m_count = 0;
    std::shared_ptr<Sleeps> m_sleeps = std::make_shared<Sleeps>();
    // Set up before system() is asked for; read-only while disks are written.
    std::shared_ptr<std::map<std::string, std::string>> m_numbers =
        std::make_shared<std::map<std::string, std::string>>();
};

inline std::vector<std::uint8_t> readFileBytes(const std::string &path, std::uint64_t offset = 0,
                                               std::size_t size = SIZE_MAX)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() < size && in.get(c))
        bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// Bytes that differ from one position to the next, so misplaced data shows.
inline std::vector<std::uint8_t> patternBytes(std::size_t size, unsigned seed = 1)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::uint8_t &b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

inline void writeFileBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
