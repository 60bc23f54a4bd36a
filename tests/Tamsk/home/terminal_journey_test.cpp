// The terminal on a calculator started as the desktop starts one, driven by
// its keys: a program prints, then asks the user something. INPUT's form
// and its borrowed entry line, and the list and matrix editors of EDITLIST
// and EDITMAT, take the screen from the terminal while they ask; what the
// program printed is kept for when the terminal comes back.
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/stuck_wait.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the user sees while a program waits, pass after pass of its wait:
// each step looks at the screen the keys before it left, then presses its
// own keys. A wait the steps do not end is ended by a host timer that takes
// the queue's input source away; the case fails.
struct TStep {
    std::vector<int> keys;
    const char *png = nullptr;
};
struct TScript {
    std::vector<TStep> steps;
    std::size_t next = 0;
    std::vector<std::string> seen;
    bool stuck = false;
};
TScript g_script;

std::string FocusKind()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (!focus)
        return "nothing";
    if (dynamic_cast<CTerminal *>(focus))
        return "terminal";
    if (dynamic_cast<CCommandLine *>(focus))
        return "line";
    if (dynamic_cast<CMessageBox *>(focus))
        return "message";
    if (dynamic_cast<Cdialog *>(focus))
        return "form";
    if (dynamic_cast<listview::CListEdit *>(focus))
        return "list editor";
    if (dynamic_cast<matedit::CMatrixEdit *>(focus))
        return "matrix editor";
    return "window";
}

// The focused window, and whether the terminal shows.
std::string Screen()
{
    const bool shown = g_system && !g_system->terminal.IsHidden();
    return FocusKind() + (shown ? ", terminal shown" : ", terminal hidden");
}

void RunStep(void *)
{
    if (g_script.next >= g_script.steps.size())
        return;
    const TStep &step = g_script.steps[g_script.next++];
    g_script.seen.push_back(Screen());
    if (step.png)
        SaveDesktopPng(step.png);
    for (int key : step.keys)
        g_eventQueue->Post(nullptr, kEventKey, key);
    // The next step looks at what these keys leave, on the loop's next pass.
    if (g_script.next < g_script.steps.size())
        g_system->AddPendingAction(nullptr, RunStep, nullptr);
}

std::uint32_t EndStuckScriptWait(void *)
{
    g_script.stuck = true;
    g_eventQueue->SetInputSource(false);
    g_eventQueue->Wake();
    return 0;
}

class TerminalJourney : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        // A program's questions wait for keys, as on a calculator.
        m_queue.SetInputSource(true);
        // Past its first start: the setup wizard the start scheduled is not shown.
        if (System()->deferredAction == SystemStartHooks().setupWizard)
            System()->deferredAction = nullptr;
        g_script = {};
    }
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxOk();
        System()->terminal.Hide();
        System()->GoHome();
        KeyedStartedCalculator::TearDown();
    }
    CSystem *System() const { return m_context->System(); }
    // The newest answer of Home's history.
    std::string NewestAnswer() const
    {
        char16_t *text = HomeEntryText(*System(), HomeStoreAlgebraic, 0, HomeTextStandard);
        std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }
    void Drain()
    {
        for (int round = 0; round < 16 && m_queue.Count() > 0; ++round)
            m_queue.DispatchPending(SystemKeyDispatcher);
    }
    // Types the call on Home and presses Enter; the program's waits are
    // answered by the steps.
    void Run(const char16_t *call, std::vector<TStep> steps)
    {
        g_script.steps = std::move(steps);
        System()->AddPendingAction(nullptr, RunStep, nullptr);
        const int guard = StartTimer(kLongestWaitMs, EndStuckScriptWait);
        ASSERT_GE(guard, 0);
        m_queue.PostText(nullptr, call, 0, 0);
        Drain();
        m_queue.Post(nullptr, kEventKey, kKeyEnter);
        Drain();
        StopTimer(guard);
        m_queue.SetInputSource(true);
    }
};

