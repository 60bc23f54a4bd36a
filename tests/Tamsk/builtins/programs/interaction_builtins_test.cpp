// The user-interaction built-ins: what they answer at once when the context
// forbids interaction, their argument errors, keys taken from a scripted
// queue, WAIT on an injected clock, and CHOOSE driven through its box by
// keys that a pending action of the event loop posts.
#include "Tamsk/builtins/programs/interaction_builtins.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Both globals outlive a single test. SetUp empties them, and a test that opens several boxes sets
// them again before each one.
std::vector<int> g_script;
std::string g_pngName;

// Runs from inside the event loop, once the box under test is open. It takes the picture, if one
// is named, before the keys are posted, so the picture shows the box as it opened.
void PostScript(void *)
{
    if (!g_pngName.empty()) {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, g_pngName);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                                 g_desktop->stride));
    }
    for (int key : g_script)
        g_eventQueue->Post(nullptr, kEventKey, key);
}

// What the form showed when the loop first ran, and how it was closed.
struct TFormSeen {
    int pages = 0;
    std::vector<int> firstPageX;
    int lastPageFields = 0;
    // These two are instructions that the test sets before the action runs; the fields above are
    // what LookAtForm reports back.
    bool accept = false;
    bool setSeven = false;
};
// Assign an empty value before each run: firstPageX is appended to, and a leftover accept would
// press OK where the test means to cancel.
TFormSeen g_form;

// Stands in for the user while INPUT blocks in its event loop: it finds the open form, records its
// layout, optionally fills in a value, and closes it.
void LookAtForm(void *)
{
    Cdialog *form = nullptr;
    for (Cbitmap *child = g_desktop->firstChild; child && !form; child = child->nextSibling)
        form = dynamic_cast<Cdialog *>(child);
    // If no form is up yet, the failure is recorded and the action queues itself again. A form
    // that opens later is then still closed, and INPUT does not wait forever.
    if (!form) {
        ADD_FAILURE() << "no form";
        g_system->AddPendingAction(nullptr, LookAtForm, nullptr);
        return;
    }
    g_form.pages = form->PageCount();
    for (std::uint32_t i = 0; i < form->page->editCount; ++i)
        g_form.firstPageX.push_back(form->page->edits[i].x);
    // Pages form a linked list, and the last one shows how many fields spilled over.
    const TDialogPage *last = form->page;
    while (last->next)
        last = last->next;
    g_form.lastPageFields = static_cast<int>(last->editCount);
    if (!g_pngName.empty()) {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, g_pngName);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                                 g_desktop->stride));
    }
    // The value goes in before the form closes, since OK is what stores it in the variable.
    if (g_form.setSeven) {
        TBcdReal seven;
        IntToReal(7, &seven);
        form->SetFieldValue(0, seven);
    }
    // A refused OK leaves the form open: cancel it then.
    form->Close(g_form.accept);
    // A form still on the desktop after Close means that OK was refused. Cancelling it lets INPUT
    // return, so the test fails with a message instead of hanging. The walk stops there, as
    // closing may change the list of children.
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        if (auto *open = dynamic_cast<Cdialog *>(child)) {
            ADD_FAILURE() << "OK was refused";
            open->Close(false);
            break;
        }
    // The loop waits for input next: wake it so that it sees the form gone.
    g_eventQueue->Wake();
}

// Moves the fake tick count on instead of sleeping, so WAIT sees its time pass at once and the
// tests can check how long it meant to sleep.
void FakeSleep(int ms) { TFakeTime::ticks += static_cast<std::uint64_t>(ms); }

