// The Program Catalog and the program editor: the rows by kind, renaming a
// program inside its own text, Run's function order, Clear, new programs
// and CAS functions, the templates, Check, and the pragma line.
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/home/programs/program_editor.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/catalog_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

using namespace menus_test;

namespace {

// The CAS variables of the tests: name -> text.
std::map<std::u16string, std::u16string> g_cas;

// The CAS reading of the tests: "1+;" is an error at its ";", anything
// else reads as the value 1.
void *FakeCasParse(const char16_t *text, int *errorOffset)
{
    const std::u16string_view view(text);
    // The offset points at the semicolon, two characters after the match: a match at 11 reports
    // 13.
    if (const std::size_t at = view.find(u"1+;"); at != std::u16string_view::npos) {
        *errorOffset = int(at + 2);
        return nullptr;
    }
    // The real parser makes the value, so the caller gets a genuine CAS handle. Its offset goes to
    // a local, and the caller's errorOffset stays untouched.
    int ignored = 0;
    return CasParseEntry(u"1", &ignored);
}

class ProgramCatalog : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        g_cas.clear();
        // The hooks are saved after the base fixture's set-up and before the replacements go in,
        // so TearDown puts back what was in place here.
        m_savedCasVariables = varsMenu::CasVariableHooks();
        varsMenu::TCasVariableHooks hooks;
        // The map hands out the names in sorted order, whatever order a test stored them in.
        hooks.names = [](bool) {
            std::vector<std::u16string> names;
            for (const auto &[name, text] : g_cas)
                names.push_back(name);
            return names;
        };
        // The count comes first because indexing the map with an unknown name would add an empty
        // function to it.
        hooks.valueText = [](const std::u16string &name) { return g_cas.count(name) ? g_cas[name] : u""; };
        hooks.size = [](const std::u16string &name) { return std::uint32_t(g_cas[name].size()); };
        hooks.store = [](const std::u16string &name, const std::u16string &text) {
            g_cas[name] = text;
            return true;
        };
        hooks.purge = [](const std::u16string &name) { g_cas.erase(name); };
        varsMenu::SetCasVariableHooks(hooks);
        programs::SetCasProgramParser(FakeCasParse);
    }
    void TearDown() override
    {
        // A test may have switched to the CAS's own parser. The fake one is set again before the
        // view is left, since leaving the editor can parse and store its text. For the same reason
        // the variable hooks are restored only after that.
        programs::SetCasProgramParser(FakeCasParse);
        CloseForms();
        system->SetView(nullptr);
        varsMenu::SetCasVariableHooks(m_savedCasVariables);
        // A null parser selects the CAS's own reading again.
        programs::SetCasProgramParser(nullptr);
        CatalogTest::TearDown();
    }
    // When the editor is open, this also leaves it, which stores the edited text. Several tests
    // use it for that effect.
    void ShowCatalog() { ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms))); }
    // SetText gets a malloc'ed copy with its terminating zero, 2 * (n + 1) bytes, so a literal can
    // be passed in; an empty text still takes 2 bytes. The system receives the program, and the
    // returned pointer is only for looking at it.
    CProgram *AddProgram(const char16_t *name, const char16_t *text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        program->SetText(owned, true, false);
        EXPECT_TRUE(system->AddProgram(program));
        return program;
    }
    // Joins the rows with commas and marks CAS and app rows by a suffix, while user programs stay
    // bare. Without a catalog box the result is empty.
    std::u16string Rows()
    {
        std::u16string out;
        CChoose2 *box = programs::ProgramCatalogBox();
        for (int i = 0; box && i < box->Count(); ++i) {
            const programs::TProgramListEntry *entry = programs::EntryOfRow(i);
            out += (i ? u"," : u"") + entry->name + (entry->kind == programs::kProgramCas   ? u"(CAS)"
                                                     : entry->kind == programs::kProgramApp ? u"(App)"
                                                                                            : u"");
        }
        return out;
    }
    // The whole name is compared. A name that is not listed leaves the selection where it was,
    // without a failure.
    void Select(const std::u16string &name)
    {
        CChoose2 *box = programs::ProgramCatalogBox();
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->Count(); ++i)
            if (programs::EntryOfRow(i)->name == name)
                box->SetSelection(i);
    }
    static std::u16string EditorText()
    {
        CEqw5 *editor = programs::ProgramEditor();
        // The caller owns the array GetText returns, so it is copied into a string and then
        // released with delete[].
        char16_t *text = editor ? editor->tree->GetText() : nullptr;
        std::u16string out = text ? text : u"";
        delete[] text;
        return out;
    }
    // The editor must be open, as the pointer is not checked here.
    static int Cursor() { return programs::ProgramEditor()->tree->GetCursorOffset(); }
    // The target must be set before the editor view opens, since the view takes its program from
    // it. Passing through the catalog makes the editor be entered anew, so a test can call Edit
    // several times in a row.
    void Edit(const char16_t *name, const char16_t *text, int kind = programs::kProgramUser)
    {
        programs::TProgramTarget target;
        target.name = name;
        target.text = text;
        target.kind = kind;
        programs::SetProgramEditorTarget(target);
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms)));
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewProgramEditor)));
        ASSERT_NE(programs::ProgramEditor(), nullptr);
    }
    std::u16string AppName() { return system->currentApp ? system->currentApp->GetName() : u""; }

