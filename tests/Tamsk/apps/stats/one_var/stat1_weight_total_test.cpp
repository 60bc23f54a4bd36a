// Statistics 1Var with frequencies that add up to more values than a 32-bit
// index counts: the Results variables and the Stats view opened by its key.
// Expected values are exact: NbItem and the sums are integers, the order
// statistics come from walking the frequencies (1 to 1E9, 2 to 2E9, 3 to
// 3E9, then 4), and MeanX = 6000000028 / 3000000007 to 12 digits
// (gen_stat1_goldens.py holds the same case for all twelve variables).
#include "Tamsk/apps/stats/one_var/stat1_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_view_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace stat1_weight_total_test {

using namespace stat1;

namespace {

struct TWeightCase {
    const char16_t *variable;
    const char16_t *shown;
    int statsRow;
};

// NbItem, MinVal, Q1, MedVal, Q3, MaxVal, sum, sum of squares, mean.
const TWeightCase kCases[] = {
    {u"NbItem", u"3000000007", 0},     {u"MinVal", u"1", 1},
    {u"Q\u2081", u"1", 2},             {u"MedVal", u"2", 3},
    {u"Q\u2083", u"3", 4},             {u"MaxVal", u"4", 5},
    {u"\u03A3X", u"6000000028", 6},    {u"\u03A3X2", u"14000000112", 7},
    {u"MeanX", u"2.00000000467", 8},
};

using app_test::Narrow;

class Stat1WeightTotalTest : public Stat1ViewTest {
protected:
    void EnterData()
    {
        Run(u"D1:={1,2,3,4}");
        Run(u"D2:={1000000000,1000000000,1000000000,7}");
        Run(u"H1:={\"D1\",\"D2\"}");
        Run(u"CHECK(1)");
    }
};

} // namespace

TEST_F(Stat1WeightTotalTest, ResultsOfMoreThanTwoBillionValues)
{
    EnterData();
    for (const TWeightCase &c : kCases)
        EXPECT_EQ(Run(c.variable), c.shown) << Narrow(c.variable);
    // A box plot's five numbers are the same quartiles.
    Run(u"H1Type:=2");
    EXPECT_EQ(Run(u"Q\u2081"), u"1");
    EXPECT_EQ(Run(u"Q\u2083"), u"3");
}

TEST_F(Stat1WeightTotalTest, TheStatsKeyShowsThem)
{
    EnterData();
    system->ShowAppView(2, nullptr);
    EXPECT_EQ(SoftLabel(5), u"Stats");
    SoftKey(5);
    CStat1VarStatsView *view = CurrentStatsView();
    ASSERT_NE(view, nullptr) << "the Stats view did not open";
    TNumEvalContext context{};
    for (const TWeightCase &c : kCases) {
        TBcdReal row{};
        IntToReal(c.statsRow, &row);
        EXPECT_DOUBLE_EQ(D(view->GetFunctionCellValue(0, row, context)), std::stod(Narrow(c.shown)))
            << Narrow(c.variable);
    }
    Key(kKeyEsc);
    EXPECT_EQ(CurrentStatsView(), nullptr);
}

} // namespace stat1_weight_total_test