// Adds to a private desktop and system everything that blocking built-ins need: an event queue, a
// timer table, the string source and a fake sleeper. Tests queue a pending action first and then
// call Interactive, which returns only when that action has ended the dialog.
class InteractionBuiltins : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        InstallFakeHost();
        m_previousDesktop = g_desktop;
        m_desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = m_desktop.get();
        m_previous = g_system;
        m_system = std::make_unique<CSystem>();
        g_system = m_system.get();
        // The queue and timers are members of the fixture and live until after TearDown, which
        // clears these pointers again.
        g_eventQueue = &m_queue;
        g_timers = &m_timers;
        SetUiStringSource(GetStringById);
        SetWaitSleeper(FakeSleep);
        g_script.clear();
        g_pngName.clear();
    }
    void TearDown() override
    {
        // The global sleeper is removed first, and the queue and timer pointers are cleared before
        // the system and the desktop are destroyed.
        SetWaitSleeper(nullptr);
        // Back to the source the firmware's hooks installed at load: the
        // suites after this one read their error texts through it.
        SetUiStringSource(GetStringById);
        g_eventQueue = nullptr;
        g_timers = nullptr;
        g_system = m_previous;
        m_system.reset();
        g_desktop = m_previousDesktop;
        m_desktop.reset();
        SetKeysDown(0);
        SetClockOffsetStorage(nullptr, nullptr);
        ResetHostSource();
        ShutdownHostTimers();
        BuiltinFixture::TearDown();
    }
    // The value of text evaluated with interaction allowed.
    std::string Interactive(const char16_t *text)
    {
        // Flags of 0 allow interaction, whereas Eval runs under the flag that forbids it. A text
        // that does not parse answers with its error and is never evaluated.
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(text, &position);
        if (IsErrorObject(tree))
            return Shown(tree);
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, 0, 100000);
        // The value is retained before the tree is released, so a result that is itself part of
        // the tree stays alive until its text is made.
        RetainObject(value);
        ReleaseObjectRef(tree);
        const std::string shown = Shown(value);
        ReleaseObjectRef(value);
        return shown;
    }
    TEventQueue m_queue;
    TTimerTable m_timers;

private:
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CSystem> m_system;
    CDesktop *m_previousDesktop = nullptr;
    CSystem *m_previous = nullptr;
};

TEST_F(InteractionBuiltins, NoInteractionAnswersAtOnce)
{
    // Without interaction, dialogs answer error 54, while WAIT, GETKEY and PRINT still give
    // ordinary answers.
    m_queue.SetInputSource(true);
    // Real time is measured here because the fake ticks would not reveal a call that truly blocks.
    const auto start = std::chrono::steady_clock::now();
    CheckTable({
        {u"MSGBOX(\"Hello\")", "error 54"},
        {u"CHOOSE(N,\"Pick\",\"a\",\"b\")", "error 54"},
        {u"INPUT(A)", "error 54"},
        {u"WAIT(60)", "0"},
        {u"WAIT()", "0"},
        {u"GETKEY", "\u22121"},
        {u"STARTVIEW(1)", "error 54"},
        {u"PRINT(5)", "5"},
        {u"PRINT()", "1"},
    });
    const auto spent = std::chrono::steady_clock::now() - start;
    // A WAIT that waited would take a minute; a busy machine takes far less.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(spent).count(), 30);
    EXPECT_EQ(g_system->terminal.firstShown, 0);
}

