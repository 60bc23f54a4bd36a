// View switching, closing popups, the modal event loop with its nesting and
// pending actions, the busy indicator and WaitKey.
#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/core/system_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kExamFeature = 12;
// NestingKeys branches on the first two codes; kKeyIdle matches neither branch and merely gives a
// loop an event to dispatch.
constexpr int kKeyOne = 42, kKeyTwo = 43, kKeyIdle = 44;

// Both globals exist because the hooks that write them are plain functions with no context of
// their own; SetUp empties them for each test.
int g_refusals = 0;
std::vector<int> g_enteredViews;

void CountEnter(const TAppViewEntry *entry) { g_enteredViews.push_back(entry->view); }

// Fixture that gives the calculator a real event queue, timer table and focused window, with three
// views that record being entered. It replaces process-wide state (the queue and timer pointers,
// the view table, one UI service), so whatever SetUp changes there TearDown has to undo.
class ViewsTest : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        // These globals point into the fixture object itself, so TearDown must clear them before
        // the members are destroyed.
        g_eventQueue = &queue;
        g_timers = &timers;
        SelectSystem(system.get());
        // The service table outlives the test, so the hook it held is kept here and put back in
        // TearDown.
        m_stopBusy = UiServices().stopBusyIndicator;
        // FlashForbidden stops the busy indicator once per refusal.
        UiServices().stopBusyIndicator = [] {
            // The replacement counts and still stops the indicator, so a refusal keeps its visible
            // effect while being measured.
            ++g_refusals;
            StopBusyIndicator();
        };
        g_refusals = 0;
        g_enteredViews.clear();
        // The views the upper layers installed at load, put back afterwards
        // for the tests that run next.
        for (int view = 0; view < SystemViewCount; ++view)
            m_installedViews.push_back(*SystemViewEntry(view));
        // The reset has to follow the copying loop above, which saves the entries by value; the
        // other way round the installed hooks would be lost.
        ResetSystemViews();
        // Home is among them because GoHome and a view refused in exam mode both end there, and
        // the tests look for that entry in g_enteredViews.
        for (int view : {SystemViewHome, SystemViewPrograms, SystemViewNotes}) {
            TAppViewEntry entry;
            entry.enter = CountEnter;
            InstallSystemView(view, entry);
        }
        // Tests post keys with a null window and expect them at this window's keyHook, hence the
        // focus.
        window = std::make_unique<Cwindow>(g_desktop, 0, 20, 320, 100);
        g_desktop->SetFocus(window.get());
    }
    void TearDown() override
    {
        // The indicator stops first, while the calculator and the desktop still exist, and the
        // window goes before the calculator. A test may already have released either pointer;
        // resetting an empty one does nothing.
        StopBusyIndicator();
        window.reset();
        ResetSystemViews();
        // The position in m_installedViews is the view number, as SetUp pushed the entries in
        // ascending order from 0.
        for (int view = 0; view < SystemViewCount; ++view)
            InstallSystemView(view, m_installedViews[static_cast<std::size_t>(view)]);
        UiServices().stopBusyIndicator = m_stopBusy;
        system.reset();
        g_timers = nullptr;
        g_eventQueue = nullptr;
        ShutdownHostTimers();
        SystemTest::TearDown();
    }
    // Turns exam mode on and marks one feature, leaving bits set earlier in place. Feature 12
    // lands in byte 1 as mask 0x10 (12 / 8 = 1, 12 % 8 = 4), feature 7 in byte 0 as mask 0x80.
    void ExamWithFeature(int feature)
    {
        system->examState.active = 1;
        system->examState.features[feature / 8] |= static_cast<std::uint8_t>(1u << (feature % 8));
    }

    TEventQueue queue;
    TTimerTable timers;
    std::unique_ptr<Cwindow> window;

private:
    void (*m_stopBusy)() = nullptr;
    std::vector<TAppViewEntry> m_installedViews;
};

TEST_F(ViewsTest, SetViewRunsLeaveAndEnterAndKnowsSystemViews)
{
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms)));
    EXPECT_TRUE(system->IsSystemView(SystemViewPrograms));
    EXPECT_EQ(GetCurrentView(), SystemViewEntry(SystemViewPrograms));
    EXPECT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms))) << "already current";
    system->GoHome();
    EXPECT_TRUE(system->IsSystemView(SystemViewHome));
    // Three requests leave two records: asking for Programs again answered true without entering
    // it a second time.
    EXPECT_EQ(g_enteredViews, (std::vector<int>{SystemViewPrograms, SystemViewHome}));
    EXPECT_EQ(g_refusals, 0);
}

