// The program debugger driven through the modal event loop: a pending
// action of the loop looks at each stop's window and answers it with a key
// (Right steps, Down skips) or a soft key (Vars, Stop, Cont), as a user
// would. Programs are real compiled programs of a stand-in program list.
#include "Tamsk/builtins/programs/program_debugger.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/host_root.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs small compiled programs under the debugger and compares what each stop displayed, and the
// final value, with what is expected. Debug() queues Drive as a pending action and then evaluates
// a text; each time the event loop runs Drive with a debugger window active, Drive records the
// stop if it is new, sends one scripted answer and queues itself again. The script, its position
// and the record of stops are file-level variables, because Drive is a plain callback that is
// passed a null context. SetUp resets them; a test that calls Debug twice clears g_seen itself
// when it wants the second run alone.
std::vector<CProgram *> g_debuggedPrograms;

// What a stop showed.
struct TStopSeen {
    std::u16string function, statement, next;
    // Counts the watched names, which can exceed the entries drawn: a name without a value at this
    // stop is counted but not drawn.
    int watchCount = 0;
    std::vector<std::u16string> drawn;   // the entries Paint draws
};

// Answers: a key posted to the debugger window, or a soft key pressed.
enum TAnswer : int { kStep, kSkip, kVars, kStop, kCont, kEsc };

// Taken in order through g_nextAnswer, one for each call of Drive that finds a window; Debug
// expects the whole list to be used up.
std::vector<TAnswer> g_answers;
std::size_t g_nextAnswer = 0;
std::vector<TStopSeen> g_seen;
// DebugStopCount() when a stop was last recorded. Drive can run several times at one stop, and
// this keeps it from being recorded twice.
std::uint64_t g_lastStop = 0;
// File names set by a test before Debug. Each is cleared once its picture is saved, so later stops
// don't overwrite it.
std::string g_windowPng, g_varsPng;
// True while Drive is queued, so that Debug doesn't queue it a second time.
bool g_pending = false;
// The names of the Vars box's rows when it was open.
std::vector<std::u16string> g_varsRows;

void SavePng(const std::string &name)
{
    g_desktop->flags &= ~kDesktopUnchanged;
    g_desktop->PaintTree();
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
    EXPECT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                             g_desktop->stride));
}

void Drive(void *);

// Queues Drive for another turn and wakes the event queue, so that the loop comes round to it
// after the answer just sent.
void Again()
{
    g_pending = g_system->AddPendingAction(nullptr, Drive, nullptr);
    g_eventQueue->Wake();
}

void Drive(void *)
{
    // This queued call is now used up. If no window is active nothing is queued again, and the
    // next Debug call has to see false here to start the chain anew.
    g_pending = false;
    CDebWindow *window = ActiveDebugWindow();
    if (!window)
        return;
    // Opening Vars and closing it with Esc takes two answers at the same stop: the count stays the
    // same, so neither adds an entry to g_seen.
    if (DebugStopCount() != g_lastStop) {
        g_lastStop = DebugStopCount();
        TStopSeen seen;
        // A null text is recorded as an empty string, since a u16string can't be assigned from a
        // null pointer.
        seen.function = window->functionName ? window->functionName : u"";
        seen.statement = window->statementText ? window->statementText : u"";
        seen.next = window->nextText ? window->nextText : u"";
        seen.watchCount = window->watchCount;
        TDebugWatchPlace places[DebugWatchMax];
        // The places hold indexes into the window's entries, so the texts collected are those
        // given a place, in placing order.
        const int placed = window->PlaceWatches(places);
        for (int i = 0; i < placed; ++i)
            seen.drawn.emplace_back(window->WatchEntry(places[i].entry));
        g_seen.push_back(seen);
        if (!g_windowPng.empty() && seen.function == u"SQ") {
            SavePng(g_windowPng);
            g_windowPng.clear();
        }
    }
    // The answer kVars opens the box, so it is the following call of Drive that finds it focused.
    // The rows are copied here, before that call's own answer (kEsc) closes the box.
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    if (box && !g_varsPng.empty()) {
        for (int i = 0; i < box->Count(); ++i)
            g_varsRows.emplace_back(box->GetEntryText(i));
        SavePng(g_varsPng);
        g_varsPng.clear();
    }
    // The script has run out while a stop still waits. The test is failed and Stop is pressed,
    // which aborts the program instead of leaving the modal loop without an answer; Drive isn't
    // queued again.
    if (g_nextAnswer >= g_answers.size()) {
        ADD_FAILURE() << "the debugger stopped more often than the script answers, at "
                      << std::string(g_seen.back().statement.begin(), g_seen.back().statement.end()) << " stop "
                      << g_seen.size();
        SystemMenu()->PressKey(DebugKeyStop);
        g_eventQueue->Wake();
        return;
    }
    // Right, Down and Esc travel through the event queue, while the soft keys are pressed on the
    // system menu directly.
    switch (g_answers[g_nextAnswer++]) {
    case kStep: g_eventQueue->Post(nullptr, kEventKey, kKeyRight); break;
    case kSkip: g_eventQueue->Post(nullptr, kEventKey, kKeyDown); break;
    case kEsc: g_eventQueue->Post(nullptr, kEventKey, kKeyEsc); break;
    case kVars: SystemMenu()->PressKey(DebugKeyVars); break;
    case kStop: SystemMenu()->PressKey(DebugKeyStop); break;
    case kCont: SystemMenu()->PressKey(DebugKeyCont); break;
    }
    // This happens after the last answer too, so a queued Drive can outlive its run; Debug checks
    // g_pending for that reason.
    Again();
}

