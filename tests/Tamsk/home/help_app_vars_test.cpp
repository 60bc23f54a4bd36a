// Every variable of every app that the Vars menu's App list offers on a
// calculator started as the desktop starts one has a help page: the Help
// key on the highlighted entry opens it, and so does the Help key with the
// cursor on the variable's name in the entry line. The page names the
// variable in its title or its text and is not the page shown for a topic
// without help. Screens of both routes go to the test output.
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/geometry_construction.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kKeyVars = 14;
// The Vars menu's "App" soft key.
constexpr int kSoftKeyApp = 2;

// An app variable as the App list offers it: its app's list, its name, what
// choosing it types and the topic the Help key opens on its row.
struct TOfferedVar {
    std::u16string app;
    std::u16string name;
    std::u16string insert;
    int topic = 0;
};

std::string OwnedText(char16_t *text)
{
    const std::string out = text ? Narrow(text) : "";
    std::free(text);
    return out;
}

// The title and the text of a topic.
struct TVarPage {
    std::string title;
    std::string body;
};

TVarPage PageOf(int topic)
{
    TVarPage page;
    char16_t title[help::HelpTitleCapacity];
    const char16_t *t = help::GetHelpTopicTitle(topic, title);
    page.title = t ? Narrow(t) : "";
    page.body = OwnedText(help::GetHelpTopicText(topic));
    return page;
}

