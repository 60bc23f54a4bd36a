// The CAS's MSGBOX, CHOOSE and INPUT as the user meets them on a started
// calculator: typed in the CAS view, called by a CAS function, or reached
// from a program run from the Program Catalog, they put up the calculator's
// message box, choose box and input form and wait for the user's keys; the
// answer, and the value stored into the variable, follow from the keys. A
// dialog waiting longer than the CAS's time limit is no runaway
// computation, and the desktop's own evaluations never wait.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/keyed_home_test.h"
#include "tests/Tamsk/home/stuck_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the user meets while the CAS waits: the first pass of the waiting
// loop records it, saves a picture, lets the time given pass and presses
// the keys of the answer. A wait that the keys do not end is ended by a
// host timer that takes the queue's input source away; the case fails.
struct TDialogAnswer {
    int round = 0;
    std::vector<int> keys;
    const char *png = nullptr;
    int lookMs = 0;
    std::string seen;
    bool stuck = false;
};
TDialogAnswer g_dialogAnswer;

void *DialogRound() { return reinterpret_cast<void *>(static_cast<std::intptr_t>(g_dialogAnswer.round)); }

std::uint32_t EndStuckDialog(void *)
{
    g_dialogAnswer.stuck = true;
    g_eventQueue->SetInputSource(false);
    g_eventQueue->Wake();
    return 0;
}

class CasDialogsJourney : public KeyedHomeTest {
protected:
    void SetUp() override
    {
        // The process's hooks as the firmware installs them, whatever another
        // test of this program left.
        TProcessHooks::Firmware().Restore();
        KeyedHomeTest::SetUp();
        g_dialogAnswer = {};
        m_timeLimit = CasTimeLimit();
    }
    void TearDown() override
    {
        SetCasTimeLimit(m_timeLimit);
        KeyedHomeTest::TearDown();
    }
    static void AnswerDialog(void *tag)
    {
        if (reinterpret_cast<std::intptr_t>(tag) != g_dialogAnswer.round)
            return;
        g_dialogAnswer.seen = FocusKind() + Shown();
        if (g_dialogAnswer.png)
            SaveDesktopPng(g_dialogAnswer.png);
        if (g_dialogAnswer.lookMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(g_dialogAnswer.lookMs));
        for (int key : g_dialogAnswer.keys)
            g_eventQueue->Post(nullptr, kEventKey, key);
    }
    // The box's text, or the choose box's selected row.
    static std::string Shown()
    {
        if (auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            return " '" + Utf8(box->Text()) + "'";
        if (auto *menu = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            return " at " + std::to_string(menu->Selection());
        return "";
    }
    void AnswerWith(std::vector<int> keys, const char *png = nullptr, int lookMs = 0)
    {
        ++g_dialogAnswer.round;
        g_dialogAnswer.keys = std::move(keys);
        g_dialogAnswer.png = png;
        g_dialogAnswer.lookMs = lookMs;
        g_dialogAnswer.seen.clear();
        g_dialogAnswer.stuck = false;
        system->AddPendingAction(nullptr, AnswerDialog, DialogRound());
    }
    // Keys pressed, whatever waits answered as AnswerWith said.
    void Keys(const std::vector<int> &keys)
    {
        const int guard = StartTimer(kLongestWaitMs, EndStuckDialog);
        ASSERT_GE(guard, 0);
        for (int key : keys)
            queue.Post(nullptr, kEventKey, key);
        Drain();
        StopTimer(guard);
        queue.SetInputSource(true);
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // The text typed in the entry line and Enter.
    void Run(const char16_t *text)
    {
        Type(text);
        Keys({kKeyEnter});
    }
    void ShowCasView()
    {
        system->GoHome();
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
        Press(kKeyCas);
        ASSERT_EQ(ViewName(), "CAS");
        ASSERT_NE(HomeScreen::CurrentHomeList(), nullptr);
        ASSERT_EQ(HomeScreen::CurrentHomeList()->HomeKind(), HomeScreen::HomeKindCas);
    }
    static std::u16string Newest()
    {
        HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        char16_t *text = home ? home->GetEntry(0, HomeTextStandard) : nullptr;
        std::u16string out = text ? text : u"<none>";
        std::free(text);
        return out;
    }
    void AddProgram(const char16_t *name, const char16_t *text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        const std::size_t n = std::char_traits<char16_t>::length(text);
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (n + 1)));
        std::memcpy(owned, text, 2 * (n + 1));
        ASSERT_TRUE(program->SetText(owned, true, false));
        ASSERT_TRUE(system->AddProgram(program));
    }
    static std::string BoxText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box ? Utf8(box->Text()) : "<none>";
    }

