// The CAS debugger page: its text from a debugger state set on the current
// CAS context, the key meanings at a stop read from a scripted event queue,
// and CAS programs that ask for the debugger running to their end.
#include "Tamsk/builtins/cas/callbacks/cas_debugger.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Blank lines inside the text stay as empty strings, but a newline at the very end adds no entry,
// and an empty text gives an empty vector. That is why a test checks for emptiness before it
// indexes.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Points the global desktop, system, event queue and timer table at objects the fixture owns, so a
// stop can draw its page and read its keys without a running calculator. The debugger state is
// saved last in SetUp and is the first thing written back in TearDown.
class CasDebugger : public CasFixture {
protected:
    void SetUp() override
    {
        CasFixture::SetUp();
        InstallFakeHost();
        m_previousDesktop = g_desktop;
        m_desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = m_desktop.get();
        m_previous = g_system;
        m_system = std::make_unique<CSystem>();
        g_system = m_system.get();
        g_eventQueue = &m_queue;
        g_timers = &m_timers;
        m_saved = CasDebugGetState();
    }
    void TearDown() override
    {
        // Stepping off; whether the context allows the debugger stays as
        // the test found it.
        TCasDebugState off;
        // Only these two fields are carried over. The others keep their defaults, so breakpoints,
        // call name and local names set by one test do not reach the next.
        off.allowed = m_saved.allowed;
        off.instruction = m_saved.instruction;
        CasDebugSetState(off);
        g_eventQueue = nullptr;
        g_timers = nullptr;
        // Each global is put back before the object it pointed at is destroyed, so it never
        // dangles.
        g_system = m_previous;
        m_system.reset();
        g_desktop = m_previousDesktop;
        m_desktop.reset();
        ResetHostSource();
        ShutdownHostTimers();
        CasFixture::TearDown();
    }
    // A stop in a call of the three-line program p with the keys queued.
    std::string StopAt(int instruction, std::vector<int> keys, std::string *result = nullptr)
    {
        // The program has to be defined before the stop, because the page lists its lines under
        // the call name given below. The checks in this helper are EXPECT, since gtest's ASSERT
        // macros need a function returning void.
        EXPECT_NE(Eval(u"CAS(\"p(x):={local a; a:=x+1; a:=a*2; return a;}\")").substr(0, 5), "error");
        TCasDebugState state;
        state.allowed = true;
        state.singleStep = true;
        state.instruction = instruction;
        state.callName = "p";
        state.callArguments = {"5", "[1,2]"};
        state.localNames = {"a"};
        EXPECT_TRUE(CasDebugSetState(state));
        // With no keys the input source is off, and the prompt returns instead of waiting. A list
        // that is not empty should end in a key that leaves, or the prompt is still waiting after
        // the last one.
        m_queue.SetInputSource(!keys.empty());
        // Keys typed before the terminal comes up are dropped: it is up.
        g_system->terminal.Show();
        for (int key : keys)
            m_queue.Post(nullptr, kEventKey, key);
        // "7" stands for the value the stopped evaluation had reached; the result parameter
        // receives it, or its replacement after a kill.
        return CasDebuggerStop("7", result);
    }
    TEventQueue m_queue;
    TTimerTable m_timers;
    TCasDebugState m_saved;

private:
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CSystem> m_system;
    CDesktop *m_previousDesktop = nullptr;
    CSystem *m_previous = nullptr;
};

TEST(CasDebugPage, ListingAroundTheLineReached)
{
    TCasDebugPage page;
    page.inCall = true;
    page.name = "p";
    page.arguments = "5";
    page.listing = {"local a;", "a:=x+1;", "a:=a*2;", "return a;"};
    page.instruction = 1;
    std::vector<std::string> lines = Lines(CasDebugPageText(page));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "=== line 1 in p(5)");
    EXPECT_EQ(lines[1], ">1 local a;") << "no line before the first";
    EXPECT_EQ(lines[2], " 2 a:=x+1;");
    EXPECT_EQ(lines[3], " 3 a:=a*2;");
    EXPECT_EQ(lines[4], "*** F2: next, F6: help | local vars:");

    page.instruction = 4;
    page.breakpoints = "[2]";
    lines = Lines(CasDebugPageText(page));
    EXPECT_EQ(lines[1], "_3 a:=a*2;");
    EXPECT_EQ(lines[2], ">4 return a;") << "the last line alone after the mark";
    EXPECT_EQ(lines[3], ",");
    EXPECT_EQ(lines[4], "breakpoint [2]");
}

TEST(CasDebugPage, LocalValuesAreCutTo33Characters)
{
    TCasDebugPage page;
    page.entry0 = "undef";
    page.localNames = {"s", "t"};
    // The 40 characters lose their last 7 with no sign of the cut, while the short value stays
    // whole. Each value is followed by a comma and three spaces, the last one too.
    page.localValues = {std::string(40, '7'), "1"};
    const std::vector<std::string> lines = Lines(CasDebugPageText(page));
    ASSERT_EQ(lines.size(), 3u);
    // Outside a call the header puts the entry text straight after the line number, with no space
    // between.
    EXPECT_EQ(lines[0], "=== line 0undef");
    EXPECT_EQ(lines[2], "s := " + std::string(33, '7') + ",   t := 1,   ");
}

