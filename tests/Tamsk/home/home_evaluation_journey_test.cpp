// What is typed on Home runs as a program run from the Program Catalog
// does: it talks to the user (a message box, a choice, the terminal, a key
// waiting in the queue) and may show another view or start an app, from the
// algebraic Home, the RPN Home and the CAS view, which come back afterwards
// with the entry and its answer in their history. The desktop's own
// evaluations of the same texts never wait for anyone. In the CAS view a
// program run under the debugger stops at each line for the user's keys,
// and a reserved name stored there is the Home variable.
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/keyed_home_test.h"
#include "tests/Tamsk/home/stuck_wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum THome { kAlgebraic, kRpn, kCas };
const char *const kHomeNames[] = {"Home", "RPN Home", "CAS"};

// A program that talks to the user, called by its name.
constexpr const char16_t *kTalkingProgram = u"EXPORT HI()\nBEGIN\n RETURN MSGBOX(\"hi\");\nEND;";
// One that prints to the terminal before it talks.
constexpr const char16_t *kPrintingProgram =
    u"EXPORT SHOUT()\nBEGIN\n PRINT(\"out\");\n RETURN MSGBOX(\"hi\");\nEND;";

// What the user meets while a program waits for an answer: the first pass
// of the waiting loop records it, saves a picture of the screen and presses
// the keys of the answer (an action left from an earlier case does nothing).
// A wait that the answer did not end ends when a host timer takes the
// queue's input source away, which ends every wait at once; the case fails.
struct TAnswer {
    int round = 0;
    std::vector<int> keys;
    const char *png = nullptr;
    std::string seen;
    bool terminalShown = false;
    bool stuck = false;
};
TAnswer g_answer;

void *RoundTag() { return reinterpret_cast<void *>(static_cast<std::intptr_t>(g_answer.round)); }
bool IsThisRound(void *tag) { return reinterpret_cast<std::intptr_t>(tag) == g_answer.round; }

std::uint32_t EndStuckAnswerWait(void *)
{
    g_answer.stuck = true;
    g_eventQueue->SetInputSource(false);
    g_eventQueue->Wake();
    return 0;
}

class HomeEvaluationJourney : public KeyedHomeTest {
protected:
    void SetUp() override
    {
        KeyedHomeTest::SetUp();
        g_answer = {};
    }
    static void AnswerWait(void *tag)
    {
        if (!IsThisRound(tag))
            return;
        g_answer.seen = FocusKind() + MessageText();
        g_answer.terminalShown = g_system && !g_system->terminal.IsHidden();
        if (g_answer.png)
            SaveDesktopPng(g_answer.png);
        for (int key : g_answer.keys)
            g_eventQueue->Post(nullptr, kEventKey, key);
    }
    // The text of the message box in focus, quoted after a blank.
    static std::string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? " '" + Utf8(box->Text()) + "'" : "";
    }
    // The next wait is answered with keys.
    void AnswerWith(std::vector<int> keys, const char *png)
    {
        ++g_answer.round;
        g_answer.keys = std::move(keys);
        g_answer.png = png;
        g_answer.seen.clear();
        g_answer.stuck = false;
        system->AddPendingAction(nullptr, AnswerWait, RoundTag());
    }
    // Types the text and presses Enter, whatever waits answered as AnswerWith
    // said; keys queued behind the Enter wait for the program to take them.
    void Run(const char16_t *text, const std::vector<int> &behind = {})
    {
        const int guard = StartTimer(kLongestWaitMs, EndStuckAnswerWait);
        ASSERT_GE(guard, 0);
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        queue.Post(nullptr, kEventKey, kKeyEnter);
        for (int key : behind)
            queue.Post(nullptr, kEventKey, key);
        Drain();
        StopTimer(guard);
        queue.SetInputSource(true);
    }
    void AddProgram(CSystem &calculator, const char16_t *name, const char16_t *text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        program->SetText(owned, true, false);
        EXPECT_TRUE(calculator.AddProgram(program));
    }
    // The kind of Home shown, its entry line empty.
    void Show(THome home)
    {
        system->GoHome();
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        if (home == kRpn)
            system->settings.homeFlags |= 2u << HomeFlagEntryShift;
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
        if (home == kCas)
            Press(kKeyCas);
    }
    // The shown history's entry count and the text of its newest entry.
    static int Entries()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        return home ? home->GetEntryCount() : -1;
    }
    static std::u16string Newest()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        char16_t *text = home ? home->GetEntry(0, HomeTextStandard) : nullptr;
        std::u16string out = text ? text : u"<none>";
        std::free(text);
        return out;
    }
    // The rows of the shown history, freshly painted, whose measured text is
    // not their entry's: the row cache fell out of step with the store.
    static std::string StaleRows()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        if (!home)
            return "no history";
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        std::string stale;
        for (int i = 0; i < HistoryCapacity; ++i) {
            const char16_t *measured = home->rows[i].text;
            char16_t *entry = i < home->GetEntryCount() ? home->GetEntry(i, HomeTextDisplay) : nullptr;
            if (measured && (!entry || std::u16string(measured) != entry))
                stale += " " + std::to_string(i);
            std::free(entry);
        }
        return stale;
    }
    void CloseMessages()
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxCancel();
    }
};