class ProgramDebugger : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        InstallFakeHost();
        // The programs' files go to a folder of the test's own.
        const std::string root = TestHostRoot() + "/program_debugger";
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        // The desktop and the system in place are remembered for TearDown; the queue and the
        // timers are simply set back to null there.
        m_previousDesktop = g_desktop;
        m_desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = m_desktop.get();
        m_previous = g_system;
        m_system = std::make_unique<CSystem>();
        g_system = m_system.get();
        g_eventQueue = &m_queue;
        g_timers = &m_timers;
        SetUiStringSource(GetStringById);
        // Starts from the services already installed and redirects just the program lookups to
        // g_debuggedPrograms. Handles are CProgram pointers in disguise, so every callback that
        // takes one must cast it back to the same type.
        TEvalServices s = EvalServices();
        s.programCount = [] { return static_cast<int>(g_debuggedPrograms.size()); };
        s.programAt = [](int i) { return reinterpret_cast<TProgramHandle *>(g_debuggedPrograms[static_cast<std::size_t>(i)]); };
        s.programByName = [](const char16_t *name) -> TProgramHandle * {
            for (CProgram *p : g_debuggedPrograms)
                if (p->NameIs(name))
                    return reinterpret_cast<TProgramHandle *>(p);
            return nullptr;
        };
        s.programFunction = [](TProgramHandle *p, const char16_t *name) {
            return reinterpret_cast<CProgram *>(p)->FindFunction(name);
        };
        s.programExport = [](TProgramHandle *p, const char16_t *name, char16_t *marker) {
            return reinterpret_cast<CProgram *>(p)->FindVariable(name, marker);
        };
        s.programValueSlot = [](TProgramHandle *p, int i) { return reinterpret_cast<CProgram *>(p)->ValueSlot(i); };
        SetEvalServices(s);
        InstallProgramDebugger();
        AddProgram(u"Dbg", u"EXPORT SQ(N)\nBEGIN\n LOCAL RES:=N*N;\n RETURN RES;\nEND;\n"
                           u"EXPORT MAIN()\nBEGIN\n LOCAL W:=1;\n W:=SQ(3);\n W:=W+1;\n RETURN W;\nEND;\n"
                           u"EXPORT LOOP()\nBEGIN\n LOCAL K:=0;\n WHILE K<3 DO\n  K:=K+1;\n END;\n RETURN K;\nEND;\n"
                           u"EXPORT GUARD()\nBEGIN\n IFERR DEBUG(MAIN()) THEN RETURN 7; END;\n RETURN 8;\nEND;\n"
                           u"EXPORT TWICE()\nBEGIN\n LOCAL B:=1;\n DEBUG();\n B:=2;\n RETURN B;\nEND;\n"
                           u"EXPORT MANY()\nBEGIN\n A:=B+C+D+E+F+G+H;\n I:=J+K+L+M+N+O+P+Q;\n RETURN 0;\nEND;\n");
        g_answers.clear();
        g_nextAnswer = 0;
        g_seen.clear();
        // The counter isn't reset here, so its present value is the baseline that the first stop
        // must differ from.
        g_lastStop = DebugStopCount();
        g_windowPng.clear();
        g_varsPng.clear();
        g_varsRows.clear();
        g_pending = false;
    }
    void TearDown() override
    {
        for (CProgram *p : g_debuggedPrograms)
            delete p;
        g_debuggedPrograms.clear();
        // Back to the source the firmware's hooks installed at load: the
        // suites after this one read their error texts through it.
        SetUiStringSource(GetStringById);
        // Each global is pointed elsewhere before the object behind it is destroyed, so none is
        // left dangling.
        g_eventQueue = nullptr;
        g_timers = nullptr;
        g_system = m_previous;
        m_system.reset();
        g_desktop = m_previousDesktop;
        m_desktop.reset();
        ResetHostSource();
        ShutdownHostTimers();
        SetHostFileRoot(TestHostRoot());
        BuiltinFixture::TearDown();
    }
    void AddProgram(const char16_t *name, const std::u16string &text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        // The length is in bytes, two for each char16_t. A program joins the list only after its
        // text has been accepted.
        ASSERT_TRUE(program->SetText(DupWideText(text.data(), static_cast<int>(2 * text.size())), true, false));
        g_debuggedPrograms.push_back(program);
    }
    // The value of text evaluated with interaction allowed, the debugger's
    // stops answered in turn.
    std::string Debug(const char16_t *text, std::vector<TAnswer> answers)
    {
        m_queue.SetInputSource(true);
        g_answers = std::move(answers);
        g_nextAnswer = 0;
        if (!g_pending)
            g_pending = g_system->AddPendingAction(nullptr, Drive, nullptr);
        TVexaObj *tree = ParseText(text, nullptr);
        RetainObject(tree);
        // Flags of 0 leave interaction allowed. The call returns when the program has ended; the
        // stops are answered from inside it, by Drive.
        TVexaObj *value = EvalObjectWith(tree, 0, 100000);
        // Retained before the tree is released, so that the value survives even if it is part of
        // that tree.
        RetainObject(value);
        ReleaseObjectRef(tree);
        const std::string shown = Shown(value);
        ReleaseObjectRef(value);
        // Unused answers mean the program stopped less often than scripted; the opposite case is
        // reported by Drive.
        EXPECT_EQ(g_nextAnswer, g_answers.size()) << "every answer was used";
        EXPECT_EQ(ActiveDebugWindow(), nullptr);
        return shown;
    }
    std::vector<std::u16string> Statements() const
    {
        std::vector<std::u16string> out;
        for (const TStopSeen &s : g_seen)
            out.push_back(s.function + u"|" + s.statement);
        return out;
    }
    TEventQueue m_queue;
    TTimerTable m_timers;