// RPN entry holds in the RPN entry mode except in the CAS view and the
// program and note editors, whose text is never read as RPN input.
TEST_F(ViewsTest, RpnEntryOnlyOutsideTheCasViewAndTheEditors)
{
    // The first row is the plain positive case, and the next five each change one condition to
    // lose RPN entry. The last shows that SystemViewNotes, unlike SystemViewNoteEditor, keeps it.
    const struct {
        std::uint32_t mode;
        int view;
        bool cas;
        bool rpn;
    } cases[] = {
        {2, SystemViewHome, false, true},         {1, SystemViewHome, false, false},
        {0, SystemViewHome, false, false},        {2, SystemViewHome, true, false},
        {2, SystemViewProgramEditor, false, false}, {2, SystemViewNoteEditor, false, false},
        {2, SystemViewNotes, false, true},
    };
    for (const auto &c : cases) {
        // The mask clears the old entry mode before the new one is shifted in, so the other home
        // flags survive.
        system->settings.homeFlags = (system->settings.homeFlags & ~HomeFlagEntryMask) | c.mode << HomeFlagEntryShift;
        system->casViewShown = c.cas ? 1 : 0;
        ASSERT_TRUE(system->SetView(SystemViewEntry(c.view)));
        EXPECT_EQ(system->IsRPNEntry(), c.rpn) << "mode " << c.mode << " view " << c.view << " cas " << c.cas;
        // The UI reaches the same answer through its service table. A missing hook reads as false
        // here and so fails on the rows that want true.
        EXPECT_EQ(UiServices().rpnEntry && UiServices().rpnEntry(), c.rpn);
    }
    system->casViewShown = 0;
}

TEST_F(ViewsTest, ExamDisabledViewShowsHomeWithTheRefusal)
{
    // A changed copy is installed, so the entry keeps CountEnter and a wrongly entered Notes view
    // would be recorded.
    TAppViewEntry notes = *SystemViewEntry(SystemViewNotes);
    notes.examBit = kExamFeature;
    InstallSystemView(SystemViewNotes, notes);
    // Starting from Programs makes the arrival at Home a real change; a view that is already
    // current is not entered again.
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms)));
    ExamWithFeature(kExamFeature);

    // The answer is true although Notes was refused, so a caller cannot take true to mean that the
    // requested view is showing.
    EXPECT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes)));
    EXPECT_TRUE(system->IsSystemView(SystemViewHome));
    EXPECT_EQ(g_refusals, 1);
    EXPECT_EQ(g_enteredViews.back(), SystemViewHome);
}

TEST_F(ViewsTest, CasRefusedWhileExamDisablesIt)
{
    ExamWithFeature(7);
    // Unlike SetView on a disabled view, a refused GoCAS answers false, and casMode keeps its
    // value.
    EXPECT_FALSE(system->GoCAS());
    EXPECT_EQ(system->settings.casMode, 0);
    EXPECT_EQ(g_refusals, 1);
}

TEST_F(ViewsTest, ClosingPopupsAnswersMessageBoxesWithCancelAndBringsTheTerminalBack)
{
    static int result = -1;
    // A static initialiser runs once per process, so the value is set again in case the test is
    // repeated. -1 tells a callback that never ran from the cancel answer 0.
    result = -1;
    // The lambda stores the answer and returns 0 through the comma operator; without captures it
    // can reach result because that is static.
    CMessageBox *box = CMessageBoxNew(u"Hello", nullptr, [](Cwindow *, int r, int) { return result = r, 0; }, false);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(g_desktop->Focus(), box);
    system->terminal.Print(u"x", true, false);
    system->terminal.Show();

    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms)));
    EXPECT_EQ(result, 0) << "the box's callback gets a cancel";
    EXPECT_FALSE(system->terminal.IsHidden()) << "the terminal comes back over the new view";
    // The cancel answer alone would not prove the box is gone, so the desktop's children are
    // searched for one that was left behind.
    for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
        EXPECT_FALSE(dynamic_cast<CMessageBox *>(child));
    system->terminal.Hide();
}