struct TTalkCase {
    const char16_t *text;
    const char16_t *rpnText;        // the same in RPN entry, null: none
    std::vector<int> behindEnter;   // keys queued behind the Enter
    std::vector<int> answerKeys;    // keys that answer what waits
    const char *waiting;            // what waited for them, "" when nothing did
    const char16_t *answer;
    const char *seenAfter;
};

const TTalkCase kTalkCases[] = {
    {u"MSGBOX(\"hi\")", u"\"hi\" MSGBOX", {}, {kKeyEnter}, "message 'hi'", u"1", "line"},
    {u"MSGBOX(\"Go on?\",1)", u"\"Go on?\" 1 MSGBOX(2)", {}, {kKeyEsc}, "message 'Go on?'", u"0", "line"},
    {u"HI()", u"HI", {}, {kKeyEnter}, "message 'hi'", u"1", "line"},
    {u"CHOOSE(N,\"Pick\",\"a\",\"b\",\"c\")", nullptr, {}, {kKeyDown, kKeyEnter}, "menu", u"2", "line"},
    {u"INPUT(A)", nullptr, {}, {kKey7, kKeyEnter, kKeyEnter}, "form page 0", u"1", "line"},
    {u"GETKEY()", u"GETKEY", {kKey2}, {}, "", u"43", "line"},
    {u"WAIT()", u"WAIT", {kKey2}, {}, "", u"43", "line"},
    {u"PRINT(\"hi\")", u"\"hi\" PRINT(1)", {}, {}, "", u"\"hi\"", "terminal"},
};

TEST_F(HomeEvaluationJourney, ProgramsTypedOnHomeTalkToTheUser)
{
    AddProgram(*system, u"HI", kTalkingProgram);
    for (THome home : {kAlgebraic, kRpn})
        for (const TTalkCase &c : kTalkCases) {
            const char16_t *text = home == kRpn ? c.rpnText : c.text;
            if (!text)
                continue;
            const std::string name = std::string(kHomeNames[home]) + ": " + Utf8(text);
            Show(home);
            AnswerWith(c.answerKeys, home == kAlgebraic && &c == kTalkCases ? "home_evaluation_message_box.png"
                                                                            : nullptr);
            Run(text, c.behindEnter);
            EXPECT_EQ(g_answer.seen, c.waiting) << name;
            EXPECT_FALSE(g_answer.stuck) << name << ": the answer did not end the wait";
            EXPECT_EQ(Seen(), std::string("Home, ") + c.seenAfter) << name;
            EXPECT_EQ(Newest(), c.answer) << name;
            EXPECT_EQ(StaleRows(), "") << name;
            // The terminal goes with the next key, and the entry line has the focus again.
            if (FocusKind() == "terminal") {
                Press(kKeyEsc);
                EXPECT_EQ(Seen(), "Home, line") << name;
            }
            CloseMessages();
        }
    EXPECT_EQ(RealOf(system->realVars['N' - 'A']), 2.0) << "CHOOSE stored the choice";
    EXPECT_EQ(RealOf(system->realVars['A' - 'A']), 7.0) << "INPUT stored the value typed";
}

