// The toolbox catalogue: groups over a command table by key, the title,
// descending into a group, Esc one level back, and what confirming a
// command does with and without a choice callback.
#include "Tamsk/home/menus/toolbox_catalog.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <gtest/gtest.h>

using namespace menus_test;
using namespace toolbox;

namespace {

// Two groups named by UI strings; the commands of an unlisted key stay out.
constexpr TToolboxGroup kGroups[] = {{260, 46}, {261, 47}};
constexpr TToolboxCommand kCommands[] = {
    {u"midpoint", 46}, {u"segment", 47}, {u"plotfunc", 55}, {u"point", 46}, {u"line", 47},
};
constexpr std::uint32_t kTitle = 1873;

std::u16string g_chosen;
int g_choices = 0;
void Remember(const std::u16string &name)
{
    g_chosen = name;
    ++g_choices;
}

class ToolboxCatalog : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        g_chosen.clear();
        g_choices = 0;
    }
    // Esc as the firmware dispatches it: the focused window, then the
    // system's keys.
    void EscKey()
    {
        queue.Post(nullptr, kEventKey, kKeyEsc);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    CChoose2 *Open(TToolboxChoice choice, int softKey = 0)
    {
        return OpenToolboxCatalog(kTitle, kGroups, kCommands, choice, softKey);
    }
};

TEST_F(ToolboxCatalog, ListsTheGroupsUnderItsTitleAndEachGroupItsKeysCommandsInTableOrder)
{
    const std::u16string softKeys = SoftKey(0);
    CChoose2 *root = Open(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Focused(), root);
    EXPECT_TRUE(root->Items()->HasTitle());
    EXPECT_EQ(root->Items()->StringId(), kTitle);
    EXPECT_EQ(Rows(), u"Point,Line");
    EXPECT_EQ(SoftKey(0), softKeys);   // the soft keys stay the caller's
    const struct {
        const char16_t *group, *rows, *first;
    } cases[] = {{u"Point", u"midpoint,point", u"midpoint"}, {u"Line", u"segment,line", u"segment"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(Choose(c.group));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Focused()->Depth(), 1);
        std::u16string name;
        EXPECT_TRUE(GetToolboxChoice(Focused(), 0, &name));
        EXPECT_EQ(name, c.first);
        EXPECT_FALSE(GetToolboxChoice(root, 0, &name));   // a group row
        EscKey();                                      // back one level
        EXPECT_EQ(Focused(), root);
    }
    EscKey();
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(g_choices, 0);
}

TEST_F(ToolboxCatalog, ConfirmingACommandClosesEveryLevelThenHandsItsNameOn)
{
    // Above the first soft key, and centred over a view with its own keys.
    for (int softKey : {0, -1}) {
        g_choices = 0;
        ASSERT_NE(Open(Remember, softKey), nullptr) << softKey;
        EXPECT_EQ(Focused()->SoftKey(), softKey);
        ASSERT_TRUE(Choose(u"Line"));
        ASSERT_TRUE(Choose(u"line"));
        EXPECT_EQ(Focused(), nullptr) << softKey;
        EXPECT_EQ(g_desktop->Focus(), &system->commandLine);
        EXPECT_EQ(g_choices, 1);
        EXPECT_EQ(g_chosen, u"line");
        EXPECT_EQ(LineText(), u"");   // the callback decides what happens
        EXPECT_EQ(toolmenu::OpenMenuBox(), nullptr);
    }
}

TEST_F(ToolboxCatalog, WithoutACallbackTheCommandIsTypedAsACall)
{
    FocusLine(u"A:=");
    ASSERT_NE(Open(nullptr), nullptr);
    ASSERT_TRUE(Choose(u"Point"));
    ASSERT_TRUE(Choose(u"midpoint"));
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(LineText(), u"A:=midpoint()");
    EXPECT_EQ(LineCursor(), 12);   // between the parentheses
}

TEST_F(ToolboxCatalog, OpensNothingWithoutGroups)
{
    EXPECT_EQ(OpenToolboxCatalog(kTitle, {}, kCommands, nullptr, 0), nullptr);
    EXPECT_EQ(Focused(), nullptr);
}

} // namespace