private:
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CSystem> m_system;
    CDesktop *m_previousDesktop = nullptr;
    CSystem *m_previous = nullptr;
};

TEST_F(ProgramDebugger, StepEntersACalledFunctionAtItsFirstStatement)
{
    g_windowPng = "debugger_window.png";
    // Stepping at W:=SQ(3) makes the third and fourth stops fall inside SQ. It returns 3*3 = 9,
    // and W:=W+1 then makes the result 10.
    EXPECT_EQ(Debug(u"DEBUG(MAIN())", {kStep, kStep, kStep, kStep, kStep, kStep}), "10");
    const std::vector<std::u16string> expected = {u"MAIN|LOCAL W:= 1", u"MAIN|W:=SQ(3)", u"SQ|LOCAL RES:= N*N",
                                                  u"SQ|RETURN RES",     u"MAIN|W:=W+1",   u"MAIN|RETURN W"};
    EXPECT_EQ(Statements(), expected);
    EXPECT_EQ(g_seen[1].next, u"W:=W+1") << "the statement after it in the same program";
    EXPECT_EQ(g_seen[5].next, u"");
    // After SQ returned, its local RES is still watched but has no value here.
    EXPECT_EQ(g_seen[4].watchCount, 2);
    EXPECT_EQ(g_seen[4].drawn, std::vector<std::u16string>{u"W: 9"});
}

TEST_F(ProgramDebugger, SkipRunsACallAndKeepsSteppingInsideLoops)
{
    // The same second stop answered with Skip: SQ runs without stopping and the third stop is
    // already W:=W+1 in MAIN.
    EXPECT_EQ(Debug(u"DEBUG(MAIN())", {kStep, kSkip, kCont}), "10");
    EXPECT_EQ(Statements(), (std::vector<std::u16string>{u"MAIN|LOCAL W:= 1", u"MAIN|W:=SQ(3)", u"MAIN|W:=W+1"}));

    g_seen.clear();
    // Cont in the body: the loop's program frame, skipped over earlier, still
    // asks for the debugger when it takes its next statement.
    EXPECT_EQ(Debug(u"DEBUG(LOOP())", {kStep, kSkip, kSkip, kSkip, kCont, kCont}), "3");
    EXPECT_EQ(Statements(), (std::vector<std::u16string>{u"LOOP|LOCAL K", u"LOOP|WHILE K<3 DO K:=K+1 END ",
                                                         u"LOOP|K:=K+1", u"LOOP|K:=K+1", u"LOOP|K:=K+1",
                                                         u"LOOP|RETURN K"}));
}

TEST_F(ProgramDebugger, StopIsAUserAbortThatIferrDoesNotCatch)
{
    EXPECT_EQ(Debug(u"DEBUG(MAIN())", {kStep, kStop}), "error 30");
    // The abort has to pass through the handler: if IFERR caught it the result would be 7, and if
    // the debugged call ended normally it would be 8.
    EXPECT_EQ(Debug(u"GUARD()", {kStop}), "error 30");
    EXPECT_EQ(g_seen.back().statement, u"LOCAL W:= 1");
}