TEST_F(InteractionBuiltins, ArgumentErrors)
{
    // Error 24 mostly marks a value that is out of range or does not fit, such as three labels for
    // two variables, and 47 an argument of the wrong type. WAIT is an exception: it answers 24 for
    // a string too.
    EXPECT_EQ(Interactive(u"WAIT(100000)"), "error 24");
    EXPECT_EQ(Interactive(u"WAIT(\"A\")"), "error 24");
    EXPECT_EQ(Interactive(u"MOUSE(10)"), "error 24");
    EXPECT_EQ(Interactive(u"MOUSE(1.5)"), "error 24");
    EXPECT_EQ(Interactive(u"STARTVIEW(-9)"), "error 24");
    EXPECT_EQ(Interactive(u"STARTVIEW(\"A\")"), "error 47");
    EXPECT_EQ(Interactive(u"ISKEYDOWN(51)"), "error 24");
    EXPECT_EQ(Interactive(u"MSGBOX(\"a\",\"b\")"), "error 47");
    EXPECT_EQ(Interactive(u"CHOOSE(N,5,\"a\")"), "error 47");
    EXPECT_EQ(Interactive(u"CHOOSE(\"x\",\"T\",\"a\")"), "error 24");
    EXPECT_EQ(Interactive(u"INPUT({A,B},\"T\",{\"a\",\"b\",\"c\"})"), "error 24");
    EXPECT_EQ(Interactive(u"INPUT({})"), "error 24");
    EXPECT_EQ(Interactive(u"INPUT(5)"), "error 24");
    // Nothing touches the screen and no key waits.
    EXPECT_EQ(Interactive(u"MOUSE(1)"), "\u22121");
    EXPECT_EQ(Interactive(u"MOUSE()"), "{{},{}}");
    EXPECT_EQ(Interactive(u"ISKEYDOWN(30)"), "0");
    EXPECT_EQ(Interactive(u"GETKEY"), "\u22121");
    EXPECT_EQ(Interactive(u"WAIT()"), "\u22121");
}

TEST_F(InteractionBuiltins, KeysComeFromTheQueue)
{
    // Each GETKEY takes a single key, oldest first, so one event is left after the first call.
    m_queue.Post(nullptr, kEventKey, 30);
    m_queue.Post(nullptr, kEventKey, 32);
    EXPECT_EQ(Interactive(u"GETKEY"), "30");
    EXPECT_EQ(m_queue.Count(), 1);
    EXPECT_EQ(Interactive(u"GETKEY"), "32");
    // Key numbers stop below 51, as ISKEYDOWN(51) being refused shows, so 30 + 51 is a shifted
    // key. GETKEY answers −1 for it and does not remove it.
    m_queue.Post(nullptr, kEventKey, 30 + 51);
    EXPECT_EQ(Interactive(u"GETKEY"), "\u22121");
    EXPECT_EQ(m_queue.Count(), 1) << "a shifted key stays queued";
    // The shifted key is still queued and has to go, or WAIT would meet it ahead of the 12 posted
    // next.
    m_queue.Clear();
    m_queue.SetInputSource(true);
    m_queue.Post(nullptr, kEventKey, 12);
    EXPECT_EQ(Interactive(u"WAIT(0)"), "12");
    // The desktop's host reports every key up; the queue is emptied.
    m_queue.Post(nullptr, kEventKey, 12);
    EXPECT_EQ(Interactive(u"ISKEYDOWN(30)"), "0");
    EXPECT_EQ(m_queue.Count(), 0);
}

TEST_F(InteractionBuiltins, WaitSleepsOnTheClock)
{
    // The tick count is static and carries over between tests, so only differences are checked:
    // 0.5 s adds 500, and 5 s more brings the total to 5500.
    const std::uint64_t before = TFakeTime::ticks;
    EXPECT_EQ(Interactive(u"WAIT(0.5)"), "0.5");
    EXPECT_EQ(TFakeTime::ticks - before, 500u);
    // A host that never reports a held On key sleeps the full time.
    EXPECT_EQ(Interactive(u"WAIT(5)"), "5");
    EXPECT_EQ(TFakeTime::ticks - before, 5500u);
}

TEST_F(InteractionBuiltins, ChooseOpensAtTheVariableAndStoresThePick)
{
    m_queue.SetInputSource(true);
    // N starts at 5, beyond the three choices. Two Ups and Enter must still land on the first row,
    // whose number is both the answer and the new value of N.
    ASSERT_EQ(Interactive(u"N:=5"), "5");
    g_script = {kKeyUp, kKeyUp, kKeyEnter};
    g_pngName = "builtins_choose_box.png";
    g_system->AddPendingAction(nullptr, PostScript, nullptr);
    EXPECT_EQ(Interactive(u"CHOOSE(N,\"Pick one\",\"First\",\"Second\",\"Third\")"), "1");
    EXPECT_EQ(Interactive(u"N"), "1");

    // Esc is not a plain cancel: CHOOSE answers 0 and also stores 0, replacing the 1 picked
    // before. The picture name is cleared so that this box does not overwrite the first picture.
    g_script = {kKeyEsc};
    g_pngName.clear();
    g_system->AddPendingAction(nullptr, PostScript, nullptr);
    EXPECT_EQ(Interactive(u"CHOOSE(N,\"Pick\",{\"a\",\"b\"})"), "0");
    EXPECT_EQ(Interactive(u"N"), "0");
}

