// The data of Statistics 1Var as the language sees it: the analyses H1 ..
// H5 and their types, the columns, frequencies that weight the values, the
// Results variables against numpy, and the app functions.
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/stats/data/stat1_goldens.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Writes the numbers as a list literal that a program can store into a column: {1, 2.5} becomes
// "{1,2.5}" and an empty vector becomes "{}".
std::u16string ListText(const std::vector<double> &values)
{
    std::ostringstream out;
    // The stream's default of six significant digits would store rounded data, and the results
    // would then miss the expected values.
    out.precision(15);
    out << "{";
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    out << "}";
    return Latin1ToUtf16(out.str());
}

} // namespace

// The later tests lean on these defaults: H1 already reads D1, is of type 1 and is checked, so a
// test that fills only D1 has an analysis to compute.
TEST_F(Stat1Test, ADefaultAppReadsItsDefaults)
{
    EXPECT_EQ(Run(u"H1"), u"{D1,\"\"}");
    EXPECT_EQ(Run(u"H1Type"), u"1");
    EXPECT_EQ(Run(u"H2"), u"{\"\",\"\"}");
    EXPECT_EQ(Run(u"Hwidth"), u"1");
    EXPECT_EQ(Run(u"Hmin"), u"0");
    EXPECT_EQ(Run(u"Hmax"), u"24");
    EXPECT_EQ(Run(u"D1"), u"{}");
    EXPECT_EQ(Run(u"ISCHECK(1)"), u"1");
}

// Each row sets H1's list, then its type, then checks it, so no row depends on the one before.
// With D1 = {1,2,3} and D2 = {2,1,1}, NbItem is 2+1+1 = 4 and the sum 1*2+2*1+3*1 = 7. Types that
// ignore frequencies give 3 items and the sum 6. A plain number weights every value alike: "2"
// gives 3*2 = 6.
TEST_F(Stat1Test, FrequenciesWeightTheValuesOfHistogramsAndBoxPlotsOnly)
{
    struct Case {
        const char16_t *type;
        const char16_t *analysis;
        const char16_t *variable;
        const char16_t *expected;
    } cases[] = {
        {u"1", u"{\"D1\",\"D2\"}", u"NbItem", u"4"},
        {u"1", u"{\"D1\",\"D2\"}", u"\u03A3X", u"7"},
        {u"2", u"{\"D1\",\"D2\"}", u"NbItem", u"4"},
        {u"4", u"{\"D1\",\"D2\"}", u"NbItem", u"3"},     // a Line plot ignores them
        {u"6", u"{\"D1\",\"D2\"}", u"\u03A3X", u"6"},    // so does Pareto
        {u"1", u"{\"D1\",\"D3\"}", u"NbItem", u"Error 61"},   // 1.5
        {u"1", u"{\"D1\",\"D4\"}", u"NbItem", u"Error 61"},   // -1
        {u"1", u"{\"D1\",\"2\"}", u"NbItem", u"6"},
        {u"1", u"{\"D1\",\"-1\"}", u"NbItem", u"Error 61"},
        {u"1", u"{\"D1\",\"D5\"}", u"NbItem", u"Error 63"},   // two frequencies for three values
        {u"1", u"{\"D6\",\"\"}", u"NbItem", u"Error 32"},      // one value
        {u"1", u"{\"D7\"}", u"NbItem", u"Error 32"},          // an empty column
    };
    // D7 is never written here, so its row meets an empty column; D6 is the column with a single
    // value.
    Run(u"D1:={1,2,3}");
    Run(u"D2:={2,1,1}");
    Run(u"D3:={1,1.5,1}");
    Run(u"D4:={1,-1,1}");
    Run(u"D5:={1,1}");
    Run(u"D6:={42}");
    for (const Case &c : cases) {
        Run(std::u16string(u"H1:=") + c.analysis);
        Run(std::u16string(u"H1Type:=") + c.type);
        // The result of CHECK is not looked at. What a bad frequency does is judged by the read of
        // the variable that follows.
        Run(u"CHECK(1)");
        EXPECT_EQ(Run(c.variable), c.expected) << "type " << app_test::Narrow(c.type) << " " << app_test::Narrow(c.analysis);
    }
}

TEST_F(Stat1Test, StatisticsMatchNumpyAndQuartilesTheExclusiveMedianRule)
{
    // The order must be that of the expected array in the goldens, since both are indexed by the
    // same v.
    static const char16_t *const kVariables[12] = {u"NbItem", u"MinVal", u"Q\u2081",    u"MedVal",
                                                   u"Q\u2083", u"MaxVal", u"\u03A3X",   u"\u03A3X2",
                                                   u"MeanX",  u"sX",     u"\u03C3X",   u"serrX"};
    int index = 0;
    for (const TStat1Golden &g : Stat1Goldens()) {
        Run(u"D1:=" + ListText(g.data));
        // A golden gives its frequencies as a column, as one number for all values, or not at all.
        // H1 is rewritten in each branch, because D2 may still hold the column of an earlier case.
        if (!g.freq.empty()) {
            Run(u"D2:=" + ListText(g.freq));
            Run(u"H1:={\"D1\",\"D2\"}");
        } else if (g.single != 0) {
            Run(u"H1:={\"D1\",\"" + Latin1ToUtf16(std::to_string(static_cast<int>(g.single))) + u"\"}");
        } else {
            Run(u"H1:={\"D1\",\"\"}");
        }
        Run(u"CHECK(1)");
        for (int v = 0; v < 12; ++v) {
            const double got = Number(kVariables[v]);
            // The tolerance is relative above 1 and absolute below it: an expected 5000 may be off
            // by 5e-7, an expected 0.02 by 1e-10.
            EXPECT_NEAR(got, g.expected[v], 1e-10 * std::max(1.0, std::fabs(g.expected[v])))
                << "case " << index << " variable " << v;
        }
        ++index;
    }
}

