// Whole files over the link (object type 0), as a restore or clone sends a
// calculator's folder: the calculator's system files and the files of its
// objects, named with their kind's extension, are stored byte for byte;
// any other name is refused and writes nothing. A cas.settings received
// becomes the calculator's CAS history and settings.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/link/link_senders.h"
#include "tests/Tamsk/link/link_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

class LinkWholeFiles : public LinkTest {
protected:
    int Receive(std::u16string_view name, const Bytes &data)
    {
        Bytes m = ObjectMessage(LinkObject, 0, name, data);
        return LinkReceiveObject(m.data(), m.size());
    }
    Bytes FileBytes(const std::string &name) const
    {
        std::ifstream in(Folder() + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> out;
        for (const auto &e : std::filesystem::recursive_directory_iterator(Root()))
            out.insert(std::filesystem::relative(e.path(), Root()).string());
        return out;
    }
};

TEST_F(LinkWholeFiles, TheFilesOfACalculatorsObjectsAreStoredByteForByte)
{
    struct Case {
        std::u16string name;
        std::string file;
    };
    const Case cases[] = {
        {u"Memo.vexanote", "Memo.vexanote"},
        {u"PROG.vexaprgm", "PROG.vexaprgm"},
        {u"L4.vexalist", "L4.vexalist"},
        {u"M2.vexamat", "M2.vexamat"},
        {u"MyApp.vexaapp", "MyApp.vexaapp"},
        {u"MyApp.vexaappnote", "MyApp.vexaappnote"},
        {u"&Function.vexaappprgm", "&Function.vexaappprgm"},
        {u"Quiz exam.vexaexammode", "Quiz exam.vexaexammode"},
        {u"cas.settings", "cas.settings"},
    };
    std::uint8_t seed = 1;
    for (const Case &c : cases) {
        // Bytes the calculator would not write itself: stored as they came.
        Bytes data(300 + seed, 0);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(seed * 31 + i);
        ++seed;
        EXPECT_EQ(Receive(c.name, data), 1) << c.file;
        EXPECT_EQ(FileBytes(c.file), data) << c.file;
    }
}

TEST_F(LinkWholeFiles, OtherNamesAreRefusedAndWriteNothing)
{
    System().SaveAll();
    const std::set<std::string> before = Files();
    const std::u16string_view names[] = {
        u"evil",                 // no extension of the calculator's
        u"notes.txt",            // another extension
        u"Plot.vexagraph",       // not a file of the calculator's objects
        u".vexanote",            // no object name
        u"SIN.vexanote",         // a name no note may take
        u"L12.vexalist",         // no such list
        u"A.vexamat",            // no matrix of that name
        u"../Memo.vexanote",     // another folder
        u"..\\Memo.vexanote",
        u"Memo.VEXANOTE",        // extensions are exact
        u"Memo.vexanote.",
    };
    for (std::u16string_view name : names) {
        EXPECT_FALSE(LinkObjectNameAllowed(0, std::u16string(name).c_str()))
            << std::string(name.begin(), name.end());
        EXPECT_EQ(Receive(name, {1, 2, 3}), 0) << std::string(name.begin(), name.end());
    }
    EXPECT_EQ(Files(), before) << "no file was written anywhere";
}

TEST_F(LinkWholeFiles, AReceivedCasSettingsFileIsWhatTheNextSaveWritesBack)
{
    // A file holding an entry and a changed setting, as a calculator writes it.
    ASSERT_TRUE(CasHistoryPush(System(), CasHandleFromText("x+1", false), 0));
    TCasSettings settings = GetCasSettings();
    settings.digits = 7;
    SetCasSettings(settings);
    System().SaveAll();
    const Bytes sent = FileBytes("cas.settings");
    CasHistoryClear(System());
    SetCasSettings(TCasSettings{});
    System().SaveAll();
    ASSERT_NE(FileBytes("cas.settings"), sent);

    ASSERT_EQ(Receive(u"cas.settings", sent), 1);
    EXPECT_EQ(CasHistoryCount(System()), 1);
    EXPECT_EQ(GetCasSettings().digits, 7);
    System().SaveAll();
    EXPECT_EQ(FileBytes("cas.settings"), sent) << "the history held before went over the file received";
}

TEST_F(LinkWholeFiles, AWholeFileIsSentBackAsStored)
{
    const Bytes data = Utf16LeBytes(u"a note sent whole", true);
    ASSERT_EQ(Receive(u"Memo.vexanote", data), 1);
    link.sent.clear();
    ASSERT_TRUE(LinkSendObject(u"Memo.vexanote", 0, LinkObjectTimeoutMs, 0, true));
    ASSERT_EQ(link.sent.size(), 1u);
    std::u16string name;
    EXPECT_EQ(ObjectData(link.sent[0], &name), data);
    EXPECT_EQ(name, u"Memo.vexanote");
}

} // namespace
