/*
 * Checks how queued events travel: posts fill a ring of seven entries, and DispatchPending offers
 * each one to the hook, to the top popup if it is a pointer event, and then to its target or the
 * focused window. The windows and hooks here write what reaches them to one shared log, and the
 * tests compare that log with the expected order. Much of the work concerns windows that are
 * deleted while their events are queued or being dispatched. The last test is separate and checks
 * the key code classes against a table.
 */
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by the windows and hooks of this file, so SetUp empties it and tests clear it between
// their steps.
std::vector<std::string> g_log;

// Logs what it is offered and answers with handles. DispatchEvent is the normal way in; OnPointer
// with fromPopup set shows that the event came through the popup stack.
class CLogWindow : public Cwindow {
public:
    CLogWindow(Cbitmap *parentNode, const char *name) : Cwindow(parentNode, 0, 0, 50, 50), m_name(name) {}
    bool DispatchEvent(TQueueEntry *entry) override
    {
        g_log.push_back(m_name + " type " + std::to_string(entry->event.type));
        return handles;
    }
    bool OnPointer(TEvent *event, bool fromPopup) override
    {
        g_log.push_back(m_name + (fromPopup ? " popup pointer" : " pointer"));
        return handles;
    }
    // False lets an event go on: from a popup to the target, or from the target to the fallback
    // given to DispatchPending.
    bool handles = true;

private:
    std::string m_name;
};

class CDesktopLog : public CDesktop {
public:
    using CDesktop::CDesktop;
};

class EventQueue : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        g_log.clear();
    }
};

// What LogHook answers: true takes the event so that no window sees it, false lets it through.
bool g_hookTakes = false;

bool LogHook(TQueueEntry *entry)
{
    g_log.push_back("hook type " + std::to_string(entry->event.type));
    return g_hookTakes;
}

} // namespace

TEST_F(EventQueue, EighthPostFailsAndTheLockStaysFree)
{
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(queue->Post(nullptr, kEventKey, i)) << "post " << i;
    // Seven entries fill the ring, so the eighth post is refused and the count stays at 7.
    EXPECT_FALSE(queue->Post(nullptr, kEventKey, 7));
    EXPECT_EQ(queue->Count(), 7);
    // Next takes off the oldest entry, leaving keys 1 to 6 at places 0 to 5. The next post
    // therefore lands at place 6, and place 7 is past the end.
    ASSERT_NE(queue->Next(), nullptr);
    // Another thread can post now: a failed post did not keep the lock.
    bool posted = false;
    std::thread producer([&] { posted = queue->Post(nullptr, kEventKey, 8); });
    // The join must come before posted is read, because the other thread writes it.
    producer.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(queue->EntryAt(6)->event.KeyCode(), 8);
    EXPECT_EQ(queue->EntryAt(7), nullptr);
}

TEST_F(EventQueue, TargetThenFocusThenDesktop)
{
    CLogWindow a(desktop.get(), "a"), b(desktop.get(), "b");
    struct CDesk : CDesktop {
        using CDesktop::CDesktop;
    };
    queue->Post(&a, kEventKey, 30);
    desktop->SetFocus(&b);
    queue->Post(nullptr, kEventKey, 30);
    // One call delivers both events: the first to its named target a, the second, posted without a
    // target, to the focused b.
    EXPECT_TRUE(queue->DispatchPending(nullptr));
    EXPECT_EQ(g_log, (std::vector<std::string>{"a type 1", "b type 1"}));
    desktop->SetFocus(nullptr);
    g_log.clear();
    queue->Post(nullptr, kEventKey, 30);
    // The desktop itself takes it: a key nobody handles comes back false.
    EXPECT_FALSE(queue->DispatchPending(nullptr));
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(queue->DispatchPending(nullptr)) << "an empty ring dispatches nothing";
}

TEST_F(EventQueue, FlagBypassSkipsTheHook)
{
    CLogWindow plain(desktop.get(), "plain"), bypass(desktop.get(), "bypass");
    bypass.flags |= kFlagBypassHook;
    queue->SetHook(LogHook);
    g_hookTakes = false;
    queue->Post(&plain, kEventKey, 1);
    queue->Post(&bypass, kEventKey, 1);
    queue->DispatchPending(nullptr);
    // The hook logs just once for the two events, since the one for bypass goes straight to its
    // window.
    EXPECT_EQ(g_log, (std::vector<std::string>{"hook type 1", "plain type 1", "bypass type 1"}));
    g_log.clear();
    g_hookTakes = true;
    queue->Post(&plain, kEventKey, 1);
    // An event taken by the hook counts as dispatched, so the result is true although the window
    // got nothing.
    EXPECT_TRUE(queue->DispatchPending(nullptr));
    EXPECT_EQ(g_log, (std::vector<std::string>{"hook type 1"}));
}

