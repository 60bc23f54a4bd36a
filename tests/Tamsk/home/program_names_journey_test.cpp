// The names a program declares, as a user meets them on a started
// calculator: which declarations compile and what a name typed on Home
// reaches afterwards, with the Function app or another app current; EXPR
// inside a program reading the program's own names, run from the Program
// Catalog and from Home; and a recursion too deep to finish, which ends with
// "Insufficient memory", frees everything it held and leaves the calculator
// working.
#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/popups/menu.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/keyed_home_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class ProgramNamesJourney : public KeyedHomeTest {
protected:
    // Stores a program as the editor does; answers whether it compiled.
    bool AddProgram(const char16_t *name, const char16_t *text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        const bool compiled = program->SetText(owned, true, false);
        EXPECT_TRUE(system->AddProgram(program));
        return compiled;
    }
    // Types the text on Home and presses Enter: the history's new entry
    // (the answer, or the error's message), and the text of a message box
    // that came up (then closed).
    std::string OnHome(const char16_t *text)
    {
        system->GoHome();
        system->commandLine.Clear();
        const int before = EntryCount();
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        Press(kKeyEnter);
        std::string out = EntryCount() > before ? Utf8(NewestEntry()) : "no entry";
        if (auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus())) {
            out += " [" + Utf8(box->Text()) + "]";
            MessageBoxOk();
        }
        return out;
    }
    static int EntryCount()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        return home ? home->GetEntryCount() : -1;
    }
    static std::u16string NewestEntry()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        char16_t *text = home ? home->GetEntry(0, HomeTextStandard) : nullptr;
        std::u16string out = text ? text : u"<none>";
        std::free(text);
        return out;
    }
    // Starts the app from the App Library, then goes Home.
    void StartApp(const char16_t *name)
    {
        const CApp *wanted = system->FindApp(name);
        ASSERT_NE(wanted, nullptr);
        Press(kKeyApps);
        for (int i = 0; i < 40 && applib::SelectedApp() != wanted; ++i)
            Press(kKeyRight);
        ASSERT_EQ(applib::SelectedApp(), wanted);
        Press(kKeyEnter);
        ASSERT_EQ(system->currentApp, wanted);
        Press(kKeyHome);
    }
    // Runs the program from the Program Catalog: the result box's text.
    std::string RunFromCatalog(const char16_t *name)
    {
        Press(kKeyPrograms);
        for (int i = 0; i < 8 && programs::SelectedEntry() && programs::SelectedEntry()->name != name; ++i)
            Press(kKeyDown);
        if (!programs::SelectedEntry() || programs::SelectedEntry()->name != name)
            return "<not in the catalog>";
        const TMenuKey *run = SystemMenu()->current.keys[kRunKey];
        if (!run)
            return "<no Run key>";
        run->Press(kRunKey);
        Drain();
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? Utf8(box->Text()) : "<no box>";
    }
};

// A program declaring one name, whether it compiles, and what that name
// typed on Home reaches with the Function app current (as on a fresh
// calculator) and with the Solve app current.
struct TDeclaredName {
    const char *what;
    const char16_t *text;
    bool compiles;
    const char16_t *typed;
    const char *inFunction;
    const char *inSolve;
};

const TDeclaredName kDeclaredNames[] = {
    // A definition of the Function app: no program may take its name, so
    // F5 stays the app's, which Home reads while the app is current.
    {"an app's definition", u"EXPORT F5(X)\nBEGIN\n RETURN 55;\nEND;", false, u"F5(3)",
     "Error: No definition in Symbolic view", "no entry [Error: Syntax Error]"},
    {"an app's variable", u"EXPORT Xmin:=3;", false, u"Xmin", "\u221215.9", "\u221215.9"},
    {"a Home variable", u"EXPORT X(N)\nBEGIN\n RETURN 55;\nEND;", false, u"X", "0", "0"},
    {"a built-in", u"EXPORT SIN(X)\nBEGIN\n RETURN 55;\nEND;", false, u"SIN(0)", "0", "0"},
    // An app function that Home reaches from any app: a program may export
    // it; the current app's own comes first, then the programs'.
    {"an app function", u"EXPORT SLOPE(X,Y)\nBEGIN\n RETURN 66;\nEND;", true, u"SLOPE(3,4)", "0", "66"},
    {"a name of the user's", u"EXPORT MYF(X)\nBEGIN\n RETURN X+55;\nEND;", true, u"MYF(3)", "58", "58"},
};

