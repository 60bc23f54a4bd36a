// Every CAS command that the Toolbox's Math, CAS and Catalog menus type on
// Home as CAS.name(...) answers there as the CAS does: its help page's
// example, called through the qualified name with each argument given as
// CAS text, gives what CAS("example") gives on Home, and never the call
// itself back.
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/help_topic.h"
#include "Tamsk/ui/popups/message_box.h"
#include "tests/Tamsk/home/toolbox_menus_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kNamesToolboxKey = 15;
// The Toolbox row's soft keys.
constexpr int kNamesCasKey = 1, kNamesCatalogKey = 4;

// A CAS command as the menus type it on Home, and the menu it came from.
struct TQualifiedEntry {
    std::string name;
    std::string menu;
};

// The example of a CAS command's page ("Example: <call> gives <result>"),
// split into its command, its arguments and the result the page states.
struct TPageCall {
    std::string call, result;
    std::vector<std::string> arguments;
    bool ok = false;
};

std::string PageBody(int topic)
{
    char16_t *body = help::GetHelpTopicText(topic);
    const std::string out = body ? Narrow(body) : "";
    std::free(body);
    return out;
}

// The arguments of "name(a,b,...)" at the top level of its brackets and
// strings; false when the call has another shape.
bool SplitArguments(const std::string &call, const std::string &name, std::vector<std::string> *out)
{
    if (call.rfind(name + "(", 0) != 0 || call.back() != ')')
        return false;
    const std::string inner = call.substr(name.size() + 1, call.size() - name.size() - 2);
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (const char c : inner) {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '(' || c == '[' || c == '{'))
            ++depth;
        if (!quoted && (c == ')' || c == ']' || c == '}'))
            --depth;
        if (!quoted && depth == 0 && c == ',') {
            out->push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (depth != 0 || quoted)
        return false;
    if (!inner.empty())
        out->push_back(current);
    return true;
}

TPageCall PageCallOf(const std::string &name)
{
    TPageCall page;
    const std::u16string wide = Utf8ToUtf16(name);
    const std::string body = PageBody(toolbox::CasCommandHelpTopic(wide.c_str()));
    const std::string mark = "\nExample: ", gives = " gives ";
    const std::size_t at = body.find(mark);
    if (at == std::string::npos)
        return page;
    const std::string line = body.substr(at + mark.size(), body.find('\n', at + 1) - at - mark.size());
    const std::size_t split = line.find(gives);
    if (split == std::string::npos)
        return page;
    page.call = line.substr(0, split);
    page.result = line.substr(split + gives.size());
    // An example that calls the command inside another (degree(randPoly(3)))
    // gives the command's own call.
    if (const std::size_t inner = page.call.find(name + "("); inner != 0 && inner != std::string::npos) {
        std::size_t end = inner + name.size();
        for (int depth = 0; end < page.call.size(); ++end) {
            depth += page.call[end] == '(' ? 1 : page.call[end] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        page.call = page.call.substr(inner, end + 1 - inner);
        page.result.clear();
    }
    page.ok = SplitArguments(page.call, name, &page.arguments);
    return page;
}

class CasMenuNames : public ToolboxMenusCalculator {
protected:
    // Every entry of the open menu's tree that types a CAS-qualified name.
    static void AddQualified(const char *menu, std::map<std::string, TQualifiedEntry> &out)
    {
        CMenuTree *tree = toolmenu::CurrentMenuTree();
        for (int n = 0; tree && n < tree->Count(); ++n) {
            const TMenuNode &node = tree->Node(n);
            if (node.item.IsList())
                continue;
            std::string typed = Narrow(node.insert.c_str());
            if (typed.rfind("CAS.", 0) != 0)
                continue;
            typed.erase(0, 4);
            if (typed.size() > 2 && typed.compare(typed.size() - 2, 2, "()") == 0)
                typed.resize(typed.size() - 2);
            out.emplace(typed, TQualifiedEntry{typed, menu});
        }
    }
    // The Math menu's, the CAS menu's and the Catalog's, as the Toolbox key
    // and its soft keys open them on Home.
    std::vector<TQualifiedEntry> Listed()
    {
        std::map<std::string, TQualifiedEntry> found;
        Press(kNamesToolboxKey);
        AddQualified("Math", found);
        SoftKey(kNamesCasKey);
        AddQualified("CAS", found);
        SoftKey(kNamesCatalogKey);
        AddQualified("Catalog", found);
        toolmenu::CloseMenu();
        std::vector<TQualifiedEntry> out;
        for (const auto &[name, entry] : found)
            out.push_back(entry);
        return out;
    }

    // The text typed on Home evaluated as Home evaluates it, and the answer
    // as Home shows it.
    std::string OnHome(const std::string &typed)
    {
        const std::u16string text = Utf8ToUtf16(typed);
        int error = -1;
        if (!EvaluateHomeText(System(), text.c_str(), &error, false))
            return "<syntax error at " + std::to_string(error) + ">";
        char16_t *shown = HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextDisplay);
        const std::string out = shown ? Narrow(shown) : "<none>";
        std::free(shown);
        return out;
    }
};