private:
    // The started program's own CAS variables, back after the test.
    varsMenu::TCasVariableHooks m_savedCasVariables;
};

TEST_F(ProgramCatalog, ListsTheAppProgramThenUserProgramsThenCasFunctions)
{
    AddProgram(u"Zeta", u"");
    AddProgram(u"alpha", u"");
    g_cas[u"cf"] = u"()->BEGIN RETURN 1; END;";
    ShowCatalog();
    EXPECT_EQ(Rows(), AppName() + u"(App),Zeta,alpha,cf(CAS)");
    // The selection starts on the first user program, below the app's row 0.
    EXPECT_EQ(programs::ProgramCatalogBox()->Selection(), 1);
    EXPECT_EQ(SoftKey(4), u"Debug");
    EXPECT_EQ(SoftKey(5), u"Run");
    Select(AppName());
    // The app's own program cannot be run from here, so its row has no Run label.
    EXPECT_EQ(SoftKey(5), u"");
    programs::SetProgramSort(true);
    // Six characters cover "alpha" and its comma, so the check does not depend on where the app's
    // name is sorted.
    EXPECT_EQ(Rows().substr(0, 6), u"alpha,");
    programs::SetProgramSort(false);
    SavePng("program_catalog.png");
}

TEST_F(ProgramCatalog, RenamingRewritesTheProgramsOwnCallsOnly)
{
    // The text holds P1 as the function's name, as a call, in a comment, in a string and as the
    // start of P12. Only the first two may change.
    AddProgram(u"P1", u"EXPORT P1(x)\nBEGIN\n LOCAL P12:=1;\n // P1 calls P1\n RETURN P1(x-1)+P12+\"P1\";\nEND;");
    AddProgram(u"P12", u"");
    ShowCatalog();
    Select(u"P1");
    programs::RenameSelectedProgram();
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(std::u16string(Form()->GetFieldText(0)), u"P1");
    // A refused name leaves the form open, so the next Answer goes to the same form.
    Answer(u"P12");
    EXPECT_EQ(CloseMessage(), u"A program with same name already exists");
    Answer(u"1Q");
    EXPECT_EQ(CloseMessage(), u"Error: Invalid input");
    Answer(u"Q1");
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(system->ProgramByName(u"P1"), nullptr);
    CProgram *renamed = system->ProgramByName(u"Q1");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(std::u16string(renamed->GetText()),
              u"EXPORT Q1(x)\nBEGIN\n LOCAL P12:=1;\n // P1 calls P1\n RETURN Q1(x-1)+P12+\"P1\";\nEND;");
    // The renamed program must also know its function by the new name, not just contain it in the
    // text.
    EXPECT_NE(renamed->FindFunction(u"Q1"), nullptr);
    std::string extension;
    for (const char16_t *c = FileKindExtension(FileKindProgram); c && *c; ++c)
        extension += char(*c);
    // Renaming moves the program's file as well: the old name is gone from the disk and the new
    // one is there.
    EXPECT_FALSE(std::filesystem::exists(PathOf("P1" + extension)));
    EXPECT_TRUE(std::filesystem::exists(PathOf("Q1" + extension)));
    EXPECT_EQ(programs::SelectedEntry()->name, u"Q1");
}

