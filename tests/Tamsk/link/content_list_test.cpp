// The whole content the calculator sends for a content list request: with
// thousands of programs and notes it is, message for message, what sending
// each object found by its name sends (the rule the list was first made
// by); and sends that waited while their editor was open still find their
// own objects once the lists have changed; lists and matrices go without
// being read in, so that listing changes neither their bytes nor the files
// the next save writes.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/link/link_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

char16_t *Owned(std::u16string_view text)
{
    auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
    std::copy(text.begin(), text.end(), owned);
    owned[text.size()] = 0;
    return owned;
}

std::u16string Numbered(std::u16string_view prefix, int n)
{
    return std::u16string(prefix) + Latin1ToUtf16(std::to_string(n));
}

class ContentList : public LinkTest {
protected:
    void AddProgram(std::u16string_view name, std::u16string_view text)
    {
        auto *program = new CProgram;
        program->Init(std::u16string(name).c_str(), true, nullptr, 0);
        program->SetText(Owned(text), true, false);
        ASSERT_TRUE(System().AddProgram(program));
    }
    void AddNote(std::u16string_view name, std::u16string_view text)
    {
        ASSERT_GE(System().AddNote(std::u16string(name).c_str(), Owned(text),
                                   static_cast<std::uint32_t>(2 * text.size()), false),
                  0);
    }
    // Every object sent on its own and found by its name, in the list's
    // order, then the end of the list.
    std::vector<Bytes> SentOneByOne()
    {
        link.sent.clear();
        auto send = [](const std::u16string &name, int type) {
            LinkSendObject(name.c_str(), type, LinkObjectTimeoutMs, 0, false);
        };
        for (const char16_t *file : {u"calc.settings", u"settings", u"cas.settings"})
            send(file, 0);
        for (int n = 0; n < 10; ++n)
            send(Numbered(u"L", n), 3);
        for (int n = 0; n < 10; ++n)
            send(Numbered(u"M", n), 4);
        std::vector<std::u16string> names;
        for (int i = 0; i < System().programCount; ++i)
            names.emplace_back(System().programs[i]->GetName());
        for (const std::u16string &name : names)
            send(name, 6);
        names.clear();
        for (int i = 0; i < System().noteCount; ++i)
            names.emplace_back(System().notes[i].name);
        for (const std::u16string &name : names)
            send(name, 5);
        names.clear();
        for (const ExamConfig &config : System().examModes)
            names.emplace_back(config.name);
        for (const std::u16string &name : names)
            send(name, 11);
        names.clear();
        for (std::uint32_t i = 0; i < System().settings.appCount; ++i)
            names.emplace_back(System().apps[i]->Name());
        for (const std::u16string &name : names)
            send(name, 2);
        const Bytes end = Head(LinkListContent, static_cast<std::uint8_t>(GetLinkProtocolVersion()), 0);
        LinkSend(end.data(), end.size());
        return std::move(link.sent);
    }
    std::vector<Bytes> SentAsTheList()
    {
        link.sent.clear();
        LinkSendAllContent();
        return std::move(link.sent);
    }
};

