/*
 * Checks the writing of firmware files to update disks, from the chunks and commands that reach a
 * disk to the result code of each failure. WriterRun builds the fake disks and wraps the disk
 * system's hooks so that transfers are recorded and then carried out on plain files. A test first
 * creates the source, then may replace single hooks in sys, then calls write and looks at the
 * records and the disk contents. The later tests hand whole packages to writePackageFile, where
 * one unfit file must stop the write before the disk changes.
 */
#include "updater/update_disk_writer.h"

#include "updater/command_block.h"
#include "updater/firmware_package.h"
#include "tests/updater/fake_update_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kDiskSize = 2 * 1024 * 1024;

bool inCommandBlock(std::uint64_t offset)
{
    // Only a transfer that starts exactly at the block counts as a command. Data that ran into the
    // block from a lower offset would be recorded as a data write.
    return offset == kCommandBlockOffset;
}

// One update run against file-backed disks, recording what reaches them.
class WriterRun {
public:
    // The disks are named sdb, sdc and so on, in the order of nodes. The fill 0xEE lets a test
    // tell untouched bytes from written ones.
    explicit WriterRun(std::size_t disks = 1)
    {
        for (std::size_t i = 0; i < disks; ++i)
            nodes.push_back(tree.addDisk({"sd" + std::string(1, static_cast<char>('b' + i))},
                                         kDiskSize, 0xEE));
        sys = tree.system();
        sys.writeDisk = [this](int fd, const void *data, std::size_t size, std::uint64_t offset) {
            {
                // With several disks the hooks can be called from several writer threads at once.
                // The lock covers only the recording and is released before the transfer itself.
                std::lock_guard<std::mutex> lock(mutex);
                if (inCommandBlock(offset)) {
                    // Commands are read back with the decoder for replies, since both use the same
                    // block layout.
                    UpdateCommandBlock sent = decodeCommandReply(
                        {static_cast<const std::uint8_t *>(data), size});
                    commands.push_back(sent);
                } else {
                    // Recorded before the transfer is tried, so a failed attempt would leave an
                    // entry too.
                    dataWrites.push_back({offset, size});
                }
            }
            return standardDiskSystem().writeDisk(fd, data, size, offset);
        };
        sys.readSource = [this](int fd, void *data, std::size_t size, std::uint64_t offset) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                sourceReads.push_back({offset, size});
            }
            return standardDiskSystem().readSource(fd, data, size, offset);
        };
    }

    std::string source(std::size_t size)
    {
        // The fixed seed makes each run's bytes repeatable. A second call replaces both the file
        // and content, so content matches only the latest source.
        content = patternBytes(size, 7);
        const std::string path = tree.folder("package") + "/MASTER.DAT";
        writeFileBytes(path, content);
        return path;
    }

    int write(const std::string &path, std::uint64_t diskOffset)
    {
        // The offset comes from the caller and not from the file's name, so a source called
        // MASTER.DAT can be written anywhere. Both callbacks take the lock because they may be
        // called while other disks are being written.
        return writeFirmwareFile(
            sys, kSearchedVendor, kSearchedProduct, path, diskOffset,
            [this](int percent) {
                std::lock_guard<std::mutex> lock(mutex);
                progress.push_back(percent);
            },
            [this](const char *text) {
                std::lock_guard<std::mutex> lock(mutex);
                messages.push_back(text);
            });
    }

    // Reads commands without the lock, so it may be called only after write has returned. With
    // more than one disk the arguments of all of them would be mixed.
    std::vector<std::uint32_t> progressArguments() const
    {
        std::vector<std::uint32_t> out;
        for (const UpdateCommandBlock &c : commands)
            if (c.command == UPD_CMD_PROGRESS)
                out.push_back(c.argument);
        return out;
    }

    FakeUpdateDiskTree tree;
    std::vector<std::string> nodes;
    // Tests replace hooks here after construction. A new writeDisk or readSource also ends the
    // recording done by the one it replaces.
    UpdateDiskSystem sys;
    std::vector<std::uint8_t> content;
    // Guards the records below while an update runs; the tests read them unlocked once the call is
    // over.
    std::mutex mutex;
    std::vector<RecordedTransfer> dataWrites, sourceReads;
    std::vector<UpdateCommandBlock> commands;
    std::vector<int> progress;
    std::vector<std::string> messages;
};