TEST_F(InteractionBuiltins, InputOneFieldStoresOnOk)
{
    m_queue.SetInputSource(true);
    ASSERT_EQ(Interactive(u"A:=5"), "5");
    // The first form is given 7 and closed with OK, so INPUT answers 1 and A changes from 5 to 7.
    // The second run starts from an empty g_form, where accept is false, so the form is cancelled,
    // INPUT answers 0 and A keeps its 7.
    g_form = {};
    g_form.accept = true;
    g_form.setSeven = true;
    g_system->AddPendingAction(nullptr, LookAtForm, nullptr);
    EXPECT_EQ(Interactive(u"INPUT(A)"), "1");
    EXPECT_EQ(g_form.pages, 1);
    EXPECT_EQ(Interactive(u"A"), "7");
    g_form = {};
    g_system->AddPendingAction(nullptr, LookAtForm, nullptr);
    EXPECT_EQ(Interactive(u"INPUT(A)"), "0");
    EXPECT_EQ(Interactive(u"A"), "7");
}

TEST_F(InteractionBuiltins, InputLaysOutColumnsAndPages)
{
    m_queue.SetInputSource(true);
    // accept stays false in both runs: only the layout matters here, and cancelling makes INPUT
    // answer 0.
    g_form = {};
    g_pngName = "builtins_input_form.png";
    g_system->AddPendingAction(nullptr, LookAtForm, nullptr);
    EXPECT_EQ(Interactive(u"INPUT({A,B,C,D,E,F,G,H},\"Eight\")"), "0");
    EXPECT_EQ(g_form.pages, 1);
    ASSERT_EQ(g_form.firstPageX.size(), 8u);
    // 160 is the middle of the screen, so neighbouring fields must fall on opposite sides of it.
    EXPECT_LT(g_form.firstPageX[0], 160);
    EXPECT_GT(g_form.firstPageX[1], 160) << "odd fields stand in the right column";

    g_form = {};
    g_pngName.clear();
    g_system->AddPendingAction(nullptr, LookAtForm, nullptr);
    // Fifteen variables are one more than a page holds, the smallest number that shows the split
    // into pages.
    EXPECT_EQ(Interactive(u"INPUT({A,B,C,D,E,F,G,H,I,J,K,L,M,N,O})"), "0");
    EXPECT_EQ(g_form.pages, 2);
    EXPECT_EQ(g_form.lastPageFields, 1) << "the fifteenth field stands alone on the second page";
}

TEST_F(InteractionBuiltins, MsgBoxAnswersOkAndCancel)
{
    // The second argument 1 asks for a box that can be cancelled; Enter then answers 1 and Esc 0.
    m_queue.SetInputSource(true);
    g_script = {kKeyEnter};
    g_system->AddPendingAction(nullptr, PostScript, nullptr);
    EXPECT_EQ(Interactive(u"MSGBOX(\"Go on?\",1)"), "1");
    g_script = {kKeyEsc};
    g_system->AddPendingAction(nullptr, PostScript, nullptr);
    EXPECT_EQ(Interactive(u"MSGBOX(\"Go on?\",1)"), "0");
}

int g_viewMenus = 0;
// Replaces the real views menu with a counter, so the test sees that it was asked for without
// opening anything.
void CountViewMenu() { ++g_viewMenus; }