TEST_F(ViewsTest, ReturnToHomeEscapesDownToTheHistoryList)
{
    // The fixture's window plays the history list, the place where ReturnToHome has to stop.
    system->homeListWindow = window.get();
    ASSERT_NE(CMessageBoxNew(u"One", nullptr, nullptr, false), nullptr);
    ASSERT_NE(CMessageBoxNew(u"Two", nullptr, nullptr, false), nullptr);
    // The depth is set by hand, with no loop running. At 2 the call must leave both boxes alone,
    // so focus stays off the list; at 1 it closes both in one call.
    system->eventLoopDepth = 2;
    EXPECT_FALSE(system->ReturnToHome()) << "refused inside a nested loop";
    EXPECT_NE(g_desktop->Focus(), window.get());
    system->eventLoopDepth = 1;
    EXPECT_TRUE(system->ReturnToHome());
    EXPECT_EQ(g_desktop->Focus(), window.get());
    system->eventLoopDepth = 0;
    // TearDown destroys the window before the calculator, so the pointer must not be left behind.
    system->homeListWindow = nullptr;
}

TEST_F(ViewsTest, SimulatedKeysReachTheFocusedWindow)
{
    static int seen = 0;
    seen = 0;
    // The hook is called with before set and again without it; the code is taken from the first of
    // these calls.
    window->keyHook = [](Cwindow *, TEvent *event, bool before) {
        if (before)
            seen = event->KeyCode();
        return true;
    };
    EXPECT_TRUE(system->SimulateKey(kKeyTwo));
    EXPECT_EQ(seen, kKeyTwo);
    // The key was delivered within the call and did not stay in the queue.
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(ViewsTest, WithoutInputSourceTheLoopAndWaitKeyReturnAtOnce)
{
    queue.SetInputSource(false);
    bool done = true;
    system->RunEventLoop(&done);
    // RunEventLoop clears the flag it is given, so setting it beforehand does not keep a loop from
    // running.
    EXPECT_FALSE(done);
    EXPECT_EQ(system->eventLoopDepth, 0);
    // A key is waiting, yet WaitKey answers -1 without taking it, because the missing input source
    // is decisive.
    queue.Post(nullptr, kEventKey, kKeyOne);
    EXPECT_EQ(WaitKey(10000), -1);
}

TEST_F(ViewsTest, WaitKeyTakesTheKey)
{
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyTwo);
    EXPECT_EQ(WaitKey(10000), kKeyTwo);
    EXPECT_EQ(WaitKey(0), -1) << "answered once";
}

// Key one (outer loop) runs a nested loop; key two (inner loop) tries a
// view switch and queues a pending action that ends the outer loop.
struct TNesting {
    CSystem *system = nullptr;
    bool innerDone = false, outerDone = false, insideInner = false;
    // Starts as true, so the false expected later can only come from a SetView call that was
    // really made and refused.
    bool setViewAnswer = true;
    int pendingRuns = 0, pendingDepth = 0;
    bool pendingRanInsideInner = false;
};
TNesting g_nesting;

// Runs from the outer loop and records at which depth it was called. It ends that loop through
// outerDone, then posts a key that NestingKeys ignores, so the loop has one more event to handle.
void PendingAction(void *argument)
{
    auto *n = static_cast<TNesting *>(argument);
    ++n->pendingRuns;
    n->pendingDepth = n->system->eventLoopDepth;
    n->pendingRanInsideInner = n->insideInner;
    n->outerDone = true;
    g_eventQueue->Post(nullptr, kEventKey, kKeyIdle);
}

// Key one does not return from this hook until the nested loop has ended, so the hook is
// re-entered for key two in between. After that the outer loop resumes and finds the pending
// action.
bool NestingKeys(Cwindow *, TEvent *event, bool before)
{
    // Acting on the second call too would start the nested loop and queue the action twice.
    if (!before)
        return false;
    TNesting &n = g_nesting;
    if (event->KeyCode() == kKeyOne) {
        // Posted before the nested loop starts, since this hook is blocked inside RunEventLoop
        // afterwards and could not supply the key.
        g_eventQueue->Post(nullptr, kEventKey, kKeyTwo);
        n.insideInner = true;
        n.system->RunEventLoop(&n.innerDone);
        // Cleared as soon as the inner loop returns, which lets PendingAction tell an early run
        // from one made by the outer loop.
        n.insideInner = false;
    } else if (event->KeyCode() == kKeyTwo) {
        n.setViewAnswer = n.system->SetView(SystemViewEntry(SystemViewNotes));
        n.system->AddPendingAction(nullptr, PendingAction, &n);
        n.innerDone = true;
    }
    return true;
}