// The chunks are the sizes read from the source, before the write rounds them up to whole sectors.
// The percentages are cut, not rounded: 16384 of 40000 bytes is 40.96 and gives 40, and 16384 of
// 16385 gives 99. An empty file has no chunks but still reports 0 and 100.
struct ChunkCase {
    std::size_t fileSize;
    std::vector<std::size_t> chunks;
    std::vector<int> progress;
};

// GoogleTest finds this function by argument lookup and uses it to show the parameter; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const ChunkCase &c, std::ostream *out)
{
    *out << c.fileSize << " bytes";
}

class WriterChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(WriterChunks, WritesTheFileInChunksAtItsOffsetAndReportsProgress)
{
    const ChunkCase &c = GetParam();
    const std::uint64_t offset = 0x100000;
    WriterRun run;
    const std::string path = run.source(c.fileSize);
    ASSERT_EQ(run.write(path, offset), UPD_OK);

    std::vector<RecordedTransfer> reads, writes;
    std::uint64_t at = 0;
    for (std::size_t chunk : c.chunks) {
        reads.push_back({at, chunk});
        // A write covers whole 512-byte sectors: the last chunk of 7232 bytes becomes 15 sectors,
        // 7680 bytes. Only the last chunk can be short, so the padding never reaches into a
        // following chunk.
        writes.push_back({offset + at, (chunk + 511) / 512 * 512});
        at += chunk;
    }
    // Comparing the complete lists also catches repeated, missing or reordered transfers.
    EXPECT_EQ(run.sourceReads, reads);
    EXPECT_EQ(run.dataWrites, writes);
    EXPECT_EQ(run.progress, c.progress);
    EXPECT_EQ(run.messages, std::vector<std::string>{"Updating : Update: " + path + "."});