TEST_F(ProgramDebugger, ContRunsOnUntilDebugIsMetAgain)
{
    EXPECT_EQ(Debug(u"DEBUG(MAIN())", {kCont}), "10");
    EXPECT_EQ(g_seen.size(), 1u);
    g_seen.clear();
    // The outer DEBUG stops at the first statement. Cont then runs to the DEBUG() inside, which
    // stops at the statement after it, B:=2.
    EXPECT_EQ(Debug(u"DEBUG(TWICE())", {kCont, kCont}), "2");
    EXPECT_EQ(Statements(), (std::vector<std::u16string>{u"TWICE|LOCAL B:= 1", u"TWICE|B:=2"}));
}

TEST_F(ProgramDebugger, WatchesKeepTheLastStatementsNamesUpToSixteen)
{
    EXPECT_EQ(Debug(u"DEBUG(MANY())", {kStep, kStep, kCont}), "0");
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].watchCount, 8);
    EXPECT_EQ(g_seen[1].watchCount, 16) << "8 names, then 9 more: only 16 are shown";
    EXPECT_EQ(g_seen[1].drawn.size(), 16u);
    EXPECT_EQ(g_seen[1].drawn.front(), u"A: 0");
    EXPECT_EQ(g_seen[1].drawn.back(), u"P: 0");
    EXPECT_EQ(g_seen[2].watchCount, 9) << "the previous statement's names only";
}

TEST_F(ProgramDebugger, VarsBoxOpensOverTheWindowAndOnlyCloses)
{
    g_varsPng = "debugger_vars.png";
    // Vars is pressed at the third stop, inside SQ called from MAIN. Five answers give three
    // stops, because Vars and Esc don't advance the program.
    EXPECT_EQ(Debug(u"DEBUG(MAIN())", {kStep, kStep, kVars, kEsc, kCont}), "10");
    EXPECT_EQ(g_seen.size(), 3u);
    ASSERT_GE(g_varsRows.size(), 4u);
    EXPECT_EQ(g_varsRows[0], u"Home Vars");
    EXPECT_EQ(g_varsRows[1], u"App Vars");
    EXPECT_EQ(g_varsRows[2], u"Functions");
    EXPECT_EQ(g_varsRows[3], u"SQ") << "the innermost running function first";
    EXPECT_EQ(g_varsRows[4], u"MAIN");
}

TEST_F(ProgramDebugger, WithoutInteractionDebugEndsAtOnceAndLeavesNothing)
{
    m_queue.SetInputSource(true);
    // Stop count, focus, child windows and menu depth are noted first, so that the comparison
    // after the error shows whether a window or menu was opened or left behind.
    const std::uint64_t stops = DebugStopCount();
    Cwindow *focus = g_desktop->Focus();
    const int children = g_desktop->childCount;
    const int menus = SystemMenu() ? SystemMenu()->Depth() : 0;
    EXPECT_EQ(Eval(u"DEBUG(MAIN())"), "error 54");
    EXPECT_EQ(DebugStopCount(), stops);
    EXPECT_EQ(g_desktop->Focus(), focus);
    EXPECT_EQ(g_desktop->childCount, children);
    EXPECT_EQ(SystemMenu() ? SystemMenu()->Depth() : 0, menus);
}

TEST(DebugWatchNames, MergeKeepsPreviousNamesFirstAndAtMostSixteen)
{
    // Names lie one after another in a single buffer, each ended by a zero, with their count
    // passed separately. The strings are therefore built with explicit lengths, as a plain literal
    // would end at the first zero.
    struct TCase {
        std::u16string previous;
        int previousCount;
        std::u16string current;
        int currentCount;
        std::u16string merged;
        int count;
    };
    const std::u16string none;
    const std::vector<TCase> cases = {
        {none, 0, none, 0, none, 0},
        {std::u16string(u"A\0B\0", 4), 2, std::u16string(u"B\0C\0", 4), 2, std::u16string(u"A\0B\0C\0", 6), 3},
        {none, 0, std::u16string(u"X1\0", 3), 1, std::u16string(u"X1\0", 3), 1},
    };
    for (const TCase &c : cases) {
        char16_t *out = nullptr;
        const int n = MergeWatchNames(c.previous.data(), c.previousCount, c.current.data(), c.currentCount, &out);
        EXPECT_EQ(n, c.count);
        // The merged buffer carries no length, so as many characters are compared as the case
        // expects. A null buffer counts as empty.
        EXPECT_EQ(out ? std::u16string(out, c.merged.size()) : none, c.merged);
        // The buffer belongs to the caller; freeing null does nothing.
        std::free(out);
    }
}

} // namespace
