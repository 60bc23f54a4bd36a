// CAS text typed on Home of a calculator started as the desktop starts one
// reads the same whatever the user did before: on the fresh calculator,
// once the CAS key has opened the CAS view and the user is back on Home,
// and after the calculator was switched off and started again, a list of
// CAS text and a Home list are counted from 1, as the CAS view counts them.
// A dot in CAS text qualifies a name as the calculator's dot does
// (App.Name), in CAS() on Home and in the CAS view alike: a qualified name
// that names nothing of an app or a program is refused and stores nothing.
#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/history/home_views.h"
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class CasTextModeJourney : public HomeJourneyCalculator {
protected:
    // A line typed in the CAS view and entered: the answer the view shows.
    std::string InCasView(const std::u16string &line)
    {
        Press(kKeyCas);
        System().commandLine.Clear();
        Type(line.c_str());
        Press(kKeyEnter);
        HomeScreen::CHomeList *view = HomeScreen::CurrentHomeList();
        char16_t *text = view ? view->GetEntry(0, HomeTextDisplay) : nullptr;
        std::string answer = text ? Narrow(text) : "<none>";
        std::free(text);
        return answer;
    }
};

struct TCountedCase {
    const char16_t *typed;
    const char *answer;
};

const TCountedCase kCountedFromOne[] = {
    {u"CAS(\"[5,6,7][1]\")", "5"},
    {u"CAS(\"L2[1]\")", "4"},
    {u"CAS(\"[[1,2],[3,4]][2,1]\")", "3"},
};

TEST_F(CasTextModeJourney, CasTextCountsFromOneBeforeAndAfterTheCasView)
{
    ASSERT_EQ(OnHome(u"L2:={4,5}"), "{4, 5}");
    const auto typedOnHome = [this](const char *when) {
        for (const TCountedCase &c : kCountedFromOne)
            EXPECT_EQ(OnHome(c.typed), c.answer) << when << ": " << Narrow(c.typed);
    };
    typedOnHome("fresh");
    Press(kKeyCas);
    typedOnHome("after the CAS key");
    // Switched off, which writes L2, and started again.
    Press(KeyShift);
    Press(KeyOn);
    Restart();
    typedOnHome("after a restart");
}

// giac counts spanning trees only in its own mode: in the calculator's they
// are counted there, and answer on Home as in the CAS view.
TEST_F(CasTextModeJourney, SpanningTreesAreCountedInTheCalculatorsMode)
{
    const struct {
        const char16_t *typed;
        const char *count;
    } cases[] = {
        {u"number_of_spanning_trees(complete_graph(5))", "125"},
        {u"number_of_spanning_trees(cycle_graph(6))", "6"},
        {u"number_of_spanning_trees(graph(%{[1,2],[2,3],[3,1],[3,4]%}))", "3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OnHome((u"CAS(\"" + std::u16string(c.typed) + u"\")").c_str()), c.count) << Narrow(c.typed);
        EXPECT_EQ(InCasView(c.typed), c.count) << Narrow(c.typed);
    }
    // A directed graph is still giac's error.
    EXPECT_NE(InCasView(u"number_of_spanning_trees(digraph([1,2]))").find("Undirected"), std::string::npos);
}

// The answer as CAS() on Home shows it, and as the CAS view shows it.
struct TQualifiedCase {
    const char *typed;
    const char *answer;  // a text either answer holds
};

TEST_F(CasTextModeJourney, AQualifiedNameIsTheCalculatorsOrRefused)
{
    const TQualifiedCase cases[] = {
        // No app or program named Abc: no folder of giac's is made either.
        {"Abc.N:=5", "Bad Argument"},
        {"Abc::N:=5", "Bad Argument"},
        {"Abc.N", "Bad Argument"},
        {"Abc", "Abc"},
        // An app's variable, by the calculator's dot and by giac's ::.
        {"Function.Xmin:=-3", "3"},
        {"Function::Xmin", "3"},
        {"Function.Nope:=1", "Bad Argument"},
        // A qualifier n or num stands for none.
        {"num.Q:=4", "4"},
        {"n.Q", "4"},
    };
    for (const TQualifiedCase &c : cases) {
        const std::u16string typed(c.typed, c.typed + std::char_traits<char>::length(c.typed));
        const std::string onHome = OnHome((u"CAS(\"" + typed + u"\")").c_str());
        EXPECT_NE(onHome.find(c.answer), std::string::npos) << "CAS() on Home: " << c.typed << " gave " << onHome;
        const std::string inView = InCasView(typed);
        EXPECT_NE(inView.find(c.answer), std::string::npos) << "CAS view: " << c.typed << " gave " << inView;
    }
    EXPECT_EQ(OnHome(u"Function.Xmin"), "\u22123");
    EXPECT_EQ(OnHome(u"Q"), "4");
}

} // namespace
