// The Vars key's menus: Home variables by category, another app's
// variables with its name in front (or their values in value mode), the
// User list and its deletion, the CAS variables through their hooks; the
// toolbox's App Functions menu with the commands an app's hook lists.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/home/menus/units_menu.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/home/menus_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace menus_test;

namespace {

// A CAS context of two variables, one of them a program.
struct TFakeCas {
    static inline std::vector<std::u16string> names;
    static std::vector<std::u16string> Names(bool programsOnly)
    {
        if (!programsOnly)
            return names;
        std::vector<std::u16string> out;
        for (const std::u16string &n : names)
            if (n == u"p")
                out.push_back(n);
        return out;
    }
    static std::u16string Value(const std::u16string &name) { return name == u"a" ? u"x^2" : u""; }
    static void Purge(const std::u16string &name) { std::erase(names, name); }
};

class VarsMenu : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        TFakeCas::names = {};
        m_savedCasVariables = varsMenu::CasVariableHooks();
        varsMenu::TCasVariableHooks hooks;
        hooks.names = TFakeCas::Names;
        hooks.valueText = TFakeCas::Value;
        hooks.purge = TFakeCas::Purge;
        varsMenu::SetCasVariableHooks(hooks);
    }
    void TearDown() override
    {
        varsMenu::SetCasVariableHooks(m_savedCasVariables);
        MenusTest::TearDown();
    }
    CApp *OtherApp(const char16_t *name)
    {
        for (std::uint32_t a = 0; a < system->settings.appCount; ++a)
            if (std::u16string(system->apps[a]->GetName()) == name)
                return system->apps[a];
        return nullptr;
    }

private:
    // The started program's own CAS variables, back after the test.
    varsMenu::TCasVariableHooks m_savedCasVariables;
};

TEST(VarsPrefix, SpacesOfAnAppNameBecomeUnderscores)
{
    EXPECT_EQ(varsMenu::AppPrefix(u"Vezuzuza Varuzede"), u"Vezuzuza_Varuzede.");
    EXPECT_EQ(varsMenu::AppPrefix(u"Function"), u"Function.");
}

TEST_F(VarsMenu, HomeVarsListTheCategoriesAndInsertANameOrItsValue)
{
    MenuKey(14);
    EXPECT_EQ(Rows(), u"Real,Complex,List,Matrix,Graphics,Settings");
    ASSERT_TRUE(Choose(u"Real"));
    EXPECT_EQ(Focused()->Count(), 27);
    ASSERT_TRUE(Choose(u"B"));
    EXPECT_EQ(LineText(), u"B");
    FocusLine(u"");
    ReleaseObjectRef(ParseAndEval(u"7▶B"));
    MenuKey(14);
    system->menu.PressKey(4);
    ASSERT_TRUE(Choose(u"Real"));
    ASSERT_TRUE(Choose(u"B"));
    EXPECT_EQ(LineText(), u"7");
}

TEST_F(VarsMenu, TheKeyClearsValueMode)
{
    Units::SetValueMode(true);
    MenuKey(14);
    EXPECT_FALSE(Units::ValueMode());
    EXPECT_EQ(SoftKey(4), u"Value");
}

TEST_F(VarsMenu, AnotherAppsVariableGetsItsNameOrInValueModeItsValue)
{
    CApp *other = OtherApp(u"Vezuzuza Varuzede");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, system->currentApp);
    ASSERT_NE(varsMenu::OpenApp(), nullptr);
    ASSERT_TRUE(Choose(u"Vezuzuza Varuzede"));
    // Its variables are listed by group, as the Function app's are.
    ASSERT_TRUE(Choose(u"Modes"));
    ASSERT_TRUE(Choose(u"AAngle"));
    EXPECT_EQ(LineText(), u"Vezuzuza_Varuzede.AAngle");
    FocusLine(u"");
    ASSERT_NE(varsMenu::OpenApp(), nullptr);
    system->menu.PressKey(4);
    ASSERT_TRUE(Choose(u"Function"));
    // The Function app lists its variables by group.
    ASSERT_TRUE(Choose(u"Modes"));
    ASSERT_TRUE(Choose(u"AAngle"));
    EXPECT_EQ(LineText(), u"0");
}