    int m_timeLimit = 0;
};

struct TDialogCase {
    const char16_t *text;
    std::vector<int> keys;
    const char *png;
    const char *waiting;   // what the user meets while the CAS waits
    const char16_t *answer;
};

// In a row: each case starts from what the one before left.
const TDialogCase kDialogCases[] = {
    {u"MSGBOX(\"hi\")", {kKeyEnter}, "cas_msgbox.png", "message 'hi'", u"1"},
    {u"MSGBOX(\"Go on?\",1)", {kKeyEsc}, nullptr, "message 'Go on?'", u"0"},
    {u"MSGBOX(\"Go on?\",1)", {kKeyEnter}, nullptr, "message 'Go on?'", u"1"},
    {u"MSGBOX(6*7)", {kKeyEnter}, nullptr, "message '42'", u"1"},
    // The second item chosen is stored; the box opens again at it.
    {u"CHOOSE(pick,\"Pick\",\"a\",\"b\",\"c\")", {kKeyDown, kKeyEnter}, "cas_choose.png", "menu at 0", u"2"},
    {u"pick", {}, nullptr, "", u"2"},
    {u"CHOOSE(pick,\"Pick\",[\"a\",\"b\",\"c\"])", {kKeyEsc}, nullptr, "menu at 1", u"0"},
    {u"pick", {}, nullptr, "", u"0"},
    // OK stores the number typed; Cancel keeps the value.
    {u"INPUT(amount,\"Size\",\"amount\",\"How big\")", {kKey7, kKeyEnter, kKeyEnter}, "cas_input.png",
     "form page 0", u"1"},
    {u"amount", {}, nullptr, "", u"7"},
    {u"INPUT(amount)", {kKeyEsc}, nullptr, "form page 0", u"0"},
    {u"amount", {}, nullptr, "", u"7"},
    // A CAS function's parameter is the variable INPUT stores into.
    {u"ask(val):=when(INPUT(val),val*10,-1)", {}, nullptr, "", nullptr},
    {u"ask(3)", {kKey2, kKeyEnter, kKeyEnter}, nullptr, "form page 0", u"20"},
    // A function of a BEGIN ... END block: defining it runs nothing, no
    // form opens and nothing is stored; each call runs the block.
    {u"askb(v):=BEGIN marked:=v; INPUT(v); RETURN v*10; END", {}, nullptr, "", nullptr},
    {u"marked", {}, nullptr, "", u"marked"},
    {u"askb(3)", {kKey7, kKeyEnter, kKeyEnter}, nullptr, "form page 0", u"70"},
    {u"marked", {}, nullptr, "", u"3"},
};

TEST_F(CasDialogsJourney, TypedInTheCasViewTheyWaitForTheUser)
{
    ShowCasView();
    for (const TDialogCase &c : kDialogCases) {
        const std::string name = Utf8(c.text);
        g_dialogAnswer.seen.clear();
        if (!c.keys.empty())
            AnswerWith(c.keys, c.png);
        Run(c.text);
        EXPECT_EQ(g_dialogAnswer.seen, c.waiting) << name;
        EXPECT_FALSE(g_dialogAnswer.stuck) << name << ": the keys did not end the wait";
        EXPECT_EQ(Seen(), "CAS, line") << name;
        if (c.answer) {
            EXPECT_EQ(Newest(), c.answer) << name;
        }
    }
}

