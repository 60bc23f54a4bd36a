/*
 * Checks the note and program tables of a CSystem: how they fill from the files of a folder, in
 * which order, which names they accept and find, and what remains in memory and on disk after
 * saves and deletes. Some tests write .vexanote and .vexaprgm files first and then call Start or a
 * Search method, which reads them in. The tests of saving change the tables, call SaveAll and
 * compare with a second system from NewSystem. Sizes that go with a text or a name count bytes,
 * two for each UTF-16 character.
 */
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_services.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class NotesAndPrograms : public SystemTest {
protected:
    // Two chunks make a program without content: a table of 12 zero bytes, so no entries, and a
    // text that is just its terminator.
    void WriteEmptyProgram(const std::string &name)
    {
        Bytes file;
        AppendChunk(file, Bytes(12, 0));
        AppendChunk(file, Bytes{0, 0});
        WriteFile(name + ".vexaprgm", file);
    }
    // An order text: names each with a NUL, and one more NUL.
    static char16_t *Order(std::initializer_list<std::u16string_view> names)
    {
        std::u16string all;
        for (std::u16string_view n : names) {
            all += n;
            all += u'\0';
        }
        // The size is in bytes and covers one NUL per name: PB, Gone and PA give 3+5+3 = 11 units,
        // so 22 bytes. The extra NUL that ends the list is not in that count and has to come from
        // DupWideText.
        return DupWideText(all.data(), static_cast<int>(2 * all.size()));
    }
};

// Copies the names in table order, so a list taken earlier can still be compared after the table
// has changed.
std::vector<std::u16string> ProgramNamesIn(const CSystem &s)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < s.programCount; ++i)
        out.emplace_back(s.programs[i]->GetName());
    return out;
}

// A name in the order text without a file, here Gone, takes no place in the table, and a program
// the text does not mention, here PC, comes after the listed ones. The search uses the order text
// up: programOrder is null afterwards.
TEST_F(NotesAndPrograms, TheOrderTextComesFirst)
{
    for (const char *n : {"PA", "PB", "PC"})
        WriteEmptyProgram(n);
    SelectSystem(system.get());
    system->programOrder = Order({u"PB", u"Gone", u"PA"});
    system->SearchPrograms();
    const std::vector<std::u16string> ordered{u"PB", u"PA"};
    const std::vector<std::u16string> names = ProgramNamesIn(*system);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + 2), ordered);
    EXPECT_EQ(names[2], u"PC");
    EXPECT_EQ(system->programOrder, nullptr);
}

TEST_F(NotesAndPrograms, TheOrderSurvivesASave)
{
    for (const char *n : {"PA", "PB", "PC"})
        WriteEmptyProgram(n);
    for (const char *n : {"nx", "ny"})
        WriteFile(std::string(n) + ".vexanote", Bytes{});
    system->Start(false);
    ASSERT_EQ(system->programCount, 3);
    ASSERT_EQ(system->noteCount, 2);
    // With three different names the reverse cannot equal the order the search gave, so finding it
    // again after a restart shows that the order was stored.
    std::reverse(system->programs, system->programs + 3);
    std::swap(system->notes[0], system->notes[1]);
    const std::vector<std::u16string> programs = ProgramNamesIn(*system);
    const std::u16string firstNote = system->notes[0].name;
    // The order texts follow the view's record in calc.settings.
    system->savedView = new TSavedView{-1, 0};
    system->SaveAll();

    auto again = NewSystem();
    again->Start(false);
    EXPECT_EQ(ProgramNamesIn(*again), programs);
    EXPECT_EQ(std::u16string(again->notes[0].name), firstNote);
}

