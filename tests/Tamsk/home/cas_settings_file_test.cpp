// cas.settings: the CAS history and the CAS context's settings of one
// calculator, written and read back through the calculator's content folder.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/system/core/system_services.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <gtest/gtest.h>

namespace {

void *Value(const char *text) { return CasHandleFromText(text, false); }

// Consumes the handle: it is released here once its archive is written, so pass one that nothing
// else will use. The size is asked first because the archive is written into a buffer the caller
// provides.
Bytes ArchiveOf(void *handle)
{
    const std::uint32_t size = CasHooks().archiveSize(handle);
    Bytes out(size);
    EXPECT_TRUE(CasHooks().archiveWrite(handle, out.data(), size));
    CasHooks().release(handle);
    return out;
}

// The chunks of a file: [length][bytes] ...
std::vector<Bytes> Chunks(const Bytes &file)
{
    std::vector<Bytes> out;
    std::size_t at = 0;
    // Stops when fewer than four bytes remain for a length, or when a length exceeds what is left,
    // so trailing bytes are dropped without an error. Callers therefore check the number of chunks
    // before indexing. The length is compared with the remainder, not added to the position, so a
    // huge one cannot wrap.
    while (file.size() - at >= 4) {
        // Lengths are little-endian: FF FF FF 7F reads as 0x7FFFFFFF. The top byte is cast first
        // because shifting it as an int would reach the sign bit from 0x80 upwards.
        const std::uint32_t n = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
        at += 4;
        if (n > file.size() - at)
            break;
        out.emplace_back(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + n));
        at += n;
    }
    return out;
}

std::string TreeOfArchive(const Bytes &chunk)
{
    // The handle made from the archive belongs to this function, which releases it once the tree
    // is text.
    void *handle = CasHooks().archiveRead(chunk.data(), std::uint32_t(chunk.size()));
    std::string tree = CasValueTree(handle);
    CasHooks().release(handle);
    return tree;
}

class CasSettingsFile : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        // Deselected before the base class tears down, so the selection does not outlive the
        // calculator it points to.
        SelectSystem(nullptr);
        HomeTest::TearDown();
    }
    // The store as if the calculator had just started with this file.
    void Reload(const Bytes &file)
    {
        WriteFile("cas.settings", file);
        // The entries in memory are dropped before loading, so whatever a test sees next can only
        // come from the file just written.
        system->casHistory.Reset();
        LoadCasSettings(*system);
    }
    // Index 0 is the newest entry. A missing slot gives "none", so a wrong count shows up as a
    // failed comparison instead of a null dereference.
    std::string Entry(int i)
    {
        const TCasHistorySlot *slot = CasHistoryEntry(*system, i);
        return slot ? CasValueTree(slot->value) : "none";
    }
    // Archives the CAS context as it stands at the call, so settings meant for the file must be
    // set beforehand.
    Bytes SettingsChunk() { return ArchiveOf(CasSettingsVector()); }
};

TEST_F(CasSettingsFile, AnEmptyHistoryIsAVectorOfTheIntegerZero)
{
    ASSERT_EQ(CasHistoryCount(*system), 0);
    SaveCasSettings(*system);
    const std::vector<Bytes> chunks = Chunks(FileBytes("cas.settings"));
    ASSERT_EQ(chunks.size(), 2u);
    // The vector holds the values followed by one integer of result marks; with no values only
    // that integer is left.
    EXPECT_EQ(TreeOfArchive(chunks[0]), "vect0[0]");
    Reload(FileBytes("cas.settings"));
    EXPECT_EQ(CasHistoryCount(*system), 0);
    EXPECT_TRUE(system->casHistory.fileBytes.empty()) << "the file read cleanly";
}