TEST_F(EventQueue, PointerEventsGoToTheTopPopupFirst)
{
    CLogWindow view(desktop.get(), "view"), menu(desktop.get(), "menu"), sub(desktop.get(), "sub");
    queue->PushPopup(&menu);
    // The popups form a stack: sub, pushed last, is asked first, and when it takes the tap neither
    // menu nor view hears of it.
    queue->PushPopup(&sub);
    TEvent tap;
    tap.type = kEventTap;
    queue->PostEvent(&view, tap);
    queue->Post(&view, kEventKey, 30);
    queue->DispatchPending(nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub popup pointer", "view type 1"}))
        << "keys are not offered to popups";
    g_log.clear();
    // When the top popup declines, the tap goes on to its target view as type 5; menu, lower in
    // the stack, is not asked.
    sub.handles = false;
    queue->PostEvent(&view, tap);
    queue->DispatchPending(nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub popup pointer", "view type 5"}));
    queue->PopPopup(&sub);
    EXPECT_EQ(queue->TopPopup(), &menu);
}

namespace {

CLogWindow *g_doomed = nullptr;
int g_fallbacks = 0;

// A fallback runs after the target has declined the event, which is why the doomed window has
// handles set to false. By asking for a retry after the delete it makes the queue meet a target
// that no longer exists.
bool RetryAfterDelete(TQueueEntry *entry, bool *)
{
    ++g_fallbacks;
    delete g_doomed;   // the window goes away while its event is being dispatched
    g_doomed = nullptr;
    return true;       // asks for the event to be dispatched again
}

} // namespace

TEST_F(EventQueue, RetriedEventOfARemovedWindowIsSkipped)
{
    g_doomed = new CLogWindow(desktop.get(), "doomed");
    g_doomed->handles = false;
    g_fallbacks = 0;
    queue->Post(g_doomed, kEventKey, 4);
    EXPECT_FALSE(queue->DispatchPending(RetryAfterDelete));
    // One fallback and one log entry show that the retry stopped at the missing window; a second
    // round would have raised both.
    EXPECT_EQ(g_fallbacks, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"doomed type 1"}));
    // Queued events of a destroyed window are dropped too.
    auto *w = new CLogWindow(desktop.get(), "w");
    queue->Post(w, kEventKey, 4);
    delete w;
    g_log.clear();
    queue->DispatchPending(nullptr);
    EXPECT_TRUE(g_log.empty());
}

namespace {

// A popup that closes, deleting itself, as soon as a pointer event is offered
// to it, and lets the event go on.
class CClosingPopup : public CLogWindow {
public:
    using CLogWindow::CLogWindow;
    // The log is written before the delete, and nothing of the object may be touched after it. The
    // caller too gets its answer from a popup that is already gone.
    bool OnPointer(TEvent *, bool fromPopup) override
    {
        g_log.push_back(fromPopup ? "popup closes" : "closes");
        delete this;
        return false;
    }
};

Cwindow *g_hookVictim = nullptr;

// Runs for each event, but deletes just once: the pointer is set to null, and deleting null on
// later calls does nothing.
bool DeletingHook(TQueueEntry *)
{
    g_log.push_back("hook deletes");
    delete g_hookVictim;
    g_hookVictim = nullptr;
    return false;
}

} // namespace

