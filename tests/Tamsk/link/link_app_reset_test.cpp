// Resetting the current app over the link while one of its views is shown:
// the view leaves for Home before the app's state goes, so nothing paints
// or takes keys through what the old state held, and the next Num shows
// the app as it is now. A view that a nested loop keeps open keeps the app
// as it was.
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_objects.h"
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

#include <cstdlib>
#include <cstring>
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

// The App Info note shows the current app's note: a reset or a received
// copy leaves it with the app's own views, and what was typed in it goes
// with the note that goes, not into the note of the app that follows.
class LinkAppNote : public LinkAppReset {
protected:
    // The current app's note set to "Before", shown with Shift+Apps, and
    // "Z" typed into it.
    void EditCurrentNote()
    {
        CApp *app = System().currentApp;
        ASSERT_NE(app, nullptr);
        auto *before = static_cast<char16_t *>(std::malloc(sizeof u"Before"));
        std::memcpy(before, u"Before", sizeof u"Before");
        app->SetNote(before);
        link.Push(Script({KeyApps + KeyPlaneSize}));
        ProcessAll();
        DispatchPosted();
        ASSERT_EQ(System().currentView, SystemViewEntry(SystemViewAppInfo)) << "Shift+Apps shows the app's note";
        ASSERT_NE(notes::AppNoteEditor(), nullptr);
        notes::EditAppNote();
        link.Push(Script({LinkTextInput, 2, 'Z', 0}));
        ProcessAll();
        DispatchPosted();
    }
    // Sends the messages; then the note has left for Home, and stays left.
    void SendAndGoHome(const Bytes &messages)
    {
        link.Push(messages);
        ProcessAll();
        DispatchPosted();
        EXPECT_TRUE(AtHome()) << "the note left for Home before the app's state went";
        EXPECT_EQ(notes::AppNoteEditor(), nullptr);
        link.Push(Script({KeyHome, LinkScreen, 0}));
        ProcessAll();
        DispatchPosted();
    }
    std::string CurrentNote()
    {
        CApp *app = System().currentApp;
        if (!app)
            return "<no app>";
        app->LoadNote();
        return app->Note() ? Narrow(app->Note()) : "";
    }
};

TEST_F(LinkAppNote, AResetLeavesTheNoteAndTheResetAppKeepsItsOwn)
{
    const TResetCase cases[] = {
        {"a script: Reset App, Home", Script({LinkResetApp, KeyHome})},
        {"Reset App alone, then a screen image", Bytes{LinkResetApp, LinkScreen, 0}},
    };
    for (const TResetCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(EditCurrentNote());
        SendAndGoHome(c.messages);
        EXPECT_EQ(CurrentNote(), "") << "the reset app's note is its default";
        System().GoHome();
    }
}

TEST_F(LinkAppNote, AReceivedCopyOfTheCurrentAppKeepsTheNoteItCameWith)
{
    const std::u16string name = System().currentApp->Name();
    Bytes app;
    ASSERT_TRUE(LinkObjectData(name.c_str(), 2, app));
    const std::uint32_t a = BigEndian32(app, 0);
    Bytes copy(app.begin(), app.begin() + 4 + a);
    const Bytes note = Utf16LeBytes(u"About");
    const auto n = static_cast<std::uint32_t>(note.size());
    copy.insert(copy.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    copy.insert(copy.end(), note.begin(), note.end());
    copy.insert(copy.end(), {0, 0, 0, 0});

    ASSERT_NO_FATAL_FAILURE(EditCurrentNote());
    SendAndGoHome(ObjectMessage(LinkObject, 2, name, copy, true));
    EXPECT_EQ(Narrow(System().currentApp->Name()), Narrow(name.c_str())) << "the copy is the current app";
    EXPECT_EQ(CurrentNote(), "About");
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
