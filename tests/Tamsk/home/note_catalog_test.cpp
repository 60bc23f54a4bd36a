// The Note Catalog and the note editor: the chronological and alphabetical
// rows, the name forms' refusals, the size limit (also after a state
// restore), and a renamed note's text across a restart.
#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/catalog_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace menus_test;

namespace {

// Drives the Note Catalog, its name forms and both note editors through their own functions, key
// events and view switches, then reads back rows, soft key labels and text. Most tests start with
// ShowCatalog, since CreateNote and the row helpers work on the catalog box. CreateNote passes
// through the editor and returns to the catalog, so a test that types must open the note again.
// Sort order, note table and current view belong to the fixture's system, and TearDown closes
// forms and leaves the view before the base class takes that system down.
class NoteCatalog : public CatalogTest {
protected:
    void TearDown() override
    {
        CloseForms();
        system->SetView(nullptr);
        CatalogTest::TearDown();
    }
    void ShowCatalog() { ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes))); }
    // NewNote opens the name form, Answer fills it in, and the editor is expected once RunPending
    // has run. A failing ASSERT here leaves this helper but not the calling test.
    void CreateNote(const char16_t *name)
    {
        notes::NewNote();
        Answer(name);
        RunPending();
        ASSERT_NE(notes::NoteEditor(), nullptr);
        ShowCatalog();
    }
    // Joins the row texts with commas. An empty result means either no rows or no catalog box.
    std::u16string CatalogRows()
    {
        std::u16string out;
        CChoose2 *box = notes::NoteCatalogBox();
        for (int i = 0; box && i < box->Count(); ++i)
            out += (i ? u"," : u"") + std::u16string(box->GetEntryText(i));
        return out;
    }
    // Hands the text straight to the editor, bypassing the event queue. The event holds a bare
    // pointer into the string, so it is good for this call alone.
    static void Type(const std::u16string &text)
    {
        TEvent typed;
        typed.type = kEventText;
        typed.text = text.c_str();
        ASSERT_NE(notes::NoteEditor(), nullptr);
        notes::NoteEditor()->OnText(&typed);
    }
    static std::u16string EditorText()
    {
        // GetText returns an array the caller must release with delete[], hence the copy into a
        // string first. With no editor the result is empty.
        char16_t *text = notes::NoteEditor() ? notes::NoteEditor()->tree->GetText() : nullptr;
        std::u16string out = text ? text : u"";
        delete[] text;
        return out;
    }
    // A name that matches no row leaves the selection as it was and reports nothing, so callers
    // check the outcome themselves.
    void SelectRowOf(const char16_t *name)
    {
        CChoose2 *box = notes::NoteCatalogBox();
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->Count(); ++i)
            if (std::u16string(box->GetEntryText(i)) == name)
                box->SetSelection(i);
    }
};

TEST_F(NoteCatalog, NewNotesComeFirstAndOpeningMovesANoteToTheTop)
{
    ShowCatalog();
    EXPECT_EQ(SoftKey(0), u"");
    EXPECT_EQ(SoftKey(1), u"New");
    EXPECT_EQ(SoftKey(3), u"");
    CreateNote(u"Lab1");
    CreateNote(u"Lab2");
    EXPECT_EQ(CatalogRows(), u"Lab2,Lab1");
    EXPECT_EQ(SoftKey(0), u"Edit");
    // Opening Lab1 without typing is enough to move it from row 1 to row 0, and the selection is
    // expected to follow it there.
    SelectRowOf(u"Lab1");
    notes::OpenSelectedNote();
    ASSERT_NE(notes::NoteEditor(), nullptr);
    ShowCatalog();
    EXPECT_EQ(CatalogRows(), u"Lab1,Lab2");
    EXPECT_EQ(notes::NoteCatalogBox()->Selection(), 0);
    SavePng("note_catalog.png");
}