// Whether the text holds the name as a word of its own: not inside a longer
// name (Xmin in "Xmin" but not X in "Xmin").
bool NamesWord(const std::string &text, const std::string &name)
{
    auto part = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool before = at > 0 && part(text[at - 1]);
        const bool after = at + name.size() < text.size() && part(text[at + name.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

class HelpAppVars : public GeometryHomeCalculator {
protected:
    void TearDown() override
    {
        help::CloseHelp();
        toolmenu::CloseMenu();
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxCancel();
        GeometryHomeCalculator::TearDown();
    }
    CChoose2 *Menu() { return dynamic_cast<CChoose2 *>(m_context->Desktop()->Focus()); }
    void OpenAppVars()
    {
        System().GoHome();
        Press(kKeyVars);
        SoftKey(kSoftKeyApp);
    }
    // Every entry of the App list, by the tree the menu opened on.
    std::vector<TOfferedVar> Offered()
    {
        std::vector<TOfferedVar> out;
        OpenAppVars();
        const CMenuTree *tree = toolmenu::CurrentMenuTree();
        const TMenuNode *root = tree ? tree->ListNode(Menu()) : nullptr;
        if (!root)
            return out;
        // Depth first under each app's list, with an explicit stack.
        for (const int appNode : root->children) {
            const std::u16string app = tree->Node(appNode).title;
            std::vector<int> stack(tree->Node(appNode).children.rbegin(), tree->Node(appNode).children.rend());
            while (!stack.empty()) {
                const TMenuNode &node = tree->Node(stack.back());
                stack.pop_back();
                if (node.item.IsList()) {
                    stack.insert(stack.end(), node.children.rbegin(), node.children.rend());
                    continue;
                }
                TOfferedVar var{app, node.insert, node.insert, node.item.HelpTopic()};
                if (const std::size_t dot = var.name.rfind(u'.'); dot != std::u16string::npos)
                    var.name = var.name.substr(dot + 1);
                out.push_back(var);
            }
        }
        toolmenu::CloseMenu();
        return out;
    }
    // The arrows onto the row of the open list whose entry types `insert`
    // (or whose list is titled so), then Enter on a list.
    bool Highlight(const std::u16string &text)
    {
        CChoose2 *box = Menu();
        const CMenuTree *tree = toolmenu::CurrentMenuTree();
        int row = -1;
        for (int i = 0; box && tree && i < box->Count(); ++i)
            if (const TMenuNode *node = tree->RowNode(box, i); node && (node->insert == text || node->title == text))
                row = i;
        if (row < 0)
            return false;
        for (int i = 0; i < 64 && Menu() == box && box->Selection() != row; ++i)
            Press(box->Selection() < row ? kKeyDown : kKeyUp);
        return Menu() == box && box->Selection() == row;
    }
    static std::string OpenTitle()
    {
        help::CHelp *viewer = help::CurrentHelp();
        return viewer ? Narrow(viewer->Title()) : "<no help>";
    }
    void Save(const std::string &name) { SaveScreenPng("help_app_vars", name); }
};

TEST_F(HelpAppVars, EveryOfferedVariableHasAPageThatNamesIt)
{
    const std::vector<TOfferedVar> offered = Offered();
    // A fresh calculator's apps offer their windows, modes and data.
    ASSERT_GT(offered.size(), 200u);
    const TVarPage missing = PageOf(help::HelpMissingTopic);
    for (const TOfferedVar &var : offered) {
        const std::string name = Narrow(var.name.c_str());
        SCOPED_TRACE(Narrow(var.app.c_str()) + " " + name);
        if (var.topic <= 0 || var.topic >= help::HelpTopicLimit || !help::HelpTopicExists(var.topic)) {
            ADD_FAILURE() << "no page of its own: topic " << var.topic;
            continue;
        }
        const TVarPage page = PageOf(var.topic);
        EXPECT_NE(page.title, missing.title);
        EXPECT_NE(page.body, missing.body);
        EXPECT_TRUE(NamesWord(page.title, name) || NamesWord(page.body, name))
            << "topic " << var.topic << ": " << page.title;
        // The name typed in the entry line opens the same page.
        EXPECT_EQ(FindHelpTopicForWord(var.insert.c_str(), int(var.insert.size())), var.topic);
    }
}

// The objects a Geometry construction makes are offered once made: each
// opens the objects' page, from the menu and from its name typed, with the
// app current or its name in front.
TEST_F(HelpAppVars, GeometryObjectsOpenTheObjectsPage)
{
    Construct({u"point(1,2)", u"point(4,6)", u"segment(GA,GB)", u"circle(GA,3)"});
    const std::vector<std::string> fixed = {"Xmin", "Ymin", "PixSize", "XTick", "YTick", "Axes", "Labels",
                                            "GridDots", "Grid", "ScrollText", "AAngle", "AFormat", "ADigits",
                                            "AComplex"};
    std::vector<std::string> objects;
    int topic = 0;
    for (const TOfferedVar &var : Offered()) {
        const std::string name = Narrow(var.name.c_str());
        if (var.app != u"Geometry" || std::find(fixed.begin(), fixed.end(), name) != fixed.end())
            continue;
        SCOPED_TRACE(name);
        if (std::find(objects.begin(), objects.end(), name) == objects.end())
            objects.push_back(name);
        topic = var.topic;
        EXPECT_EQ(PageOf(var.topic).title, "Geometry objects");
        EXPECT_EQ(FindHelpTopicForWord(var.name.c_str(), int(var.name.size())), var.topic);
        const std::u16string qualified = u"Geometry." + var.name;
        EXPECT_EQ(FindHelpTopicForWord(qualified.c_str(), int(qualified.size())), var.topic);
    }
    EXPECT_EQ(objects, (std::vector<std::string>{"GD", "GC", "GA", "GB"})) << "by kind: curves, lines, points";
    // A name no object has is not an object's.
    EXPECT_NE(FindHelpTopicForWord(u"GZ", 2), topic);
}

// The Help key on an entry of the App list, and on the name typed in the
// entry line: from the current app, from another app (its name in front),
// a group's page, and a result whose name an app function also has.
TEST_F(HelpAppVars, HelpOnAVariableInTheMenuAndInTheEntryLineOpensItsPage)
{
    const struct {
        const char16_t *app, *group, *insert;
        const char *title;
        int left;   // cursor moved back from the end of the typed name
    } cases[] = {
        {u"Function", u"Plot", u"Xmin", "Xmin", 0},
        {u"Statistics 2Var", u"Symbolic", u"Statistics_2Var.S1Type", "S1Type-S5Type", 2},
        {u"Finance", u"Numeric", u"Finance.PPYR", "PPYR, CPYR, BEG, GSize", 0},
        {u"Function", u"Results", u"Slope", "Slope", 3},
    };
    for (const auto &c : cases) {
        const std::string name = Narrow(c.insert);
        SCOPED_TRACE(name);
        // The Vars menu: the app, its group, the entry highlighted, Help.
        OpenAppVars();
        ASSERT_TRUE(Highlight(c.app));
        Press(kKeyEnter);
        if (c.group) {
            ASSERT_TRUE(Highlight(c.group));
            Press(kKeyEnter);
        }
        ASSERT_TRUE(Highlight(c.insert));
        CChoose2 *menu = Menu();
        if (c.insert == cases[0].insert)
            Save("menu_" + name + "_highlighted.png");
        Press(kKeyHelp);
        EXPECT_EQ(OpenTitle(), c.title);
        if (c.insert == cases[0].insert || c.insert == cases[1].insert)
            Save("menu_" + name + ".png");
        // Esc closes the page and gives the list back.
        Press(kKeyEsc);
        EXPECT_EQ(help::CurrentHelp(), nullptr);
        EXPECT_EQ(Menu(), menu);
        toolmenu::CloseMenu();
        // The entry line: the name typed, the cursor on it, Help.
        System().GoHome();
        Type(c.insert);
        for (int i = 0; i < c.left; ++i)
            Press(kKeyLeft);
        if (c.insert == cases[1].insert)
            Save("entry_line_" + name + "_typed.png");
        Press(kKeyHelp);
        EXPECT_EQ(OpenTitle(), c.title);
        if (c.insert == cases[1].insert)
            Save("entry_line_" + name + ".png");
        Press(kKeyEsc);
        EXPECT_EQ(System().commandLine.Text(), std::u16string(c.insert));
        System().commandLine.SetText(u"");
    }
    // The app function of the same name in capitals keeps its own page.
    System().GoHome();
    Type(u"SLOPE(");
    Press(kKeyHelp);
    EXPECT_EQ(OpenTitle(), "SLOPE");
}

} // namespace
