// The CAS view driven by keys: evaluation into the calculator's CAS history,
// the approximate, exact and simplify operations, syntax errors and the
// screen it paints.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

using namespace HomeScreen;

namespace {

constexpr int kKeyShiftEnter = 81;

// Each test runs with the fixture's own event queue installed as g_eventQueue and the CAS view
// open, so a posted key takes the real dispatch route to the window in focus.
class CasView : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
        // A fatal failure here makes gtest skip the test body but still run TearDown(), so the
        // clean-up has to cope with a view that never opened.
        ASSERT_NE(OpenCasView(), nullptr);
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        CloseHomeView();
        SelectSystem(nullptr);
        // The queue is a member and dies with the fixture; a global still pointing at it would
        // dangle into the next test.
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        // Handling one event may post others, so the loop runs until the queue is empty and a test
        // can check the outcome as soon as Key() returns.
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    void Enter(const char16_t *text)
    {
        // The text is set in one go, not typed; only the Enter is a real key, and it needs the
        // focus on the entry line to evaluate there.
        system->commandLine.SetTextPlainInput(text);
        g_desktop->SetFocus(&system->commandLine);
        Key(kKeyEnter);
    }
    // Null both when no list is open and when the open one is not the CAS list. A test that must
    // tell these apart also checks CurrentHomeList().
    CHomeCAS *Cas() { return dynamic_cast<CHomeCAS *>(CurrentHomeList()); }
    std::string Entry(int i)
    {
        // Index 0 is the newest entry. A missing slot reads as "none", so a wrong count shows up
        // as a failed comparison and not as a null access.
        const TCasHistorySlot *slot = CasHistoryEntry(*system, i);
        return slot ? CasValueTree(slot->value) : "none";
    }
    // The history from the oldest entry to the newest.
    std::string Entries()
    {
        std::string out;
        for (int i = CasHistoryCount(*system) - 1; i >= 0; --i)
            out += Entry(i) + (i ? " | " : "");
        return out;
    }
    void SavePng(const char *name) { SaveDesktopPng(name); }

    TEventQueue queue;
};

TEST_F(CasView, EnterKeepsTheInputAndItsExactResult)
{
    ASSERT_NE(Cas(), nullptr);
    EXPECT_TRUE(system->casViewShown);
    EXPECT_EQ(system->settings.casMode, 1);
    Enter(u"1/3+1/6");
    // The input is kept as the unevaluated tree, and only the result is reduced: 1/3 + 1/6 = 1/2.
    EXPECT_EQ(Entries(), "+(vect1[/(vect1[1,3]),/(vect1[1,6])]) | frac(1,2)");
    EXPECT_EQ(CasHistoryEntry(*system, 1)->flags & EntryIsResult, 0u);
    EXPECT_EQ(CasHistoryEntry(*system, 0)->flags, CasHistoryEntry(*system, 1)->flags | EntryIsResult)
        << "an input and its result share a serial";
    EXPECT_EQ(CasValueTree(system->casHistory.answer), "frac(1,2)");
    EXPECT_EQ(system->lastHomeText[1], u"1/3+1/6");
}

TEST_F(CasView, ShiftEnterApproximatesAndAbcTurnsItBackExact)
{
    Enter(u"1/3");
    // Enter() leaves the focus on the entry line; the list needs it for the key to work on the
    // history. With nothing selected the newest entry, frac(1,3), is the operand.
    g_desktop->SetFocus(Cas());
    Key(kKeyShiftEnter);
    // Each evaluation or operation adds an input and a result: 2 from Enter, 4 after the
    // approximation, 6 after the way back.
    ASSERT_EQ(CasHistoryCount(*system), 4);
    EXPECT_EQ(Entry(1), "approx(frac(1,3))");
    EXPECT_EQ(Entry(0).substr(0, 6), "0.3333");
    EXPECT_EQ(Entry(0).back(), 'd') << "a decimal value";

    Key(kKeyAbc);
    ASSERT_EQ(CasHistoryCount(*system), 6);
    EXPECT_EQ(Entry(1).substr(0, 12), "exact(0.3333");
    EXPECT_EQ(Entry(0), "frac(1,3)");

    Key(kKeyAbc);
    EXPECT_EQ(Entry(1), "approx(frac(1,3))") << "an exact value toggles to approximate";
    // Entries 0 and 2 are the results of two successive operations, so their serials differ by
    // one.
    EXPECT_EQ(EntrySerial(CasHistoryEntry(*system, 0)->flags),
              EntrySerial(CasHistoryEntry(*system, 2)->flags) + 1);
    SavePng("cas_view_operations.png");
}