// Commands whose answer differs from one call to the next: they answer, but
// not twice alike.
bool DrawsAtRandom(const std::string &name)
{
    return name.rfind("rand", 0) == 0 || name == "sample" || name == "shuffle";
}

TEST_F(CasMenuNames, EveryQualifiedCommandOfTheMenusAnswersAsTheCasDoes)
{
    const std::vector<TQualifiedEntry> listed = Listed();
    ASSERT_GT(listed.size(), 100u);
    // An app whose variable does not become the CAS's default variable: the
    // examples are written for x, as the CAS view has it.
    CApp *app = System().FindApp(u"Statistics 1Var");
    ASSERT_NE(app, nullptr);
    System().StartApp(app, false);
    int compared = 0;
    for (const TQualifiedEntry &entry : listed) {
        SCOPED_TRACE(entry.menu + " " + entry.name);
        const TPageCall page = PageCallOf(entry.name);
        EXPECT_TRUE(page.ok) << "no example of the form " << entry.name << "(...) gives ...";
        if (!page.ok)
            continue;
        // Each argument as CAS text: the CAS reads it as the CAS view does.
        std::string qualified = "CAS." + entry.name + "(", whole = "CAS(\"" + page.call + "\")";
        bool asText = page.call.find('"') == std::string::npos;
        for (std::size_t i = 0; i < page.arguments.size(); ++i)
            qualified += (i ? ",\"" : "\"") + page.arguments[i] + "\"";
        qualified += ")";
        if (!asText) {
            // A string inside the example: the example as Home reads it.
            qualified = "CAS." + page.call;
            whole = "CAS." + page.call;
        }
        const std::string answer = OnHome(qualified);
        const bool itself = answer.rfind(entry.name + "(", 0) == 0 && page.result.rfind(entry.name + "(", 0) != 0;
        EXPECT_FALSE(itself) << qualified << " answers itself: " << answer;
        EXPECT_EQ(answer.rfind("<syntax", 0), std::string::npos) << qualified;
        EXPECT_EQ(answer.rfind("Error", 0), std::string::npos) << qualified << ": " << answer;
        if (!asText || DrawsAtRandom(entry.name) || page.result.empty())
            continue;
        EXPECT_EQ(answer, OnHome(whole)) << qualified << " against " << whole;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// The calls of the Toolbox's CAS menu written with calculator arguments on
// Home: each is computed, as CAS("...") of the same call is.
TEST_F(CasMenuNames, LexerCommandsAnswerWithCalculatorArguments)
{
    const struct {
        const char *typed;
        const char *answer;
    } cases[] = {
        {"CAS.expand('(X+1)^2')", "X^2+2*X+1"},
        {"CAS.root(3,8)", "8^(1/3)"},
        {"CAS.subs('X+1','X',2)", "3"},
        {"CAS.subsop({1,2,3},'2=5')", "[1, 5, 3]"},
        {"CAS.EXPAND('(Y+1)^2')", "Y^2+2*Y+1"},
        {"CAS(\"expand((y+1)^2)\")", "y^2+2*y+1"},
        // In the Function app the default variable is X: these moduli are no
        // polynomials in it, which giac would meet with an abort.
        {"CAS.chinrem(\"[y+2,y]\",\"[y+3,y-1]\")", "\"chinrem([y+2,y],[y+3,y-1]) \n Error: Bad Argument Value\""},
        {"CAS(\"chinrem([x+2,x],[x+3,sin(x)])\")", "\"chinrem([x+2,x],[x+3,SIN(x)]) \n Error: Bad Argument Value\""},
        {"CAS(\"chinrem([x+2,x],[x+3,x-1],y)\")", "\"chinrem([x+2,x],[x+3,x-1],y) \n Error: Bad Argument Value\""},
        {"CAS(\"chinrem([y+2,y],[y+3,y-1],y)\")", "{2*y+2, y^2-y}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OnHome(c.typed), c.answer) << c.typed;
}

// Every other word that giac's lexer reads by a rule of its own as one of
// the calculator's CAS commands: the qualified name answers as the CAS view
// reads the word (the set operators as the CAS's UNION, INTERSECT and MINUS
// do), and a word the CAS view does not take for a command (time, unassume)
// answers the same as there.
TEST_F(CasMenuNames, EveryLexerWordAnswersAsTheCasViewReadsIt)
{
    const struct {
        const char *typed;
        const char *sameAs;
        const char *answer;
    } cases[] = {
        {"CAS.union(\"[1,2]\",\"[2,3]\")", "CAS(\"[1,2] union [2,3]\")", "[1, 2, 3]"},
        {"CAS.intersect(\"[1,2]\",\"[2,3]\")", "CAS(\"[1,2] intersect [2,3]\")", "[2]"},
        {"CAS.minus(\"[1,2]\",\"[2,3]\")", "CAS(\"[1,2] minus [2,3]\")", "[1]"},
        {"CAS.union(\"[1,2]\",\"[2,3]\")", "CAS.UNION(\"[1,2]\",\"[2,3]\")", "[1, 2, 3]"},
        {"CAS.equal(\"x\",\"2\")", "CAS(\"equal(x,2)\")", "x=2"},
        {"CAS.pow(\"x\",\"3\")", "CAS(\"pow(x,3)\")", "x^3"},
        {"CAS.same(\"x\",\"x\")", "CAS(\"same(x,x)\")", "1"},
        {"CAS.derive(\"x^2\",\"x\")", "CAS(\"derive(x^2,x)\")", "2*x"},
        {"CAS.feuille(\"sin(x)\")", "CAS(\"feuille(sin(x))\")", "x"},
        {"CAS.interval(\"1\",\"3\")", "CAS(\"interval(1,3)\")", "1 .. 3"},
        {"CAS.time(\"1+1\")", "CAS(\"time(1+1)\")", "time(2)"},
        {"CAS.unassume(\"x\")", "CAS(\"unassume(x)\")", "unassume(x)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OnHome(c.typed), c.answer) << c.typed;
        EXPECT_EQ(OnHome(c.sameAs), c.answer) << c.sameAs;
    }
}

// CAS.purge purges what purge purges in the CAS view: a CAS variable, and
// none of the calculator's own (a Home variable, an app's variable).
TEST_F(CasMenuNames, PurgeActsOnCasVariablesOnly)
{
    EXPECT_EQ(OnHome("CAS(\"hh:=5\")"), "5");
    EXPECT_EQ(OnHome("CAS.purge(\"hh\")"), "5");
    EXPECT_EQ(OnHome("CAS(\"hh\")"), "hh");
    EXPECT_EQ(OnHome("7▶A"), "7");
    EXPECT_EQ(OnHome("CAS.purge(\"A\")"), OnHome("CAS(\"purge(A)\")"));
    EXPECT_EQ(OnHome("A"), "7");
    EXPECT_EQ(OnHome("3▶Xmin"), "3");
    EXPECT_EQ(OnHome("CAS.purge(\"Xmin\")"), OnHome("CAS(\"purge(Xmin)\")"));
    EXPECT_EQ(OnHome("Xmin"), "3");
}

} // namespace