TEST_F(VarsMenu, DeletingTheLastUserVariableClosesTheList)
{
    system->StoreUserVar(u"uv", NewRealFromInt(3, true));
    MenuKey(14);
    EXPECT_EQ(SoftKey(3), u"User");
    system->menu.PressKey(3);
    EXPECT_EQ(Rows(), u"uv");
    Key(kKeyBackspace);
    EXPECT_EQ(system->FindUserVar(u"uv"), -1);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(varsMenu::OpenUser(), nullptr);   // nothing left: refused
}

TEST_F(VarsMenu, CasVariablesAreListedInsertedAndPurged)
{
    EXPECT_EQ(varsMenu::OpenCas(), nullptr);
    TFakeCas::names = {u"a", u"p"};
    MenuKey(14);
    EXPECT_EQ(SoftKey(1), u"CAS");
    system->menu.PressKey(1);
    EXPECT_EQ(Rows(), u"All,Program");
    system->menu.PressKey(4);
    ASSERT_TRUE(Choose(u"All"));
    ASSERT_TRUE(Choose(u"a"));
    EXPECT_EQ(LineText(), u"x^2");
    FocusLine(u"");
    ASSERT_NE(varsMenu::OpenCas(), nullptr);
    ASSERT_TRUE(Choose(u"All"));
    Focused()->SetSelection(RowOf(u"p"));
    Key(kKeyBackspace);
    EXPECT_EQ(TFakeCas::names, std::vector<std::u16string>{u"a"});
    EXPECT_EQ(Rows(), u"All");   // the menu opened again without the program group
}

// The menus with the Geometry app's own class installed; the class, its
// default state and the evaluator's services are put back after.
class VarsMenuGeometry : public VarsMenu {
protected:
    void SetUp() override
    {
        const TAppDescriptor *entry = AppTableEntry(AppGeometry);
        m_class = *entry->appClass;
        m_state = entry->state;
        m_eval = EvalServices();
        InstallGeometryApp();
        VarsMenu::SetUp();
    }
    void TearDown() override
    {
        VarsMenu::TearDown();
        InstallAppClass(AppGeometry, m_class, m_state);
        SetEvalServices(m_eval);
    }

private:
    TAppClass m_class;
    void *m_state = nullptr;
    TEvalServices m_eval;
};

TEST_F(VarsMenuGeometry, AppFunctionsListGeometrysCommandsAndInsertThemAsCalls)
{
    CApp *geometry = OtherApp(u"Geometry");
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry, system->currentApp);
    struct TCase {
        const char16_t *group, *command;
    };
    const TCase cases[] = {
        {u"Point", u"point"},
        {u"Line", u"perpendicular"},
        {u"Curve", u"circle"},
        {u"Measure", u"distance"},
        {u"Tests", u"is_collinear"},
    };
    for (const TCase &c : cases) {
        FocusLine(u"");
        ASSERT_NE(varsMenu::OpenAppFunctions(), nullptr);
        ASSERT_TRUE(Choose(u"Geometry"));
        // The nine command groups, each a sub-list.
        EXPECT_EQ(Focused()->Count(), 9);
        ASSERT_TRUE(Choose(c.group)) << Narrow(Rows().c_str());
        if (c.command == cases[0].command)
            SavePng("app_functions_geometry.png");
        ASSERT_TRUE(Choose(c.command)) << Narrow(Rows().c_str());
        // A call without the app's name in front, the cursor between the
        // parentheses.
        EXPECT_EQ(LineText(), std::u16string(c.command) + u"()");
        EXPECT_EQ(LineCursor(), int(std::u16string(c.command).size()) + 1);
        // Closing the menu told the app, which freed its groups.
        EXPECT_EQ(Focused(), nullptr);
        EXPECT_EQ(geometry::GeoDataOf(geometry)->groups, nullptr);
    }
}

} // namespace
