// Every built-in that the Toolbox's Math menu and the Catalog list, and
// every app function of the App menu that the calculator runs, as a fresh
// calculator lists them, has a help page: a title, a body whose first line
// is the call as the menus write it and whose last line tells what the
// example gives, and that example. An example that needs nobody evaluates
// on a fresh calculator as Home evaluates it to what the page says; one
// that draws or works on data runs there too, without an error, and leaves
// the data as its page says; a statement of a program runs in a program
// that Home calls; one that waits for the user has to compile.
#include "Tamsk/apps/spreadsheet/sheet_cell.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/toolbox_menus_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace help;

constexpr int kCommandsToolboxKey = 15;
// The Toolbox row's soft keys.
constexpr int kCommandsAppKey = 2, kCommandsCatalogKey = 4;
constexpr int kHelpRootTopic = 0, kHelpCommandsTopic = 4;

// A command as a menu lists it: its name, what choosing it types, its help
// topic and the menu it was found in.
struct TListedCommand {
    std::string name;
    std::string insert;
    int topic = 0;
    std::string menu;
    // The app an App menu entry belongs to, "" for the current one.
    std::u16string app;
};

// A help page cut into what the test reads of it.
struct TCommandPage {
    std::string title;
    std::vector<std::string> lines;
    std::string example;
};