TEST_F(ViewsTest, NestedLoopRefusesViewsAndLeavesPendingActionsToTheOuterLoop)
{
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewPrograms)));
    // The state is global because the key hook receives no user argument; a fresh value drops what
    // an earlier run left.
    g_nesting = TNesting{};
    g_nesting.system = system.get();
    window->keyHook = NestingKeys;
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyOne);

    system->RunEventLoop(&g_nesting.outerDone);

    EXPECT_FALSE(g_nesting.setViewAnswer) << "depth 2 refuses SetView";
    EXPECT_TRUE(system->IsSystemView(SystemViewPrograms));
    EXPECT_EQ(g_nesting.pendingRuns, 1);
    // Queued at depth 2 but run at depth 1: the inner loop ended without touching it.
    EXPECT_EQ(g_nesting.pendingDepth, 1);
    EXPECT_FALSE(g_nesting.pendingRanInsideInner);
    EXPECT_EQ(system->pendingCount, 0);
    EXPECT_EQ(system->eventLoopDepth, 0);
}

TEST_F(ViewsTest, PendingActionWithoutCallbackShowsItsView)
{
    static bool done = false;
    done = false;
    // With a null callback the entry itself is the work: the loop switches to that view.
    ASSERT_TRUE(system->AddPendingAction(SystemViewEntry(SystemViewNotes), nullptr, nullptr));
    // The deferred action ends the loop if it already finds Notes showing. The key hook below sets
    // done regardless, so a failed switch ends in a failed check instead of a hang.
    system->deferredAction = [](void *) { done = g_system->IsSystemView(SystemViewNotes); };
    window->keyHook = [](Cwindow *, TEvent *, bool) {
        done = true;
        return true;
    };
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyIdle);
    system->RunEventLoop(&done);
    EXPECT_TRUE(system->IsSystemView(SystemViewNotes));
    EXPECT_EQ(system->deferredAction, nullptr) << "the deferred action runs once";
}

// Actions still waiting when their calculator goes away give their
// arguments back; those without a release callback own nothing.
TEST_F(ViewsTest, WaitingActionsReleaseTheirArgumentsWithTheirSystem)
{
    static int released = 0;
    released = 0;
    // A second calculator is used so that it can be destroyed while the fixture's own stays alive.
    std::unique_ptr<CSystem> other = NewSystem();
    int argument = 0;
    ASSERT_TRUE(other->AddPendingAction(nullptr, [](void *) {}, &argument, [](void *a) {
        EXPECT_NE(a, nullptr);
        ++released;
    }));
    ASSERT_TRUE(other->AddPendingAction(SystemViewEntry(SystemViewNotes), nullptr, nullptr));
    // Neither action has run at this point. The count of 1 comes from the release callback, and
    // the action holding just a view adds nothing.
    other.reset();
    EXPECT_EQ(released, 1);
}

TEST_F(ViewsTest, PowerOffRequestSavesOnceAndClearsBothFlags)
{
    static bool done = false;
    done = false;
    system->powerOffRequest = 1;
    system->saveBeforePowerOff = 1;
    system->feedbackSuppressed = 1;
    // The assignment is also the return value, so the hook ends the loop and reports true.
    window->keyHook = [](Cwindow *, TEvent *, bool) { return done = true; };
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyIdle);
    system->RunEventLoop(&done);
    // A settings file of the full image size is the evidence that the save took place.
    EXPECT_EQ(FileBytes("calc.settings").size(), CalcSettingsImageSize);
    EXPECT_EQ(system->powerOffRequest, 0);
    EXPECT_EQ(system->saveBeforePowerOff, 0);
    EXPECT_EQ(system->feedbackSuppressed, 0);
}

TEST_F(ViewsTest, ScriptMarkKeepsTheBusyIndicatorOff)
{
    // Starting and stopping without the mark comes first, so the later false can be put down to
    // the mark.
    StartBusyIndicator();
    EXPECT_TRUE(BusyIndicatorRunning());
    StopBusyIndicator();
    EXPECT_FALSE(BusyIndicatorRunning());

    system->settings.homeFlags |= HomeFlagScriptMark;
    StartBusyIndicator();
    EXPECT_FALSE(BusyIndicatorRunning());

    static bool sawIndicator = true;
    // Starts as true, so the final check passes only if the hook ran and saw no indicator.
    sawIndicator = true;
    static bool done = false;
    done = false;
    window->keyHook = [](Cwindow *, TEvent *, bool) {
        sawIndicator = BusyIndicatorRunning();
        done = true;
        return true;
    };
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyIdle);
    system->RunEventLoop(&done);
    EXPECT_FALSE(sawIndicator) << "the loop starts none either";
}