// Alphabetical order ignores the case of ASCII letters; after a note is
// opened by row the catalog comes back on that note's row, also when notes
// before it in the table were deleted meanwhile.
TEST_F(NoteCatalog, AlphabeticalRowsAndTheRowOfTheOpenedNote)
{
    ShowCatalog();
    CreateNote(u"beta");
    CreateNote(u"Alpha");
    CreateNote(u"gamma");
    notes::SetNoteSort(true);
    EXPECT_EQ(CatalogRows(), u"Alpha,beta,gamma");
    SelectRowOf(u"gamma");
    notes::OpenSelectedNote();
    // Deleting Alpha while gamma is open moves gamma from row 2 to row 1, so going back to the old
    // row number would miss it.
    system->DeleteNote(system->FindNoteIndex(u"Alpha"), false);
    ShowCatalog();
    EXPECT_EQ(CatalogRows(), u"beta,gamma");
    EXPECT_EQ(std::u16string(notes::NoteCatalogBox()->GetEntryText(notes::NoteCatalogBox()->Selection())), u"gamma");
    // Back in chronological order gamma leads, being both the newest and the last opened.
    notes::SetNoteSort(false);
    EXPECT_EQ(CatalogRows(), u"gamma,beta");
}

TEST_F(NoteCatalog, TheNameFormsRefuseBadAndTakenNames)
{
    ShowCatalog();
    CreateNote(u"Lab1");
    struct TCase {
        const char16_t *name;
        std::u16string message;
    } const cases[] = {
        {u" Lab", u"<none>"},
        {u"", u"<none>"},
        {u"a/b", u"Error: Invalid input"},
        {u"why?", u"Error: Invalid input"},
        {u"Lab1", u"File with same name exists"},
    };
    for (const TCase &c : cases) {
        notes::NewNote();
        Answer(c.name);
        EXPECT_EQ(CloseMessage(), c.message) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // A refused name must leave the form open. Closing it with false abandons it, so the next
        // case starts from a fresh form.
        ASSERT_NE(Form(), nullptr);
        Form()->Close(false);
    }
    EXPECT_EQ(system->noteCount, 1);
    // Save As onto the note's own name.
    SelectRowOf(u"Lab1");
    notes::SaveSelectedNoteAs();
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(std::u16string(Form()->GetFieldText(0)), u"Lab1");
    // The form is prefilled with Lab1, and accepting it unchanged counts as a taken name. The form
    // survives the refusal, so the next Answer goes to the same one.
    Form()->Close(true);
    EXPECT_EQ(CloseMessage(), u"File with same name exists");
    Answer(u"Lab1 copy");
    EXPECT_EQ(CatalogRows(), u"Lab1 copy,Lab1");
    EXPECT_EQ(system->notes[0].changed, 1);
}

TEST_F(NoteCatalog, InsertionStopsAtTheLimitAlsoAfterAStateRestore)
{
    ShowCatalog();
    CreateNote(u"Big");
    notes::OpenSelectedNote();
    // One event brings the text to one character below the limit and "b" reaches it exactly, still
    // without a message. The "c" after that is refused and the length stays put.
    Type(std::u16string(notes::NoteTextLimit - 1, u'a'));
    Type(u"b");
    EXPECT_EQ(EditorText().size(), std::size_t(notes::NoteTextLimit));
    EXPECT_EQ(CloseMessage(), u"<none>");
    Type(u"c");
    EXPECT_EQ(CloseMessage(), u"Note has reached the maximum size limit");
    EXPECT_EQ(EditorText().size(), std::size_t(notes::NoteTextLimit));

    const TAppViewEntry *entry = SystemViewEntry(SystemViewNoteEditor);
    std::uint32_t length = 0;
    void *state = nullptr;
    entry->getState(entry, &length, &state);
    ASSERT_NE(state, nullptr);
    entry->setState(entry, length, state);
    // The state block is the caller's to release with free. Reading the text after this point also
    // shows that the restored editor does not depend on the block.
    std::free(state);
    ASSERT_NE(notes::NoteEditor(), nullptr);
    EXPECT_EQ(notes::NoteEditor()->helpTopic, notes::NoteEditorHelpTopic);
    EXPECT_EQ(EditorText().size(), std::size_t(notes::NoteTextLimit));
    // A restored editor has to enforce the limit as well, so one more character is refused just as
    // before.
    Type(u"d");
    EXPECT_EQ(CloseMessage(), u"Note has reached the maximum size limit");
    EXPECT_EQ(EditorText().size(), std::size_t(notes::NoteTextLimit));
}

