/*
 * Checks transfers at arbitrary byte offsets on a disk that is written in whole sectors. The
 * fixture opens a file as the disk, records each write and passes it on, so one test can check
 * both the resulting bytes and the alignment of the writes. Its parameter pairs a sector size with
 * the offset and size of a request. Two plain tests cover the end of the disk.
 */
#include "updater/disk_transfer.h"

#include "tests/updater/fake_update_disk.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A file-backed disk of 128 KiB of 0xEE, opened the way the writer opens one.
class DiskTransferTest
    : public ::testing::TestWithParam<std::pair<std::size_t, RecordedTransfer>> {
protected:
    void SetUp() override
    {
        path = tree.addDisk({"sdb"}, kDiskSize, 0xEE);
        sys = tree.system();
        // Recorded before the write is passed on, so a failing write is listed too.
        sys.writeDisk = [this](int fd, const void *data, std::size_t size, std::uint64_t offset) {
            writes.push_back({offset, size});
            return standardDiskSystem().writeDisk(fd, data, size, offset);
        };
        disk.fd = sys.openDisk(path);
        // A fatal failure in SetUp keeps the test body from running without a disk.
        ASSERT_GE(disk.fd, 0);
        // Set from the parameter, so that a plain file can stand for disks of either sector size.
        disk.sectorSize = GetParam().first;
        bounce.reset(static_cast<std::uint8_t *>(sys.allocate(kBounceSize)));
    }
    void TearDown() override { sys.closeFile(disk.fd); }

    static constexpr std::size_t kDiskSize = 131072;
    FakeUpdateDiskTree tree;
    std::string path;
    UpdateDiskSystem sys;
    UpdateDisk disk;
    std::vector<RecordedTransfer> writes;
    // Empty until SetUp allocates it through sys; std::free has to match that allocation.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bounce{nullptr, &std::free};
};

TEST_P(DiskTransferTest, WritesWholeAlignedSectorsAndKeepsTheBytesAround)
{
    const RecordedTransfer t = GetParam().second;
    const std::vector<std::uint8_t> data = patternBytes(t.size);
    ASSERT_TRUE(writeDiskAt(sys, disk, t.offset, data.data(), data.size(), bounce.get()));

    // The whole disk is compared, so a neighbouring byte that lost its 0xEE shows up as well.
    std::vector<std::uint8_t> expected(kDiskSize, 0xEE);
    std::copy(data.begin(), data.end(), expected.begin() + static_cast<std::ptrdiff_t>(t.offset));
    EXPECT_EQ(readFileBytes(path), expected);
    for (const RecordedTransfer &w : writes) {
        // A request of 24 bytes at 500 ends at 524 and touches two sectors, so its writes have to
        // cover 0 to 1024.
        EXPECT_EQ(w.offset % disk.sectorSize, 0u) << "write at " << w.offset;
        EXPECT_EQ(w.size % disk.sectorSize, 0u) << "write of " << w.size;
    }

    std::vector<std::uint8_t> back(t.size);
    ASSERT_TRUE(readDiskAt(sys, disk, t.offset, back.data(), back.size(), bounce.get()));
    EXPECT_EQ(back, data);
}

// With 4096-byte sectors, offset 87040 lies 1024 bytes into the sector at 86016. The last case
// starts on the final byte of sector 0 and ends at 20479, one byte short of a sector edge.
INSTANTIATE_TEST_SUITE_P(Cases, DiskTransferTest, ::testing::Values(
    std::make_pair(std::size_t{512}, RecordedTransfer{0, 16384}),       // whole chunk
    std::make_pair(std::size_t{512}, RecordedTransfer{32768, 7232}),    // last chunk of 40,000 bytes
    std::make_pair(std::size_t{512}, RecordedTransfer{87040, 512}),     // command block
    std::make_pair(std::size_t{512}, RecordedTransfer{100, 50}),        // inside one sector
    std::make_pair(std::size_t{512}, RecordedTransfer{500, 24}),        // across a sector edge
    std::make_pair(std::size_t{512}, RecordedTransfer{1000, 16384}),    // both edges partial
    std::make_pair(std::size_t{4096}, RecordedTransfer{87040, 512}),    // block inside a 4 KiB sector
    std::make_pair(std::size_t{4096}, RecordedTransfer{4095, 16384})));

TEST(DiskTransfer, PartialSectorPastTheEndOfTheDiskReadsAsZero)
{
    FakeUpdateDiskTree tree;
    const std::string path = tree.addDisk({"sdb"}, 1000, 0xEE);
    UpdateDiskSystem sys = tree.system();
    UpdateDisk disk{sys.openDisk(path), 512};
    ASSERT_GE(disk.fd, 0);
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bounce(
        static_cast<std::uint8_t *>(sys.allocate(kBounceSize)), &std::free);
    const std::uint8_t data[4] = {1, 2, 3, 4};
    // Offset 1100 falls in the sector from 1024 to 1535, wholly past the 1000 bytes of the disk.
    // Writing that sector extends the file to 1536 bytes, and the gap from 1000 on reads as zero.
    ASSERT_TRUE(writeDiskAt(sys, disk, 1100, data, sizeof data, bounce.get()));
    sys.closeFile(disk.fd);

    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), 1536u);
    EXPECT_EQ(bytes[999], 0xEE);
    EXPECT_EQ(bytes[1000], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1100, bytes.begin() + 1104),
              std::vector<std::uint8_t>(data, data + 4));
}

TEST(DiskTransfer, AReadPastTheEndOfTheDiskFails)
{
    FakeUpdateDiskTree tree;
    const std::string path = tree.addDisk({"sdb"}, 1024, 0xEE);
    UpdateDiskSystem sys = tree.system();
    UpdateDisk disk{sys.openDisk(path), 512};
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bounce(
        static_cast<std::uint8_t *>(sys.allocate(kBounceSize)), &std::free);
    std::uint8_t out[512];
    EXPECT_TRUE(readDiskAt(sys, disk, 512, out, 512, bounce.get()));
    // This request starts inside the disk but would end at 1512, past 1024; the one before ends
    // exactly at the edge.
    EXPECT_FALSE(readDiskAt(sys, disk, 1000, out, 512, bounce.get()));
    sys.closeFile(disk.fd);
}

} // namespace