    // The file's bytes land at the offset; the rest of its last sector is kept.
    const std::vector<std::uint8_t> disk = readFileBytes(run.nodes[0], offset, c.fileSize + 512);
    EXPECT_TRUE(std::equal(run.content.begin(), run.content.end(), disk.begin()));
    // For 40000 bytes the tail ends at 40448, so 448 old bytes must survive. For 0 and 32768 bytes
    // the range is empty and the check passes by itself. The 512 extra bytes read above keep the
    // tail inside the vector.
    const std::size_t tail = (c.fileSize + 511) / 512 * 512;
    EXPECT_TRUE(std::all_of(disk.begin() + static_cast<std::ptrdiff_t>(c.fileSize),
                            disk.begin() + static_cast<std::ptrdiff_t>(tail),
                            [](std::uint8_t b) { return b == 0xEE; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriterChunks, ::testing::Values(
    ChunkCase{40000, {16384, 16384, 7232}, {0, 40, 81, 100}},
    ChunkCase{32768, {16384, 16384}, {0, 50, 100}},
    ChunkCase{0, {}, {0, 100}},
    ChunkCase{100, {100}, {0, 100}},
    ChunkCase{16385, {16384, 1}, {0, 99, 100}}));

TEST(Writer, LeavesTheLastProgressCommandInTheCommandBlock)
{
    WriterRun run;
    ASSERT_EQ(run.write(run.source(40000), 0), UPD_OK);
    const std::vector<std::uint8_t> block = readFileBytes(run.nodes[0], kCommandBlockOffset, 512);
    const std::vector<std::uint8_t> head = {0xAA, 0x55, 0x55, 0xAA, 'D', 'R', 'Q', 'D',
                                            0x00, 0x02, 0x00, 0x00, 0xDC, 0xBE, 0x00, 0x00,
                                            100, 0, 0, 0};
    // Stops the test on a short read, because std::equal below would otherwise run past the end of
    // block.
    ASSERT_EQ(block.size(), 512u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), block.begin()));
    // The zeros show that the command replaces the whole sector, as the disk held 0xEE there
    // before.
    EXPECT_TRUE(std::all_of(block.begin() + 20, block.end(), [](std::uint8_t b) { return b == 0; }));
}

// A calculator that takes each command once; a silent one never answers.
TEST(Writer, RepeatsAProgressCommandOnlyUntilTheCalculatorTakesIt)
{
    for (bool answering : {true, false}) {
        WriterRun run;
        if (answering) {
            // Plays the calculator by changing the status in the data read back; the disk file
            // keeps the command as written. Without this hook the writer reads its own command
            // again, which counts as no answer.
            run.sys.readDisk = [](int fd, void *data, std::size_t size, std::uint64_t offset) {
                const long n = standardDiskSystem().readDisk(fd, data, size, offset);
                // At least 16 bytes must have been read, or bytes 14 and 15 would lie outside the
                // data.
                if (offset == kCommandBlockOffset && n >= 16) {
                    auto *bytes = static_cast<std::uint8_t *>(data);
                    bytes[14] = 0x00;
                    bytes[15] = 0x80;  // status 0x8000BEDC
                }
                return n;
            };
        }
        ASSERT_EQ(run.write(run.source(40000), 0), UPD_OK);
        std::vector<std::uint32_t> expected;
        // An answered command is sent once per percentage, an unanswered one kProgressExchanges
        // times. The result is UPD_OK either way, so a silent calculator does not fail the update.
        for (std::uint32_t percent : {0u, 40u, 81u, 100u})
            expected.insert(expected.end(), answering ? 1 : kProgressExchanges, percent);
        EXPECT_EQ(run.progressArguments(), expected) << (answering ? "answering" : "silent");
    }
}

// inject is a plain function pointer, so the lambdas in the table cannot capture anything and
// reach the real hooks through standardDiskSystem(). messageSent tells whether the update message
// goes out before the fault stops the run.
struct FaultCase {
    const char *name;
    void (*inject)(UpdateDiskSystem &sys);
    int expected;
    bool messageSent;
};

long failAlways(int, void *, std::size_t, std::uint64_t) { return -1; }

const FaultCase kFaults[] = {
    {"no chunk buffer",
     [](UpdateDiskSystem &s) { s.allocate = [](std::size_t) -> void * { return nullptr; }; },
     UPD_NO_MEMORY, false},
    {"source cannot be opened",
     [](UpdateDiskSystem &s) { s.openSource = [](const std::string &) { return -1; }; },
     UPD_SOURCE_OPEN_FAILED, false},
    {"disk cannot be opened",
     [](UpdateDiskSystem &s) { s.openDisk = [](const std::string &) { return -1; }; },
     UPD_DISK_INVALID, true},
    {"disk is another device than sysfs lists",
     [](UpdateDiskSystem &s) { s.deviceNumber = [](int) { return std::string("8:99"); }; },
     UPD_DISK_INVALID, true},
    {"disk is no block device",
     [](UpdateDiskSystem &s) { s.deviceNumber = standardDiskSystem().deviceNumber; },
     UPD_DISK_INVALID, true},
    {"source read fails",
     [](UpdateDiskSystem &s) { s.readSource = failAlways; },
     UPD_SOURCE_READ_FAILED, true},
    {"source ends early",
     [](UpdateDiskSystem &s) {
         // The first read claims to be complete and the next, at 16384, reports the end of the
         // file. Zero bytes before the expected 40000 are reached must count as a failed read, not
         // as a finished file.
         s.readSource = [](int, void *, std::size_t size, std::uint64_t offset) -> long {
             return offset == 0 ? static_cast<long>(size) : 0;
         };
     },
     UPD_SOURCE_READ_FAILED, true},
    {"every chunk write fails",
     [](UpdateDiskSystem &s) {
         // Commands still get through, so the result can come only from the data chunks.
         s.writeDisk = [](int fd, const void *data, std::size_t size, std::uint64_t offset) -> long {
             return inCommandBlock(offset) ? standardDiskSystem().writeDisk(fd, data, size, offset) : -1;
         };
     },
     UPD_WRITE_FAILED, true},
    {"writer thread cannot start",
     [](UpdateDiskSystem &s) {
         // std::thread reports a failed start with the same exception type.
         s.startThread = [](std::function<void()>) -> std::thread {
             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         };
     },
     UPD_EXCEPTION, false},
    {"writer throws",
     [](UpdateDiskSystem &s) {
         // An exception leaving a thread's function would end the process, so getting
         // UPD_EXCEPTION back shows that it was caught in time.
         s.readSource = [](int, void *, std::size_t, std::uint64_t) -> long {
             throw std::runtime_error("read");
         };
     },
     UPD_EXCEPTION, true},
};

TEST(Writer, InjectedFaultsGiveTheirResultCodes)
{
    for (const FaultCase &fault : kFaults) {
        WriterRun run;
        const std::string path = run.source(40000);
        fault.inject(run.sys);
        EXPECT_EQ(run.write(path, 0), fault.expected) << fault.name;
        EXPECT_EQ(run.messages.size(), fault.messageSent ? 1u : 0u) << fault.name;
        // Smaller percentages may have been reported before the fault, but a failed run must not
        // report 100.
        EXPECT_TRUE(std::find(run.progress.begin(), run.progress.end(), 100) == run.progress.end())
            << fault.name;
    }
}

TEST(Writer, ADiskThatIsNotTheListedDeviceIsLeftUntouched)
{
    WriterRun run(2);
    // Only the sysfs entry changes. The node keeps the number 8:0 that the tree gave it as its
    // first disk, so the two no longer agree.
    run.tree.relistDisk("sdb", "8:99"); // sdb's node now leads to another device
    const std::string path = run.source(40000);
    EXPECT_EQ(run.write(path, 0), UPD_DISK_INVALID);
    // Reads the complete disk, so a command posted before the device check would show up as well.
    const auto first = readFileBytes(run.nodes[0]);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](std::uint8_t b) { return b == 0xEE; }))
        << "not one byte written to the swapped disk";
    EXPECT_NE(readFileBytes(run.nodes[1], 0, 16), std::vector<std::uint8_t>(16, 0xEE))
        << "the listed disk is written";
}