TEST_F(InteractionBuiltins, DebugAndStartView)
{
    EXPECT_EQ(Interactive(u"DEBUG()"), "1");
    EXPECT_EQ(Interactive(u"DEBUG(2+3)"), "5");
    // The hooks are shared by the whole program. A copy is changed in one place only, and the
    // saved set goes back at the end of the test.
    const TSystemKeyHooks saved = SystemKeyHooks();
    TSystemKeyHooks hooks = saved;
    hooks.openViewMenu = CountViewMenu;
    SetSystemKeyHooks(hooks);
    g_viewMenus = 0;
    EXPECT_EQ(Interactive(u"STARTVIEW(7)"), "1");
    EXPECT_EQ(g_viewMenus, 1) << "the app's views menu opens and the answer does not wait for it";
    SetSystemKeyHooks(saved);
}

TEST_F(InteractionBuiltins, StartApp)
{
    // A wrong type is an error, but a name that matches no app just answers 0.
    EXPECT_EQ(Interactive(u"STARTAPP(5)"), "error 47");
    EXPECT_EQ(Interactive(u"STARTAPP(\"No such app\")"), "0");
    // Under the no-interaction flag no app starts.
    EXPECT_EQ(Eval(u"STARTAPP(\"No such app\")"), "error 54");
}

// The form INPUT opened with options: its records, then OK with the
// check boxes, choices and texts the test sets.
struct TOptionsSeen {
    int pages = 0;
    std::vector<TDialogCheck> checks;
    std::vector<TDialogChoose> chooses;
    std::vector<TDialogEdit> edits;
    std::vector<std::u16string> choiceTexts;
    std::vector<std::u16string> editTexts;
    // One bit per check box, the first box in bit 0, taken before the test ticks anything.
    std::uint32_t checkBits = 0;
    std::vector<std::uint32_t> choices;
    // What the test sets before OK.
    int tick = -1;
    // A row index counted from 0 into the first choose field. Like tick, it leaves the form alone
    // while it is -1.
    int choose = -1;
    // Puts the reset values into the fields before their texts are recorded.
    bool reset = false;
};
TOptionsSeen g_options;

// Order matters here: the records are copied, the optional reset is applied, texts and state are
// read, the picture is taken, and only then are the tick and the choice made. What the test sees
// is therefore the form before those edits, while the variables show the result after OK.
void LookAtOptions(void *)
{
    Cdialog *form = nullptr;
    for (Cbitmap *child = g_desktop->firstChild; child && !form; child = child->nextSibling)
        form = dynamic_cast<Cdialog *>(child);
    ASSERT_NE(form, nullptr);
    const TDialogPage *page = form->page;
    g_options.pages = form->PageCount();
    // The records are copied by value because the form is gone by the time the test looks at them.
    g_options.checks.assign(page->checks, page->checks + page->checkCount);
    g_options.chooses.assign(page->chooses, page->chooses + page->chooseCount);
    g_options.edits.assign(page->edits, page->edits + page->editCount);
    // The row texts are read out now for the same reason: the copied records only point to their
    // lists.
    for (std::uint32_t i = 0; i < page->chooseCount; ++i)
        for (int row = 0; row < page->chooses[i].list->GetListCount(); ++row)
            g_options.choiceTexts.push_back(page->chooses[i].list->GetEntryText(row));
    if (g_options.reset)
        form->InitPage(kDialogReset);
    // A field without text is recorded as an empty string, since a u16string cannot be built from
    // a null pointer.
    for (std::uint32_t i = 0; i < page->editCount; ++i)
        g_options.editTexts.push_back(form->GetFieldText(int(i)) ? form->GetFieldText(int(i)) : u"");
    g_options.checkBits = form->state->checkBits;
    g_options.choices.assign(form->state->choices, form->state->choices + page->chooseCount);
    if (!g_pngName.empty()) {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, g_pngName);
        EXPECT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                                 g_desktop->stride));
    }
    // The field is made current first, because SetCheck and SetChoice take no index and work on
    // the current field.
    if (g_options.tick >= 0) {
        form->SetCurrentField(kDialogCheck, std::uint32_t(g_options.tick));
        form->SetCheck(1);
    }
    if (g_options.choose >= 0) {
        form->SetCurrentField(kDialogChoose, 0);
        form->SetChoice(std::uint32_t(g_options.choose));
    }
    form->Close(true);
    g_eventQueue->Wake();
}