std::u16string OwnedCommandText(char16_t *text)
{
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

TCommandPage CommandPageOf(int topic)
{
    TCommandPage page;
    char16_t title[HelpTitleCapacity];
    const char16_t *t = GetHelpTopicTitle(topic, title);
    page.title = t ? Narrow(t) : "";
    const std::string body = Narrow(OwnedCommandText(GetHelpTopicText(topic)).c_str());
    std::size_t from = 0;
    while (from <= body.size()) {
        const std::size_t end = body.find('\n', from);
        const std::string line = body.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!line.empty())
            page.lines.push_back(line);
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    char16_t example[256];
    if (HelpExample(topic, 0, example, 256))
        page.example = Narrow(example);
    return page;
}

// The last line of a page: "Example: <example> gives <result>." for an
// example Home evaluates, "Example: <example> <what it does>." for one that
// needs the user, the screen or an app.
struct TCommandExampleLine {
    bool ok = false;
    bool evaluated = false;
    std::string result;
};

TCommandExampleLine ReadCommandExampleLine(const TCommandPage &page)
{
    TCommandExampleLine out;
    if (page.lines.empty() || page.example.empty())
        return out;
    const std::string head = "Example: " + page.example + " ";
    const std::string &last = page.lines.back();
    if (last.rfind(head, 0) != 0 || last.size() < head.size() + 2 || last.back() != '.')
        return out;
    std::string rest = last.substr(head.size(), last.size() - head.size() - 1);
    out.ok = true;
    if (rest.rfind("gives ", 0) == 0) {
        out.evaluated = true;
        out.result = rest.substr(6);
    }
    return out;
}

class HelpCommandPages : public ToolboxMenusCalculator {
protected:
    // The entries of the open menu's tree, each with what its row types.
    static std::vector<const TMenuNode *> Entries()
    {
        std::vector<const TMenuNode *> out;
        CMenuTree *tree = toolmenu::CurrentMenuTree();
        for (int n = 0; tree && n < tree->Count(); ++n)
            if (!tree->Node(n).item.IsList())
                out.push_back(&tree->Node(n));
        return out;
    }
    void AddBuiltins(const char *menu, std::vector<TListedCommand> &out)
    {
        for (const TMenuNode *node : Entries()) {
            const TBuiltinDesc *d = toolbox::EntryBuiltin(std::uint16_t(node->code));
            if (!d)
                continue;   // the CAS's commands have pages of their own
            out.push_back({Narrow(d->name), Narrow(node->insert.c_str()), int(d->topic), menu, u""});
        }
    }
    // The built-ins of the Math menu, then the Catalog's, then the apps'
    // functions of the App menu, as the Toolbox key and its soft keys open
    // them.
    std::vector<TListedCommand> Listed()
    {
        std::vector<TListedCommand> out;
        Press(kCommandsToolboxKey);
        AddBuiltins("Math", out);
        SoftKey(kCommandsCatalogKey);
        AddBuiltins("Catalog", out);
        SoftKey(kCommandsAppKey);
        for (const TMenuNode *node : Entries()) {
            // An entry types "App.NAME()", or "NAME()" in the current app.
            std::u16string name = node->insert, app;
            if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos) {
                app = name.substr(0, dot);
                for (char16_t &c : app)
                    c = c == u'_' ? u' ' : c;
                name = name.substr(dot + 1);
            }
            if (name.size() > 2 && name.compare(name.size() - 2, 2, u"()") == 0)
                name.resize(name.size() - 2);
            // Geometry's entries, made for its app from the CAS's commands,
            // are in no app class: they have the CAS's pages.
            const TBuiltinDesc *entry = AppFunction(name);
            if (!entry)
                continue;
            const int topic = (entry->flags & AppEntryHasHelp) ? int(entry->topic) : -1;
            out.push_back({Narrow(name.c_str()), Narrow(node->insert.c_str()), topic, "App", app});
        }
        toolmenu::CloseMenu();
        return out;
    }
    // The app function of that name, the first in app-number order.
    static const TBuiltinDesc *AppFunction(const std::u16string &name)
    {
        for (int number = 0; number < AppCount; ++number) {
            const TAppClass &c = *AppTableEntry(number)->appClass;
            for (std::uint32_t g = 0; c.functionGroups && g < c.functionGroupCount; ++g)
                for (std::uint32_t e = 0; e < c.functionGroups[g].count; ++e)
                    if (c.functionGroups[g].entries[e].name && name == c.functionGroups[g].entries[e].name)
                        return &c.functionGroups[g].entries[e];
        }
        return nullptr;
    }

    // A fresh calculator, with the app current when one is named, as the
    // App menu of that app's entries shows them.
    void Fresh(const std::u16string &app)
    {
        m_context.reset();
        Start();
        if (!app.empty()) {
            CApp *found = System().FindApp(app.c_str());
            ASSERT_NE(found, nullptr) << Narrow(app.c_str());
            System().StartApp(found, false);
        }
    }

    // The example evaluated as Home evaluates a text typed on a fresh
    // calculator, and the result as Home shows it.
    std::string Evaluate(const std::string &example, const std::u16string &app)
    {
        Fresh(app);
        const std::u16string text = Utf8ToUtf16(example);
        int error = -1;
        if (!EvaluateHomeText(System(), text.c_str(), &error, false))
            return "<syntax error at " + std::to_string(error) + ">";
        return Narrow(OwnedCommandText(HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay)).c_str());
    }
    // A text evaluated on Home after an example, on the same calculator.
    std::string ReadAfterExample(const std::string &text)
    {
        const std::u16string wide = Utf8ToUtf16(text);
        int error = -1;
        if (!EvaluateHomeText(System(), wide.c_str(), &error, false))
            return "<syntax error at " + std::to_string(error) + ">";
        return Narrow(OwnedCommandText(HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay)).c_str());
    }
};

TEST_F(HelpCommandPages, EveryListedCommandHasAPageWithItsCallAndAnExample)
{
    const std::vector<TListedCommand> listed = Listed();
    std::map<std::string, int> perMenu;
    for (const TListedCommand &c : listed)
        ++perMenu[c.menu];
    // A fresh calculator's menus list most built-ins and the apps' functions.
    EXPECT_GT(perMenu["Math"], 60);
    EXPECT_GT(perMenu["App"], 60);
    EXPECT_GT(perMenu["Catalog"], 200);
    for (const TListedCommand &c : listed) {
        SCOPED_TRACE(c.menu + " " + c.name);
        ASSERT_GT(c.topic, 0) << "no help topic";
        ASSERT_LT(c.topic, HelpTopicLimit);
        ASSERT_TRUE(HelpTopicExists(c.topic)) << "topic " << c.topic;
        const TCommandPage page = CommandPageOf(c.topic);
        EXPECT_FALSE(page.title.empty());
        ASSERT_GE(page.lines.size(), 3u) << "call, text and example";
        EXPECT_FALSE(page.example.empty());
        EXPECT_TRUE(ReadCommandExampleLine(page).ok) << "last line: " << page.lines.back();
    }
}

