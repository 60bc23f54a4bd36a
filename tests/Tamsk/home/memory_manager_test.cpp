// The Memory Manager: its rows (with the CAS Vars row taking the eighth
// place when there are no user variables), the clears by kind and all of
// them in order, the soft keys, the variable screens and value edits.
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/home/variables/memory_manager.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace menus_test;
using namespace MemoryManager;

namespace {

// Exercises the Memory Manager's row list, clears, variable screens and value edits, partly
// through keys and soft keys and partly by direct calls. CAS variables are played by a plain list
// of names that the installed hooks read and purge, while an observer records the kind of each
// clear. Both records are globals, which the captureless hook lambdas can reach, so SetUp must
// empty them before each test. TearDown closes the screens and then puts the earlier hooks back.
std::vector<std::u16string> g_casNames;
std::vector<int> g_cleared;

class Memory : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        g_casNames.clear();
        g_cleared.clear();
        // Saved before the replacement below, or TearDown would have nothing to restore.
        m_savedCasVariables = varsMenu::CasVariableHooks();
        varsMenu::TCasVariableHooks hooks;
        // No name counts as a program, purging removes the name from the list, and each variable
        // reports 100 as its size.
        hooks.names = [](bool programsOnly) { return programsOnly ? std::vector<std::u16string>{} : g_casNames; };
        hooks.purge = [](const std::u16string &name) { std::erase(g_casNames, name); };
        hooks.size = [](const std::u16string &) { return std::uint32_t(100); };
        varsMenu::SetCasVariableHooks(hooks);
        SetClearObserver([](int kind) { g_cleared.push_back(kind); });
    }
    void TearDown() override
    {
        // Closes the screens while the test's hooks are still installed, so they do not meet the
        // real CAS variables on the way out.
        Close();
        SetClearObserver(nullptr);
        varsMenu::SetCasVariableHooks(m_savedCasVariables);
        MenusTest::TearDown();
    }
    // Joins the row labels with commas, so one comparison checks both which rows are there and
    // their order.
    std::u16string Labels()
    {
        std::u16string out;
        for (int kind : RowKinds())
            out += (out.empty() ? u"" : u",") + std::u16string(UiString(KindLabelId(kind)));
        return out;
    }
    static std::u16string Shown(const TVexaObj *obj)
    {
        char16_t *text = ObjectToNewTextStd(obj);
        std::u16string out = text ? text : u"<null>";
        std::free(text);
        return out;
    }

private:
    // The started program's own CAS variables, back after the test.
    varsMenu::TCasVariableHooks m_savedCasVariables;
};

// Seven rows are fixed. CAS Vars comes eighth while there are no user variables, and moves to
// ninth once one is stored.
TEST_F(Memory, TheRowsGrowWithUserAndCasVariables)
{
    EXPECT_EQ(Labels(), u"Apps,Programs,Notes,Matrices,Lists,History,CAS");
    g_casNames = {u"a"};
    EXPECT_EQ(Labels(), u"Apps,Programs,Notes,Matrices,Lists,History,CAS,CAS Vars");
    system->StoreUserVar(u"u", NewRealFromInt(1, true));
    EXPECT_EQ(Labels(), u"Apps,Programs,Notes,Matrices,Lists,History,CAS,User Variables,CAS Vars");
}

TEST_F(Memory, WithoutUserVariablesTheEighthRowActsOnCasVariables)
{
    g_casNames = {u"a", u"b"};
    ASSERT_NE(MemoryManager::Open(), nullptr);
    // Index 7 is the eighth row. A row index is therefore not a kind here: the list has to map it
    // to CAS variables, not user variables.
    ListBox()->SetSelection(7);
    Key(kKeyBackspace);
    // Closing the question accepts it, so the names are purged and the row disappears, taking the
    // count from 8 to 7.
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete all CAS variables");
    EXPECT_TRUE(g_casNames.empty());
    EXPECT_EQ(ListBox()->Count(), 7);

    g_casNames = {u"a"};
    // The name was added behind the open list's back, so the list is closed and opened again to
    // get its eighth row.
    Close();
    ASSERT_NE(MemoryManager::Open(), nullptr);
    ListBox()->SetSelection(7);
    system->menu.PressKey(0);   // View
    ASSERT_NE(VariableScreenBox(), nullptr);
    EXPECT_EQ(VariableScreenBox()->GetEntryText(0), std::u16string(u"a"));
    // In the variable screen Backspace deletes the selected variable without a question.
    Key(kKeyBackspace);
    EXPECT_TRUE(g_casNames.empty());
    EXPECT_EQ(VariableScreenBox(), nullptr);   // emptied: back to the list
    EXPECT_NE(ListBox(), nullptr);
}

