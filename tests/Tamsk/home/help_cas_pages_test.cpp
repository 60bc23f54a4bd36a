// The CAS commands' help pages: every command the CAS and Math menus list,
// and every construction command of Geometry's App menu, has a page of its
// own, titled with its name, whose example, typed into the CAS view of a
// calculator started as the desktop starts one, gives the result the page
// states; Help on a CAS command in a menu or in the entry line opens that
// page, and its example pastes and runs.
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/menus/math_categories.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/system/apps/app_command_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

using namespace help;

// The CAS commands' block of topic numbers, the first its tree's root.
constexpr int kCasRootTopic = 602, kLastCasTopic = 749;

struct TCasPageText {
    std::string title, body, examples;
    std::string example, result;   // the body's "Example: ... gives ..." line
};

TCasPageText CasPageText(int topic)
{
    TCasPageText page;
    char16_t title[HelpTitleCapacity];
    if (const char16_t *t = GetHelpTopicTitle(topic, title))
        page.title = Narrow(t);
    if (char16_t *body = GetHelpTopicText(topic)) {
        page.body = Narrow(body);
        std::free(body);
    }
    for (int i = 0; i < HelpExampleCount(topic); ++i) {
        char16_t example[200];
        if (HelpExample(topic, i, example, 200))
            page.examples += (i ? ";" : "") + Narrow(example);
    }
    const std::string mark = "\nExample: ", gives = " gives ";
    const std::size_t at = page.body.find(mark);
    if (at != std::string::npos) {
        const std::string line = page.body.substr(at + mark.size(), page.body.find('\n', at + 1) - at - mark.size());
        const std::size_t split = line.find(gives);
        if (split != std::string::npos) {
            page.example = line.substr(0, split);
            page.result = line.substr(split + gives.size());
        }
    }
    return page;
}

// Every entry code of the CAS commands that a category menu lists.
std::vector<std::uint16_t> CasEntriesOf(std::span<const TMenuCategory> table)
{
    std::vector<std::uint16_t> codes;
    for (const TMenuCategory &category : table)
        for (std::uint16_t code : toolbox::CollectCategoryEntries(category, table))
            if ((code & toolbox::kEntryCas) && !(code & toolbox::kEntrySubCategory))
                codes.push_back(code);
    return codes;
}

TEST(CasHelpPages, EveryCasCommandOfTheMenusHasItsOwnPage)
{
    std::vector<std::uint16_t> codes = CasEntriesOf(toolbox::CasCategories());
    const std::size_t casMenu = codes.size();
    for (std::uint16_t code : CasEntriesOf(MathCategories()))
        codes.push_back(code);
    EXPECT_GE(casMenu, 100u);
    EXPECT_GT(codes.size(), casMenu) << "the Math menu lists CAS commands too";
    std::set<std::size_t> listed;
    for (std::uint16_t code : codes) {
        const std::string name = Narrow(toolbox::EntryName(code));
        const int topic = toolbox::EntryHelpTopic(code);
        listed.insert(code & toolbox::kEntryIndexMask);
        ASSERT_GT(topic, kCasRootTopic) << name;
        ASSERT_LE(topic, kLastCasTopic) << name;
        EXPECT_EQ(toolbox::CasCommandHelpTopic(toolbox::EntryName(code)), topic) << name;
        const TCasPageText page = CasPageText(topic);
        EXPECT_EQ(page.title, name) << topic;
        // The syntax first, as the menus insert the name.
        EXPECT_EQ(page.body.rfind(name + "(", 0), 0u) << name << ": " << page.body;
        EXPECT_GT(page.body.find('\n'), name.size()) << name;
        EXPECT_NE(page.example, "") << name << ": " << page.body;
        EXPECT_EQ(page.examples, page.example) << name;
        EXPECT_NE(page.result, "") << name;
    }
    EXPECT_EQ(listed.size(), toolbox::CasCommands().size()) << "every CAS command is in a menu";
    // The CAS commands' tree: one root whose children are every page.
    EXPECT_EQ(CasPageText(kCasRootTopic).title, "CAS Commands");
    const THelpTopicRecord &root = HelpData().topics[kCasRootTopic];
    std::set<int> children;
    for (int i = 0; i < HelpListCount(root.children); ++i)
        children.insert(HelpListEntry(root.children, i));
    for (const toolbox::TCasCommand &command : toolbox::CasCommands())
        EXPECT_TRUE(children.count(command.helpTopic)) << Narrow(command.name);
    EXPECT_EQ(children.size(), toolbox::CasCommands().size());
}