TEST(Writer, AChunkIsWrittenOnItsSeventhAttempt)
{
    for (int failures : {6, 7}) {
        WriterRun run;
        // 1000 bytes make a single chunk, so all the injected failures hit the same write.
        const std::string path = run.source(1000);
        // std::function needs a copyable target and an atomic cannot be copied, hence the shared
        // pointer.
        auto left = std::make_shared<std::atomic<int>>(failures);
        run.sys.writeDisk = [left](int fd, const void *data, std::size_t size, std::uint64_t offset) -> long {
            // fetch_sub returns the value before the subtraction: starting from 6, six writes fail
            // and the seventh goes through. The offset is tested first, so commands do not use up
            // failures.
            if (!inCommandBlock(offset) && left->fetch_sub(1) > 0)
                return -1;
            return standardDiskSystem().writeDisk(fd, data, size, offset);
        };
        EXPECT_EQ(run.write(path, 0), failures < kChunkWriteAttempts ? UPD_OK : UPD_WRITE_FAILED)
            << failures << " failures";
    }
}

TEST(Writer, WithoutADiskAnswers104AfterTheSearch)
{
    WriterRun run(0);
    EXPECT_EQ(run.write(run.source(100), 0), UPD_NO_DISK);
    EXPECT_EQ(run.tree.sleeps(), std::vector<int>(6, 500));
    EXPECT_TRUE(run.progress.empty());
}

TEST(Writer, WritesEveryDiskAndReportsEachOnesProgress)
{
    WriterRun run(2);
    ASSERT_EQ(run.write(run.source(40000), 0), UPD_OK);
    for (const std::string &node : run.nodes)
        EXPECT_EQ(readFileBytes(node, 0, 40000), run.content) << node;
    // The disks report in no fixed order between them, so the values are sorted and each
    // percentage must appear twice.
    std::vector<int> progress = run.progress;
    std::sort(progress.begin(), progress.end());
    EXPECT_EQ(progress, (std::vector<int>{0, 0, 40, 40, 81, 81, 100, 100}));
}

TEST(Writer, ADiskThatCannotBeOpenedFailsTheCallWhileTheOtherIsWritten)
{
    WriterRun run(2);
    const std::string path = run.source(40000);
    const std::string broken = run.nodes[0];
    run.sys.openDisk = [broken](const std::string &node) {
        return node == broken ? -1 : standardDiskSystem().openDisk(node);
    };
    // One bad disk decides the result code but does not stop the others, so an error does not mean
    // that nothing was written.
    EXPECT_EQ(run.write(path, 0), UPD_DISK_INVALID);
    EXPECT_EQ(readFileBytes(run.nodes[1], 0, 40000), run.content);
    EXPECT_NE(readFileBytes(run.nodes[0], 0, 40000), run.content);
}

