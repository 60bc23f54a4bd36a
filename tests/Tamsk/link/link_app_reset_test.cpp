// Resetting the current app over the link while one of its views is shown:
// the view leaves for Home before the app's state goes, so nothing paints
// or takes keys through what the old state held, and the next Num shows
// the app as it is now. A view that a nested loop keeps open keeps the app
// as it was.
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/link/link_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace link_app_reset_test {

namespace {

Bytes Script(const Bytes &script)
{
    Bytes m = Head(LinkScript, 1, static_cast<std::uint32_t>(script.size()));
    m.insert(m.end(), script.begin(), script.end());
    return m;
}

// Num, then "5" typed and Enter: the table of the current app starts at 5.
const Bytes kNumAtFive = {KeyNum, LinkTextInput, 2, '5', 0, KeyEnter};

class LinkAppReset : public LinkTest {
protected:
    void TearDown() override
    {
        if (g_eventQueue)
            g_eventQueue->Clear();
        LinkTest::TearDown();
    }
    // Runs the keys the link posted, as the event loop does.
    void DispatchPosted()
    {
        for (int i = 0; i < 50 && g_eventQueue->Count() > 0; ++i)
            g_eventQueue->DispatchPending(SystemKeyDispatcher);
    }
    ABCNumView *NumView() { return g_desktop ? dynamic_cast<ABCNumView *>(g_desktop->Focus()) : nullptr; }
    bool AtHome() { return System().currentView == SystemViewEntry(SystemViewHome); }
    // The first row of the shown table.
    double TableStart()
    {
        ABCNumView *view = NumView();
        EXPECT_NE(view, nullptr) << "a table is shown";
        return view && view->range ? RealToDouble(&view->range->start) : -1;
    }
};

struct TResetCase {
    const char *name;
    Bytes messages;   // what the PC sends once the table starts at 5
};

TEST_F(LinkAppReset, AResetLeavesTheShownTableForHomeAndNumShowsTheAppAnew)
{
    const TResetCase cases[] = {
        {"a script: Num, Reset App, the screen's text", Script({KeyNum, LinkResetApp, LinkText})},
        {"a script: Num, Reset App, a screen image", Script({KeyNum, LinkResetApp, LinkScreen, 0})},
        {"Reset App alone, then keys", Bytes{LinkResetApp, KeyDown, KeyUp}},
        {"Reset App alone, then a screen image", Bytes{LinkResetApp, LinkScreen, 0}},
    };
    for (const TResetCase &c : cases) {
        SCOPED_TRACE(c.name);
        link.Push(Script(kNumAtFive));
        ProcessAll();
        DispatchPosted();
        ASSERT_NE(NumView(), nullptr) << "Num shows the table";
        ASSERT_EQ(TableStart(), 5.0) << "the typed value starts the table";

        link.Push(c.messages);
        ProcessAll();
        DispatchPosted();
        EXPECT_TRUE(AtHome()) << "the table left for Home before the app's state went";
        EXPECT_EQ(NumView(), nullptr);

        link.Push(Script({KeyNum}));
        ProcessAll();
        DispatchPosted();
        ASSERT_NE(NumView(), nullptr);
        EXPECT_EQ(TableStart(), 0.0) << "the reset app's table starts at its default";
        link.Push(Script({KeyDown, KeyDown, LinkScreen, 0}));
        ProcessAll();
        DispatchPosted();
        EXPECT_EQ(NumView()->selectedRow, 2) << "the table takes keys";
        System().GoHome();
    }
}

// Every app's views, each reset under it: nothing reads the old state when
// the screen is drawn after the reset or when the view opens again.
TEST_F(LinkAppReset, EveryAppsViewsLeaveBeforeTheStateGoes)
{
    constexpr int kShifted = KeyPlaneSize;
    const int keys[] = {KeySymb, KeyPlot, KeyNum, KeyPlot + kShifted, KeyNum + kShifted};
    for (int number = 0; number < AppCount; ++number) {
        CApp *app = System().FindApp(AppEnglishName(number));
        ASSERT_NE(app, nullptr) << number;
        for (int key : keys) {
            SCOPED_TRACE(Narrow(AppEnglishName(number)) + " key " + std::to_string(key));
            System().StartApp(app, true);
            link.Push(Script({static_cast<std::uint8_t>(key), LinkScreen, 0, LinkResetApp, LinkScreen, 0}));
            ProcessAll();
            DispatchPosted();
            EXPECT_TRUE(AtHome());
            EXPECT_EQ(System().currentApp, app) << "the app stays the current one";
            link.Push(Script({static_cast<std::uint8_t>(key), KeyDown, LinkScreen, 0, KeyEsc}));
            ProcessAll();
            DispatchPosted();
            System().GoHome();
        }
    }
}

TEST_F(LinkAppReset, AViewANestedLoopKeepsOpenKeepsTheApp)
{
    link.Push(Script(kNumAtFive));
    ProcessAll();
    DispatchPosted();
    ASSERT_EQ(TableStart(), 5.0);
    CApp *app = System().currentApp;
    ASSERT_NE(app, nullptr);

    // As while a message box of the view runs its own loop.
    System().eventLoopDepth = 2;
    EXPECT_FALSE(app->Reset());
    EXPECT_FALSE(System().DeleteApp(app));
    link.Push({LinkResetApp});
    ProcessAll();
    System().eventLoopDepth = 0;
    ASSERT_NE(NumView(), nullptr) << "the view stays";
    EXPECT_EQ(TableStart(), 5.0) << "and so does the app's state";

    EXPECT_TRUE(app->Reset()) << "once the loop has ended";
    EXPECT_TRUE(AtHome());
}

} // namespace

} // namespace link_app_reset_test