TEST_F(ProgramNamesJourney, ADeclaredNameCompilesOnlyWhereHomeCanReachIt)
{
    int n = 0;
    for (const TDeclaredName &c : kDeclaredNames) {
        const std::u16string name = u"NAMES" + std::u16string(1, static_cast<char16_t>(u'A' + n++));
        EXPECT_EQ(AddProgram(name.c_str(), c.text), c.compiles) << c.what;
    }
    for (const TDeclaredName &c : kDeclaredNames)
        EXPECT_EQ(OnHome(c.typed), c.inFunction) << c.what << ", Function app current";
    ASSERT_NO_FATAL_FAILURE(StartApp(u"Solve"));
    for (const TDeclaredName &c : kDeclaredNames)
        EXPECT_EQ(OnHome(c.typed), c.inSolve) << c.what << ", Solve app current";
}

// A parameter may be named like an app's variable: inside the function the
// name is the parameter, and the app keeps its variable.
TEST_F(ProgramNamesJourney, AParameterMayReuseTheNameOfAnAppsVariable)
{
    EXPECT_TRUE(AddProgram(u"PARAMS", u"EXPORT PARAM(Xmin,PV)\nBEGIN\n RETURN Xmin*PV;\nEND;"));
    EXPECT_FALSE(AddProgram(u"PV", u"EXPORT PV(A)\nBEGIN\n RETURN A;\nEND;")) << "PV is the Finance app's";
    EXPECT_EQ(OnHome(u"PARAM(4,5)"), "20");
    EXPECT_EQ(OnHome(u"Xmin"), "\u221215.9");
}

// EXPR's text reads a LOCAL, a variable the program keeps to itself, one it
// exports and a function it keeps to itself; a name the program does not
// have stays unknown.
constexpr const char16_t *kExprProgram =
    u"LOCAL kept:=7;\n"
    u"EXPORT shown:=8;\n"
    u"TWICE(A)\nBEGIN\n RETURN A*2;\nEND;\n"
    u"EXPORT EXPRS()\nBEGIN\n LOCAL k:=5;\n"
    u" RETURN {EXPR(\"k\"),EXPR(\"kept\"),EXPR(\"shown\"),EXPR(\"TWICE(k)\"),EXPR(\"kept:=kept+1\")};\nEND;";
constexpr const char16_t *kUnknownProgram = u"EXPORT UNKNOWN()\nBEGIN\n RETURN EXPR(\"kept\");\nEND;";

TEST_F(ProgramNamesJourney, ExprSeesTheNamesOfTheProgramItRunsIn)
{
    ASSERT_TRUE(AddProgram(u"EXPRS", kExprProgram));
    ASSERT_TRUE(AddProgram(u"UNKNOWN", kUnknownProgram));
    EXPECT_EQ(RunFromCatalog(u"EXPRS"), "EXPRS {5, 7, 8, 10, 8}");
    MessageBoxOk();
    // The store through EXPR went to the program's own variable.
    EXPECT_EQ(OnHome(u"EXPRS()"), "{5,8,8,10,9}");
    // Another program, and Home, see only what the program exports.
    EXPECT_EQ(OnHome(u"UNKNOWN()"), "Error: Syntax Error");
    EXPECT_EQ(OnHome(u"EXPR(\"shown\")"), "8");
    EXPECT_EQ(OnHome(u"EXPR(\"kept\")"), "Error: Syntax Error");
}

// Each call of a function holds the function's body: a recursion that never
// ends stops at the depth limit with "Insufficient memory" long before any
// count could stick at its ceiling. Everything the run held is freed (the
// fixture's leak guard checks at the end) and the calculator goes on.
constexpr const char16_t *kEndlessProgram =
    u"DEEP(N)\nBEGIN\n DEEP(N+1);\nEND;\n"
    u"EXPORT ENDLESS()\nBEGIN\n DEEP(0);\nEND;";
constexpr const char16_t *kDownProgram =
    u"EXPORT DOWN(N)\nBEGIN\n IF N==0 THEN RETURN 0; END;\n RETURN 1+DOWN(N-1);\nEND;";

TEST_F(ProgramNamesJourney, EndlessRecursionEndsWithItsErrorAndFreesWhatItHeld)
{
    ASSERT_TRUE(AddProgram(u"ENDLESS", kEndlessProgram));
    ASSERT_TRUE(AddProgram(u"DOWN", kDownProgram));
    EXPECT_EQ(RunFromCatalog(u"ENDLESS"), "ENDLESS Error: Insufficient memory");
    SaveDesktopPng("program_endless_recursion.png");
    MessageBoxOk();
    struct {
        const char16_t *typed;
        const char *answer;
    } const kHome[] = {
        {u"DOWN(9999)", "9999"},
        {u"DOWN(10000)", "Error: Insufficient memory"},
        {u"ENDLESS()", "Error: Insufficient memory"},
        {u"DOWN(3)", "3"},
        {u"2+2", "4"},
    };
    for (const auto &c : kHome)
        EXPECT_EQ(OnHome(c.typed), c.answer) << Utf8(c.typed);
}

} // namespace