// A CAS function keeps its whole name: one longer than a row shows is
// found, renamed and deleted by it, never by its cut.
TEST_F(ProgramCatalog, CasFunctionsAreFoundByTheirWholeNames)
{
    const std::u16string longName(40, u'f');
    g_cas[longName] = u"(x)->x";
    // The shorter name is the first 31 characters of the longer one, so a lookup by a cut name
    // would delete the wrong function.
    g_cas[longName.substr(0, 31)] = u"(x)->2*x";
    ShowCatalog();
    Select(longName);
    ASSERT_EQ(programs::SelectedEntry()->name, longName);
    Key(kKeyBackspace);
    // CloseMessage also confirms the question, so the deletion is done by the next line.
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete this program?");
    EXPECT_EQ(g_cas.count(longName), 0u);
    EXPECT_EQ(g_cas.count(longName.substr(0, 31)), 1u);
}

TEST_F(ProgramCatalog, RunListsStartFirstAndClearKeepsTheAppRow)
{
    CProgram *many = AddProgram(u"Many", u"EXPORT Fa()\nBEGIN RETURN 1; END;\nEXPORT START()\nBEGIN RETURN 2; END;\nEXPORT Gb()\nBEGIN RETURN 3; END;");
    CProgram *own = AddProgram(u"Own", u"EXPORT Fa()\nBEGIN RETURN 1; END;\nEXPORT START()\nBEGIN RETURN 2; END;\nEXPORT Own()\nBEGIN RETURN 3; END;");
    // A function named like the program comes first, otherwise START does, and the rest keep their
    // order in the text. Fa, START, Gb becomes START, Fa, Gb, while Fa, START, Own becomes Own,
    // Fa, START.
    EXPECT_EQ(programs::RunOrder(*many), (std::vector<std::u16string>{u"START", u"Fa", u"Gb"}));
    EXPECT_EQ(programs::RunOrder(*own), (std::vector<std::u16string>{u"Own", u"Fa", u"START"}));
    g_cas[u"cf"] = u"()->1";
    ShowCatalog();
    Select(u"Many");
    programs::RunSelectedProgram(false);
    EXPECT_EQ(Rows(), AppName() + u"(App),Many,Own,cf(CAS)");
    // With several functions Run opens a list to choose from, which has the focus while the
    // catalog's box stays behind it.
    EXPECT_EQ(Focused() ? std::u16string(Focused()->GetEntryText(0)) : u"", u"START");
    // The list is closed without a choice, so that the next key reaches the catalog.
    Focused()->CloseWithParents();
    Key(55);
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete all programs?");
    EXPECT_EQ(Rows(), AppName() + u"(App)");
    // The app's program is not part of this count, which is why it can be 0 while the app row is
    // still listed.
    EXPECT_EQ(system->programCount, 0);
    EXPECT_TRUE(g_cas.empty());
}

TEST_F(ProgramCatalog, NewProgramsOpenTheEditor)
{
    ShowCatalog();
    programs::NewProgram();
    // The program keeps the space in its name, but the function in its text cannot have one, so an
    // underscore takes its place there.
    Answer(u"MY PROG");
    RunPending();
    ASSERT_NE(programs::ProgramEditor(), nullptr);
    EXPECT_EQ(EditorText(), u"EXPORT MY_PROG()\nBEGIN\n\nEND;\n");
    SavePng("program_editor.png");
    // Leaving the editor stores the new program, which the checks below then find in the system.
    ShowCatalog();
    CProgram *created = system->ProgramByName(u"MY PROG");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(std::u16string(created->GetText()), u"EXPORT MY_PROG()\nBEGIN\n\nEND;\n");

    programs::NewProgram();
    // The second argument asks for a CAS function, which opens with a different starting text.
    Answer(u"casf", true);
    RunPending();
    ASSERT_NE(programs::ProgramEditor(), nullptr);
    EXPECT_EQ(programs::ProgramEditorTarget().kind, programs::kProgramCas);
    EXPECT_EQ(EditorText(), u"()->BEGIN\n  \nEND;");
}