// A block naming no note, a damaged one or one without its end switch to
// the catalog.
TEST_F(NoteCatalog, AStateBlockWithoutANoteShowsTheCatalog)
{
    ShowCatalog();
    CreateNote(u"Kept");
    const TAppViewEntry *entry = SystemViewEntry(SystemViewNoteEditor);
    // Sixteen zero bytes, then "Other" as five UTF-16 units, low byte first and without a
    // terminator: 26 bytes in all. The only note is Kept, so the name matches nothing.
    std::vector<std::uint8_t> block(16, 0);
    for (char16_t c : std::u16string(u"Other"))
        block.insert(block.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    // The sizes 26, 8 and 0 pass the whole block, a piece ending inside the zero bytes, and
    // nothing. The editor is reopened each round so that the switch to the catalog can be seen.
    for (std::size_t size : {block.size(), std::size_t(8), std::size_t(0)}) {
        notes::OpenSelectedNote();
        ASSERT_EQ(system->currentView, SystemViewEntry(SystemViewNoteEditor));
        entry->setState(entry, std::uint32_t(size), block.data());
        EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewNotes));
    }
}

TEST_F(NoteCatalog, ARenamedNoteKeepsItsTextAcrossARestart)
{
    ShowCatalog();
    CreateNote(u"Lab1");
    notes::OpenSelectedNote();
    Type(u"hello");
    SavePng("note_editor.png");
    ShowCatalog();
    // Saving before the rename means the note is already stored as Lab1. After the second save a
    // restart must find one note, so a leftover Lab1 would fail the count.
    system->SaveAll();
    notes::RenameSelectedNote();
    ASSERT_NE(Form(), nullptr);
    Answer(u"Lab9");
    EXPECT_EQ(CatalogRows(), u"Lab9");
    system->SaveAll();
    system->SetView(nullptr);

    std::unique_ptr<CSystem> next = NewSystem();
    SelectSystem(next.get());
    next->Start(false);
    EXPECT_EQ(next->noteCount, 1);
    const int i = next->FindNoteIndex(u"Lab9");
    ASSERT_GE(i, 0);
    const char16_t *text = next->GetNoteText(i);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"hello");
    // The fixture's system is selected before the second one is destroyed, and again afterwards,
    // so the rest of the test and TearDown work on it whatever the destruction does to the
    // selection.
    SelectSystem(system.get());
    next.reset();
    SelectSystem(system.get());
}

TEST_F(NoteCatalog, DeleteAndClearAskFirst)
{
    ShowCatalog();
    CreateNote(u"One");
    CreateNote(u"Two");
    Key(kKeyBackspace);
    // CloseMessage returns the question and also accepts it: the selected note, Two, is gone
    // afterwards. Clearing all notes below works the same way.
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete this note?");
    EXPECT_EQ(CatalogRows(), u"One");
    Key(55);
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete all notes?");
    EXPECT_EQ(CatalogRows(), u"");
    EXPECT_EQ(SoftKey(0), u"");
    EXPECT_EQ(SoftKey(1), u"New");
    EXPECT_EQ(SoftKey(3), u"");
}

