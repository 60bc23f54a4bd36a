// The solver and explorer apps, and Home's settings forms and Memory
// Manager, driven by keys on a started calculator: the explorers' soft keys
// and messages through a test, the solvers' result texts, the parabola that
// leaves the explorer's graph at the top, the forms' range messages.
// Screens are written under the test output folder to be looked at.
#include "Tamsk/apps/linex/linex_window.h"
#include "Tamsk/apps/linsolve/linsolve_view.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/apps/trisolve/trisolve_view.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/app_journey_support.h"
#include "tests/Tamsk/home/home_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kKeyShiftHome = 56, kKeyShiftCas = 61, kKeyShiftMath = 66;

} // namespace

class SolverScreensJourney : public AppJourney {
protected:
    SolverScreensJourney() : AppJourney("solver_screens") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }
    // The App Library, the arrows to the app, then Start (Enter).
    void Start(int app)
    {
        SelectInLibrary(app);
        Press(kKeyEnter);
    }
    // The six soft keys' labels, each followed by '|'.
    std::u16string Labels()
    {
        std::u16string out;
        for (int i = 0; i < 6; ++i)
            out += SoftLabel(i) + u"|";
        return out;
    }
    std::u16string Solution() { return linsolveapp::SolutionText(); }
};

// Each explorer from its start through a test answered right (the user's
// parameters set to the target's, as the keys would), its answer keys gone
// after the message, then End and the reset key.
TEST_F(SolverScreensJourney, TheExplorersSoftKeysAndMessagesThroughATest)
{
    const struct {
        const char *name;
        int app;
        const char16_t *start, *test, *right, *over, *reset;
        std::function<void()> answer;
    } cases[] = {
        {"linex", AppZodoraRuzarive, u"Eq|Graph\u2022|Incr 1|Lev 2|Test||", u"||Lev 2|Check|Answ|End|",
         u"Right Answer!", u"||Lev 2|||End|", u"Reset Parameters?",
         [] {
             auto *w = linexapp::CurrentExplorer();
             w->state.slope = w->state.targetSlope;
             w->state.intercept = w->state.targetIntercept;
         }},
        {"quadex", AppQuadraticExplorer, u"Eq|Graph\u2022|Incr 1|Lev 4|Test||", u"Hard|Easy\u2022|Lev 4|Check|Answ|End|",
         u"Try # 1\nWell Done!", u"Hard|Easy\u2022|Lev 4|||End|", nullptr,
         [] {
             auto *w = quadexapp::CurrentExplorer();
             w->state.a = w->state.targetA;
             w->state.h = w->state.targetH;
             w->state.v = w->state.targetV;
         }},
        {"trigex", AppTrigExplorer, u"Graph|SIN|Rad|Orig|Test|\u03C0/9|", u"Rad|\u03C0/9|Lev 5|Check|Answ|End|",
         u"Right Answer!", u"Rad|\u03C0/9|Lev 5|||End|", u"Reset Parameters?",
         [] {
             auto *w = trigexapp::CurrentExplorer();
             w->state.curve = w->state.target;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.app);
        EXPECT_EQ(Labels(), c.start);
        Save(std::string(c.name) + "_start.png");
        SoftKey(4);
        EXPECT_EQ(Labels(), c.test);
        Save(std::string(c.name) + "_test.png");
        c.answer();
        SoftKey(3);
        EXPECT_EQ(MessageText(), c.right);
        Save(std::string(c.name) + "_right_answer.png");
        Press(kKeyEnter);
        EXPECT_EQ(MessageText(), u"");
        EXPECT_EQ(Labels(), c.over);
        Save(std::string(c.name) + "_test_over.png");
        SoftKey(5);
        EXPECT_EQ(Labels(), c.start);
        Press(kKeyShiftEsc);
        EXPECT_EQ(MessageText(), c.reset ? c.reset : u"");
        Save(std::string(c.name) + "_reset.png");
        if (c.reset)
            Press(kKeyEnter);
        EXPECT_EQ(MessageText(), u"");
    }
}

// The Linear Solver's form typed into by keys: the solution, fractions with
// a b/c, the 3x3 system, and the systems with many solutions or none.
TEST_F(SolverScreensJourney, TheLinearSolverShowsItsSolutionText)
{
    Start(AppLinearSolver);
    EXPECT_EQ(Labels(), u"Edit|2x2\u2022|3x3||||");
    for (const char16_t *c : {u"1", u"1", u"3", u"1", u"-1", u"1"})
        Enter(c);
    EXPECT_EQ(Solution(), u"X: 2  Y:\u00A01");
    Save("linsolve_solved.png");
    SoftKey(2);
    EXPECT_EQ(Labels(), u"Edit|2x2|3x3\u2022||||");
    for (int i = 0; i < 12; ++i)
        Press(kKeyLeft);
    for (const char16_t *c : {u"3", u"1", u"1", u"1", u"1", u"3", u"1", u"1", u"1", u"1", u"7", u"1"})
        Enter(c);
    Press(kKeyAbc);
    EXPECT_EQ(Solution(), u"X: 3/13  Y:\u00A03/13  Z:\u00A01/13");
    Save("linsolve_3x3_fractions.png");
    Press(kKeyAbc);
    SoftKey(1);
    for (int i = 0; i < 6; ++i)
        Press(kKeyLeft);
    for (const char16_t *c : {u"2", u"4", u"6", u"1", u"2", u"3"})
        Enter(c);
    EXPECT_EQ(Solution().rfind(u"Infinite number of solutions\n", 0), 0u) << app_journey::Narrow(Solution());
    Save("linsolve_infinite.png");
    Press(kKeyLeft);
    Enter(u"4");
    EXPECT_EQ(Solution(), u"No solutions");
    Save("linsolve_none.png");
}

// The Triangle Solver's form by keys: two triangles and the Alt key, the
// right-triangle prompt, three zero sides.
TEST_F(SolverScreensJourney, TheTriangleSolverShowsItsMessages)
{
    Start(AppTriangleSolver);
    EXPECT_EQ(trisolveapp::MessageText(), u"Enter 3 out of 6 values");
    // a, b, then (c's field skipped) A.
    Enter(u"5");
    Enter(u"8");
    Press(kKeyRight);
    Press(kKeyUp);
    Press(kKeyUp);
    Enter(u"30");
    SoftKey(4);
    EXPECT_EQ(trisolveapp::MessageText(), u"Solution found");
    EXPECT_EQ(SoftLabel(5), u"Alt");
    Save("trisolve_solved.png");
    SoftKey(5);
    EXPECT_TRUE(trisolveapp::ShowingSecond());
    Save("trisolve_alt.png");
    SoftKey(1);
    EXPECT_EQ(SoftLabel(1), u"\u22BF\u2022");
    EXPECT_EQ(trisolveapp::MessageText(), u"Enter 2 out of 5 values");
    EXPECT_EQ(SoftLabel(5), u"");
    Save("trisolve_right_triangle.png");
    SoftKey(1);
    Press(kKeyShiftEsc);
    EXPECT_EQ(trisolveapp::MessageText(), u"Enter 3 out of 6 values");
    for (int i = 0; i < 3; ++i)
        Enter(u"0");
    SoftKey(4);
    EXPECT_EQ(trisolveapp::MessageText(), u"Infinite solutions");
    Save("trisolve_zero_sides.png");
}

// The Quadratic Explorer's parabola leaves its graph at the top: the rows
// above the window draw nothing, so the top row stays clear where the
// curve (and the dotted y = x² behind it) is out of sight.
TEST_F(SolverScreensJourney, TheParabolaAboveTheGraphDrawsNothingOnTheTopRow)
{
    const auto at = [](int x, int y) { return g_desktop->pixels[y * g_desktop->stride / 2 + x]; };
    const struct {
        const char *name;
        std::int32_t a, h, v;
        int from, to;  // columns of the top row where the curves are above the window
    } cases[] = {
        {"default", 10, 0, 0, 0, 30},
        {"steep", 50, 0, 0, 0, 45},
        {"shifted", 10, -20, 10, 0, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start(AppQuadraticExplorer);
        auto *w = quadexapp::CurrentExplorer();
        ASSERT_NE(w, nullptr);
        w->state.a = c.a;
        w->state.h = c.h;
        w->state.v = c.v;
        Save(std::string("quadex_top_") + c.name + ".png");
        const std::uint16_t background = ThemeColour(kThemeBackground);
        int drawn = 0;
        for (int x = c.from; x <= c.to; ++x)
            drawn += at(x, 0) != background;
        EXPECT_EQ(drawn, 0);
        // The curve is drawn where it is in sight: the vertex's column.
        const int vertexX = 320 / 4 - 2 - 15 * c.h / 10;
        bool curve = false;
        for (int y = 0; y < 219; ++y)
            curve = curve || at(vertexX + 1, y) == ThemeColour(kThemeSelection);
        EXPECT_TRUE(curve);
        Press(kKeyShiftEsc);
    }
}

// The settings forms' and the Memory Manager's messages by keys.
TEST_F(SolverScreensJourney, HomeScreensAnswerWithTheirMessages)
{
    const struct {
        const char *name;
        int view;
        std::function<void()> keys;
        const char16_t *message;
    } cases[] = {
        {"cas_settings_out_of_range", kKeyShiftCas, [this] {
             SoftKey(3);
             Enter(u"0");
         },
         u"Value is outside range"},
        {"home_settings_width", kKeyShiftHome, [this] {
             for (int i = 0; i < 4; ++i)
                 Press(kKeyDown);
             Press(kKeyRight);
             Enter(u"65");
         },
         u"Value is outside range"},
        {"memory_delete_apps", kKeyShiftMath, [this] { Press(kKeyBackspace); },
         u"Are you sure you want to delete all apps?"},
        {"memory_clear", kKeyShiftMath, [this] { Press(kKeyShiftEsc); },
         u"Are you sure you want to clear all memory?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Press(app_journey::KeyHome);
        Press(c.view);
        c.keys();
        EXPECT_EQ(app_journey::Narrow(MessageText()), app_journey::Narrow(c.message));
        Save(std::string(c.name) + ".png");
        // Cancel (or OK): the message goes and does not come back.
        Press(kKeyEsc);
        EXPECT_EQ(MessageText(), u"");
        for (int i = 0; i < 3; ++i)
            Press(kKeyEsc);
    }
}
