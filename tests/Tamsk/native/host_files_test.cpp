#include "Tamsk/native/host_files.h"
#include "Tamsk/native/host_file_writer.h"
#include "tests/support/host_root.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string g_calcFolderName;
const char *CalcFolderName() { return g_calcFolderName.c_str(); }

// Every case runs with files written at once and written behind: the
// firmware sees the same either way.
class HostFiles : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            m_behind.emplace();
        m_root = TestHostRoot() + "/host_files/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        SetHostFileRoot(m_root);
        g_calcFolderName = "Calc";
        SetHostFolderNameSource(CalcFolderName);
    }
    void TearDown() override
    {
        m_behind.reset();
        EXPECT_TRUE(FlushHostFiles());
        SetHostFolderNameSource(nullptr);
        SetHostFileRoot(TestHostRoot());
    }
    std::string Folder() const { return m_root + "/Calc"; }
    // What the disk holds once the files written behind are there.
    std::string Contents(const std::string &path) const
    {
        FlushHostFiles();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Touch(const std::string &file) const { std::ofstream(Folder() + "/" + file) << "x"; }

    std::string m_root;
    std::optional<THostFilesBehind> m_behind;
};

INSTANTIATE_TEST_SUITE_P(, HostFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Behind" : "AtOnce"; });

TEST_P(HostFiles, PathsOfEveryKind)
{
    struct Case {
        int kind;
        const char16_t *name;
        const char *file;  // null: refused
    } const cases[] = {
        {0, u"calc.settings", "calc.settings"}, {1, u"G", "G.vexagraph"},  {2, u"Function", "Function.vexaapp"},
        {3, u"L1", "L1.vexalist"},              {4, u"M1", "M1.vexamat"},  {5, u"N", "N.vexanote"},
        {6, u"P1", "P1.vexaprgm"},              {7, u"A", "A.vexaappnote"}, {8, u"A", "A.vexaappprgm"},
        {9, u"x", "x"},                         {10, u"x", "x"},           {11, u"E", "E.vexaexammode"},
        {12, u"Q", "Q.vexapoll"},               {13, u"R", "R.vexaresult"}, {14, u"x", nullptr},
        {-1, u"x", nullptr},                    {254, u"x", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        char16_t path[HostPathUnits];
        const char16_t *made = MakeFilePath(path, c.kind, c.name);
        if (!c.file) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(path[0], 0);
            EXPECT_EQ(HostFilePath(c.kind, c.name), "");
            EXPECT_FALSE(HostFilePathFits(c.kind, c.name));
            continue;
        }
        EXPECT_TRUE(HostFilePathFits(c.kind, c.name));
        EXPECT_EQ(HostFilePath(c.kind, c.name), Folder() + "/" + c.file);
        ASSERT_EQ(made, path);
        EXPECT_EQ(std::u16string(path), Latin1ToUtf16(Folder() + "/" + c.file));
    }
}

TEST_P(HostFiles, FirstPathRequestCreatesTheCalculatorsFolder)
{
    EXPECT_FALSE(fs::exists(Folder()));
    // Asking whether a path fits makes nothing.
    EXPECT_TRUE(HostFilePathFits(6, u"P1"));
    EXPECT_FALSE(fs::exists(Folder()));
    char16_t path[HostPathUnits];
    ASSERT_NE(MakeFilePath(path, 6, u"P1"), nullptr);
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_FALSE(fs::exists(Folder() + "/P1.vexaprgm"));
}

TEST_P(HostFiles, WithoutAFolderNameFilesLiveInTheRoot)
{
    g_calcFolderName.clear();
    EXPECT_EQ(HostFilePath(0, u"settings"), m_root + "/settings");
}

TEST_P(HostFiles, FolderNamesAreOneComponent)
{
    for (const char *name : {"..", ".", "a/b", "..\\x", "../Calc", "tab\there", "\xC3"}) {
        SCOPED_TRACE(name);
        g_calcFolderName = name;
        EXPECT_EQ(HostFilePath(6, u"P1"), "");
        TCalcFile *file = nullptr;
        EXPECT_FALSE(FileOpen(6, u"P1", &file, true, true));
    }
    g_calcFolderName = std::string(HostFolderNameMax + 1, 'c');
    EXPECT_EQ(HostFilePath(0, u"x"), "");
    g_calcFolderName = "Caf\xC3\xA9 1";
    EXPECT_EQ(HostFilePath(0, u"x"), m_root + "/Caf\xC3\xA9 1/x");
}

TEST_P(HostFiles, OpenModes)
{
    TCalcFile *file = nullptr;
    EXPECT_FALSE(FileOpen(5, u"Absent", &file, false, false));
    EXPECT_EQ(file, nullptr);

    ASSERT_TRUE(FileOpen(5, u"N", &file, true, true));
    EXPECT_EQ(FileSize(file), 0u);
    FileClose(file);
    EXPECT_EQ(Contents(Folder() + "/N.vexanote"), "");

    for (const char *part : {"ab", "cd"}) {
        ASSERT_TRUE(FileOpen(5, u"N", &file, true, false));
        EXPECT_EQ(FileWrite(file, part, 2), 2u);
        FileClose(file);
    }
    EXPECT_EQ(Contents(Folder() + "/N.vexanote"), "abcd");

    ASSERT_TRUE(FileOpen(5, u"N", &file, false, false));
    char buffer[8] = {};
    EXPECT_EQ(FileSize(file), 4u);
    EXPECT_EQ(FileRead(file, buffer, 8), 4u);
    EXPECT_STREQ(buffer, "abcd");
    FileClose(file);

    ASSERT_TRUE(FileOpen(5, u"N", &file, true, true));
    FileClose(file);
    EXPECT_EQ(Contents(Folder() + "/N.vexanote"), "");

    // Null files answer nothing.
    EXPECT_EQ(FileRead(nullptr, buffer, 8), 0u);
    EXPECT_EQ(FileWrite(nullptr, buffer, 8), 0u);
    EXPECT_EQ(FileSize(nullptr), 0u);
    FileClose(nullptr);
}

// A file written whole replaces the old one when closed: a calculator that
// stops while writing it (pulled out, killed) leaves the old file whole.
TEST_P(HostFiles, AFileReplacedIsNeverSeenHalfWritten)
{
    const std::string path = Folder() + "/N.vexanote";
    TCalcFile *file = nullptr;
    ASSERT_TRUE(FileOpen(5, u"N", &file, true, true));
    EXPECT_EQ(FileWrite(file, "old", 3), 3u);
    FileClose(file);
    ASSERT_EQ(Contents(path), "old");

    const pid_t child = fork();
    if (child == 0) {
        TCalcFile *half = nullptr;
        if (FileOpen(5, u"N", &half, true, true) && FileWrite(half, "half", 4) == 4)
            raise(SIGKILL);
        _exit(1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped while writing";
    EXPECT_EQ(Contents(path), "old");

    ASSERT_TRUE(FileOpen(5, u"N", &file, true, true));
    EXPECT_EQ(FileWrite(file, "new", 3), 3u);
    EXPECT_EQ(Contents(path), "old") << "not before it is closed";
    FileClose(file);
    EXPECT_EQ(Contents(path), "new");
    // What the killed child wrote aside stays aside, never under a name
    // the calculator lists.
    std::vector<std::u16string> found;
    FindFiles(0, [](const char16_t *name, void *user) {
        static_cast<std::vector<std::u16string> *>(user)->emplace_back(name);
        return false;
    }, &found);
    EXPECT_EQ(found, std::vector<std::u16string>{u"N"});
}

TEST_P(HostFiles, FullPathKindOpensTheNameItself)
{
    const std::string path = m_root + "/elsewhere.bin";
    std::ofstream(path) << "data";
    TCalcFile *file = nullptr;
    ASSERT_TRUE(FileOpen(FileKindFullPath, Latin1ToUtf16(path).c_str(), &file, false, false));
    EXPECT_EQ(FileSize(file), 4u);
    FileClose(file);
    char16_t buffer[HostPathUnits];
    EXPECT_EQ(MakeFilePath(buffer, FileKindFullPath, Latin1ToUtf16(path).c_str()), nullptr);
    EXPECT_EQ(FileDelete(FileKindFullPath, Latin1ToUtf16(path).c_str()), 0);
}

TEST_P(HostFiles, DeleteAnswersWhetherAFileWent)
{
    EXPECT_EQ(FileDelete(6, u"P1"), 0);
    Touch("P1.vexaprgm");
    EXPECT_NE(FileDelete(6, u"P1"), 0);
    EXPECT_EQ(FileDelete(6, u"P1"), 0);
    FlushHostFiles();
    EXPECT_FALSE(fs::exists(Folder() + "/P1.vexaprgm"));
    EXPECT_EQ(FileDelete(6, u"../P1"), 0);
}

std::set<std::u16string> Found(int kind, int stopAfter = 1000)
{
    struct State {
        std::set<std::u16string> names;
        int left;
    } state{{}, stopAfter};
    FindFiles(
        kind,
        [](const char16_t *name, void *user) {
            auto &s = *static_cast<State *>(user);
            s.names.insert(name);
            return --s.left == 0;
        },
        &state);
    return state.names;
}

TEST_P(HostFiles, FindFilesMatchesTheExtensionExactly)
{
    EXPECT_TRUE(Found(5).empty());
    fs::create_directories(Folder());
    for (const char *file : {"A.B.vexanote", "C.vexanote", "D.vexanotes", "E.vexaappnote", "F.VEXANOTE",
                             "G.vexanote.bak", ".vexanote", "H"})
        Touch(file);
    fs::create_directories(Folder() + "/Dir.vexanote");
    // A link counts as what it leads to.
    fs::create_symlink("C.vexanote", Folder() + "/I.vexanote");
    fs::create_directory_symlink("Dir.vexanote", Folder() + "/J.vexanote");
    EXPECT_EQ(Found(5), (std::set<std::u16string>{u"A.B", u"C", u"I"}));
    EXPECT_EQ(Found(7), (std::set<std::u16string>{u"E"}));
    // Kind 0 lists every file, each up to its last ".".
    EXPECT_EQ(Found(0), (std::set<std::u16string>{u"A.B", u"C", u"D", u"E", u"F", u"G.vexanote", u"H", u"I"}));
    // The callback's true stops the listing.
    EXPECT_EQ(Found(5, 1).size(), 1u);
    EXPECT_TRUE(Found(99).empty());
}

TEST_P(HostFiles, TooLongPathsAreRefusedNeverCut)
{
    const std::size_t prefix = Latin1ToUtf16(Folder() + "/").size();
    ASSERT_LT(prefix + 4, static_cast<std::size_t>(HostPathUnits));
    const std::size_t fits = HostPathUnits - 1 - prefix;  // 259 units in all
    const std::u16string longest(fits, u'n');
    const std::u16string tooLong(fits + 1, u'n');
    EXPECT_EQ(Latin1ToUtf16(HostFilePath(0, longest.c_str())).size(), static_cast<std::size_t>(HostPathUnits - 1));
    EXPECT_EQ(HostFilePath(0, tooLong.c_str()), "");
    // The extension counts too.
    EXPECT_EQ(HostFilePath(6, longest.c_str()), "");
    EXPECT_TRUE(HostFilePathFits(0, longest));
    EXPECT_FALSE(HostFilePathFits(0, tooLong));
    EXPECT_FALSE(HostFilePathFits(6, longest));
    char16_t buffer[HostPathUnits];
    EXPECT_NE(MakeFilePath(buffer, 0, longest.c_str()), nullptr);
    EXPECT_EQ(MakeFilePath(buffer, 0, tooLong.c_str()), nullptr);
    TCalcFile *file = nullptr;
    EXPECT_FALSE(FileOpen(0, tooLong.c_str(), &file, true, true));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 0);
}

TEST_P(HostFiles, FileNamesFitTheFileSystemsNameLength)
{
    // 255 bytes of UTF-8 in all, the extension included.
    struct Case {
        const char *what;
        int kind;
        std::u16string name;
        bool usable;
    } const cases[] = {
        {"255 bytes with the extension", 5, std::u16string(246, u'n'), true},
        {"256 bytes with the extension", 5, std::u16string(247, u'n'), false},
        {"two-byte characters, 254 bytes", 0, std::u16string(127, u'\u00E9'), true},
        {"two-byte characters, 256 bytes", 0, std::u16string(128, u'\u00E9'), false},
        {"a pair, 4 bytes", 0, u"\xD83D\xDE00", true},
        {"a lone surrogate", 5, u"a\xD800", false},
        {"U+007F", 5, u"a\x7F", false},
        {"a NUL inside", 5, std::u16string(u"a\0b", 3), false},
        {"the full-path kind", FileKindFullPath, u"a", false},
        {"an unknown kind", 14, u"a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HostFileNameUsable(c.kind, c.name), c.usable);
    }
    // Short enough for the path buffer, too long for a file name: refused
    // before the file system is asked. The root is a short folder of its
    // own, wherever the checkout lies.
    char shortRoot[] = "/tmp/hfXXXXXX";
    ASSERT_NE(mkdtemp(shortRoot), nullptr);
    SetHostFileRoot(shortRoot);
    const std::u16string wide(128, u'\u00E9');
    ASSERT_LT(Latin1ToUtf16(std::string(shortRoot) + "/Calc/").size() + wide.size(),
              static_cast<std::size_t>(HostPathUnits));
    EXPECT_EQ(HostFilePath(0, wide.c_str()), "");
    TCalcFile *file = nullptr;
    EXPECT_FALSE(FileOpen(0, wide.c_str(), &file, true, true));
    SetHostFileRoot(m_root);
    fs::remove_all(shortRoot);
}

// Names made of the pieces that could lead out of a folder: whatever the
// name, a path is refused or names a file right inside the calculator's
// folder with the kind's extension.
TEST_P(HostFiles, NoNameLeavesTheFolder)
{
    const std::vector<std::u16string> pieces = {
        u"/", u"\\", u"..", u".", u"a", u"Prog", std::u16string(1, u'\0'), u"\x01", u"\x1F", u"\x7F",
        u"\xD800", u"\xDC00", u"\xD83D\xDE00", u"\u00E9", u" ", u"~", u":", u"*", std::u16string(120, u'x'),
    };
    std::mt19937 random(20261213);
    const fs::path folder = fs::path(Folder()).lexically_normal();
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::u16string name;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            name += pieces[random() % pieces.size()];
        const int kind = static_cast<int>(random() % FileKindCount);
        SCOPED_TRACE(round);
        // The name as the firmware passes it ends at its first NUL.
        const std::string path = HostFilePath(kind, name.c_str());
        if (path.empty())
            continue;
        ++accepted;
        const fs::path p = fs::path(path).lexically_normal();
        EXPECT_EQ(p.parent_path(), folder) << path;
        const std::string file = p.filename().string();
        EXPECT_NE(file, "..");
        EXPECT_NE(file, ".");
        std::string extension;
        for (const char16_t *e = FileKindExtension(kind); *e; ++e)
            extension += static_cast<char>(*e);
        EXPECT_TRUE(file.size() > extension.size() && file.ends_with(extension)) << file;
        EXPECT_LT(Latin1ToUtf16(path).size(), static_cast<std::size_t>(HostPathUnits));
        if (accepted % 20 == 0) {
            TCalcFile *f = nullptr;
            EXPECT_TRUE(FileOpen(kind, name.c_str(), &f, true, true)) << path;
            FileClose(f);
        }
    }
    EXPECT_GT(accepted, 100);
    FlushHostFiles();
    // Everything written landed in the calculator's folder.
    for (const auto &entry : fs::recursive_directory_iterator(m_root))
        EXPECT_EQ(entry.path().parent_path().lexically_normal(),
                  entry.is_directory() ? fs::path(m_root).lexically_normal() : folder)
            << entry.path();
}

// A note file written whole, and read back: nullopt when it cannot be opened.
void WriteWholeNote(const char16_t *name, const std::string &bytes)
{
    TCalcFile *file = nullptr;
    ASSERT_TRUE(FileOpen(5, name, &file, true, true));
    EXPECT_EQ(FileWrite(file, bytes.data(), std::uint32_t(bytes.size())), bytes.size());
    FileClose(file);
}

std::optional<std::string> ReadNoteIfAny(const char16_t *name)
{
    TCalcFile *file = nullptr;
    if (!FileOpen(5, name, &file, false, false))
        return std::nullopt;
    std::string bytes(FileSize(file), '\0');
    bytes.resize(FileRead(file, bytes.data(), std::uint32_t(bytes.size())));
    FileClose(file);
    return bytes;
}

// Written behind, every step is seen by the next at once, whether or not it
// reached the disk yet, and the disk ends as the last step left each file.
TEST_P(HostFiles, WritesAndDeletesAreSeenAtOnceAndLandInTheirOrder)
{
    fs::create_directories(Folder());
    Touch("Old.vexanote");
    struct Step {
        const char *what;
        const char16_t *name;
        const char *bytes;  // null: deleted
        std::set<std::u16string> listed;
    } const steps[] = {
        {"written", u"N1", "a", {u"Old", u"N1"}},
        {"written again", u"N1", "bb", {u"Old", u"N1"}},
        {"deleted", u"N1", nullptr, {u"Old"}},
        {"a file of the disk deleted", u"Old", nullptr, {}},
        {"written anew", u"Old", "o", {u"Old"}},
        {"another written", u"N2", "c", {u"Old", u"N2"}},
        {"deleted", u"N2", nullptr, {u"Old"}},
        {"written after its delete", u"N2", "d", {u"Old", u"N2"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.bytes)
            WriteWholeNote(step.name, step.bytes);
        else
            EXPECT_NE(FileDelete(5, step.name), 0);
        EXPECT_EQ(ReadNoteIfAny(step.name), step.bytes ? std::optional<std::string>(step.bytes) : std::nullopt);
        EXPECT_EQ(Found(5), step.listed);
    }
    EXPECT_EQ(FileDelete(5, u"N1"), 0) << "deleted already";
    EXPECT_EQ(Contents(Folder() + "/N2.vexanote"), "d");
    EXPECT_EQ(Contents(Folder() + "/Old.vexanote"), "o");
    EXPECT_FALSE(fs::exists(Folder() + "/N1.vexanote"));
}

// Each case in a root of its own, named after it.
class HostFilesBehind : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestHostRoot() + "/host_files/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root);
        SetHostFileRoot(root);
        g_calcFolderName = "Calc";
        SetHostFolderNameSource(CalcFolderName);
    }
    void TearDown() override
    {
        SetHostFolderNameSource(nullptr);
        SetHostFileRoot(TestHostRoot());
    }
    // N written behind while the calculator's folder is taken by a file:
    // held until the folder is usable again.
    void HoldAFileThatCannotBeWritten()
    {
        HostFilePath(5, u"N");
        fs::remove_all(root + "/Calc");
        std::ofstream(root + "/Calc") << "in the way";
        const THostFilesBehind behind;
        WriteWholeNote(u"N", "kept");
    }
    std::string Disk(const std::string &file) const
    {
        std::ifstream in(root + "/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;
};

// A file written at once after one written behind under its name is the
// one that stays; so is a delete at once.
TEST_F(HostFilesBehind, WhatIsDoneAtOnceComesAfterWhatIsHeld)
{
    for (int round = 0; round < 50; ++round) {
        {
            const THostFilesBehind behind;
            WriteWholeNote(u"N", "held");
            WriteWholeNote(u"Gone", "held");
        }
        WriteWholeNote(u"N", "now");
        EXPECT_NE(FileDelete(5, u"Gone"), 0);
        ASSERT_TRUE(FlushHostFiles());
        EXPECT_EQ(Disk("Calc/N.vexanote"), "now") << round;
        EXPECT_FALSE(fs::exists(root + "/Calc/Gone.vexanote")) << round;
    }
}

// A file that cannot reach the disk stays held: the firmware reads it as
// written, and the wait for the disk says so. Written or deleted again once
// its folder is usable, it lands.
TEST_F(HostFilesBehind, AFileThatCannotBeWrittenStaysHeld)
{
    HoldAFileThatCannotBeWritten();
    EXPECT_FALSE(FlushHostFiles());
    EXPECT_EQ(ReadNoteIfAny(u"N"), std::optional<std::string>("kept"));
    EXPECT_EQ(Found(5), (std::set<std::u16string>{u"N"}));

    fs::remove(root + "/Calc");
    {
        const THostFilesBehind behind;
        WriteWholeNote(u"N", "landed");
    }
    EXPECT_TRUE(FlushHostFiles());
    EXPECT_EQ(Disk("Calc/N.vexanote"), "landed");
}

// A whole content list held at once: while none can reach the disk, every
// file is read back, listed and deleted as held; once they can, the files
// the writer takes out while more arrive leave the others as they were,
// and the disk ends as the last step left each.
TEST_F(HostFilesBehind, ThousandsOfHeldFilesStayApart)
{
    constexpr int kFiles = 1500;
    const auto name = [](int i) { return Latin1ToUtf16("N" + std::to_string(i)); };
    const auto bytes = [](int i, int round) { return std::to_string(i) + "/" + std::to_string(round); };
    HoldAFileThatCannotBeWritten();
    {
        const THostFilesBehind behind;
        for (int i = 0; i < kFiles; ++i)
            WriteWholeNote(name(i).c_str(), bytes(i, 0));
        for (int i = 0; i < kFiles; i += 3) {
            EXPECT_NE(FileDelete(5, name(i).c_str()), 0) << i;
        }
    }
    EXPECT_FALSE(FlushHostFiles());
    std::set<std::u16string> listed{u"N"};
    for (int i = 0; i < kFiles; ++i) {
        const std::optional<std::string> read = ReadNoteIfAny(name(i).c_str());
        EXPECT_EQ(read, i % 3 ? std::optional<std::string>(bytes(i, 0)) : std::nullopt) << i;
        if (i % 3)
            listed.insert(name(i));
    }
    EXPECT_EQ(Found(5, kFiles + 10), listed);

    // The folder usable again: each file written anew lands while the
    // next ones are written and deleted behind it.
    fs::remove(root + "/Calc");
    {
        const THostFilesBehind behind;
        EXPECT_NE(FileDelete(5, u"N"), 0);
        for (int i = 0; i < kFiles; ++i) {
            WriteWholeNote(name(i).c_str(), bytes(i, 1));
            if (i % 7 == 0) {
                EXPECT_NE(FileDelete(5, name(i).c_str()), 0) << i;
            }
            EXPECT_EQ(ReadNoteIfAny(name(i).c_str()), i % 7 ? std::optional<std::string>(bytes(i, 1)) : std::nullopt)
                << i;
        }
    }
    EXPECT_TRUE(FlushHostFiles());
    EXPECT_FALSE(HostFilesHeld());
    for (int i = 0; i < kFiles; ++i) {
        const std::string file = "Calc/N" + std::to_string(i) + ".vexanote";
        EXPECT_EQ(fs::exists(root + "/" + file), i % 7 != 0) << i;
        if (i % 7) {
            EXPECT_EQ(Disk(file), bytes(i, 1)) << i;
        }
    }
}

// A process forked while files are held (a calculator run in a child of
// the desktop's process) has no writer of its own: it writes its files at
// once rather than waiting for the parent's.
TEST_F(HostFilesBehind, AForkedProcessWritesAtOnce)
{
    HoldAFileThatCannotBeWritten();
    ASSERT_FALSE(FlushHostFiles());
    ASSERT_TRUE(HostFilesHeld());

    g_calcFolderName = "Child";
    const pid_t child = fork();
    if (child == 0) {
        TCalcFile *file = nullptr;
        const bool written = FileOpen(5, u"C", &file, true, true) && FileWrite(file, "c", 1) == 1;
        FileClose(file);
        _exit(written && !HostFilesHeld() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    for (int waited = 0; waited < 6000 && waitpid(child, &status, WNOHANG) == 0; ++waited)
        usleep(10000);
    if (!WIFEXITED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the child waited for the parent's writer";
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Disk("Child/C.vexanote"), "c");
    }

    // The parent's held file lands once its folder is usable.
    g_calcFolderName = "Calc";
    fs::remove(root + "/Calc");
    {
        const THostFilesBehind behind;
        FileDelete(5, u"N");
    }
    EXPECT_TRUE(FlushHostFiles());
}

TEST(HostFileText, DupWideTextEndsTheBytes)
{
    const char16_t source[] = u"ABC";
    struct Case {
        int n;
        const char16_t *want;
    } const cases[] = {{6, u"ABC"}, {4, u"AB"}, {5, u"AB"}, {1, u""}, {0, u""}, {-4, u""}};
    for (const Case &c : cases) {
        char16_t *text = DupWideText(source, c.n);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), c.want) << c.n;
        std::free(text);
    }
}

} // namespace