// Every topic a key, a built-in, an app, an app view or an app entry names,
// with what names it.
template <typename TVisit>
void ForEachOtherTopic(const TVisit &visit)
{
    for (int code = 0; code < 102; ++code)
        visit(HelpTopicOfKey(code), "key " + std::to_string(code));
    for (int row = 0; row < BuiltinTableSize; ++row)
        if (!IsSeparatorDesc(&g_builtinTable[row]))
            visit(int(g_builtinTable[row].topic), Narrow(g_builtinTable[row].name));
    for (int n = 0; n < AppCount; ++n) {
        const TAppDescriptor *app = AppTableEntry(n);
        if (!app || !app->appClass)
            continue;
        const TAppClass &c = *app->appClass;
        visit(int(c.helpBase), "app " + std::to_string(n));
        for (std::uint32_t v = 0; v < c.viewCount; ++v)
            visit(int(c.views[v].helpId), "app " + std::to_string(n) + " view " + std::to_string(v));
        for (const auto &[groups, count] : {std::pair{c.functionGroups, c.functionGroupCount},
                                            std::pair{c.varGroups, c.varGroupCount}})
            for (std::uint32_t g = 0; groups && g < count; ++g)
                for (std::uint32_t i = 0; i < groups[g].count; ++i)
                    if (groups[g].entries[i].name)
                        visit(int(groups[g].entries[i].topic), Narrow(groups[g].entries[i].name));
    }
}

// A page of its own: no two commands share a topic, and no key, built-in,
// app view or app entry names one of the CAS pages.
TEST(CasHelpPages, NoOtherTopicLiesInTheCasBlock)
{
    std::map<int, std::string> owner;
    for (const toolbox::TCasCommand &command : toolbox::CasCommands())
        EXPECT_TRUE(owner.emplace(command.helpTopic, Narrow(command.name)).second)
            << Narrow(command.name) << " shares topic " << command.helpTopic << " with " << owner[command.helpTopic];
    owner[kCasRootTopic] = "CAS Commands";
    const auto outside = [&](int topic, const std::string &what) {
        EXPECT_FALSE(topic >= kCasRootTopic && topic <= kLastCasTopic) << what << " has topic " << topic;
    };
    ForEachOtherTopic(outside);
}

// A calculator started as the desktop starts one, in its CAS view.
class CasHelpJourney : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        help::CloseHelp();
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxCancel();
        KeyedStartedCalculator::TearDown();
    }
    // The newest entry of the CAS history as the CAS view prints it.
    std::string NewestCasEntry()
    {
        if (CasHistoryCount(System()) == 0)
            return "<none>";
        char16_t *text = CasServices().casValueToText(CasHistoryEntry(System(), 0)->value);
        const std::string out = text ? Narrow(text) : "<null>";
        std::free(text);
        return out;
    }
    // What the CAS view answers to the text typed and entered; a message
    // box's text when it answers with one.
    std::string Evaluate(const std::string &typed)
    {
        // The history keeps a bounded number of entries: start each from none.
        CasHistoryClear(System());
        const int before = CasHistoryCount(System());
        const std::u16string text = Utf8ToUtf16(typed);
        Type(text.c_str());
        Press(KeyEnter);
        // What the CAS printed on the way opens the terminal: closed as a
        // user closes it.
        for (int i = 0; i < 4 && dynamic_cast<CTerminal *>(m_context->Desktop()->Focus()); ++i)
            Press(KeyEsc);
        if (auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus())) {
            (void)box;
            MessageBoxCancel();
            System().commandLine.SetText(u"");
            return "<message>";
        }
        if (CasHistoryCount(System()) != before + 2)
            return "<no entry>";
        return NewestCasEntry();
    }
    CChoose2 *FocusedBox() { return dynamic_cast<CChoose2 *>(m_context->Desktop()->Focus()); }
    // Moves the focused menu box's highlight down to the row of that text.
    bool HighlightRow(const std::u16string &text)
    {
        CChoose2 *box = FocusedBox();
        if (!box)
            return false;
        for (int i = 0; i < box->Count() && box->GetEntryText(box->Selection()) != text; ++i)
            Press(KeyDown);
        box = FocusedBox();
        return box && box->GetEntryText(box->Selection()) == text;
    }
    std::string OpenPageTitle()
    {
        help::CHelp *viewer = help::CurrentHelp();
        return viewer ? Narrow(viewer->Title()) : "<no help>";
    }
    void SaveScreen(const std::string &name)
    {
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/help", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
};

