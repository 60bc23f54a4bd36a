// Files written behind from two firmware threads at once while a third
// waits for the disk again and again: each thread reads its own files back
// as it wrote them, and the disk ends holding the last bytes of each.
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "tests/Tamsk/native/buffer_views.h"
#include "tests/support/host_root.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder name source handed to SetHostFolderNameSource; the disk checks below expect every note
// under root + "/Calc/".
const char *FixedFolderName() { return "Calc"; }

// False when the open fails or fewer bytes than asked for are taken. Once open, the file is closed
// on either outcome.
bool TryWriteNote(const std::u16string &name, const std::string &bytes)
{
    TCalcFile *file = nullptr;
    if (!FileOpen(5, name.c_str(), &file, true, true))
        return false;
    const bool whole = FileWrite(file, bytes.data(), std::uint32_t(bytes.size())) == bytes.size();
    FileClose(file);
    return whole;
}

// A failed open gives "(none)", which cannot be mistaken for a note, since the notes begin with A
// or B. The buffer is cut to the count FileRead returns, so a short read shows as a mismatch
// instead of trailing NULs.
std::string ReadNoteOrNone(const std::u16string &name)
{
    TCalcFile *file = nullptr;
    if (!FileOpen(5, name.c_str(), &file, false, false))
        return "(none)";
    std::string bytes(FileSize(file), '\0');
    bytes.resize(FileRead(file, bytes.data(), std::uint32_t(bytes.size())));
    FileClose(file);
    return bytes;
}

TEST(HostFilesBehindThreads, TwoWritersAndAWaiterKeepEveryFilesLastBytes)
{
    const std::string root = TestHostRoot() + "/host_files_threads";
    fs::remove_all(root);
    SetHostFileRoot(root);
    SetHostFolderNameSource(FixedFolderName);
    constexpr int kFiles = 40;
    constexpr int kRounds = 5;
    std::atomic<bool> writing{true};
    std::atomic<int> misread{0};
    const auto writer = [&](const std::string &prefix) {
        const THostFilesBehind behind;
        for (int round = 0; round < kRounds; ++round)
            for (int i = 0; i < kFiles; ++i) {
                const std::u16string name = Latin1ToUtf16(prefix + std::to_string(i));
                const std::string bytes = prefix + std::to_string(i) + "/" + std::to_string(round);
                // The last round deletes files 0, 4, ... 36, so 10 of the 40 under each prefix
                // must be gone, both to the next open and on disk.
                if (round == kRounds - 1 && i % 4 == 0) {
                    FileDelete(5, name.c_str());
                    if (ReadNoteOrNone(name) != "(none)")
                        ++misread;
                    continue;
                }
                // The bytes must read back at once, whether or not the waiter's flush has reached
                // this file yet.
                if (!TryWriteNote(name, bytes) || ReadNoteOrNone(name) != bytes)
                    ++misread;
            }
    };
    std::thread waiter([&] {
        while (writing)
            FlushHostFiles();
    });
    std::thread first(writer, "A");
    std::thread second(writer, "B");
    first.join();
    second.join();
    // Must be cleared before joining the waiter, whose loop ends only on this flag.
    writing = false;
    waiter.join();
    EXPECT_EQ(misread, 0);

    // The checks below go round the file layer and look at the disk itself, so pending writes have
    // to land first. File A1 must then hold "A1/4", from the last of rounds 0 to 4.
    ASSERT_TRUE(FlushHostFiles());
    for (const char *prefix : {"A", "B"})
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = root + "/Calc/" + prefix + std::to_string(i) + ".vexanote";
            SCOPED_TRACE(path);
            if (i % 4 == 0) {
                EXPECT_FALSE(fs::exists(path));
                continue;
            }
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                      prefix + std::to_string(i) + "/" + std::to_string(kRounds - 1));
        }
    // Later tests in the same process would otherwise keep this folder source and root.
    SetHostFolderNameSource(nullptr);
    SetHostFileRoot(TestHostRoot());
}

} // namespace