TEST_F(ViewsTest, BusyIndicatorDrawsInTheTitleRowWhileTheLoopWorks)
{
    static bool done = false;
    static bool sawIndicator = false;
    done = sawIndicator = false;
    window->keyHook = [](Cwindow *, TEvent *, bool) {
        // Sampled inside the hook because the question is whether the indicator runs during
        // dispatch, not after the loop has returned.
        sawIndicator = BusyIndicatorRunning();
        done = true;
        return true;
    };
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyIdle);
    system->RunEventLoop(&done);
    EXPECT_TRUE(sawIndicator) << "restarted before the events are dispatched";
    // The loop returns with the indicator armed, so it is stopped by hand.
    StopBusyIndicator();
}

TEST_F(ViewsTest, ACalculatorGoingAwayStopsTheBusyIndicatorItsLoopLeftArmed)
{
    static bool done = false;
    done = false;
    window->keyHook = [](Cwindow *, TEvent *, bool) { return done = true; };
    queue.SetInputSource(true);
    queue.Post(nullptr, kEventKey, kKeyIdle);
    system->RunEventLoop(&done);
    ASSERT_TRUE(BusyIndicatorRunning()) << "armed for the work after the loop";
    // The window goes first, as in TearDown, so that it does not outlive its calculator.
    window.reset();
    system.reset();
    EXPECT_FALSE(BusyIndicatorRunning());
    // A negative due time means that no host timer is waiting.
    EXPECT_LT(HostTimerDueIn(), 0) << "both host timers are free for the next calculator";
}

TEST_F(ViewsTest, BusyIndicatorFramesTurnAfterHalfASecond)
{
    // Time now moves only when the test changes TFakeTime::ticks, which makes the 499 and 500 ms
    // steps exact.
    InstallFakeHost();
    // Fills the title row with one known colour, so that an untouched pixel can be told from a
    // drawn dot.
    g_desktop->Rect(0, 0, kScreenWidth, 20, 0x7FFF, 0x7FFF);
    StartBusyIndicator();
    TFakeTime::ticks += 499;
    RunHostTimers();
    EXPECT_EQ(g_desktop->GetPixel(315, 6), 0x7FFF) << "nothing before 500 ms";
    TFakeTime::ticks += 1;
    ASSERT_EQ(RunHostTimers(), 1);
    EXPECT_EQ(BusyIndicatorFrame(), 0);
    EXPECT_EQ(g_desktop->GetPixel(315, 6), ThemeColour(kThemeText)) << "frame 0: the top dot";
    // The first frame waits 500 ms, the following one 250 ms.
    TFakeTime::ticks += 250;
    ASSERT_EQ(RunHostTimers(), 1);
    EXPECT_EQ(BusyIndicatorFrame(), 1);
    // The highlight has moved on: the top dot turns grey and the dot at (318, 7) takes the text
    // colour.
    EXPECT_EQ(g_desktop->GetPixel(315, 6), ThemeColour(kThemeGrey));
    EXPECT_EQ(g_desktop->GetPixel(318, 7), ThemeColour(kThemeText));
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "busy_indicator.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, g_desktop->pixels, g_desktop->width, g_desktop->height,
                                             g_desktop->stride));
    StopBusyIndicator();
    // 1000 ms would cover several frames, so a timer that was still armed would fire here.
    TFakeTime::ticks += 1000;
    EXPECT_EQ(RunHostTimers(), 0) << "stopped";
    ResetHostSource();
}

TEST_F(ViewsTest, DefaultAndMenuViewStates)
{
    const TAppViewEntry *notes = SystemViewEntry(SystemViewNotes);
    std::uint32_t length = 0;
    void *data = nullptr;
    // The state comes back in a malloc block that the caller frees. Its 8 bytes are two
    // little-endian 32-bit values, 0xFFFFFFFF and 11.
    DefaultViewEvent(notes, &length, &data);
    ASSERT_EQ(length, 8u);
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 11, 0, 0, 0}));
    std::free(data);

    system->menuPosition = 0x01020304;
    MenuViewGetState(notes, &length, &data);
    ASSERT_EQ(length, MenuViewStateBytes);
    // Cleared so that the value checked below can only have come from the saved state.
    system->menuPosition = 0;
    MenuViewSetState(notes, length, data);
    EXPECT_EQ(system->menuPosition, 0x01020304u);
    MenuViewSetState(notes, 12, data);   // too short: nothing
    std::free(data);
}

} // namespace