// Whether the CAS view's text is the page's result: exactly, or, for a
// result ending in "(...)", up to and with its opening parenthesis.
bool ResultMatches(const std::string &printed, const std::string &stated)
{
    const std::string elided = "(...)";
    if (stated.size() > elided.size() && stated.ends_with(elided))
        return printed.rfind(stated.substr(0, stated.size() - elided.size() + 1), 0) == 0;
    return printed == stated;
}

// Commands whose example the CAS of this build does not answer as giac's
// own documentation and the page say, with what it answers instead; an
// entry goes when its command is mended.
const std::map<std::string, std::string> kCasAnswersNotYetRight = {};

TEST_F(CasHelpJourney, EveryExampleGivesWhatItsPageSays)
{
    Press(KeyCas);
    ASSERT_TRUE(System().settings.casMode);
    int checked = 0;
    for (const toolbox::TCasCommand &command : toolbox::CasCommands()) {
        const std::string name = Narrow(command.name);
        const TCasPageText page = CasPageText(command.helpTopic);
        ASSERT_NE(page.example, "") << name;
        const std::string printed = Evaluate(page.example);
        const auto fault = kCasAnswersNotYetRight.find(name);
        if (fault != kCasAnswersNotYetRight.end()) {
            EXPECT_EQ(printed, fault->second) << name << " is answered rightly now: take it off the list";
            continue;
        }
        EXPECT_TRUE(ResultMatches(printed, page.result))
            << name << ": " << page.example << " gives " << printed << ", the page says " << page.result;
        ++checked;
    }
    EXPECT_EQ(checked + int(kCasAnswersNotYetRight.size()), int(toolbox::CasCommands().size()));
}

// CAS menu, Algebra, factor highlighted: Help opens factor's page; back in
// the menu, factor is chosen and its argument typed as the page's example
// has it, which gives the page's result.
TEST_F(CasHelpJourney, HelpOnACasMenuCommandOpensItsPage)
{
    Press(KeyCas);
    Press(KeyMath);
    SoftKey(1);   // CAS
    ASSERT_NE(FocusedBox(), nullptr);
    ASSERT_TRUE(HighlightRow(u"Algebra"));
    Press(KeyRight);
    ASSERT_TRUE(HighlightRow(u"factor"));
    Press(KeyHelp);
    ASSERT_EQ(OpenPageTitle(), "factor");
    SaveScreen("help_cas_factor.png");
    const TCasPageText page = CasPageText(help::CurrentHelp()->Topic());
    EXPECT_EQ(page.example, "factor(x^2-1)");
    Press(KeyEsc);
    EXPECT_EQ(help::CurrentHelp(), nullptr);
    ASSERT_NE(FocusedBox(), nullptr) << "the menu is back";
    EXPECT_EQ(Narrow(FocusedBox()->GetEntryText(FocusedBox()->Selection())), "factor");
    Press(KeyEnter);
    EXPECT_EQ(FocusedBox(), nullptr);
    Type(u"x^2-1");
    ASSERT_EQ(Narrow(System().commandLine.Text()), page.example);
    Press(KeyEnter);
    EXPECT_EQ(NewestCasEntry(), page.result);
}