TEST_F(ContentList, ThousandsOfItemsAreSentAsEachFoundByItsName)
{
    constexpr int kEach = 2000;
    // Its settings files on disk, as a calculator that has run has them.
    System().SaveAll();
    for (int i = 0; i < kEach; ++i) {
        AddProgram(Numbered(u"P", i), Numbered(u"// program ", i));
        AddNote(Numbered(u"N", i), Numbered(u"note ", i));
    }
    // A name held twice: the search by name finds the first object for both.
    AddProgram(u"P7", u"// the second P7");
    AddNote(u"N7", u"the second N7");
    for (const char16_t *name : {u"Algebra", u"Statistics", u"Physics"}) {
        ExamConfig config;
        config.Init(name);
        ASSERT_TRUE(context->saveExamMode(name, config));
    }

    const std::vector<Bytes> list = SentAsTheList();
    const std::vector<Bytes> reference = SentOneByOne();
    ASSERT_EQ(list.size(), reference.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(list[i], reference[i]) << "message " << i;

    // Every object went, the programs in the list's order, the second P7
    // with the first's text.
    std::map<int, std::size_t> kinds;
    std::vector<std::u16string> programNames;
    std::vector<Bytes> programTexts;
    for (const Bytes &message : list) {
        if (message[0] != LinkObject)
            continue;
        std::u16string name;
        int type = -1;
        Bytes data = ObjectData(message, &name, &type);
        ++kinds[type];
        if (type == 6) {
            programNames.push_back(name);
            programTexts.push_back(data);
        }
    }
    EXPECT_GE(kinds[0], 1u) << "calc.settings";
    kinds.erase(0);
    const std::map<int, std::size_t> expected = {
        {2, System().settings.appCount}, {3, 10}, {4, 10}, {5, kEach + 1}, {6, kEach + 1},
        {11, System().examModes.size()},
    };
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(list.back(), Head(LinkListContent, static_cast<std::uint8_t>(GetLinkProtocolVersion()), 0));
    ASSERT_EQ(programNames.size(), std::size_t{kEach + 1});
    EXPECT_EQ(programNames[1234], u"P1234");
    EXPECT_EQ(programTexts[1234], Utf16LeBytes(u"// program 1234"));
    EXPECT_EQ(programNames[kEach], u"P7");
    EXPECT_EQ(programTexts[kEach], Utf16LeBytes(u"// program 7"));
}

TEST_F(ContentList, ListsGoAsTheirFilesHoldThemAndListingWritesNoNewFiles)
{
    // L1 and M1 typed and saved; the calculator starts again, so that both
    // wait in their files to be read on first use.
    for (std::u16string_view store : {u"L1:={1,2.5,-3}", u"M1:=[[1,2],[3,4]]"})
        ReleaseObjectRef(context->evaluate(store, true, false));
    System().SaveAll();
    const std::filesystem::path folder = Folder();
    auto read = [&](const char *name) {
        std::ifstream in(folder / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    const Bytes l1 = read("L1.vexalist");
    ASSERT_FALSE(l1.empty());
    System().Start(false);
    std::set<std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        before.insert(entry.path().filename().string());

    std::map<std::u16string, Bytes> sent;
    for (const Bytes &message : SentAsTheList()) {
        if (message[0] != LinkObject)
            continue;
        std::u16string name;
        int type = -1;
        Bytes data = ObjectData(message, &name, &type);
        if (type == 3 || type == 4)
            sent[name] = data;
    }
    ASSERT_EQ(sent.size(), 20u) << "L0-L9 and M0-M9 all go";
    EXPECT_EQ(sent[u"L1"], l1) << "L1 as its file holds it, byte for byte";

    // Listing read nothing in: the next save writes no file the calculator
    // did not hold, for L0 or M0 either, and leaves L1's bytes.
    System().SaveAll();
    std::set<std::string> after;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, before);
    EXPECT_EQ(read("L1.vexalist"), l1);
    // The values are those the calculator held.
    EXPECT_EQ(ListCount(*System().ListVarSlot(1)), 3);
    TVexaObj *m1 = *System().MatrixVarSlot(1);
    ASSERT_TRUE(IsObjectOfType(m1, ObjMatrix));
    EXPECT_EQ(MatrixOf(m1)->rows, 2u);
    EXPECT_EQ(sent[u"M1"].size(), 4u + 12u + 4u * 8u) << "M1's record";
}

TEST_F(ContentList, WaitingSendsFindTheirObjectsAfterTheListChanged)
{
    for (int i = 0; i < 6; ++i)
        AddProgram(Numbered(u"P", i), Numbered(u"// program ", i));
    // The program editor is shown inside a nested loop: it cannot be left now.
    System().currentView = SystemViewEntry(SystemViewProgramEditor);
    System().eventLoopDepth = 2;
    SentAsTheList();
    ASSERT_GE(System().pendingCount, 6) << "the programs wait";

    // While they wait P0 goes and the others change places.
    System().DeleteProgramByName(u"P0");
    std::reverse(System().programs, System().programs + System().programCount);
    AddProgram(u"P9", u"// program 9");

    System().eventLoopDepth = 0;
    std::vector<TPendingAction> waiting(System().pendingActions, System().pendingActions + System().pendingCount);
    System().pendingCount = 0;
    link.sent.clear();
    for (const TPendingAction &entry : waiting)
        entry.callback(entry.argument);

    std::map<std::u16string, Bytes> programs;
    for (const Bytes &message : link.sent) {
        std::u16string name;
        int type = 0;
        Bytes data = ObjectData(message, &name, &type);
        if (type == 6)
            programs[name] = data;
    }
    const std::map<std::u16string, Bytes> expected = {
        {u"P1", Utf16LeBytes(u"// program 1")}, {u"P2", Utf16LeBytes(u"// program 2")},
        {u"P3", Utf16LeBytes(u"// program 3")}, {u"P4", Utf16LeBytes(u"// program 4")},
        {u"P5", Utf16LeBytes(u"// program 5")},
    };
    EXPECT_EQ(programs, expected) << "each under its own name, P0 no longer there";
}

} // namespace