TEST_F(CasSettingsFile, ResultMarksAreTheBitsOfTheLastElementOldestLowest)
{
    // Oldest first: input, result, input, result.
    CasHistoryPush(*system, Value("a"), SerialFlags(1));
    CasHistoryPush(*system, Value("1"), SerialFlags(1) | EntryIsResult);
    CasHistoryPush(*system, Value("b"), SerialFlags(2));
    CasHistoryPush(*system, Value("2"), SerialFlags(2) | EntryIsResult);
    SaveCasSettings(*system);
    const std::vector<Bytes> chunks = Chunks(FileBytes("cas.settings"));
    ASSERT_EQ(chunks.size(), 2u);
    // Values are written newest first, while the marks count from the oldest: a is bit 0, 1 is bit
    // 1, b is bit 2 and 2 is bit 3. The results 1 and 2 set bits 1 and 3, so the last element is 2
    // + 8 = 10.
    EXPECT_EQ(TreeOfArchive(chunks[0]), "vect0[2,b,1,a,10]");

    Reload(FileBytes("cas.settings"));
    ASSERT_EQ(CasHistoryCount(*system), 4);
    EXPECT_EQ(Entry(0), "2");
    EXPECT_EQ(Entry(3), "a");
    // Serials restart: each input opens the next one, results share it.
    const std::uint32_t want[4] = {SerialFlags(2) | EntryIsResult, SerialFlags(2), SerialFlags(1) | EntryIsResult,
                                   SerialFlags(1)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CasHistoryEntry(*system, i)->flags, want[i]) << i;
}

