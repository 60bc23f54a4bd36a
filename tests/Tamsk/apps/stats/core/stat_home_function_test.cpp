// A function defined in Home written into an analysis of either statistics
// app, and Statistics 1Var's Cursor plot variable: read and written from
// programs, and met through keys on a started calculator.
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_test_support.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_view_test_support.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kKeyDefine = 68, kKeyHomeView = 5, kOkSoftKey = 5;

// A started statistics app whose user defines functions in Home through
// the Define form (every variable of the body is an argument).
class StatHomeFunctionTest : public StatViewTest {
protected:
    void SystemKey(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    // Types into the focused window and accepts with Enter.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        SystemKey(kKeyEnter);
    }
    // Through the Define form, opened from Home: the name, the body (Enter
    // moves on), then OK.
    void Define(const char16_t *name, const char16_t *body)
    {
        SystemKey(kKeyHomeView);
        g_desktop->SetFocus(system->homeListWindow);
        SystemKey(kKeyDefine);
        ASSERT_NE(dynamic_cast<Cdialog *>(g_desktop->Focus()), nullptr);
        for (const char16_t *text : {name, body}) {
            queue.PostText(nullptr, text, 0, 0);
            Drain();
            Key(kKeyEnter);
        }
        system->menu.PressKey(kOkSoftKey);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
        ASSERT_EQ(dynamic_cast<Cdialog *>(g_desktop->Focus()), nullptr) << app_test::Narrow(name);
        const int i = system->FindUserVar(name);
        ASSERT_GE(i, 0) << app_test::Narrow(name);
        ASSERT_TRUE(IsObjectOfType(system->userVars[i].value, ObjUserFunction)) << app_test::Narrow(name);
        g_desktop->SetFocus(system->homeListWindow);
    }
    void DefineAll()
    {
        Define(u"g", u"X^2+1");
        Define(u"tw", u"2*S-1");
        Define(u"uv", u"V");
        Define(u"pq", u"P+Q");
    }
};

struct THomeFunctionCase {
    const char16_t *value;    // what is written into the analysis
    const char16_t *result;   // the store's result
    const char16_t *slot;     // the first slot afterwards
};

// Home functions of one argument go in as their body in X; a function of
// two arguments is no function of X and is refused, the slot kept.
const THomeFunctionCase kHomeCases[] = {
    {u"g", u"X^2+1", u"X^2+1"},
    {u"tw", u"2*X-1", u"2*X-1"},
    {u"uv", u"X", u"X"},
    {u"pq", u"Error 47", u"X"},
};

class Stat2HomeFunctionTest : public StatHomeFunctionTest {
protected:
    void SetUp() override { StartCounting(InstallStatistics2VarApp, AppStatistics2Var); }
};
class Stat1HomeFunctionTest : public StatHomeFunctionTest {
protected:
    void SetUp() override { StartCounting(InstallStatistics1VarApp, AppStatistics1Var); }
};

void RunHomeCases(const std::u16string &analysis)
{
    for (const THomeFunctionCase &c : kHomeCases) {
        SCOPED_TRACE(app_test::Narrow(c.value));
        EXPECT_EQ(stat2_test::Run((analysis + u":=" + c.value).c_str()), c.result);
        const std::u16string list = stat2_test::Run(analysis.c_str());
        EXPECT_EQ(list.rfind(u"{" + std::u16string(c.slot) + u",", 0), 0u) << app_test::Narrow(list);
    }
    // Called without its argument the function is no value.
    EXPECT_EQ(stat2_test::Run((analysis + u":=g()").c_str()), u"Error 22");
    // The function stays as defined; the analysis holds its own expression.
    EXPECT_EQ(stat2_test::Run(u"g(3)"), u"10");
}

} // namespace

TEST_F(Stat2HomeFunctionTest, AHomeFunctionGoesIntoXAsAnExpressionOfX)
{
    DefineAll();
    RunHomeCases(u"S1");
}

TEST_F(Stat1HomeFunctionTest, AHomeFunctionGoesIntoTheDataAsAnExpressionOfX)
{
    DefineAll();
    RunHomeCases(u"H1");
}

// Through keys: a function defined in Home, written into S2 from Home,
// shows in the Symbolic view as an expression of X.
TEST_F(Stat2HomeFunctionTest, TheSymbolicViewShowsTheFunctionOfX)
{
    Define(u"k", u"3*X+1");
    Type(u"S2:=k");
    EXPECT_EQ(Run(u"S2"), u"{3*X+1,\"\",\"\"}");
    SystemKey(KeySymb);
    ShotTo(LINKDESK_TEST_OUTPUT_DIR "/screens", "stat2_symbolic_home_function.png");
}

// Cursor holds the Plot view's cursor style (flags bits 4-5): 0 standard,
// 1 inverting, 2 blinking; other values are refused and change nothing.
TEST_F(Stat1Test, CursorReadsAndWritesTheCursorStyle)
{
    struct CursorCase {
        const char16_t *program;
        const char16_t *result;
        std::uint32_t bits;   // flags bits 4-5 afterwards
    };
    const CursorCase cases[] = {
        {u"Cursor", u"0", 0x00},
        {u"Cursor:=1", u"1", 0x10},
        {u"Statistics_1Var.Cursor", u"1", 0x10},
        {u"Statistics_1Var.Cursor:=2", u"2", 0x20},
        {u"Cursor:=3", u"Error 18", 0x20},
        {u"Cursor:=1.5", u"Error 24", 0x20},
        {u"Cursor", u"2", 0x20},
        {u"Cursor:=0", u"0", 0x00},
    };
    const std::uint32_t others = Data().Flags() & ~0x30u;
    for (const CursorCase &c : cases) {
        SCOPED_TRACE(app_test::Narrow(c.program));
        EXPECT_EQ(Run(c.program), c.result);
        EXPECT_EQ(Data().Flags() & 0x30u, c.bits);
        EXPECT_EQ(Data().Flags() & ~0x30u, others);
    }
}

// Through keys: the Plot Setup's Cursor choice is what Home reads, and what
// Home writes is what the Plot Setup shows.
class Stat1CursorJourney : public Stat1ViewTest {
protected:
    static constexpr int kKeyShiftPlot = 57, kKeyAlphaDown = 114;
    void SystemKey(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        SystemKey(kKeyEnter);
    }
    Cdialog *PlotSetupSecondPage()
    {
        SystemKey(kKeyShiftPlot);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        if (form)
            SystemKey(kKeyAlphaDown);
        return form;
    }
};

TEST_F(Stat1CursorJourney, ThePlotSetupChoiceAndHomeAgree)
{
    Cdialog *form = PlotSetupSecondPage();
    ASSERT_NE(form, nullptr);
    ASSERT_GE(form->PageIndex(), 1);
    // The Cursor choice: its list, one step down (inverting).
    form->SetCurrentField(kDialogChoose, 0);
    SystemKey(kKeyEnter);
    SystemKey(kKeyDown);
    SystemKey(kKeyEnter);
    EXPECT_EQ(Data().Flags() & 0x30u, 0x10u);
    SystemKey(kKeyHomeView);
    Type(u"A:=Cursor");
    EXPECT_EQ(Run(u"A"), u"1");
    Type(u"Cursor:=2");
    EXPECT_EQ(Data().Flags() & 0x30u, 0x20u);
    form = PlotSetupSecondPage();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->state->choices[0], 2u);
    Shot("stat1_plot_setup_cursor.png");
}