// The rows run in order on one app and build on each other. H1Type reads 6 because the row before
// stored it. CHECK(3) is refused with Error 64 while H3 is empty, works once H3 has its list, and
// storing {""} unchecks H3 again. The analysis numbers 0, 6 and 7 lie outside 1 to 5 and give
// Error 18.
TEST_F(Stat1Test, WritesOfTheAnalysesAndTheirTypes)
{
    struct Case {
        const char16_t *program;
        const char16_t *expected;
    } cases[] = {
        {u"H1Type:=7", u"Error 24"},  {u"H1Type:=0", u"Error 24"},   {u"H1Type:=2.5", u"Error 24"},
        {u"H1Type:=6", u"6"},         {u"H1Type", u"6"},             {u"H2:={}", u"Error 24"},
        {u"H2:={1,2,3}", u"Error 24"}, {u"H2(COLOR)", u"16711680"},  {u"CHECK(7)", u"Error 18"},
        {u"CHECK(3)", u"Error 64"},   {u"CHECK(0)", u"Error 18"},    {u"UNCHECK(6)", u"Error 18"},
        {u"H3:={\"D2\",\"D3\"}", u"{\"D2\",\"D3\"}"},                 {u"H3", u"{D2,D3}"},
        {u"CHECK(3)", u"1"},          {u"ISCHECK(3)", u"1"},         {u"H3:={\"\"}", u"{\"\"}"},
        {u"ISCHECK(3)", u"0"},        {u"Hwidth:=0", u"Error 24"},   {u"Hwidth:=0.5", u"0.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.program), c.expected) << app_test::Narrow(c.program);
}

// The results belong to one analysis at a time. Checking H2 as well leaves them with H1 (mean
// 2.5); Do1VStats(H2) moves them to H2 (mean 20).
TEST_F(Stat1Test, AppFunctionsChooseTheAnalysisOfTheResults)
{
    Run(u"D1:={1,2,3,4}");
    Run(u"D2:={10,20,30}");
    Run(u"H2:={\"D2\"}");
    Run(u"CHECK(2)");
    EXPECT_EQ(Run(u"MeanX"), u"2.5");
    EXPECT_EQ(Run(u"Do1VStats(H2)"), u"1");
    EXPECT_EQ(Run(u"MeanX"), u"20");
    EXPECT_EQ(Run(u"Do1VStats(X)"), u"Error 24");
    // A column edit makes the lowest checked analysis the results' again.
    Run(u"D1(0):=5");
    EXPECT_EQ(Run(u"MeanX"), u"3");
    EXPECT_EQ(Run(u"SetSample(H1,'D2')"), u"1");
    EXPECT_EQ(Run(u"MeanX"), u"20");
    // D2 has three values, so a frequency of 2 makes NbItem 3*2 = 6.
    EXPECT_EQ(Run(u"SetFreq(H1,2)"), u"1");
    EXPECT_EQ(Run(u"NbItem"), u"6");
    EXPECT_EQ(Run(u"SetFreq(X,2)"), u"Error 24");
    EXPECT_EQ(Run(u"SetSample(H1,\"D1\")"), u"Error 24");
    Run(u"UNCHECK(1)");
    Run(u"UNCHECK(2)");
    // This edit makes the results' analysis be chosen anew, and with both analyses unchecked there
    // is none left to choose, hence Error 62.
    Run(u"D1(1):=2");
    EXPECT_EQ(Run(u"MeanX"), u"Error 62");
    EXPECT_EQ(Run(u"Do1VStats"), u"Error 62");
}

TEST_F(Stat1Test, FindAnalysisOfTypeAndColumnSummaries)
{
    Run(u"D3:={2,4,6}");
    Run(u"H2:={\"D3\"}");
    Run(u"H2Type:=5");
    Run(u"CHECK(2)");
    // H1 still has type 1, but unchecked it is not found as a histogram below. That leaves H2 as
    // the only analysis to evaluate, and D1 is empty here.
    Run(u"UNCHECK(1)");
    stat1::TStat1VarAppData &data = Data();
    int failing = 0;
    ASSERT_EQ(stat1::EvaluateAll(data, &failing), ErrNone);
    // Analyses and columns count from 0 on the C++ side: H2 is 1, and D3 below is column 2.
    EXPECT_EQ(stat1::FindAnalysisOfType(data, stat1::PlotBar), 1);
    EXPECT_EQ(stat1::FindAnalysisOfType(data, stat1::PlotHistogram), -1);
    TBcdReal mean{}, sd{};
    std::uint32_t count = 0;
    ASSERT_TRUE(stat1::ColumnSummary(data, 2, &mean, &sd, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(RealToDouble(&mean), 4);
    // This is the sample deviation: the squares 4+0+4 over 3-1 give 4, whose root is 2. Dividing
    // by 3 would give about 1.63.
    EXPECT_EQ(RealToDouble(&sd), 2);
    // A column without items has no summary, and the call says so by returning false.
    EXPECT_FALSE(stat1::ColumnSummary(data, 0, &mean, &sd, &count));
    EXPECT_EQ(stat1::ColumnItemCount(data, 2), 3u);
}