// A message box put up by a program that printed is drawn on the screen the
// terminal leaves: the terminal steps aside, keeping its text, and the box
// has the user's keys.
TEST_F(HomeEvaluationJourney, AMessageBoxPutsTheTerminalAside)
{
    AddProgram(*system, u"SHOUT", kPrintingProgram);
    for (THome home : {kAlgebraic, kRpn}) {
        const std::string name = kHomeNames[home];
        Show(home);
        system->terminal.Clear();
        AnswerWith({kKeyEnter}, home == kAlgebraic ? "home_evaluation_terminal_message_box.png" : nullptr);
        Run(home == kRpn ? u"SHOUT" : u"SHOUT()");
        EXPECT_EQ(g_answer.seen, "message 'hi'") << name;
        EXPECT_FALSE(g_answer.terminalShown) << name << ": the terminal stayed over the box";
        EXPECT_FALSE(g_answer.stuck) << name;
        EXPECT_EQ(Seen(), "Home, line") << name;
        EXPECT_EQ(Newest(), u"1") << name;
        EXPECT_EQ(std::u16string(system->terminal.Text()), u"out\n") << name;
        CloseMessages();
    }
}

struct TSwitchCase {
    const char16_t *text;
    const char16_t *rpnText;
    const char *seen;
};

const TSwitchCase kSwitchCases[] = {
    {u"STARTVIEW(-8)", u"8 NEG STARTVIEW", "Notes, catalog"},
    {u"STARTAPP(\"Polar\")", u"\"Polar\" STARTAPP", "Symb, window"},
    {u"STARTVIEW(1)", u"1 STARTVIEW", "Plot, message 'No functions checked.'"},
    {u"STARTVIEW(-2)", u"2 NEG STARTVIEW", "Home Settings, form page 0"},
};

// The history the evaluation started in goes with the view it leaves; the
// answer still joins the history, the entry line gives its text up to the
// remembered entries, and the view comes back as it was left.
TEST_F(HomeEvaluationJourney, AnEvaluationThatLeavesHomeFinishesInItsHistory)
{
    for (THome home : {kCas, kAlgebraic, kRpn})
        for (const TSwitchCase &c : kSwitchCases) {
            const char16_t *text = home == kRpn ? c.rpnText : c.text;
            const std::string name = std::string(kHomeNames[home]) + ": " + Utf8(text);
            Show(home);
            const int before = Entries();
            Run(text);
            EXPECT_EQ(Seen() + MessageText(), c.seen) << name;
            CloseMessages();
            Press(home == kCas ? kKeyCas : kKeyHome);
            EXPECT_EQ(Seen(), home == kCas ? "CAS, window" : "Home, window") << name;
            EXPECT_EQ(Entries(), before + (home == kRpn ? 1 : 2)) << name;
            EXPECT_EQ(Newest(), u"1") << name;
            EXPECT_EQ(StaleRows(), "") << name;
            // A fresh RPN Home remembers no text of its first entry.
            if (home != kRpn) {
                ASSERT_NE(system->entryHistory[0], nullptr) << name;
                EXPECT_EQ(std::u16string(system->entryHistory[0]), text) << name;
            }
            if (home == kCas && &c == kSwitchCases)
                SaveDesktopPng("home_evaluation_cas_back.png");
            // Enter in the history runs the last text again and adds its answer alone.
            if (home == kRpn)
                continue;
            Press(kKeyEnter);
            EXPECT_EQ(Seen() + MessageText(), c.seen) << name << " again";
            CloseMessages();
            Press(home == kCas ? kKeyCas : kKeyHome);
            EXPECT_EQ(Entries(), before + 3) << name << " again";
            EXPECT_EQ(Newest(), u"1") << name << " again";
        }
}

// The debugger's keys at a stop: step over, help, continue, kill.
constexpr int kDebugStep = 1, kDebugContinue = 3, kDebugKill = 4, kDebugHelp = 5;

// The user at the debugger's stops: one key each time the prompt looks for
// one (the prompt's wait runs the host timers), the first stop's screen saved.
struct TDebugKeys {
    std::vector<int> keys;
    std::size_t next = 0;
    const char *png = nullptr;
};
TDebugKeys g_debugKeys;

std::uint32_t PressNextDebugKey(void *)
{
    if (g_debugKeys.next == 0 && g_debugKeys.png)
        SaveDesktopPng(g_debugKeys.png);
    if (g_debugKeys.next < g_debugKeys.keys.size())
        g_eventQueue->Post(nullptr, kEventKey, g_debugKeys.keys[g_debugKeys.next++]);
    return g_debugKeys.next < g_debugKeys.keys.size() ? 1 : 0;
}