// A file whose name is not valid is passed over by the search: 32 characters are too many and
// 9lives begins with a digit, which leaves Short as the one program.
TEST_F(NotesAndPrograms, LongNamesAreSkippedAndNeverFound)
{
    const std::string longName(32, 'p');
    WriteEmptyProgram(longName);
    WriteEmptyProgram("Short");
    WriteEmptyProgram("9lives");
    WriteFile(longName + ".vexanote", Bytes{'x', 0});
    system->Start(false);
    EXPECT_EQ(ProgramNamesIn(*system), std::vector<std::u16string>{u"Short"});
    EXPECT_EQ(system->noteCount, 0);
    const std::u16string name = u"Shortened";
    // The length limits the comparison and is in bytes: 10 bytes of Shortened are exactly Short,
    // while 12 bytes are Shorte, which no program is called.
    EXPECT_EQ(system->FindProgramIndex(name.data(), 10), 0) << "5 characters of the name";
    EXPECT_EQ(system->FindProgramIndex(name.data(), 12), -1);
    const std::u16string wide = Latin1ToUtf16(longName);
    EXPECT_EQ(system->FindProgramIndex(wide.data(), 64), -1);
    EXPECT_EQ(system->FindProgramIndexByName(wide.c_str()), -1);
    EXPECT_EQ(system->ProgramByName(u"Short"), system->programs[0]);
}

// The limit is 29 characters. Position matters for some characters: a quote is refused at the end
// but accepted inside, and a digit is refused in front. SIN is refused although it consists of
// plain letters, and null counts as not valid.
TEST_F(NotesAndPrograms, ValidNames)
{
    struct Case {
        std::u16string name;
        bool valid;
    };
    const std::u16string name29(29, u'a');
    const std::vector<Case> cases = {
        {name29, true},
        {name29 + u"a", false},
        {u"9lives", false},
        {u"trailing ", false},
        {u"quote\"", false},
        {u"in\"side", true},
        {u"\u00E9t\u00E9", true},
        {u"_under", true},
        {u"@at", false},
        {u"", false},
        {u"SIN", false},
        {u"tab\tname", false},
        {u"a\\b", false}, {u"a:b", false}, {u"a/b", false}, {u"a*b", false}, {u"a?b", false},
        {u"a<b", false}, {u"a>b", false}, {u"a|b", false}, {u"ab|", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidName(c.name.c_str()), c.valid) << std::string(c.name.begin(), c.name.end());
    EXPECT_FALSE(IsValidName(nullptr));
}

// AddNote returns the index of the new note, or -1 for a refused name, which leaves the count as
// it was. Deleting index 0 thirty times removes n0 to n29, because the later notes move down each
// time, so n30 ends up first.
TEST_F(NotesAndPrograms, NoteTableGrowsAndShrinks)
{
    system->Start(false);
    for (int i = 0; i < 40; ++i) {
        const std::u16string name = Latin1ToUtf16("n" + std::to_string(i));
        ASSERT_EQ(system->AddNote(name.c_str(), nullptr, 0, false), i);
    }
    EXPECT_EQ(system->noteCapacity, 48);
    EXPECT_EQ(system->AddNote(std::u16string(30, u'x').c_str(), nullptr, 0, false), -1);
    EXPECT_EQ(system->AddNote(u"a/b", nullptr, 0, false), -1);
    for (int i = 0; i < 30; ++i)
        system->DeleteNote(0, false);
    EXPECT_EQ(system->noteCount, 10);
    EXPECT_EQ(std::u16string(system->notes[0].name), u"n30");
    // The capacity has to fall with the count, from 48 to 25 or less for the 10 notes left; the
    // exact value is left open.
    EXPECT_LE(system->noteCapacity, 25);
}

TEST_F(NotesAndPrograms, ProgramListKeepsItsOrderThroughGrowthAndDeletes)
{
    system->Start(false);
    // A failed ASSERT_TRUE leaves only this lambda, not the test; the name comparison after each
    // call then shows the missing programs. The programs are handed to the system and not deleted
    // here.
    const auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            auto *program = new CProgram;
            program->Init(Latin1ToUtf16("p" + std::to_string(i)).c_str(), false, nullptr, 0);
            ASSERT_TRUE(system->AddProgram(program));
        }
    };
    const auto names = [](int from, int to) {
        std::vector<std::u16string> out;
        for (int i = from; i < to; ++i) {
            const std::string digits = "p" + std::to_string(i);
            out.emplace_back(digits.begin(), digits.end());
        }
        return out;
    };
    // Past two growths, down below the first, and up past them again.
    add(0, 40);
    EXPECT_EQ(ProgramNamesIn(*system), names(0, 40));
    for (int i = 0; i < 35; ++i)
        system->DeleteProgram(0, false);
    EXPECT_EQ(ProgramNamesIn(*system), names(35, 40));
    add(40, 80);
    EXPECT_EQ(ProgramNamesIn(*system), names(35, 80));
    // 35 programs were removed from the front, so p79 is at 79 - 35 = 44, the last of 45.
    EXPECT_EQ(system->ProgramByName(u"p79"), system->programs[44]);
}

