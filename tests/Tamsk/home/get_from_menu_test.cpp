// The Get-from menu: its fixed entries, the ones it disables or leaves
// out, and what a choice opens.
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/home/messages/chat_window.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace menus_test;
using namespace getFrom;

namespace {

class GetFromMenu : public MenusTest {
protected:
    void TearDown() override
    {
        // The hooks are restored and the chat window closed while the system still exists, so
        // neither carries over into the next test.
        toolbox::InstallToolboxMenus();   // the real poll hooks back
        if (CChat::IsOpen())
            CChat::Close();
        MenusTest::TearDown();
    }
    // Static, because the hook that reads it is a lambda without captures and could not reach a
    // member of the fixture object.
    static inline bool s_pollShown = false;
};

TEST_F(GetFromMenu, AnEmptyHomeHistoryMakesGetFromHomeFlash)
{
    ASSERT_TRUE(HomeHistoryEmpty());
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    EXPECT_EQ(Rows(), u"Get from Home,Get from CAS,Messages");
    EXPECT_TRUE(Focused()->Items()->GetSubItem(Focused(), 0)->IsDisabled());
    ASSERT_TRUE(Choose(u"Get from Home"));
    // Choosing the disabled row still finds it, but the menu keeps the focus. Cancel on soft key 4
    // then hands the focus back to the entry line.
    EXPECT_NE(Focused(), nullptr);   // refused: still open
    EXPECT_EQ(SoftKey(4), u"Cancel");
    system->menu.PressKey(4);
    EXPECT_EQ(g_desktop->Focus(), static_cast<Cwindow *>(&system->commandLine));
}

TEST_F(GetFromMenu, AHomeEntryEnablesTheRow)
{
    ASSERT_TRUE(EvaluateHomeText(*system, u"1+1", nullptr, true));
    EXPECT_FALSE(HomeHistoryEmpty());
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    EXPECT_FALSE(Focused()->Items()->GetSubItem(Focused(), 0)->IsDisabled());
}

TEST_F(GetFromMenu, ThePollEntryIsAbsentWhileThePollViewShows)
{
    TPollHooks hooks;
    hooks.pollTitle = [] { return std::u16string(u"Quiz 1"); };
    hooks.pollViewShown = [] { return s_pollShown; };
    SetPollHooks(hooks);
    s_pollShown = false;
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    EXPECT_EQ(Rows(), u"Get from Home,Get from CAS,Messages,Quiz 1");
    toolmenu::CloseMenu();
    // The hook is asked again on each opening, so changing the flag between two openings is enough
    // to drop the row.
    s_pollShown = true;
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    EXPECT_EQ(Rows(), u"Get from Home,Get from CAS,Messages");
}

TEST_F(GetFromMenu, AWindowsOwnEntriesFollowAndGetTheirIndex)
{
    // Static storage lets the captureless lambda below write to it.
    static int chosen = -1;
    TWindowEntries own;
    own.entries = [](Cwindow *) { return std::vector<std::u16string>{u"Create user key", u"Insert pragma"}; };
    own.chosen = [](Cwindow *, int index) { chosen = index; };
    SetWindowEntries(&system->commandLine, own);
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    ASSERT_TRUE(Choose(u"Insert pragma"));
    // The index counts rows of the whole menu: the fixed entries take 0 to 2, so the window's own
    // two get 3 and 4.
    EXPECT_EQ(chosen, 4);
    // Removes the entries registered for the entry line's address, so they do not outlast this
    // test.
    ForgetWindowEntries(&system->commandLine);
}

TEST_F(GetFromMenu, MessagesOpensTheChatWindow)
{
    ASSERT_NE(OpenGetFromMenu(), nullptr);
    ASSERT_TRUE(Choose(u"Messages"));
    EXPECT_TRUE(CChat::IsOpen());
}

} // namespace