TEST(Writer, EndOfUpdatePostsTheEndCommandToEveryDisk)
{
    WriterRun run(2);
    EXPECT_EQ(endFirmwareUpdate(run.sys, kSearchedVendor, kSearchedProduct), UPD_OK);
    for (const std::string &node : run.nodes) {
        // The first 20 bytes reach to the end of the argument, which fills bytes 16 to 19.
        const std::vector<std::uint8_t> block = readFileBytes(node, kCommandBlockOffset, 20);
        EXPECT_EQ(decodeCommandReply(block).command, UPD_CMD_END);
        EXPECT_EQ(decodeCommandReply(block).argument, 0u);
    }

    WriterRun none(0);
    EXPECT_EQ(endFirmwareUpdate(none.sys, kSearchedVendor, kSearchedProduct), UPD_NO_DISK);
    EXPECT_EQ(none.tree.sleeps(), std::vector<int>(6, 500));
}

TEST(Writer, EndOfUpdateSkipsADiskWithoutABuffer)
{
    WriterRun run;
    run.sys.allocate = [](std::size_t) -> void * { return nullptr; };
    // Unlike a file write, which answers UPD_NO_MEMORY, ending the update passes over such a disk
    // and still reports success.
    EXPECT_EQ(endFirmwareUpdate(run.sys, kSearchedVendor, kSearchedProduct), UPD_OK);
    EXPECT_TRUE(run.commands.empty());
}

// A package on a scratch disk: each file at its place with its room, as
// the package folder gives them; the first file is the one being written.
enum class Stand { File, Link, Pipe };

// For a link, size is that of the file it leads to; a pipe does not use it.
struct PackageRow {
    const char *name;
    std::size_t size;
    Stand stand = Stand::File;
};

struct PackageCase {
    const char *what;
    std::size_t diskSize;
    std::vector<PackageRow> files;
    const char *refused;  // the file the refusal names; null: the first file is written
};

constexpr std::size_t kPlaces = 0x500000 + 65536;  // APPSDISK.DAT has 64 KiB to the end

// The rows come mostly in pairs on both sides of a limit, such as 87040 and 87041 bytes. On the 3
// MiB disk MASTER.DAT starts at 1 MiB, so the disk's end allows 2 MiB although its room is 4 MiB.
// APPSDISK.DAT starts at 5 MiB, behind that disk's end, where an unsigned size minus offset would
// wrap to a huge number.
const PackageCase kPackages[] = {
    {"ROM up to the command block", kPlaces, {{"KORVAARM.ROM", 87040}}, nullptr},
    {"ROM over the command block", kPlaces, {{"KORVAARM.ROM", 87041}}, "KORVAARM.ROM"},
    {"MASTER up to the next place", kPlaces, {{"MASTER.DAT", 0x400000}}, nullptr},
    {"MASTER into the next place", kPlaces, {{"MASTER.DAT", 0x400001}}, "MASTER.DAT"},
    {"APPSDISK up to the end of the disk", kPlaces, {{"APPSDISK.DAT", 65536}}, nullptr},
    {"APPSDISK past the end of the disk", kPlaces, {{"APPSDISK.DAT", 65537}}, "APPSDISK.DAT"},
    {"APPSDISK on a disk ending before its place", 3 * 1024 * 1024, {{"APPSDISK.DAT", 1}},
     "APPSDISK.DAT"},
    {"MASTER past the end of a small disk", 3 * 1024 * 1024, {{"MASTER.DAT", 2 * 1024 * 1024 + 1}},
     "MASTER.DAT"},
    {"a fitting ROM in a package whose APPSDISK does not fit", kPlaces,
     {{"KORVAARM.ROM", 1000}, {"APPSDISK.DAT", 65537}}, "APPSDISK.DAT"},
    {"a link to a small file", kPlaces, {{"MASTER.DAT", 1000, Stand::Link}}, "MASTER.DAT"},
    {"a fitting ROM in a package holding a link", kPlaces,
     {{"KORVAARM.ROM", 1000}, {"MASTER.DAT", 1000, Stand::Link}}, "MASTER.DAT"},
    {"a pipe", kPlaces, {{"KORVAARM.ROM", 0, Stand::Pipe}}, "KORVAARM.ROM"},
};