TEST_F(NotesAndPrograms, NotesInOrderLoadedOnDemandAndDeleted)
{
    WriteFile("zulu9.vexanote", Utf16LeBytes(u"last", false));
    WriteFile("Alpha9.vexanote", Utf16LeBytes(u"first", false));
    WriteFile("Mynote.vexanote", Bytes{});
    SelectSystem(system.get());
    system->noteOrder = Order({u"Mynote"});
    system->SearchNotes();
    ASSERT_EQ(system->noteCount, 3);
    EXPECT_EQ(std::u16string(system->notes[0].name), u"Mynote");
    // The search enters a note by name only; its text stays null until GetNoteText reads the file.
    EXPECT_EQ(system->notes[1].text, nullptr);
    const int alpha = system->FindNoteIndex(u"Alpha9");
    ASSERT_GE(alpha, 0);
    // Five characters are 10 bytes in the file, and the terminator added on loading makes the 12
    // checked below.
    EXPECT_EQ(std::u16string(system->GetNoteText(alpha)), u"first");
    // The file holds the linear text without a terminator: the stored size
    // counts the terminator that closes it.
    EXPECT_EQ(system->notes[alpha].size, 12u);
    EXPECT_EQ(std::u16string(system->GetNoteText(0)), u"");

    int count = 0;
    // The result is an array of indexes into notes, sorted by name, while the table keeps its own
    // order. The caller frees it.
    int *order = SortNotesByName(&count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(system->notes[order[0]].name), u"Alpha9");
    EXPECT_EQ(std::u16string(system->notes[order[2]].name), u"zulu9");
    std::free(order);

    // Copied before the delete, which moves both notes down by one.
    const std::u16string second = system->notes[1].name, third = system->notes[2].name;
    system->DeleteNote(0, false);
    EXPECT_EQ(std::u16string(system->notes[0].name), second);
    EXPECT_EQ(std::u16string(system->notes[1].name), third);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Mynote.vexanote")));
    system->DeleteNoteByName(u"zulu9");
    EXPECT_EQ(system->noteCount, 1);
    system->DeleteNote(0, true);
    EXPECT_EQ(system->noteCount, 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Alpha9.vexanote")));
}

TEST_F(NotesAndPrograms, ChangedNotesAndProgramsAreSaved)
{
    system->Start(false);
    const std::u16string text = u"hello";
    system->AddNote(u"Note1", DupWideText(text.data(), 10), 10, true);
    auto *program = new CProgram;
    program->Init(u"Prg", true, nullptr, 0);
    ASSERT_TRUE(system->AddProgram(program));
    program->SetText(DupWideText(u"EXPORT A1:=1;", 26), true, false);
    TVexaObj **slot = program->ValueSlot(0);
    // The slot holds a reference to its old value, which has to be released before the pointer is
    // overwritten.
    ReleaseObjectRef(*slot);
    *slot = StaticReal(4);
    // The value was put into the slot directly, so the program must be told that it differs from
    // its file. The reload then finds 4, not the 1 the text assigns.
    program->MarkChanged();
    system->SaveAll();
    EXPECT_EQ(FileBytes("Note1.vexanote"), Utf16LeBytes(text, false));
    EXPECT_EQ(system->notes[0].changed, 0);

    auto again = NewSystem();
    again->Start(false);
    ASSERT_EQ(again->programCount, 1);
    EXPECT_EQ(RealOf(*again->programs[0]->ValueSlot(0)), 4.0);
    again->DeleteProgramByName(u"Prg");
    EXPECT_EQ(again->programCount, 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Prg.vexaprgm")));
}

} // namespace