// The user looks at the box for longer than the CAS may compute: the box's
// wait is not counted, and the CAS still stops what runs too long. The
// look outlasts the limit on any machine; the limit leaves the rest of the
// entry seconds to spare.
TEST_F(CasDialogsJourney, ABoxWaitingIsNoRunawayComputation)
{
    ShowCasView();
    SetCasTimeLimit(3000);
    AnswerWith({kKeyEnter}, nullptr, 3500);
    Run(u"MSGBOX(\"hi\")+1");
    EXPECT_EQ(g_dialogAnswer.seen, "message 'hi'");
    EXPECT_EQ(Newest(), u"2");
    // The budget holds again once the box is gone: 2^60 calls end with
    // the time-out, which gives no answer; the next entry is answered.
    Run(u"twice(n):=when(n<1,0,twice(n-1)+twice(n-1))");
    const std::u16string defined = Newest();
    SetCasTimeLimit(300);
    Run(u"twice(60)");
    EXPECT_FALSE(g_dialogAnswer.stuck);
    EXPECT_EQ(Newest(), defined);
    SetCasTimeLimit(3000);
    Run(u"twice(3)");
    EXPECT_EQ(Newest(), u"0");
}

TEST_F(CasDialogsJourney, RunFromTheProgramCatalogTheyWaitForTheUser)
{
    AddProgram(u"ASK", u"EXPORT ASK()\nBEGIN\n RETURN CAS(\"MSGBOX(\"\"hi\"\",1)\");\nEND;");
    for (int key : {kKeyEnter, kKeyEsc}) {
        Press(kKeyPrograms);
        ASSERT_NE(programs::ProgramCatalogBox(), nullptr);
        for (int i = 0; i < 4 && programs::SelectedEntry()->name != u"ASK"; ++i)
            Press(kKeyDown);
        ASSERT_EQ(programs::SelectedEntry()->name, u"ASK");
        const TMenuKey *run = SystemMenu()->current.keys[kRunKey];
        ASSERT_NE(run, nullptr);
        AnswerWith({key}, key == kKeyEsc ? "cas_msgbox_from_program.png" : nullptr);
        const int guard = StartTimer(kLongestWaitMs, EndStuckDialog);
        run->Press(kRunKey);
        Drain();
        StopTimer(guard);
        queue.SetInputSource(true);
        EXPECT_EQ(g_dialogAnswer.seen, "message 'hi'");
        EXPECT_FALSE(g_dialogAnswer.stuck);
        EXPECT_EQ(BoxText(), key == kKeyEnter ? "ASK 1" : "ASK 0");
        MessageBoxOk();
        system->GoHome();
    }
}

// The desktop's calculator evaluates without interaction: each answers "No
// input" at once and nothing shows, though the queue has an input source.
TEST_F(CasDialogsJourney, TheDesktopsEvaluationsNeverWait)
{
    CDesktop *const screen = g_desktop;
    {
        CFirmwareContext desktop;
        desktop.select();
        std::snprintf(desktop.System()->folderName, sizeof desktop.System()->folderName, "%s", "Desk");
        desktop.System()->Start(false);
        for (const char16_t *text : {u"CAS(\"MSGBOX(\"\"hi\"\")\")", u"CAS(\"INPUT(amount)\")",
                                     u"CAS(\"CHOOSE(pick,\"\"Pick\"\",1,2)\")", u"CAS.MSGBOX(\"hi\")"}) {
            const int guard = StartTimer(kLongestWaitMs, EndStuckDialog);
            const std::string answer = Utf8(desktop.evaluateToText(text));
            StopTimer(guard);
            EXPECT_FALSE(g_dialogAnswer.stuck) << Utf8(text);
            EXPECT_NE(answer.find("No input"), std::string::npos) << Utf8(text) << " gave " << answer;
            EXPECT_EQ(dynamic_cast<CMessageBox *>(desktop.Desktop()->Focus()), nullptr) << Utf8(text);
            EXPECT_EQ(dynamic_cast<Cdialog *>(desktop.Desktop()->Focus()), nullptr) << Utf8(text);
            EXPECT_EQ(dynamic_cast<CChoose2 *>(desktop.Desktop()->Focus()), nullptr) << Utf8(text);
        }
    }
    SelectSystem(system.get());
    g_desktop = screen;
    queue.SetInputSource(true);
}

} // namespace