// All nine kinds are cleared, even those without a row at that moment: this test has no user or
// CAS variables, yet their clears are still recorded.
TEST_F(Memory, ClearAllRunsTheNineClearsInKindOrder)
{
    ASSERT_NE(MemoryManager::Open(), nullptr);
    Key(55);   // shifted Esc
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to clear all memory?");
    EXPECT_EQ(g_cleared, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Memory, ClearingKindsEmptiesThemAndResetsTheBuiltInApps)
{
    ASSERT_TRUE(system->apps[0]->SaveAsCopy(u"Copy", 0));
    // Counted with the copy included, so clearing the apps must bring it down by exactly one: the
    // copy goes and the built-in apps stay.
    const std::uint32_t apps = system->settings.appCount;
    system->StoreUserVar(u"u", NewRealFromInt(1, true));
    TVexaObj *five = NewRealFromInt(5, true);
    // The slot owns a reference, so the new value is retained before the old one is released and
    // replaced.
    RetainObject(five);
    ReleaseObjectRef(system->realVars[0]);
    system->realVars[0] = five;
    ClearKind(kApps);
    EXPECT_EQ(system->settings.appCount, apps - 1);
    EXPECT_EQ(system->FindApp(u"Copy"), nullptr);
    ClearKind(kUserVariables);
    EXPECT_EQ(system->userVarCount, 0);
    // The variable set to 5 reads 0 after the two clears, so the built-in variables are reset to
    // zero and not removed.
    EXPECT_EQ(Shown(system->realVars[0]), u"0");
    EXPECT_EQ(Shown(system->complexVars[0]), u"0");
    EXPECT_EQ(KindSize(kUserVariables), 0u);
}

// Needs no started system, as the answer depends on the two arguments alone. The comparison relies
// on the order of the kinds, with apps to lists coming first.
TEST(MemoryRows, SendIsOfferedOnAppsToListsOnlyAndOnlyWhileSendingIsPossible)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        EXPECT_EQ(SendOffered(kind, true), kind <= kLists) << kind;
        EXPECT_FALSE(SendOffered(kind, false)) << kind;
    }
}

TEST_F(Memory, TheListsSoftKeys)
{
    ASSERT_NE(MemoryManager::Open(), nullptr);
    EXPECT_EQ(SoftKey(0), u"View");
    // Row 5 is History, which lies past the lists, so the fourth soft key stays blank.
    ListBox()->SetSelection(5);
    EXPECT_EQ(SoftKey(3), u"");
}

// The cases share one slot and run in order, so a refused edit must show the 5 left by the third
// case. 3+0*i is stored as the real 3 because its imaginary part is zero; 2+3*i has no real form,
// a list is another type, and 1+ is incomplete.
TEST_F(Memory, AValueEditCoercesToTheVariablesTypeOrIsRefused)
{
    TVexaObj *slot = NewRealFromInt(1, true);
    RetainObject(slot);
    struct Case {
        const char16_t *text;
        TEditResult result;
        const char16_t *shown;
    } cases[] = {
        {u"3+0*i", TEditResult::Stored, u"3"},
        {u"4+0i", TEditResult::Stored, u"4"},
        {u"5", TEditResult::Stored, u"5"},
        {u"{1,2}", TEditResult::Refused, u"5"},
        {u"2+3*i", TEditResult::Refused, u"5"},
        {u"1+", TEditResult::Refused, u"5"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EditValue(&slot, c.text), c.result) << std::string(c.text, c.text + 0);
        ASSERT_TRUE(IsObjectOfType(slot, ObjReal));
        EXPECT_EQ(Shown(slot), c.shown);
    }
    ReleaseObjectRef(slot);

    TVexaObj *complex = nullptr;
    const TBcdComplex zero = {RealZero, RealZero};
    complex = NewComplexObject(&zero, 0);
    RetainObject(complex);
    // The coercion works the other way as well: a real 4 put in a complex variable is stored as a
    // complex number.
    EXPECT_EQ(EditValue(&complex, u"4"), TEditResult::Stored);
    EXPECT_TRUE(IsObjectOfType(complex, ObjComplex));
    ReleaseObjectRef(complex);
}

