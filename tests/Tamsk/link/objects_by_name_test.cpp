// Programs and notes sent by their names while the catalogs rename them,
// move them to the front, add one under a name already held and delete
// one: each name sends the object that holds it now (the first in the list
// when two hold it), an old name sends nothing.
#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/link/link_test_support.h"
#include "tests/Tamsk/system/core/started_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TExpected {
    const char16_t *name;
    int type;
    const char16_t *text;   // null: nothing is sent
};

class ObjectsByName : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        link.Install();
    }
    void TearDown() override
    {
        while (auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus()))
            delete form;
        System().SetView(nullptr);
        ResetLinkEnds();
        KeyedStartedCalculator::TearDown();
    }
    void AddNote(const char16_t *name, std::u16string_view text)
    {
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
        std::copy(text.begin(), text.end(), owned);
        owned[text.size()] = 0;
        ASSERT_GE(System().AddNote(name, owned, static_cast<std::uint32_t>(2 * text.size()), true), 0);
    }
    // Types the name into the open name form and presses OK.
    static void Answer(const char16_t *name)
    {
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
        form->SetFieldText(0, name);
        form->Close(true);
        EXPECT_EQ(dynamic_cast<Cdialog *>(g_desktop->Focus()), nullptr) << "the name is taken";
    }
    // Each name sent on its own: what went.
    void ExpectSent(const std::vector<TExpected> &expected, const char *step)
    {
        for (const TExpected &e : expected) {
            link.sent.clear();
            const bool sent = LinkSendObject(e.name, e.type, LinkObjectTimeoutMs, 0, true);
            const std::u16string name = e.name;
            if (!e.text) {
                EXPECT_FALSE(sent) << step << ": " << std::string(name.begin(), name.end());
                EXPECT_TRUE(link.sent.empty());
                continue;
            }
            ASSERT_TRUE(sent) << step << ": " << std::string(name.begin(), name.end());
            ASSERT_EQ(link.sent.size(), 1u);
            std::u16string sentName;
            EXPECT_EQ(ObjectData(link.sent[0], &sentName), Utf16LeBytes(e.text, e.type == 5))
                << step << ": " << std::string(name.begin(), name.end());
            EXPECT_EQ(sentName, name);
        }
    }
    int NoteIndex(const char16_t *name)
    {
        for (int i = 0; i < System().noteCount; ++i)
            if (std::u16string_view(System().notes[i].name) == name)
                return i;
        return -1;
    }

    TMemoryLink link;
};

TEST_F(ObjectsByName, EachNameSendsTheObjectHoldingItAsTheCatalogsChangeTheLists)
{
    ASSERT_TRUE(AddProgram(u"Alpha", u"// first"));
    ASSERT_TRUE(AddProgram(u"Beta", u"// second"));
    ASSERT_TRUE(AddProgram(u"Gamma", u"// third"));
    AddNote(u"N1", u"one");
    AddNote(u"N2", u"two");
    AddNote(u"N3", u"three");
    ExpectSent({{u"Alpha", 6, u"// first"}, {u"Gamma", 6, u"// third"}, {u"N1", 5, u"one"}, {u"N3", 5, u"three"},
                {u"N4", 5, nullptr}, {u"alpha", 6, nullptr}},
               "as added");

    // The Note Catalog renames N3, then opens N1, which moves it to the front.
    ASSERT_TRUE(System().SetView(SystemViewEntry(SystemViewNotes)));
    notes::NoteCatalogBox()->SetSelection(notes::RowOfNote(NoteIndex(u"N3")));
    notes::RenameSelectedNote();
    ASSERT_NO_FATAL_FAILURE(Answer(u"N9"));
    ExpectSent({{u"N9", 5, u"three"}, {u"N3", 5, nullptr}, {u"N1", 5, u"one"}, {u"N2", 5, u"two"}}, "note renamed");
    notes::MoveNoteToFront(NoteIndex(u"N2"));
    ASSERT_EQ(NoteIndex(u"N2"), 0);
    ExpectSent({{u"N1", 5, u"one"}, {u"N2", 5, u"two"}, {u"N9", 5, u"three"}}, "note moved to the front");

    // The Program Catalog renames Alpha and moves Gamma to the front.
    ASSERT_TRUE(System().SetView(SystemViewEntry(SystemViewPrograms)));
    programs::SelectEntry(u"Alpha", programs::kProgramUser);
    programs::RenameSelectedProgram();
    ASSERT_NO_FATAL_FAILURE(Answer(u"Delta"));
    ExpectSent({{u"Delta", 6, u"// first"}, {u"Alpha", 6, nullptr}, {u"Beta", 6, u"// second"}}, "program renamed");
    programs::MoveProgramToFront(System().ProgramByName(u"Gamma"));
    ASSERT_EQ(std::u16string_view(System().programs[0]->GetName()), u"Gamma");
    ExpectSent({{u"Gamma", 6, u"// third"}, {u"Delta", 6, u"// first"}, {u"Beta", 6, u"// second"}},
               "program moved to the front");
    System().SetView(nullptr);

    // A second Beta and a second N1, each brought to the front: the name
    // sends the first in the list, and the other one once that one goes.
    auto *second = new CProgram;
    second->Init(u"Beta", true, nullptr, 0);
    ASSERT_TRUE(System().AddProgram(second));
    second->SetText([] {
        auto *text = static_cast<char16_t *>(std::malloc(sizeof u"// again"));
        std::copy(std::begin(u"// again"), std::end(u"// again"), text);
        return text;
    }(), true, false);
    programs::MoveProgramToFront(second);
    AddNote(u"N1", u"one again");
    notes::MoveNoteToFront(System().noteCount - 1);
    ExpectSent({{u"Beta", 6, u"// again"}, {u"N1", 5, u"one again"}, {u"Gamma", 6, u"// third"}},
               "held twice, the newer first");
    System().DeleteProgram(0, false);
    System().DeleteNote(0, false);
    ExpectSent({{u"Beta", 6, u"// second"}, {u"N1", 5, u"one"}, {u"N2", 5, u"two"}}, "the newer deleted");
}

TEST_F(ObjectsByName, ANameHeldTwiceSendsTheFirstInTheListWhateverReorderedIt)
{
    AddNote(u"Zeta", u"last");
    AddNote(u"N1", u"one");
    AddNote(u"N1", u"one again");
    ExpectSent({{u"N1", 5, u"one"}, {u"Zeta", 5, u"last"}}, "as added");
    std::reverse(System().notes, System().notes + System().noteCount);
    ExpectSent({{u"N1", 5, u"one again"}, {u"Zeta", 5, u"last"}}, "reversed");
}

} // namespace