// A refusal met while a command evaluates its own arguments is the result
// entered, never the input again.
TEST_F(CasView, ARefusalInsideACommandIsTheResultRatherThanTheInput)
{
    Enter(u"diff(poly2symb(makelist(1,1,3000),x),x)");
    ASSERT_EQ(CasHistoryCount(*system), 2);
    EXPECT_EQ(Entry(0), "error\"Too deeply nested\"");
}

TEST_F(CasView, TheOperationsActOnTheSelectedEntry)
{
    Enter(u"(x^2-1)/(x-1)");
    Enter(u"2/4");
    g_desktop->SetFocus(Cas());
    // With two pairs stored, index 3 is the oldest entry, the input (x^2-1)/(x-1). Without the
    // selection the newest result, 1/2, would be simplified instead of giving x+1.
    ASSERT_TRUE(Cas()->SetSelection(3, 0));
    ASSERT_TRUE(Cas()->Simplify());
    EXPECT_EQ(Entry(0), "+(vect1[x,1])");
    EXPECT_EQ(Cas()->Selection(), -1) << "the selection is cleared";
}

TEST_F(CasView, ASyntaxErrorShowsTheTextAndPutsTheCursorOnTheBadToken)
{
    const struct {
        const char16_t *text;
        // The cursor is an offset into the text: in "2*+*3" the plus passes as a sign and the
        // second star, at 3, is the bad token. For "3+" it is the end of the text, 2, where an
        // operand is lacking.
        int cursor;
    } cases[] = {
        {u"1+*2", 2},
        {u"2*+*3", 3},
        {u"a b", 2},
        {u"3+", 2},
        {u"1+2+)", 4},
    };
    for (const auto &c : cases) {
        Enter(c.text);
        EXPECT_EQ(CloseMessage(), c.text);
        // The label takes three units from each text, which stays in bounds for the shortest,
        // "3+", because its terminator is the third.
        EXPECT_EQ(CasHistoryCount(*system), 0) << std::string(c.text, c.text + 3);
        EXPECT_EQ(system->commandLine.GetCursor(), c.cursor) << std::string(c.text, c.text + 3);
    }
}

TEST_F(CasView, ShiftEscClearsTheHistoryAndHomeLeavesTheView)
{
    Enter(u"1+1");
    g_desktop->SetFocus(Cas());
    Key(kKeyShiftEsc);
    EXPECT_EQ(CasHistoryCount(*system), 0);
    SavePng("cas_view_empty.png");
    system->settings.casMode = 0;
    // TearDown() calls CloseHomeView() once more, so closing must also work when the view is
    // already gone.
    CloseHomeView();
    EXPECT_FALSE(system->casViewShown);
}

TEST_F(CasView, TheSimplifyKeyTypesIntoTheEntryLine)
{
    Enter(u"3/6");
    ASSERT_EQ(g_desktop->Focus(), &system->commandLine);
    const TMenuDef *menu = Cas()->GetIdleMenu();
    ASSERT_NE(menu, nullptr);
    menu->keys[1]->action(menu->keys[1], 1);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"simplify()");
    // Offset 9 lies just after "simplify(", between the parentheses, ready for the argument. The
    // history still holds only the pair from 3/6, as nothing was evaluated.
    EXPECT_EQ(system->commandLine.GetCursor(), 9);
    EXPECT_EQ(CasHistoryCount(*system), 2);
    SavePng("cas_view_history.png");
}

TEST_F(CasView, TheCasAndHomeKeysSwapTheWindowWhileHomeShows)
{
    // SetUp() opened the CAS view directly; it is closed first so that the swap starts from the
    // ordinary home view.
    CloseHomeView();
    system->GoHome();
    ASSERT_TRUE(system->IsSystemView(SystemViewHome));
    SystemKeyHooks().goCas();
    EXPECT_NE(Cas(), nullptr);
    EXPECT_TRUE(system->casViewShown);
    Enter(u"2+3");
    SystemKeyHooks().goHome();
    EXPECT_EQ(Cas(), nullptr);
    ASSERT_NE(CurrentHomeList(), nullptr);
    EXPECT_FALSE(system->casViewShown);
    SystemKeyHooks().goCas();
    EXPECT_EQ(CasHistoryCount(*system), 2) << "the history outlives the view";
}

} // namespace