TEST_F(Memory, TheUserVariablesScreenListsNameTypeAndDeletes)
{
    system->StoreUserVar(u"u", NewRealFromInt(1, true));
    system->StoreUserVar(u"w", ListOf({1, 2}));
    // Index 1 is w, the second variable stored.
    EXPECT_EQ(TypeName(system->userVars[1].value), u"List");
    ASSERT_NE(OpenVariableScreen(kUserVariables), nullptr);
    EXPECT_EQ(VariableScreenBox()->Count(), 2);
    EXPECT_EQ(SoftKey(1), u"Delete");
    // The first row is selected on opening, so u is deleted and w remains.
    Key(kKeyBackspace);
    EXPECT_EQ(system->FindUserVar(u"u"), -1);
    EXPECT_EQ(VariableScreenBox()->Count(), 1);
}

// The form keeps the variable's type: a list is refused and the form stays open for another try,
// while 3+0*i is taken as the real 3 and closes it.
TEST_F(Memory, EditOpensAOneFieldFormThatRefusesAnotherType)
{
    system->StoreUserVar(u"u", NewRealFromInt(1, true));
    ASSERT_NE(OpenVariableScreen(kUserVariables), nullptr);
    system->menu.PressKey(0);   // Edit
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(std::u16string(form->GetFieldText(0)), u"1");
    form->SetFieldText(0, u"{1,2}");
    system->menu.PressKey(5);   // OK
    ASSERT_EQ(dynamic_cast<Cdialog *>(g_desktop->Focus()), form);   // refused: the form stays, emptied
    // An emptied field may give a null text, which must not reach the string constructor.
    EXPECT_EQ(std::u16string(form->GetFieldText(0) ? form->GetFieldText(0) : u""), u"");
    form->SetFieldText(0, u"3+0*i");
    system->menu.PressKey(5);
    EXPECT_EQ(dynamic_cast<Cdialog *>(g_desktop->Focus()), nullptr);
    // Looks the variable up by name again after the edit instead of relying on an earlier index.
    const int u = system->FindUserVar(u"u");
    ASSERT_GE(u, 0);
    EXPECT_TRUE(IsObjectOfType(system->userVars[u].value, ObjReal));
    EXPECT_EQ(Shown(system->userVars[u].value), u"3");
}

TEST_F(Memory, ViewOnProgramsWaitsForItsCatalog)
{
    // With empty hooks, View on Programs has nothing to call and must leave the list open. Once
    // openPrograms is set, the same key on the same row calls it.
    SetCatalogHooks({});   // no catalog installed
    ASSERT_NE(MemoryManager::Open(), nullptr);
    ListBox()->SetSelection(1);
    system->menu.PressKey(0);
    EXPECT_NE(ListBox(), nullptr);   // nothing opened
    // Static, so that the lambda can set it without a capture.
    static bool opened = false;
    TCatalogHooks hooks;
    hooks.openPrograms = [] { opened = true; };
    SetCatalogHooks(hooks);
    system->menu.PressKey(0);
    EXPECT_TRUE(opened);
    programs::InstallNoteAndProgramScreens();   // the catalogs' own hooks back
}

TEST_F(Memory, TheListIsDrawn)
{
    system->StoreUserVar(u"u", ListOf({1, 2, 3}));
    g_casNames = {u"a"};
    // Opens the manager through the system's view entry instead of calling Open, so this also
    // checks that the view leads to the list and gives it the focus.
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewMemory)));
    ASSERT_NE(ListBox(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(ListBox()));
    // The seven fixed rows plus one each for user variables and CAS variables.
    EXPECT_EQ(ListBox()->Count(), 9);
    SavePng("memory_manager.png");
}

} // namespace