TEST_F(ProgramCatalog, TemplatesLeaveTheCursorWhereTheTableSays)
{
    Edit(u"T", u"X");
    programs::ProgramEditor()->tree->SetCursorOffset(1);
    int count = 0;
    const programs::TProgramTemplate *loops = programs::ProgramTemplates(2, &count);
    ASSERT_EQ(count, 8);
    ASSERT_EQ(std::u16string(loops[0].name), u"FOR");
    programs::InsertProgramTemplate(loops[0]);
    EXPECT_EQ(EditorText(), u"XFOR  FROM  TO  DO\n\nEND;\n");
    // The text is now 25 characters long, and 25 - 20 = 5 lies between the two spaces after FOR,
    // where the loop variable belongs.
    EXPECT_EQ(Cursor(), int(EditorText().size()) - 20);
    EXPECT_EQ(Cursor(), 5);
    // Through the Tmplt box: Loop, then WHILE.
    ASSERT_NE(programs::OpenTemplateBox(), nullptr);
    ASSERT_TRUE(Choose(u"Loop"));
    ASSERT_TRUE(Choose(u"WHILE"));
    // WHILE went in at offset 5, where the first template left the cursor, and so splits the FOR
    // line.
    EXPECT_EQ(EditorText(), u"XFOR WHILE  DO\n\nEND;\n FROM  TO  DO\n\nEND;\n");
}

TEST_F(ProgramCatalog, CheckReportsWhatCannotBeStoredAndCasSyntaxErrors)
{
    Edit(u"Chk", u"EXPORT Chk()\nBEGIN\n 5\u25B63;\nEND;");
    programs::CheckProgramSyntax();
    const std::u16string message = CloseMessage();
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message. The rest must quote the statement that cannot be stored.
    EXPECT_EQ(message.rfind(u"Error: Invalid input", 0), 0u);
    EXPECT_NE(message.find(u"5\u25B63"), std::u16string::npos);
    Edit(u"Chk", u"EXPORT Chk()\nBEGIN\n A:=3;\nEND;");
    programs::CheckProgramSyntax();
    EXPECT_EQ(CloseMessage(), u"No errors in the program");
    Edit(u"Chk", u"EXPORT Chk()\nBEGIN\n A:=(;\nEND;");
    programs::CheckProgramSyntax();
    EXPECT_EQ(CloseMessage(), u"Error: Syntax Error");

    // The CAS's own reading.
    programs::SetCasProgramParser(nullptr);
    Edit(u"cf", u"()->BEGIN", programs::kProgramCas);
    // The cursor starts at 0, so only the check can have moved it to the error. The expected
    // offset comes from parsing the same text directly, not from a fixed number.
    programs::ProgramEditor()->tree->SetCursorOffset(0);
    programs::CheckProgramSyntax();
    EXPECT_EQ(CloseMessage(), u"Error: Syntax Error");
    int offset = 0;
    EXPECT_EQ(CasParseEntry(u"()->BEGIN", &offset), nullptr);
    EXPECT_GT(offset, 0);
    EXPECT_EQ(Cursor(), offset);
    programs::SetCasProgramParser(FakeCasParse);
    Edit(u"cf", u"()->BEGIN\n 1+;\nEND;", programs::kProgramCas);
    programs::CheckProgramSyntax();
    EXPECT_EQ(CloseMessage(), u"Error: Syntax Error");
    // "()->BEGIN" and the line break take offsets 0 to 9, the space 10, "1+" 11 and 12, so the
    // semicolon is at 13.
    EXPECT_EQ(Cursor(), 13);
    programs::ProgramEditor()->tree->SetCursorOffset(0);
    Edit(u"cf", u"()->BEGIN\n 1;\nEND;", programs::kProgramCas);
    programs::CheckProgramSyntax();
    EXPECT_EQ(CloseMessage(), u"No errors in the program");
}