// Other ways to the pages: a CAS command of the Math menu, on Home and in
// the CAS view, one of the Catalog, and a CAS command typed in either
// entry line.
TEST_F(CasHelpJourney, HelpOnACasCommandInTheOtherMenusOrTheEntryLine)
{
    enum TWay { Typed, MathMenu, Catalog };
    const struct {
        bool cas;               // in the CAS view, else on Home
        TWay way;
        const char16_t *text;   // typed, or the entry highlighted
        const char *title;
    } cases[] = {
        {false, MathMenu, u"Gamma", "Gamma"},
        {true, MathMenu, u"Gamma", "Gamma"},
        {true, Catalog, u"acos2asin", "acos2asin"},
        {true, Typed, u"factor(x^2-1)", "factor"},
        {true, Typed, u"tchebyshev1(", "tchebyshev1"},
        {false, Typed, u"CAS.Zeta(2)", "Zeta"},
        {true, Typed, u"distance(0,3+4*i)", "distance"},
        {true, Typed, u"is_collinear(", "is_collinear"},
    };
    for (const auto &c : cases) {
        const std::string name = Narrow(c.text);
        System().GoHome();
        if (c.cas)
            Press(KeyCas);
        ASSERT_EQ(System().settings.casMode, c.cas) << name;
        if (c.way == Typed) {
            Type(c.text);
        } else {
            Press(KeyMath);
            if (c.way == Catalog) {
                SoftKey(4);
            } else {
                ASSERT_TRUE(HighlightRow(u"Special")) << name;
                Press(KeyRight);
            }
            ASSERT_TRUE(HighlightRow(c.text)) << name;
        }
        Press(KeyHelp);
        EXPECT_EQ(OpenPageTitle(), c.title) << name;
        if (!c.cas && c.way == MathMenu)
            SaveScreen("help_math_menu_gamma.png");
        Press(KeyEsc);
        EXPECT_EQ(help::CurrentHelp(), nullptr) << name;
        if (CChoose2 *box = FocusedBox())
            box->CloseWithParents();
        System().commandLine.SetText(u"");
    }
}

// A command of Geometry's App menu: its name, its row's help topic and
// the group it is listed under.
struct TGeometryMenuCommand {
    std::string name;
    int topic = 0;
    std::u16string group;
};

class GeometryCommandPages : public CasHelpJourney {
protected:
    void TearDown() override
    {
        toolmenu::CloseMenu();
        CasHelpJourney::TearDown();
    }
    void StartGeometry()
    {
        CApp *geometry = System().FindApp(u"Geometry");
        ASSERT_NE(geometry, nullptr);
        System().StartApp(geometry, false);
    }
    // Geometry's App menu as the Toolbox key and its App soft key open it.
    std::vector<TGeometryMenuCommand> AppMenu()
    {
        std::vector<TGeometryMenuCommand> out;
        Press(KeyMath);
        SoftKey(2);
        // The menu lists every app: Geometry's groups are the lists under
        // its own.
        const CMenuTree *tree = toolmenu::CurrentMenuTree();
        const TMenuNode *app = nullptr;
        for (int n = 0; tree && n < tree->Count() && !app; ++n)
            if (tree->Node(n).item.IsList() && tree->Node(n).title == u"Geometry")
                app = &tree->Node(n);
        for (int g = 0; app && g < int(app->children.size()); ++g) {
            const TMenuNode &list = tree->Node(app->children[std::size_t(g)]);
            if (!list.item.IsList())
                continue;
            for (int child : list.children)
                if (!tree->Node(child).item.IsList())
                    out.push_back({Narrow(tree->Node(child).title.c_str()), tree->Node(child).item.HelpTopic(),
                                   list.title});
        }
        toolmenu::CloseMenu();
        return out;
    }
};

TEST_F(GeometryCommandPages, EveryCommandOfTheAppMenuHasItsOwnPage)
{
    StartGeometry();
    const std::vector<TGeometryMenuCommand> listed = AppMenu();
    EXPECT_GE(listed.size(), 60u);
    std::map<int, std::string> owner;
    for (const TGeometryMenuCommand &c : listed) {
        const std::u16string name = Utf8ToUtf16(c.name);
        ASSERT_GT(c.topic, 0) << c.name << ": Help on its row opens no page of its own";
        EXPECT_EQ(AppCommandHelpTopic(name), c.topic) << c.name;
        EXPECT_TRUE(owner.emplace(c.topic, c.name).second) << c.name << " shares topic " << c.topic;
        ASSERT_LT(c.topic, HelpTopicLimit) << c.name;
        const TCasPageText page = CasPageText(c.topic);
        EXPECT_EQ(page.title, c.name);
        EXPECT_EQ(page.body.rfind(c.name + "(", 0), 0u) << c.name << ": " << page.body;
        EXPECT_FALSE(page.examples.empty()) << c.name;
        EXPECT_EQ(page.examples.find(';'), std::string::npos) << c.name;
        // The example line holds the page's example.
        EXPECT_NE(page.body.find("\nExample: " + page.examples + " "), std::string::npos) << c.name;
    }
    EXPECT_EQ(listed.size(), std::size(kAppCommandHelp)) << "a page for every command, and no more";
    // Their tree: one root under the Geometry app's page, whose children
    // are the pages.
    EXPECT_EQ(CasPageText(AppCommandHelpRoot).title, "Geometry Commands");
    const THelpTopicRecord &root = HelpData().topics[AppCommandHelpRoot];
    std::set<int> children;
    for (int i = 0; i < HelpListCount(root.children); ++i)
        children.insert(HelpListEntry(root.children, i));
    std::set<int> topics;
    for (const auto &[topic, name] : owner)
        topics.insert(topic);
    EXPECT_EQ(children, topics);
    const std::uint16_t *appChildren = HelpData().topics[System().currentApp->Class().helpBase].children;
    bool underApp = false;
    for (int i = 0; i < HelpListCount(appChildren); ++i)
        underApp = underApp || HelpListEntry(appChildren, i) == AppCommandHelpRoot;
    EXPECT_TRUE(underApp);
}