// The first line of a page is the call as the menus write it: the name of
// the command the user chose, and its parentheses when the menu types them.
TEST_F(HelpCommandPages, APageOpensWithTheCallTheMenuTypes)
{
    for (const TListedCommand &c : Listed()) {
        if (c.topic <= 0 || !HelpTopicExists(c.topic))
            continue;
        SCOPED_TRACE(c.menu + " " + c.name);
        const TCommandPage page = CommandPageOf(c.topic);
        ASSERT_FALSE(page.lines.empty());
        const std::string &call = page.lines.front();
        std::string typed = c.insert;
        while (!typed.empty() && typed.front() == ' ')
            typed.erase(0, 1);
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        if (const std::size_t open = typed.find("()"); open != std::string::npos)
            typed.resize(open + 1);
        if (const std::size_t dot = typed.find('.'); c.menu == "App" && dot != std::string::npos)
            typed = typed.substr(dot + 1);
        // An alternate spelling (.+ beside +) is named in its main name's text.
        const std::string where = c.name == page.title ? call : call + "\n" + page.lines[1];
        EXPECT_NE(where.find(typed), std::string::npos) << "the call " << call << " has no " << typed;
    }
}

// Examples whose page tells what they do rather than what they give, and
// that wait for the user (a box, an editor, a pause, the debugger): they
// run only inside a program that someone attends.
const std::set<std::string> kExamplesThatWait = {
    "MSGBOX", "WAIT", "CHOOSE", "INPUT", "EDITLIST", "EDITMAT", "DEBUG", "FREEZE",
};
// Statements of a program: they run in one that Home calls.
const std::set<std::string> kStatementsOfAProgram = {"RETURN", "LOCAL", "EXPORT", "BREAK", "CONTINUE", "KILL"};

// What an example that works on data needs and makes of it: the data
// typed on Home first (its page speaks of a matrix M1, of columns or cells
// that hold values, of a form that is filled), and the text read back on
// Home after the example ran with what it shows (none when the page names
// no result to read).
struct TExampleEffect {
    const char *name;
    const char *setup;
    const char *read;
    const char *shows;
};
constexpr const char *kMatrixM1 = "M1:=[[1,2],[3,4]]";
constexpr const char *kTwoColumns = "C1:={1,2,3,4,5};C2:={2,4,5,4,5}";
constexpr const char *kCells = "A1:=1;A2:=2;A3:=3;B1:=2;B2:=4;B3:=5";
const TExampleEffect kExampleEffects[] = {
    {"RETURN", nullptr, "RUNEXAMPLE()", "1"},
    {"EXPORT", nullptr, "SPEED", "5"},
    {"ADDCOL", kMatrixM1, "M1", "[[5, 1, 2],[6, 3, 4]]"},
    {"ADDROW", kMatrixM1, "M1", "[[5, 6],[1, 2],[3, 4]]"},
    {"DELCOL", kMatrixM1, "M1", "[[2],[4]]"},
    {"DELROW", kMatrixM1, "M1", "[[3, 4]]"},
    {"SCALE", kMatrixM1, "M1", "[[2, 4],[3, 4]]"},
    {"SCALEADD", kMatrixM1, "M1", "[[1, 2],[5, 8]]"},
    {"SWAPCOL", kMatrixM1, "M1", "[[2, 1],[4, 3]]"},
    {"SWAPROW", kMatrixM1, "M1", "[[3, 4],[1, 2]]"},
    {"CHECK", "F1:='X^2';UNCHECK(1)", "ISCHECK(1)", "1"},
    {"UNCHECK", "F1:='X^2';CHECK(1)", "ISCHECK(1)", "0"},
    {"Do1VStats", "D1:={1,2,3,4,5}", nullptr, nullptr},
    {"SetSample", "SetSample(H1,5)", "H1", "{D1, \"\"}"},
    {"SetFreq", "SetFreq(H1,5)", "H1", "{D1, D2}"},
    {"SetIndep", "SetIndep(S1,5)", "S1", "{C1, C2, \"\"}"},
    {"SetDepend", "SetDepend(S1,6)", "S1", "{C1, C2, \"\"}"},
    {"Do2VStats", kTwoColumns, nullptr, nullptr},
    {"PredX", kTwoColumns, nullptr, nullptr},
    {"PredY", kTwoColumns, nullptr, nullptr},
    {"Resid", kTwoColumns, nullptr, nullptr},
    {"DoFinance", "NbPmt:=360;IPYR:=6.5;PV:=150000;FV:=0", "PMT", "−948.10"},
    {"DoSolve", "SideA:=3;SideB:=4;SideC:=5", "AngleC", "90"},
    {"AMORT", kCells, nullptr, nullptr},
    {"STAT1", kCells, nullptr, nullptr},
    {"REGRS", kCells, nullptr, nullptr},
};