TEST_F(InteractionBuiltins, InputOptionsMakeCheckBoxesRadioGroupsAndChooseFields)
{
    m_queue.SetInputSource(true);
    ASSERT_EQ(Interactive(u"A:=1"), "1");
    ASSERT_EQ(Interactive(u"B:=0"), "0");
    ASSERT_EQ(Interactive(u"C:=1"), "1");
    ASSERT_EQ(Interactive(u"D:=7"), "7");
    ASSERT_EQ(Interactive(u"S:=0"), "0");
    // tick counts check boxes from 0, so 2 is C, and choose 2 is the third row, "three". The
    // variables before the call are A=1, B=0 and C=1, which is why the form opens with bits 0 and
    // 2 set, 0b101.
    g_options = {};
    g_options.tick = 2;    // C, the radio group's second member
    g_options.choose = 2;
    g_pngName = "builtins_input_options.png";
    g_system->AddPendingAction(nullptr, LookAtOptions, nullptr);
    EXPECT_EQ(Interactive(u"INPUT({{A,0},{B,2},{C,0},{S,{\"one\",\"two\",\"three\"}},D},\"Options\")"), "1");
    ASSERT_EQ(g_options.checks.size(), 3u);
    ASSERT_EQ(g_options.chooses.size(), 1u);
    ASSERT_EQ(g_options.edits.size(), 1u);
    // B starts a group of two: B and C are tied, A stands alone.
    EXPECT_EQ(g_options.checks[0].radio & 2, 0);
    EXPECT_EQ(g_options.checks[1].radio & 2, 2);
    // B has one more member after it and C has none, which marks where the group ends. The lowest
    // bit of radio is masked out for C and not checked.
    EXPECT_EQ(g_options.checks[1].after, 1);
    EXPECT_EQ(g_options.checks[2].radio & ~1, 2 | (1 << 2));
    EXPECT_EQ(g_options.checks[2].after, 0);
    EXPECT_EQ(g_options.checkBits, 0b101u) << "ticked where the value is not zero";
    EXPECT_EQ(g_options.choiceTexts, (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(g_options.edits[0].flags, 0x2Bu | (1u << 8)) << "a real accepts reals only";
    // Ticking C clears B; A keeps its tick; S takes the row index.
    EXPECT_EQ(Interactive(u"{A,B,C,S,D}"), "{1,0,1,2,7}");
}

TEST_F(InteractionBuiltins, InputInitialAndResetValues)
{
    m_queue.SetInputSource(true);
    ASSERT_EQ(Interactive(u"A:=1"), "1");
    // The fifth argument holds the reset values and the sixth the initial ones. The closing {A,s}
    // reads both variables back inside the same program, where the local s still exists.
    const char16_t *program =
        u"LOCAL s:=\"x\";INPUT({A,s},\"T\",{\"A:\",\"S:\"},{\"a\",\"s\"},{5,\"r\"},{7,\"i\"});{A,s}";
    g_options = {};
    g_system->AddPendingAction(nullptr, LookAtOptions, nullptr);
    EXPECT_EQ(Interactive(program), "{7,\"i\"}");
    EXPECT_EQ(g_options.editTexts, (std::vector<std::u16string>{u"7", u"i"}));
    EXPECT_EQ(g_options.edits[1].flags, 0x28u | (3u << 8)) << "a string field is edited without parsing";

    // A holds 7 from the first run, but the reset puts 5 and "r" into the fields, and OK then
    // stores those.
    g_options = {};
    g_options.reset = true;
    g_system->AddPendingAction(nullptr, LookAtOptions, nullptr);
    EXPECT_EQ(Interactive(program), "{5,\"r\"}");
    EXPECT_EQ(g_options.editTexts, (std::vector<std::u16string>{u"5", u"r"}));
}

TEST_F(InteractionBuiltins, InputTypedFieldsAndPositions)
{
    m_queue.SetInputSource(true);
    ASSERT_EQ(Interactive(u"A:=1"), "1");
    ASSERT_EQ(Interactive(u"B:=2"), "2");
    // Nothing is ticked, chosen or typed, so OK has to store each value back unchanged, including
    // the empty string in t.
    g_options = {};
    g_system->AddPendingAction(nullptr, LookAtOptions, nullptr);
    EXPECT_EQ(Interactive(u"LOCAL t:=\"\";"
                          u"INPUT({{A,[[0,3]],{10,40,0}},{B,[[6,4,-1,2]],{50,50,0}},{t,[[2]],{0,100,3}}});{A,B,t}"),
              "{1,2,\"\"}");
    ASSERT_EQ(g_options.edits.size(), 3u);
    // Real and complex, with the real type again after the listed ones.
    EXPECT_EQ(g_options.edits[0].flags, 0x28u | 0x3u | (1u << 8) | (4u << 12) | (1u << 16));
    // Lists and matrices; -1 ends the types.
    EXPECT_EQ(g_options.edits[1].flags, 0x28u | 0x2u | (7u << 8) | (5u << 12));
    // Strings alone make a text field.
    EXPECT_EQ(g_options.edits[2].flags, 0x28u);
    EXPECT_GE(g_options.edits[0].x, 32) << "the field starts at 10% of the width";
    EXPECT_GE(g_options.edits[1].x, 160);
    EXPECT_EQ(g_options.edits[0].y, g_options.edits[1].y) << "both in row 0";
    // Rows are 26 pixels apart and start at 24, so row 3 lies at 102.
    EXPECT_EQ(g_options.edits[2].y, 26 * 3 + 24);
}

TEST_F(InteractionBuiltins, InputAssignmentErrorEndsInput)
{
    m_queue.SetInputSource(true);
    // A text field stores a string, which the real variable A refuses.
    g_options = {};
    g_system->AddPendingAction(nullptr, LookAtOptions, nullptr);
    // The form is closed with OK, but INPUT answers the error of the failed store instead of 1.
    EXPECT_EQ(Interactive(u"INPUT({{A,[[2]]}})"), "error 47");
}

TEST_F(InteractionBuiltins, InputOptionErrors)
{
    ASSERT_EQ(Interactive(u"A:=1"), "1");
    ASSERT_EQ(Interactive(u"B:=1"), "1");
    // No pending action is queued, since each row has to fail before a form opens. Among the
    // positions, {60,50} fails because 60 and 50 add up to more than the full width of 100, and an
    // entry without a position cannot stand beside one that has it.
    const TEvalCase cases[] = {
        {u"INPUT({{A,33}})", "error 24"},
        {u"INPUT({{A,-1}})", "error 24"},
        {u"INPUT({{A,\"x\"}})", "error 24"},
        {u"INPUT({{A,{}}})", "error 24"},
        {u"INPUT({{A,[[10]]}})", "error 24"},
        {u"INPUT({{A,0,{60,50}}})", "error 24"},
        {u"INPUT({{A,0,{-1,50}}})", "error 24"},
        {u"INPUT({{A,0,{0,50,1.5}}})", "error 24"},
        {u"INPUT({{A,0,{0,50,71}}})", "error 24"},
        {u"INPUT({{A,0,{0,50}},B})", "error 24"},
        {u"INPUT({{A,0,5}})", "error 24"},
        {u"INPUT({{5,0}})", "error 24"},
        // A name alone in braces, and a built-in that stores nothing.
        {u"INPUT({{A}})", "error 24"},
        {u"INPUT(\u03C0)", "error 24"},
        {u"INPUT({A,\u03C0})", "error 24"},
        {u"INPUT({{\u03C0,0}})", "error 24"},
    };
    // The index names the failing row, as many of these cases share the same error.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Interactive(cases[i].text), cases[i].shown) << "case " << i;
}

} // namespace