// Leaving a CAS function that does not parse keeps the old value and
// reports the offset, however far into the text it is.
TEST_F(ProgramCatalog, ABrokenCasFunctionIsReportedWhenLeft)
{
    g_cas[u"cf"] = u"()->1";
    std::u16string text = u"()->BEGIN\n" + std::u16string(2500, u' ') + u"1+;\nEND;";
    Edit(u"cf", text.c_str(), programs::kProgramCas);
    // Showing the catalog leaves the editor, which tries to store the function and must keep the
    // old value when the parse fails.
    ShowCatalog();
    EXPECT_EQ(g_cas[u"cf"], u"()->1");
    ASSERT_NE(system->deferredAction, nullptr);
    // The message waits as a deferred action, which the test runs by hand. It is cleared first, so
    // that the null check at the end sees only what the second edit leaves behind.
    void (*action)(void *) = system->deferredAction;
    system->deferredAction = nullptr;
    action(system->deferredArgument);
    const std::u16string offset = CloseMessage();
    // The 10 characters up to the line break, the 2500 spaces and the 2 of "1+" put the semicolon
    // at offset 2512.
    EXPECT_EQ(offset, u"Syntax error in program line 2512");
    // One that reads is stored, as the one line the CAS read.
    const std::u16string good = u"()->BEGIN\n 1; // \"x\n \"a//b\";\nEND;";
    Edit(u"cf", good.c_str(), programs::kProgramCas);
    ShowCatalog();
    // Each character of the comment and each line break becomes one space, so offsets stay the
    // same. The quote inside the comment opens no string, and the slashes inside the string start
    // no comment.
    EXPECT_EQ(g_cas[u"cf"], u"()->BEGIN  1;        \"a//b\"; END;");
    EXPECT_EQ(system->deferredAction, nullptr);
}

TEST_F(ProgramCatalog, ThePragmaFollowsTheNumberSettings)
{
    Edit(u"T", u"");
    system->settings.base = 3;
    system->settings.bits = 32;
    // Base 3 gives the letter h and base 0 the letter b, each followed by the number of bits. The
    // separator setting picks the three characters in the brackets.
    EXPECT_EQ(programs::PragmaText(), u"#pragma mode( separator(.,;) integer(h32) )\n");
    system->settings.separator = 5;
    system->settings.base = 0;
    system->settings.bits = 8;
    EXPECT_EQ(programs::PragmaText(), u"#pragma mode( separator(,;;) integer(b8) )\n");
    system->settings.separator = 0;
    system->settings.base = 3;
    system->settings.bits = 32;
    const std::u16string before = EditorText();
    // With the cursor at the end, the inserted line must follow the text as it was.
    programs::ProgramEditor()->tree->SetCursorOffset(int(before.size()));
    programs::ChooseEditorEntry(1);
    EXPECT_EQ(EditorText(), before + u"#pragma mode( separator(.,;) integer(h32) )\n");
    EXPECT_EQ(programs::UserKeyText(50), u"KEY K_Plus()\nBEGIN\n\nEND;");
}

// The editor's own entries of the Get-from menu: "Insert pragma" types the
// pragma line; "Create user key" waits for a key and types its function.
TEST_F(ProgramCatalog, TheGetFromMenuOffersTheEditorsEntries)
{
    system->settings.base = 3;
    system->settings.bits = 32;
    Edit(u"T", u"A");
    programs::ProgramEditor()->tree->SetCursorOffset(1);
    ASSERT_NE(getFrom::OpenGetFromMenu(), nullptr);
    // The qualified name reaches the rows of the open menu, because this fixture's own Rows lists
    // the catalog and hides it.
    EXPECT_NE(MenusTest::Rows().find(u"Create user key,Insert pragma"), std::u16string::npos);
    ASSERT_TRUE(Choose(u"Insert pragma"));
    EXPECT_EQ(EditorText(), u"A#pragma mode( separator(.,;) integer(h32) )\n");
    ASSERT_NE(getFrom::OpenGetFromMenu(), nullptr);
    ASSERT_TRUE(Choose(u"Create user key"));
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Press any key\u2026");
    TEvent key;
    key.type = kEventKey;
    key.key = 50;
    // The key goes straight to the box, which takes it as the key to define and gives the focus
    // back to the editor.
    box->OnKey(&key);
    EXPECT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(programs::ProgramEditor()));
    EXPECT_EQ(EditorText(), u"A#pragma mode( separator(.,;) integer(h32) )\nKEY K_Plus()\nBEGIN\n\nEND;");
    // The last five characters are the line break and "END;", so the cursor stands on the empty
    // line after BEGIN.
    EXPECT_EQ(Cursor(), int(EditorText().size()) - 5);
}

} // namespace