TEST_F(CasSettingsFile, AHistoryChunkOfTheWrongShapeLoadsEmptyAndIsKept)
{
    // One element too many: a full store is 128 values plus the integer of marks, 129 in all.
    std::string elements130 = "[";
    for (int i = 0; i < 130; ++i)
        elements130 += (i ? "," : "") + std::to_string(i);
    elements130 += "]";
    const struct {
        const char *name;
        Bytes chunk;
    } cases[] = {
        {"no element", ArchiveOf(Value("[]"))},
        {"130 elements", ArchiveOf(Value(elements130.c_str()))},
        {"no vector", ArchiveOf(Value("x+1"))},
        {"not ending in an integer", ArchiveOf(Value("[1,x]"))},
        {"no archive", Bytes{1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        // The framing and the settings chunk are valid in every case, so only the history chunk
        // can be the reason for an empty history.
        Bytes file;
        AppendChunk(file, c.chunk);
        AppendChunk(file, SettingsChunk());
        Reload(file);
        EXPECT_EQ(CasHistoryCount(*system), 0) << c.name;
        SaveCasSettings(*system);
        EXPECT_EQ(FileBytes("cas.settings"), file) << c.name << ": written back as read";

        // A push changes the history, so the next save writes the real entries and no longer the
        // bytes kept from the file. The 7 is the oldest entry and a result, which sets bit 0 and
        // gives [7,1].
        CasHistoryPush(*system, Value("7"), SerialFlags(1) | EntryIsResult);
        SaveCasSettings(*system);
        const std::vector<Bytes> chunks = Chunks(FileBytes("cas.settings"));
        ASSERT_EQ(chunks.size(), 2u) << c.name;
        EXPECT_EQ(TreeOfArchive(chunks[0]), "vect0[7,1]") << c.name << ": a changed history replaces it";
    }
}

TEST_F(CasSettingsFile, A129ElementVectorFillsTheWholeStore)
{
    std::string text = "[";
    // Gives the values 0 to 127 and then a 0 for the marks, 129 elements. The first element is the
    // newest entry, so 127 ends up as the oldest, at index 127.
    for (int i = 0; i < 128; ++i)
        text += std::to_string(i) + ",";
    text += "0]";
    Bytes file;
    AppendChunk(file, ArchiveOf(Value(text.c_str())));
    Reload(file);
    ASSERT_EQ(CasHistoryCount(*system), 128);
    EXPECT_EQ(Entry(127), "127");
    // Two more entries drop the two oldest values.
    CasHistoryPush(*system, Value("x"), SerialFlags(9));
    CasHistoryPush(*system, Value("y"), SerialFlags(9) | EntryIsResult);
    EXPECT_EQ(CasHistoryCount(*system), 128);
    EXPECT_EQ(Entry(0), "y");
    // With y and x at indexes 0 and 1, each old value moves up by two: 0 is now at index 2 and 125
    // at 127, while 126 and 127 have dropped out.
    EXPECT_EQ(Entry(127), "125");
}

TEST_F(CasSettingsFile, AnUnreadableFileSurvivesASaveUnchanged)
{
    // The second case is framed correctly, a chunk of nine bytes, but those bytes are no archive
    // and the single byte after them is too short for another length.
    const Bytes cases[] = {
        {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3},         // a length past the end
        {9, 0, 0, 0, 'g', 'a', 'r', 'b', 'a', 'g', 'e', '!', '!', 7},
        {1, 2},                                    // fewer than 4 bytes
    };
    for (const Bytes &file : cases) {
        Reload(file);
        EXPECT_EQ(CasHistoryCount(*system), 0);
        SaveCasSettings(*system);
        EXPECT_EQ(FileBytes("cas.settings"), file);
    }
}

TEST_F(CasSettingsFile, TheSettingsChunkIsAppliedWithinTheFormsRanges)
{
    TCasSettings s = GetCasSettings();
    s.digits = 7;
    s.evalLevel = 9;
    s.radians = false;
    SetCasSettings(s);
    const Bytes settings = SettingsChunk();
    // Back to the defaults before loading, so the 7, the 9 and the degrees checked below can only
    // have come from the file.
    SetCasSettings(TCasSettings{});

    Bytes file;
    AppendChunk(file, ArchiveOf(Value("[0]")));
    AppendChunk(file, settings);
    Reload(file);
    EXPECT_EQ(GetCasSettings().digits, 7);
    EXPECT_EQ(GetCasSettings().evalLevel, 9);
    EXPECT_FALSE(GetCasSettings().radians);

    // A vector of the right shape holding values out of range.
    Bytes wild;
    AppendChunk(wild, ArchiveOf(Value("[0]")));
    // Out-of-range numbers do not make the load reject the vector: they end at a limit or a valid
    // choice, as with epsilon at 0.01 and Newton iterations at 10. The form, by contrast, refuses
    // such input and keeps the old value.
    AppendChunk(wild, ArchiveOf(Value("[0,0,0,1,9,5000,3,1,1,0,0,1000,-4,999,5.0,1.0,1]")));
    Reload(wild);
    const TCasSettings got = GetCasSettings();
    EXPECT_EQ(got.format, 2);
    EXPECT_EQ(got.integerBase, 0);
    EXPECT_EQ(got.evalLevel, 100);
    EXPECT_EQ(got.progEvalLevel, 1);
    EXPECT_EQ(got.recursionLimit, 100);
    EXPECT_DOUBLE_EQ(got.epsilon, 0.01);
    EXPECT_DOUBLE_EQ(got.probaEpsilon, 0.0001);
    EXPECT_EQ(got.newtonIterations, 10);
    // The CAS settings are reached without naming a calculator, so they are put back for whatever
    // runs next.
    SetCasSettings(TCasSettings{});
}

TEST_F(CasSettingsFile, TwoCalculatorsKeepTheirOwnHistories)
{
    CasHistoryPush(*system, Value("1"), SerialFlags(1) | EntryIsResult);
    SaveCasSettings(*system);

    std::unique_ptr<CSystem> other = NewSystem();
    // The folder name must be set before Start; otherwise the second calculator would not read and
    // write a folder of its own.
    std::snprintf(other->folderName, sizeof other->folderName, "%s", "Other");
    other->Start(false);
    EXPECT_EQ(CasHistoryCount(*other), 0) << "the second calculator reads its own folder";
    CasHistoryPush(*other, Value("2"), SerialFlags(1) | EntryIsResult);
    CasHistoryPush(*other, Value("3"), SerialFlags(2) | EntryIsResult);
    SaveCasSettings(*other);
    SelectSystem(system.get());

    EXPECT_EQ(CasHistoryCount(*system), 1);
    // Without the reset the count would only prove what is in memory. After it, one entry must
    // come from the first calculator's file; the other's file holds two.
    system->casHistory.Reset();
    LoadCasSettings(*system);
    EXPECT_EQ(CasHistoryCount(*system), 1) << "its file was not overwritten by the other";
    EXPECT_EQ(Entry(0), "1");
    other.reset();
    SelectSystem(system.get());
}

TEST_F(CasSettingsFile, TheSizeIsTheFileBeforeReadingAndTheArchivesAfter)
{
    Bytes file;
    AppendChunk(file, ArchiveOf(Value("[12345,1]")));
    WriteFile("cas.settings", file);
    system->casHistory.Reset();
    // The order matters: asking the size leaves the file unread and gives its whole length, the
    // four length bytes included. The count on the next line makes the history load, after which
    // the size covers the value's archive alone, without the marks or the framing.
    EXPECT_EQ(CasHistorySize(*system), file.size());
    EXPECT_EQ(CasHistoryCount(*system), 1);
    EXPECT_EQ(CasHistorySize(*system), ArchiveOf(Value("12345")).size());
}

} // namespace