TEST_F(EventQueue, EventsOfAWindowDeletedWhileDispatchingAreDropped)
{
    // The doomed window has the focus; events aim at it by name or through
    // the focus, and are followed by a key for a window that stays.
    enum TKiller { kPopupItself, kHook };
    struct TCase {
        const char *name;
        TKiller killer;
        bool byFocus;
        int type;
    };
    const TCase cases[] = {
        {"popup closes on a tap to the focus", kPopupItself, true, kEventTap},
        {"popup closes on a tap aimed at it", kPopupItself, false, kEventTap},
        {"hook deletes the focus before a key", kHook, true, kEventKey},
        {"hook deletes the focus before a tap", kHook, true, kEventTap},
        {"hook deletes the named target", kHook, false, kEventKey},
    };
    for (const TCase &c : cases) {
        g_log.clear();
        CLogWindow stays(desktop.get(), "stays");
        // A raw pointer, because the popup itself or the hook deletes this window during the
        // dispatch; the test must not delete it again or use it afterwards.
        CLogWindow *doomed = c.killer == kPopupItself ? new CClosingPopup(desktop.get(), "doomed")
                                                      : new CLogWindow(desktop.get(), "doomed");
        desktop->SetFocus(doomed);
        if (c.killer == kPopupItself)
            queue->PushPopup(doomed);
        else {
            g_hookVictim = doomed;
            queue->SetHook(DeletingHook);
        }
        TEvent event;
        event.type = c.type;
        event.key = 30;
        // A null target sends the event through the focus, which is the doomed window in each
        // case.
        queue->PostEvent(c.byFocus ? nullptr : doomed, event);
        queue->Post(&stays, kEventKey, 30);
        queue->DispatchPending(nullptr);
        // Taken off before the next case, which sets up its own way of deleting the window.
        queue->SetHook(nullptr);
        // The popup closes on the tap and is gone before the key arrives, so it logs once. In both
        // kinds of case the last entry is the key for stays, which shows that dispatching went on
        // after the deletion.
        std::vector<std::string> want = {c.killer == kHook ? "hook deletes" : "popup closes"};
        if (c.killer == kHook)
            want.push_back("hook deletes");   // the hook sees the second event too
        want.push_back("stays type 1");
        EXPECT_EQ(g_log, want) << c.name;
        // The deleted window must also have left the popup stack and the focus, or later events
        // would be sent to freed memory.
        EXPECT_EQ(queue->PopupCount(), 0) << c.name;
        EXPECT_EQ(desktop->Focus(), nullptr) << c.name;
    }
}

TEST_F(EventQueue, WaitEventSkipsTapsAndReturnsAtOnceWithoutInputSource)
{
    TEvent tap;
    tap.type = kEventTap;
    queue->PostEvent(nullptr, tap);
    queue->Post(nullptr, kEventKey, 30);
    TQueueEntry *found = queue->WaitEvent(100, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->event.type, kEventKey);
    // The tap passed over by the first call was left in the queue; with true as the second
    // argument it is returned.
    EXPECT_EQ(queue->WaitEvent(100, true)->event.type, kEventTap);
    queue->Clear();
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(queue->WaitEvent(1000000, false), nullptr) << "no input source: no wait";
    EXPECT_TRUE(queue->WaitIdle(1000000));
}

TEST_F(EventQueue, PurgeAndReplace)
{
    CLogWindow w(desktop.get(), "w");
    queue->Post(&w, kEventKey, 12);
    queue->Post(&w, kEventKey, 13);
    queue->Post(&w, kEventMove, 0);
    // Of the two keys only 13 is left, giving the single "w type 1". The move is still queued, so
    // HasPointerEvent is true, and PostReplacing then leaves one move instead of two.
    queue->PurgeKey(12);
    EXPECT_TRUE(queue->HasPointerEvent());
    queue->PostReplacing(&w, kEventMove);
    queue->DispatchPending(nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"w type 1", "w type 3"}))
        << "key 12 purged, the first move replaced";
}

#include "Tamsk/ui/windows/key_classes.h"

// The classes overlap: code 1 is both a view key and a view switch key, while 66 and 98 are view
// switch keys alone.
TEST(KeyClasses, Table)
{
    struct TCase {
        int code;
        bool viewSwitch, view, globalMenu, arrow;
    };
    const TCase cases[] = {
        {1, true, true, false, false},    {66, true, false, false, false},
        {98, true, false, false, false},  {14, false, false, true, false},
        {90, false, false, true, false},  {2, false, false, false, true},
        {110, false, false, false, true}, {114, false, false, false, true},
        {153 + 2, false, false, false, false},   // arrows only below 115
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(IsViewSwitchKey(c.code), c.viewSwitch) << c.code;
        EXPECT_EQ(IsViewKey(c.code), c.view) << c.code;
        EXPECT_EQ(IsGlobalMenuKey(c.code), c.globalMenu) << c.code;
        EXPECT_EQ(IsArrowKey(c.code), c.arrow) << c.code;
    }
}