TEST_F(HomeEvaluationJourney, ACasProgramUnderTheDebuggerStopsForTheUser)
{
    // A CAS function of three statements, defined from Home.
    Show(kAlgebraic);
    Run(u"CAS(\"f(x):=BEGIN LOCAL a; a:=x+1; RETURN a*2; END\")");
    Show(kCas);
    const struct {
        std::vector<int> keys;
        const char *lastPage;  // the terminal at the last stop: the line, the listing around it
        const char *locals;    // and the local variables there
        const char16_t *answer;
        const char *png;
    } cases[] = {
        // Stops at line 1, steps to line 2, asks for help there and goes on to the end.
        {{kDebugStep, kDebugHelp, kDebugContinue},
         "=== line 2 in f(2)\n_1 LOCAL a\n>2   a:=x+1\n 3   RETURN(a*2)\n",
         "*** F2: next, F6: help | local vars:\na := ",
         u"6",
         "cas_debugger_stop.png"},
        // Killed at the first stop: the program ends without its answer.
        {{kDebugKill},
         "=== line 1 in f(2)\n>1 LOCAL a\n 2   a:=x+1\n 3   RETURN(a*2)\n",
         "*** F2: next, F6: help | local vars:\nx := 2,",
         nullptr,
         nullptr},
    };
    for (const auto &c : cases) {
        const int before = Entries();
        g_debugKeys = {c.keys, 0, c.png};
        const int user = StartTimer(1, PressNextDebugKey);
        ASSERT_GE(user, 0);
        Run(u"debug(f(2))");
        StopTimer(user);
        EXPECT_EQ(g_debugKeys.next, c.keys.size()) << "every key went to a stop";
        const char16_t *shown = system->terminal.Text();
        const std::string page = shown ? Utf8(shown) : "";
        EXPECT_EQ(page.rfind(c.lastPage, 0), 0u) << page;
        EXPECT_NE(page.find(c.locals), std::string::npos) << page;
        if (c.keys.back() == kDebugContinue) {
            EXPECT_NE(page.find("F2: step over, F3: step in"), std::string::npos) << page;
        }
        if (FocusKind() == "terminal")
            Press(kKeyEsc);
        EXPECT_EQ(Entries(), before + 2);
        if (c.answer) {
            EXPECT_EQ(Newest(), c.answer);
        } else {
            EXPECT_NE(Newest(), u"6");
        }
        EXPECT_EQ(queue.Count(), 0);
    }
}

TEST_F(HomeEvaluationJourney, AReservedNameStoredInTheCasViewIsHomes)
{
    Show(kCas);
    Run(u"L1:=[1,2]");
    Run(u"A:=L1[2]+5");
    Show(kAlgebraic);
    Run(u"L1");
    EXPECT_EQ(Newest(), u"{1,2}");
    Run(u"A");
    EXPECT_EQ(Newest(), u"7");
}

// The desktop's calculator has no input source and evaluates without
// interaction: the same texts answer at once, and nothing shows on its screen.
TEST_F(HomeEvaluationJourney, TheDesktopsEvaluationsNeverWait)
{
    CDesktop *const screen = g_desktop;
    queue.SetInputSource(false);
    {
        CFirmwareContext desktop;
        desktop.select();
        std::snprintf(desktop.System()->folderName, sizeof desktop.System()->folderName, "%s", "Desk");
        desktop.System()->Start(false);
        AddProgram(*desktop.System(), u"HI", kTalkingProgram);
        for (const char16_t *text : {u"MSGBOX(\"hi\")", u"HI()", u"STARTVIEW(-8)"}) {
            TVexaObj *result = desktop.evaluate(text, false, false);
            EXPECT_TRUE(IsErrorObject(result) && ErrorObjectCode(result) == ErrNoInput) << Utf8(text);
            DropObjectRef(result);
            EXPECT_EQ(dynamic_cast<CMessageBox *>(desktop.Desktop()->Focus()), nullptr) << Utf8(text);
        }
        // Waiting for a key would answer −1 at once without an input source.
        EXPECT_EQ(desktop.evaluateToText(u"WAIT(0)"), u"0");
    }
    SelectSystem(system.get());
    g_desktop = screen;
    queue.SetInputSource(true);
}

} // namespace