// Creates the files of one case and returns them in table order, so index 0 is the file to write.
// The checks are EXPECT because ASSERT works only in functions returning void.
std::vector<PackageFilePlace> makePackage(const PackageCase &c, FakeUpdateDiskTree &tree)
{
    const std::string folder = tree.folder("package");
    const std::string elsewhere = tree.folder("elsewhere");
    std::vector<PackageFilePlace> package;
    for (const PackageRow &row : c.files) {
        const std::string path = folder + "/" + row.name;
        const std::vector<std::uint8_t> bytes = patternBytes(row.size, 3);
        if (row.stand == Stand::Link) {
            // The target is a regular file outside the package that would fit, which leaves the
            // link itself as the reason for refusal.
            const std::string target = elsewhere + "/" + row.name;
            writeFileBytes(target, bytes);
            EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << c.what;
        } else if (row.stand == Stand::Pipe) {
            // Nothing ever writes to this pipe, so a plain blocking open for reading would hang
            // the test.
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.what;
        } else {
            writeFileBytes(path, bytes);
        }
        quint64 offset = 0;
        EXPECT_TRUE(packageFileOffset(QString::fromLatin1(row.name), offset)) << row.name;
        package.push_back(PackageFilePlace{path, offset, packageFileRoom(offset)});
    }
    return package;
}

TEST(Writer, RefusesAPackageThatDoesNotFitOrHoldsALinkBeforeWritingAnything)
{
    for (const PackageCase &c : kPackages) {
        // The run starts without disks because the constructor would give them kDiskSize; the case
        // brings its own size.
        WriterRun run(0);
        run.nodes.push_back(run.tree.addDisk({"sdb"}, c.diskSize, 0xEE));
        const std::vector<std::uint8_t> before = readFileBytes(run.nodes[0]);
        const std::vector<PackageFilePlace> package = makePackage(c, run.tree);
        const UpdateResult result = writePackageFile(
            run.sys, kSearchedVendor, kSearchedProduct, package, 0,
            [&run](int percent) { run.progress.push_back(percent); },
            [&run](const char *text) { run.messages.push_back(text); });

        if (!c.refused) {
            EXPECT_EQ(result, UPD_OK) << c.what;
            // The seed 3 has to match the one in makePackage.
            EXPECT_EQ(readFileBytes(run.nodes[0], package[0].diskOffset, c.files[0].size),
                      patternBytes(c.files[0].size, 3)) << c.what;
            continue;
        }
        EXPECT_EQ(result, UPD_PACKAGE_REFUSED) << c.what;
        EXPECT_TRUE(readFileBytes(run.nodes[0]) == before) << c.what << ": the disk was written";
        EXPECT_TRUE(run.commands.empty() && run.dataWrites.empty() && run.progress.empty()) << c.what;
        ASSERT_EQ(run.messages.size(), 1u) << c.what;
        // rfind with position 0 tests for a prefix. The blank after the name makes sure that the
        // complete file name was given.
        EXPECT_EQ(run.messages[0].rfind("Update refused: " + std::string(c.refused) + " ", 0), 0u)
            << c.what << ": " << run.messages[0];
    }
}

// Whatever place a caller gives, a file never runs over the command block.
TEST(Writer, RefusesAFileRunningOverTheCommandBlock)
{
    // With 1000 bytes, the first row ends exactly at the block, the second reaches one byte into
    // it and the third starts on its last byte.
    const struct {
        std::uint64_t offset;
        bool refused;
    } cases[] = {
        {kCommandBlockOffset - 1000, false}, // ends where the block starts
        {kCommandBlockOffset - 999, true},
        {kCommandBlockOffset + 511, true},
        {kCommandBlockOffset + 512, false},  // starts behind it
    };
    for (const auto &c : cases) {
        WriterRun run;
        EXPECT_EQ(run.write(run.source(1000), c.offset), c.refused ? UPD_PACKAGE_REFUSED : UPD_OK)
            << c.offset;
        // A refusal has to come before the first chunk, so a refused file leaves no data write
        // behind.
        EXPECT_EQ(run.dataWrites.empty(), c.refused) << c.offset;
    }
}

} // namespace