TEST(CasDebugKeys, EachKeyLeavesOrWaitsWithItsFlags)
{
    struct TCase {
        int key;
        TCasDebugKey answer;
        bool singleStep, stepIn, kill;
    };
    // Every case starts from single-step on, step-in on.
    const TCase cases[] = {
        {0, CasDebugKeyLeave, true, true, false},       {1, CasDebugKeyLeave, true, false, false},
        {2, CasDebugKeyLeave, true, true, false},       {3, CasDebugKeyLeave, false, false, false},
        {4, CasDebugKeyLeave, true, true, true},        {11, CasDebugKeyLeave, true, true, true},
        {5, CasDebugKeyHelp, true, true, false},        {9, CasDebugKeyScrollUp, true, true, false},
        {15, CasDebugKeyScrollDown, true, true, false}, {30, CasDebugKeyIgnored, true, true, false},
    };
    for (const TCase &c : cases) {
        // The flags are made anew for each case, so a kill or a cleared step does not carry over
        // into the next.
        TCasStepFlags flags{true, true, false};
        EXPECT_EQ(CasDebugKeyStep(c.key, &flags), c.answer) << c.key;
        EXPECT_EQ(flags.singleStep, c.singleStep) << c.key;
        EXPECT_EQ(flags.stepIn, c.stepIn) << c.key;
        EXPECT_EQ(flags.kill, c.kill) << c.key;
    }
}

TEST_F(CasDebugger, EveryContextAllowsTheDebugger) { EXPECT_TRUE(CasDebuggerAllowed()); }

TEST_F(CasDebugger, PageOfAStopInAProgramCall)
{
    const std::vector<std::string> lines = Lines(StopAt(1, {1}));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "=== line 1 in p(5,[1,2])");
    EXPECT_EQ(lines[1].substr(0, 2), ">1");
    EXPECT_EQ(lines[2].substr(0, 2), " 2");
    // The test defines p but never calls it, so only the name of the local is compared, not its
    // value.
    EXPECT_EQ(lines.back().substr(0, 5), "a := ");
    EXPECT_TRUE(g_system->terminal.Text()[0] == u'=') << "the page is on the terminal";
    const TCasDebugState after = CasDebugGetState();
    EXPECT_TRUE(after.singleStep);
    EXPECT_FALSE(after.stepIn);
}

TEST_F(CasDebugger, EmptyArgumentStackShowsTheUndefinedValue)
{
    TCasDebugState state;
    state.allowed = true;
    state.singleStep = true;
    state.instruction = 3;
    ASSERT_TRUE(CasDebugSetState(state));
    const std::vector<std::string> lines = Lines(CasDebuggerStop("0", nullptr));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "=== line 3undef");
}

TEST_F(CasDebugger, NoStopWhenDisallowedOrNotAtABreakpoint)
{
    // Permission is left at its default here, so single-step alone does not bring up a page.
    TCasDebugState state;
    state.instruction = 2;
    state.singleStep = true;
    ASSERT_TRUE(CasDebugSetState(state));
    EXPECT_EQ(CasDebuggerStop("0", nullptr), "") << "disallowed";
    state.allowed = true;
    state.singleStep = false;
    // With single-step off only a breakpoint on the current line stops: 5 does not match
    // instruction 2, and the 2 set further down does.
    state.breakpoints = {5};
    ASSERT_TRUE(CasDebugSetState(state));
    EXPECT_EQ(CasDebuggerStop("0", nullptr), "") << "not at a breakpoint";
    state.breakpoints = {2};
    ASSERT_TRUE(CasDebugSetState(state));
    EXPECT_NE(CasDebuggerStop("0", nullptr), "") << "at a breakpoint";
}

TEST_F(CasDebugger, WaitingKeysAreReadUntilOneLeaves)
{
    // Help, scrolling and an unknown key keep the prompt waiting; 3 continues.
    StopAt(2, {5, 9, 15, 30, 3});
    EXPECT_EQ(m_queue.Peek(), nullptr) << "every key was read and taken off the queue";
    const std::u16string shown(g_system->terminal.Text());
    EXPECT_NE(shown.find(u"F2: step over, F3: step in"), std::u16string::npos);
    const TCasDebugState after = CasDebugGetState();
    EXPECT_FALSE(after.singleStep);
    EXPECT_FALSE(after.stepIn);

    // StopAt leaves step-in off, so this shows that key 2 turns it on. The key table starts with
    // it on and cannot tell setting from keeping.
    StopAt(2, {2});
    EXPECT_TRUE(CasDebugGetState().stepIn);
    StopAt(2, {0});
    EXPECT_TRUE(CasDebugGetState().singleStep) << "key 0 leaves the flags as they were set up";
    EXPECT_FALSE(CasDebugGetState().stepIn);
}

TEST_F(CasDebugger, KillReplacesTheResult)
{
    std::string result;
    StopAt(2, {4}, &result);
    EXPECT_NE(result, "7");
    // The same string is passed again, so finding "7" in it shows that a stop without a kill
    // writes the result too.
    StopAt(2, {1}, &result);
    EXPECT_EQ(result, "7");
}

TEST_F(CasDebugger, WithoutInputThePromptReturnsAtOnce)
{
    const std::string page = StopAt(2, {});
    EXPECT_NE(page, "");
    EXPECT_TRUE(CasDebugGetState().singleStep) << "flags unchanged";
}

TEST_F(CasDebugger, DebugAndHaltInCasProgramsDoNotBlock)
{
    const bool allowed = CasDebuggerAllowed();
    EXPECT_EQ(Eval(u"CAS(\"q(x):={local b; halt(); b:=x+1; return b;}\")").empty(), false);
    // The halt in q does not end the program: it goes on to b:=2+1 and returns 3. No key is queued
    // in this test, so a prompt that waited would hang it.
    EXPECT_EQ(Eval(u"CAS(\"q(2)\")"), "3");
    EXPECT_EQ(Eval(u"CAS(\"debug(q(4))\")"), "5");
    EXPECT_EQ(Eval(u"CAS(\"halt()\")").empty(), false);
    EXPECT_EQ(CasDebuggerAllowed(), allowed) << "the debugger's permission is as it was";
}

} // namespace