// The key shows the bullet that the next press gives, not the current one. Levels run from 0 to 3,
// and the fourth press wraps to 0, where the label is the first bullet again.
TEST_F(NoteCatalog, TheBulletKeyNamesTheNextBullet)
{
    ShowCatalog();
    CreateNote(u"List");
    notes::OpenSelectedNote();
    EXPECT_EQ(SoftKey(4), u"\u25CF");
    notes::CycleBullet();
    EXPECT_EQ(SoftKey(4), u"\u25CB");
    notes::CycleBullet();
    notes::CycleBullet();
    EXPECT_EQ(notes::NoteEditor()->tree->GetEditState().listLevel, 3);
    EXPECT_EQ(SoftKey(4), u"\u2717");
    notes::CycleBullet();
    EXPECT_EQ(notes::NoteEditor()->tree->GetEditState().listLevel, 0);
    EXPECT_EQ(SoftKey(4), u"\u25CF");
}

// The app's own note: read-only until Edit, handed back to the app (marked
// changed) when the view is left.
TEST_F(NoteCatalog, TheAppNoteViewEditsTheCurrentAppsNote)
{
    CApp *app = system->currentApp;
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewAppInfo)));
    notes::CNoteEditor *editor = notes::AppNoteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::u16string(editor->title), std::u16string(app->GetName()));
    EXPECT_EQ(SoftKey(0), u"Edit");
    EXPECT_FALSE(editor->tree->settings.editable);
    notes::EditAppNote();
    EXPECT_TRUE(editor->tree->settings.editable);
    EXPECT_EQ(SoftKey(0), u"Format");
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"app info";
    editor->OnText(&typed);
    // The flag is cleared after typing, so finding it set at the end proves that leaving the view
    // set it.
    app->flags &= ~AppFlagNoteChanged;
    system->SetView(nullptr);
    // The editor is gone once the view is left, so the local editor pointer must not be used from
    // here on.
    EXPECT_EQ(notes::AppNoteEditor(), nullptr);
    ASSERT_NE(app->Note(), nullptr);
    EXPECT_EQ(std::u16string(app->Note()), u"app info");
    EXPECT_TRUE(app->flags & AppFlagNoteChanged);
}

// The read-only app note breaks a word wider than the screen across lines;
// the spaces of the note stay where they were, on the screen and in the
// text handed back after an edit.
TEST_F(NoteCatalog, AWordWiderThanTheAppNoteViewKeepsTheSpaceAfterIt)
{
    const std::u16string wide(70, u'W');
    // The wide word comes first, in the middle, and twice in a row, so spaces on either side of a
    // broken word are covered. The array shares its name with the namespace, but a name before ::
    // never resolves to a variable.
    const std::u16string notes[] = {
        wide + u" tail",
        u"head " + wide + u" tail",
        wide + u" " + wide + u" end",
    };
    CApp *app = system->currentApp;
    ASSERT_NE(app, nullptr);
    for (const std::u16string &note : notes) {
        SCOPED_TRACE(std::string(note.begin(), note.end()));
        // Two bytes per character plus the terminator: the first note has 75 characters and takes
        // 152 bytes. The copy below includes the terminator.
        auto *text = static_cast<char16_t *>(std::malloc(2 * (note.size() + 1)));
        ASSERT_NE(text, nullptr);
        std::copy(note.c_str(), note.c_str() + note.size() + 1, text);
        app->SetNote(text);
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewAppInfo)));
        ASSERT_NE(notes::AppNoteEditor(), nullptr);
        // The view lays the note out as it is painted.
        SavePng(("app_note_wide_word_" + std::to_string(&note - notes) + ".png").c_str());
        notes::EditAppNote();
        TEvent typed;
        typed.type = kEventText;
        typed.text = u"!";
        notes::AppNoteEditor()->OnText(&typed);
        system->SetView(nullptr);
        ASSERT_NE(app->Note(), nullptr);
        std::u16string back = app->Note();
        // The "!" was typed only to make an edit. No note contains one, so removing it gives the
        // original text back wherever the cursor stood.
        std::erase(back, u'!');
        EXPECT_EQ(back, note);
    }
}

} // namespace