// A program that printed asks through INPUT: the form takes the screen from
// the terminal, and the field's edit in the borrowed entry line gives the
// focus back to the form, not to the terminal; the answer stands, and the
// terminal keeps the printed line for when it is shown again.
TEST_F(TerminalJourney, InputsBorrowedEditLeavesTheFormToTheUser)
{
    ASSERT_TRUE(AddProgram(u"ASK", u"EXPORT ASK()\nBEGIN\n PRINT(\"out\");\n INPUT(A);\n RETURN A;\nEND;"));
    Run(u"ASK()", {{{kKey7}, nullptr}, {{kKeyEnter}, nullptr}, {{kKeyEnter}, "terminal_input_edit_ended.png"}});
    EXPECT_FALSE(g_script.stuck);
    const std::vector<std::string> expected = {
        "form, terminal hidden",
        "line, terminal hidden",
        "form, terminal hidden",
    };
    EXPECT_EQ(g_script.seen, expected);
    TBcdReal a{};
    ASSERT_TRUE(GetRealValue(System()->realVars['A' - 'A'], &a));
    EXPECT_EQ(RealToDouble(&a), 7.0);
    EXPECT_EQ(Narrow(System()->terminal.Text()), "out\n");
}

struct TEditorCase {
    const char *what;
    const char16_t *edit;       // the program's last statement
    const char *editor;         // the focus while it edits
    int endKey;                 // the key that ends the edit
    const char *answer;         // the program's answer, as Home shows it
};

const TEditorCase kEditorCases[] = {
    {"EDITLIST on a list", u"RETURN EDITLIST({1,2});", "list editor", kKeyEnter, "{1,2}"},
    {"EDITLIST on L1", u"L1:={5};\n RETURN EDITLIST(L1);", "list editor", kKeyEsc, "{5}"},
    {"EDITMAT on a matrix", u"RETURN EDITMAT([[1,2],[3,4]]);", "matrix editor", kKeyEnter, "[[1,2],[3,4]]"},
    {"EDITMAT on M1", u"M1:=[[6]];\n RETURN EDITMAT(M1);", "matrix editor", kKeyEsc, "[[6]]"},
};

// A program that printed opens the list or matrix editor: the editor has
// the screen and the keys while it edits, the terminal hidden behind it, and
// the printed line is still there afterwards.
TEST_F(TerminalJourney, TheEditorsOfAProgramPutTheTerminalAside)
{
    for (const TEditorCase &c : kEditorCases) {
        const std::u16string text = u"EXPORT ED()\nBEGIN\n PRINT(\"out\");\n " + std::u16string(c.edit) + u"\nEND;";
        System()->DeleteProgramByName(u"ED");
        ASSERT_TRUE(AddProgram(u"ED", text)) << c.what;
        System()->terminal.Clear();
        g_script = {};
        Run(u"ED()", {{{c.endKey}, &c == kEditorCases ? "terminal_editlist.png" : nullptr}});
        EXPECT_FALSE(g_script.stuck) << c.what;
        EXPECT_EQ(g_script.seen, std::vector<std::string>{std::string(c.editor) + ", terminal hidden"}) << c.what;
        EXPECT_EQ(Narrow(System()->terminal.Text()), "out\n") << c.what;
        EXPECT_EQ(NewestAnswer(), c.answer) << c.what;
    }
}

// No key reaches a system that shows no view (a switch to none shows Home),
// so the state is set here: a window's edit in the borrowed entry line,
// ended while the system shows no view, brings back the terminal that the
// program's output had put up; with a view shown it stays behind.
TEST_F(TerminalJourney, ABorrowedEditEndedWithNoViewShowsTheTerminalAgain)
{
    const struct {
        bool noView;
        const char *after;
    } cases[] = {
        {false, "window, terminal hidden"},
        {true, "terminal, terminal shown"},
    };
    for (const auto &c : cases) {
        const std::string name = c.noView ? "no view" : "Home shown";
        Run(u"PRINT(\"out\")", {});
        ASSERT_EQ(Screen(), "terminal, terminal shown") << name;
        Drain();
        m_queue.Post(nullptr, kEventKey, kKeyEsc);
        Drain();
        ASSERT_EQ(Screen(), "line, terminal hidden") << name;
        // Home's history list borrows the line it shows anyway.
        Cwindow *owner = HomeScreen::CurrentHomeList();
        ASSERT_NE(owner, nullptr) << name;
        const TAppViewEntry *view = System()->currentView;
        if (c.noView)
            System()->currentView = nullptr;
        EditInCommandLine(owner, nullptr, nullptr, nullptr, false, 0, nullptr, true, false);
        EXPECT_EQ(Screen(), "line, terminal hidden") << name;
        CloseCommandLineEdit(owner);
        EXPECT_EQ(Screen(), c.after) << name;
        System()->currentView = view;
        System()->terminal.Hide();
        // Home afresh for the next case.
        HomeScreen::OpenHomeView();
        System()->commandLine.Clear();
    }
}

} // namespace