namespace {

// The shifted 1 and 0 keys and the Memory Manager's rows 1 and 2 open the
// two catalogs.
TEST_F(ProgramCatalog, KeysAndTheMemoryManagerOpenTheCatalogs)
{
    const auto show = SystemKeyHooks().showSystemView;
    ASSERT_NE(show, nullptr);
    show(93);
    EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewPrograms));
    show(98);
    EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewNotes));
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewMemory)));
    ASSERT_NE(Focused(), nullptr);
    Focused()->SetSelection(1);
    system->menu.PressKey(0);
    EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewPrograms));
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewMemory)));
    // The Memory Manager was opened anew, so its list is fetched again through the focus.
    Focused()->SetSelection(2);
    system->menu.PressKey(0);
    EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewNotes));
}

} // namespace

namespace {

// The editor's state names the program by kind and name; a block that is
// cut short, names nothing known or has no end shows the catalog.
TEST_F(ProgramCatalog, TheEditorStateNamesItsProgram)
{
    // The program is stored as well as edited, because the state holds its kind and name and
    // restoring must find it by them.
    AddProgram(u"Kept", u"EXPORT Kept()\nBEGIN\nEND;");
    Edit(u"Kept", u"EXPORT Kept()\nBEGIN\nEND;");
    const TAppViewEntry *entry = SystemViewEntry(SystemViewProgramEditor);
    std::uint32_t length = 0;
    void *state = nullptr;
    entry->getState(entry, &length, &state);
    ASSERT_NE(state, nullptr);
    // The block is copied before it is freed; getState hands over memory that the caller releases
    // with free.
    std::vector<std::uint8_t> block(static_cast<std::uint8_t *>(state), static_cast<std::uint8_t *>(state) + length);
    std::free(state);
    entry->setState(entry, std::uint32_t(block.size()), block.data());
    ASSERT_NE(programs::ProgramEditor(), nullptr);
    EXPECT_EQ(programs::ProgramEditorTarget().name, u"Kept");
    EXPECT_EQ(EditorText(), u"EXPORT Kept()\nBEGIN\nEND;");
    // Two bytes less takes off one UTF-16 unit, which leaves the name without its end. The smaller
    // sizes cut the block further forward.
    for (std::size_t size : {block.size() - 2, std::size_t(18), std::size_t(17), std::size_t(4)}) {
        // A refused block leaves the catalog showing, so the editor is opened again for each size.
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewProgramEditor)));
        entry->setState(entry, std::uint32_t(size), block.data());
        EXPECT_EQ(system->currentView, SystemViewEntry(SystemViewPrograms)) << size;
    }
}

} // namespace

namespace {

// Run calls the only function at once, or asks for the parameters first,
// and shows the result when the terminal is not shown.
TEST_F(ProgramCatalog, RunShowsTheResultAndAsksForParameters)
{
    AddProgram(u"One", u"EXPORT Seven()\nBEGIN RETURN 7; END;");
    AddProgram(u"Two", u"EXPORT Twice(n)\nBEGIN RETURN 2*n; END;");
    ShowCatalog();
    Select(u"One");
    programs::RunSelectedProgram(false);
    // The result is headed by the program's name, One, and not by that of the function Seven.
    EXPECT_EQ(CloseMessage(), u"One 7");
    Select(u"Two");
    programs::RunSelectedProgram(false);
    Cdialog *form = Form();
    ASSERT_NE(form, nullptr);
    // The form has one edit field for the one parameter n; closing it with true runs the function,
    // and 2 * 21 gives 42.
    EXPECT_EQ(form->page->editCount, 1u);
    form->SetFieldText(0, u"21");
    form->Close(true);
    EXPECT_EQ(CloseMessage(), u"Two 42");
}

} // namespace