const TExampleEffect *EffectOf(const std::string &name)
{
    for (const TExampleEffect &effect : kExampleEffects)
        if (name == effect.name)
            return &effect;
    return nullptr;
}

TEST_F(HelpCommandPages, EveryExampleGivesWhatItsPageSays)
{
    std::set<int> seen;
    int evaluated = 0, acting = 0;
    for (const TListedCommand &c : Listed()) {
        if (c.topic <= 0 || !HelpTopicExists(c.topic) || !seen.insert(c.topic).second)
            continue;
        const TCommandPage page = CommandPageOf(c.topic);
        const TCommandExampleLine line = ReadCommandExampleLine(page);
        if (!line.ok)
            continue;   // the first test says so
        SCOPED_TRACE(c.menu + " " + c.name + ": " + page.example);
        if (!line.evaluated) {
            // It needs the user, the screen or an app: it has to compile,
            // as a program of its own or in one, beside the program that
            // the debugger's page names.
            Fresh(c.app);
            ASSERT_TRUE(AddProgram(u"MYPROG", u"EXPORT MYPROG()\nBEGIN\n RETURN 1;\nEND;"));
            const std::u16string text = Utf8ToUtf16(page.example);
            const bool inFunction = AddProgram(u"EXAMPLE2", u"EXPORT RUNEXAMPLE()\nBEGIN\n " + text + u";\nEND;");
            EXPECT_TRUE(inFunction || AddProgram(u"EXAMPLE1", text + u";")) << "does not compile";
            if (kExamplesThatWait.count(c.name))
                continue;
            if (kStatementsOfAProgram.count(c.name)) {
                // A program's statement runs in the program Home calls.
                ++acting;
                const std::string answer = ReadAfterExample(inFunction ? "RUNEXAMPLE()" : "1");
                EXPECT_EQ(answer.find("Error"), std::string::npos) << answer;
                if (const TExampleEffect *effect = EffectOf(c.name)) {
                    EXPECT_EQ(ReadAfterExample(effect->read), effect->shows) << effect->read;
                }
                continue;
            }
            // Anything else runs as typed on Home with its app current, on
            // the data its page speaks of, and does what its page says
            // without an error.
            ++acting;
            const TExampleEffect *effect = EffectOf(c.name);
            Fresh(c.app);
            if (effect && effect->setup) {
                const std::string set = ReadAfterExample(effect->setup);
                EXPECT_EQ(set.find("Error"), std::string::npos) << effect->setup << ": " << set;
            }
            if (page.lines.back().find(page.example + " in a cell ") != std::string::npos) {
                // It is a formula of a spreadsheet cell, here E1: it fills
                // the cells from there, or from the cell it names.
                const std::u16string formula = u"=" + Utf8ToUtf16(page.example);
                EXPECT_TRUE(spreadsheet::SetCellText(formula.c_str(), 0, 4));
                const int column = page.lines.back().find("cells from A1") != std::string::npos ? 1 : 5;
                for (const int row : {1, 2}) {
                    TVexaObj *value = spreadsheet::EvaluateCell(row, column);
                    EXPECT_FALSE(IsErrorObject(value) || IsEmptyValue(value)) << "cell " << row << "," << column;
                    DropObjectRef(value);
                }
                continue;
            }
            const std::string answer = ReadAfterExample(page.example);
            EXPECT_EQ(answer.find("Error"), std::string::npos) << answer;
            EXPECT_EQ(answer.rfind("<syntax", 0), std::string::npos) << answer;
            if (effect && effect->read) {
                EXPECT_EQ(ReadAfterExample(effect->read), effect->shows) << effect->read;
            }
            continue;
        }
        ++evaluated;
        EXPECT_EQ(Evaluate(page.example, c.app), line.result);
    }
    EXPECT_GT(evaluated, 150);
    EXPECT_GT(acting, 40);
}

