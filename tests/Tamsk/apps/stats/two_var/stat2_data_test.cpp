// The columns, analyses and app functions of Statistics 2Var as programs
// reach them: column writes and their limits, analysis lists and types,
// pairing of X and Y, and CHECK.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/apps/stats/core/stat_columns.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

namespace stat2_data_test {

using namespace stat2;

class Stat2DataTest : public Stat2Test {};

TEST_F(Stat2DataTest, ProgramsSeeTheColumnsAnalysesAndFunctions)
{
    struct Case {
        const char16_t *program;
        const char16_t *expected;
    } cases[] = {
        // A default app: S1 on C1 and C2, linear, nothing in the columns.
        {u"S1", u"{C1,C2,\"\"}"},
        {u"S1Type", u"1"},
        {u"C1", u"{}"},
        {u"C1(0):=5", u"5"},
        {u"C1", u"{5}"},
        {u"C1(1)", u"5"},
        {u"C1(2)", u"Error 24"},
        {u"C1(1.5)", u"Error 47"},
        {u"C1(3):=1", u"Error 24"},
        {u"C1(1):=7", u"7"},
        {u"C1", u"{7}"},
        {u"C2:={1,\"a\"}", u"Error 24"},
        {u"C2", u"{}"},
        // Texts for X and Y, an expression for the fit: a user fit.
        {u"S2:={\"C3\",\"C4\",'2*X'}", u"{\"C3\",\"C4\",2*X}"},
        {u"S2Type", u"12"},
        {u"S2", u"{C3,C4,2*X}"},
        {u"S2Type:=13", u"Error 24"},
        {u"S2Type:=2.5", u"Error 24"},
        {u"S2Type:=3", u"3"},
        {u"S2", u"{C3,C4,\"\"}"},
        // An empty first item clears X, keeps Y and unchecks the analysis.
        {u"CHECK(2)", u"1"},
        {u"ISCHECK(2)", u"1"},
        {u"S2:={\"\"}", u"{\"\"}"},
        {u"S2", u"{\"\",C4,\"\"}"},
        {u"ISCHECK(2)", u"0"},
        {u"S2:={}", u"Error 24"},
        {u"CHECK(3)", u"Error 64"},
        {u"CHECK(6)", u"Error 18"},
        {u"CHECK(-1)", u"Error 18"},
        {u"CHECK(0)", u"Error 18"},
        // A single object goes into X; an empty string clears X and unchecks.
        {u"S4:=\"C5\"", u"C5"},
        {u"S4:=C5*2", u"Error 24"},
        {u"S4", u"{C5,\"\",\"\"}"},
        {u"S4:=\"\"", u"\"\""},
        {u"S4", u"{\"\",\"\",\"\"}"},
        {u"S1(COLOR)", u"255"},
        {u"S1(COLOR):=#FF0000h", u"#FF0000h"},
        {u"S1(COLOR)", u"16711680"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.program), c.expected) << std::string(c.program, c.program + std::char_traits<char16_t>::length(c.program));
}

TEST_F(Stat2DataTest, SetIndepAndSetDependFillTheSidesOfAnAnalysis)
{
    EXPECT_EQ(Run(u"SetIndep(S1,'C3')"), u"1");
    EXPECT_EQ(Run(u"SetDepend(S1,2)"), u"1");
    EXPECT_EQ(Run(u"S1"), u"{C3,2,\"\"}");
    EXPECT_EQ(Run(u"SetDepend(S1,'C4')"), u"1");
    EXPECT_EQ(Run(u"S1"), u"{C3,C4,\"\"}");
    // Neither an analysis nor a call or a real: refused, the sides kept.
    EXPECT_EQ(Run(u"SetIndep(X,2)"), u"Error 24");
    EXPECT_EQ(Run(u"SetIndep(S1,\"C1\")"), u"Error 24");
    EXPECT_EQ(Run(u"S1"), u"{C3,C4,\"\"}");
}

TEST_F(Stat2DataTest, AppendsGrowTheArrayByBlocksOfSixteenUpToNineHundredNinetyNine)
{
    EXPECT_EQ(StatColumnArrayBytes(0), 0u);
    EXPECT_EQ(StatColumnArrayBytes(16), 128u);
    EXPECT_EQ(StatColumnArrayBytes(17), 256u);
    for (int i = 1; i <= 17; ++i)
        EXPECT_EQ(Run(u"C1(0):=1"), u"1");
    // Each append writes past the first block only when it grew (ASan).
    for (int i = 1; i <= 17; ++i)
        EXPECT_EQ(Run(u"C1(0):=3"), u"3");
    EXPECT_EQ(Data().columns[0].count, 34u);
    TStatColumn full;
    for (std::uint32_t i = 0; i < StatColumnMaxItems; ++i)
        ASSERT_TRUE(AppendStatColumn(full, i));
    EXPECT_FALSE(AppendStatColumn(full, 0));
    EXPECT_EQ(full.count, StatColumnMaxItems);
    FreeStatColumn(full);
}

TEST_F(Stat2DataTest, AnalysesPairTheirSidesOrRefuseUnequalSizes)
{
    Run(u"C1:={1,2,3,4,5}");
    TStat2VarAppData &data = Data();
    struct Case {
        const char16_t *x;
        const char16_t *y;
        TErrorCode code;
        std::uint32_t count;
    } cases[] = {
        {u"C1", u"7", ErrNone, 5},
        {u"7", u"C1", ErrStatDataSizeMismatch, 0},
        {u"C1*2", u"C1", ErrNone, 5},
        {u"C1", u"C2", ErrStatDataSizeMismatch, 0},
        {u"C2", u"C2", ErrInsufficientStatData, 0},
        {u"2+3", u"C1", ErrInvalidInput, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SetExprText(data, 0, 0, c.x));
        ASSERT_TRUE(SetExprText(data, 0, 1, c.y));
        EXPECT_EQ(EvaluateAnalysis(data, 0), c.code);
        EXPECT_EQ(data.analyses[0].count, c.count);
    }
    // Y = 7 is one value read for every pair.
    SetExprText(data, 0, 0, u"C1");
    SetExprText(data, 0, 1, u"7");
    ASSERT_EQ(EvaluateAnalysis(data, 0), ErrNone);
    EXPECT_EQ(data.analyses[0].X(4), data.columns[0].elements[4]);
    EXPECT_EQ(data.analyses[0].Y(4), data.analyses[0].Y(0));
    // An expression's array is the analysis's own, a column's is not: both
    // re-evaluations free only what the analysis owns (ASan).
    SetExprText(data, 0, 0, u"C1*2");
    ASSERT_EQ(EvaluateAnalysis(data, 0), ErrNone);
    EXPECT_TRUE(data.analyses[0].dataFlags & DataXOwned);
    ASSERT_EQ(EvaluateAnalysis(data, 0), ErrNone);
    SetExprText(data, 0, 0, u"C1");
    ASSERT_EQ(EvaluateAnalysis(data, 0), ErrNone);
    EXPECT_EQ(data.analyses[0].x, data.columns[0].elements);
    EXPECT_FALSE(data.analyses[0].dataFlags & DataXOwned);
}

TEST_F(Stat2DataTest, SymbolicEditsCheckAndUncheck)
{
    TStat2VarAppData &data = Data();
    EXPECT_TRUE(data.Checked(0));
    ResetExpr(data, 1, 0);
    EXPECT_FALSE(data.Checked(1));
    ASSERT_TRUE(SetExprText(data, 1, 0, u"C3"));
    EXPECT_FALSE(data.Checked(1));
    ASSERT_TRUE(SetExprText(data, 1, 1, u"C4"));
    EXPECT_TRUE(data.Checked(1));
    ToggleCheck(data, 1);
    EXPECT_FALSE(data.Checked(1));
    ToggleCheck(data, 1);
    EXPECT_TRUE(data.Checked(1));
    EXPECT_FALSE(SetExprText(data, 1, 0, u"1+"));
    EXPECT_EQ(std::u16string(DisplayText(data, 1, 0, false)), u"C3");
    ResetExpr(data, 1, 0);
    EXPECT_FALSE(data.Checked(1));
    ResetExpr(data, 0, 0);
    EXPECT_EQ(std::u16string(DisplayText(data, 0, 0, false)), u"C1");
}

} // namespace stat2_data_test