// No key, built-in, CAS command, app, app view or other app entry names
// one of the Geometry commands' pages.
TEST(GeometryCommandTopics, NoOtherTopicIsAGeometryCommandsPage)
{
    std::set<int> block = {AppCommandHelpRoot};
    for (const TNamedHelpTopic &help : kAppCommandHelp)
        EXPECT_TRUE(block.insert(help.topic).second) << Narrow(help.name) << " shares topic " << help.topic;
    const auto outside = [&](int topic, const std::string &what) {
        EXPECT_FALSE(block.count(topic)) << what << " has topic " << topic;
    };
    ForEachOtherTopic(outside);
    for (const toolbox::TCasCommand &command : toolbox::CasCommands())
        outside(command.helpTopic, Narrow(command.name));
}

// Commands whose example needs the points of a Geometry construction: the
// page says what the example does instead of what it gives.
const std::set<std::string> kNeedsAConstruction = {"locus"};

TEST_F(GeometryCommandPages, EveryExampleGivesWhatItsPageSays)
{
    Press(KeyCas);
    ASSERT_TRUE(System().settings.casMode);
    int checked = 0;
    for (const TNamedHelpTopic &help : kAppCommandHelp) {
        const std::string name = Narrow(help.name);
        const TCasPageText page = CasPageText(help.topic);
        if (kNeedsAConstruction.count(name)) {
            EXPECT_EQ(page.example, "") << name;
            continue;
        }
        ASSERT_NE(page.example, "") << name << ": " << page.body;
        EXPECT_EQ(page.examples, page.example) << name;
        const std::string printed = Evaluate(page.example);
        EXPECT_TRUE(ResultMatches(printed, page.result))
            << name << ": " << page.example << " gives " << printed << ", the page says " << page.result;
        ++checked;
    }
    EXPECT_EQ(checked + int(kNeedsAConstruction.size()), int(std::size(kAppCommandHelp)));
}

// Geometry current, Toolbox, App, Curve, circle highlighted: Help opens
// circle's page; back in the menu, circle is chosen and typed with its
// parentheses.
TEST_F(GeometryCommandPages, HelpOnACommandOfTheAppMenuOpensItsPage)
{
    StartGeometry();
    std::u16string group;
    for (const TGeometryMenuCommand &c : AppMenu())
        if (c.name == "circle")
            group = c.group;
    ASSERT_FALSE(group.empty());
    Press(KeyMath);
    SoftKey(2);
    ASSERT_TRUE(HighlightRow(u"Geometry"));
    Press(KeyRight);
    ASSERT_TRUE(HighlightRow(group));
    Press(KeyRight);
    ASSERT_TRUE(HighlightRow(u"circle"));
    Press(KeyHelp);
    ASSERT_EQ(OpenPageTitle(), "circle");
    SaveScreen("help_geometry_circle.png");
    Press(KeyEsc);
    EXPECT_EQ(help::CurrentHelp(), nullptr);
    ASSERT_NE(FocusedBox(), nullptr) << "the menu is back";
    Press(KeyEnter);
    EXPECT_EQ(FocusedBox(), nullptr);
    EXPECT_EQ(Narrow(System().commandLine.Text()), "circle()");
}

} // namespace