// A command typed on Home opens its page with the Help key's lookup, and
// the pages hang under "Functions and Commands" in the help tree.
TEST_F(HelpCommandPages, TheHelpKeyAndTheTreeReachEveryPage)
{
    std::set<int> inTree;
    std::vector<int> stack = {kHelpRootTopic};
    while (!stack.empty() && inTree.size() < std::size_t(HelpTopicLimit)) {
        const int topic = stack.back();
        stack.pop_back();
        if (topic < 0 || topic >= HelpTopicLimit || !inTree.insert(topic).second)
            continue;
        const std::uint16_t *children = HelpData().topics[topic].children;
        for (int i = 0; i < HelpListCount(children); ++i)
            stack.push_back(HelpListEntry(children, i));
    }
    std::vector<std::string> underCommands;
    const std::uint16_t *commands = HelpData().topics[kHelpCommandsTopic].children;
    for (const TListedCommand &c : Listed()) {
        if (c.topic <= 0 || !HelpTopicExists(c.topic))
            continue;
        SCOPED_TRACE(c.menu + " " + c.name);
        EXPECT_TRUE(inTree.count(c.topic)) << "not in the help tree";
        // The Help key looks up names, not operators.
        const std::u16string word = Utf8ToUtf16(c.name);
        const char16_t first = word[0];
        if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') || first > 0x7F))
            continue;
        // The cursor after the name, or after its arguments.
        const std::u16string call = word + u"(1,2)";
        EXPECT_EQ(FindHelpTopicForWord(word.c_str(), int(word.size())), c.topic);
        EXPECT_EQ(FindHelpTopicForWord(call.c_str(), int(call.size())), c.topic);
    }
    // The commands come in the Catalog's order.
    for (int i = 0; i < HelpListCount(commands); ++i) {
        char16_t buffer[HelpTitleCapacity];
        underCommands.push_back(Narrow(GetHelpTreeName(HelpListEntry(commands, i), buffer)));
    }
    ASSERT_GT(underCommands.size(), 150u);
    for (std::size_t i = 1; i < underCommands.size(); ++i) {
        const std::u16string a = Utf8ToUtf16(underCommands[i - 1]), b = Utf8ToUtf16(underCommands[i]);
        EXPECT_LE(toolbox::CompareMenuNames(a.c_str(), b.c_str()), 0) << underCommands[i - 1] << " before " << underCommands[i];
    }
}

// What the Catalog types for an operator evaluates on Home as its page
// says: NEG, chosen and followed by 5, gives −5, where the name itself
// would read as the product of the Home variables N, E and G.
TEST_F(HelpCommandPages, TheCatalogTypesANegationThatEvaluates)
{
    const struct {
        const char16_t *row;
        const char16_t *after;   // typed after the Catalog's text
        const char *typed;       // the entry line then
        const char *result;
    } cases[] = {
        {u"NEG", u"5", "−5", "−5"},
        {u"NOT", u"0", " NOT 0", "1"},
    };
    for (const auto &c : cases) {
        const std::string row = Narrow(c.row);
        System().GoHome();
        Press(kCommandsToolboxKey);
        SoftKey(kCommandsCatalogKey);
        auto *box = dynamic_cast<CChoose2 *>(m_context->Desktop()->Focus());
        ASSERT_NE(box, nullptr) << row;
        for (int i = 0; i < box->Count() && std::u16string(c.row) != box->GetEntryText(box->Selection()); ++i)
            Press(KeyDown);
        ASSERT_EQ(Narrow(box->GetEntryText(box->Selection())), row);
        Press(KeyEnter);
        Type(c.after);
        EXPECT_EQ(Narrow(System().commandLine.Text()), c.typed) << row;
        Press(KeyEnter);
        EXPECT_EQ(Narrow(OwnedCommandText(HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay)).c_str()),
                  c.result)
            << row;
    }
}

} // namespace
