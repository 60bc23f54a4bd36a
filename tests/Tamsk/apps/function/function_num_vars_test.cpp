// The Num view's settings set behind the shown table's back (a program or
// the entry line assigning NumStart and its kin) survive leaving the view,
// and the table's own changes are written back beside them.
#include "Tamsk/apps/function/function_views.h"
#include "Tamsk/ui/tables/num_view.h"
#include "tests/Tamsk/apps/function/function_test_support.h"

#include <gtest/gtest.h>

namespace function_num_vars_test {

using namespace functionapp;

namespace {

class FunctionNumVarsTest : public FunctionTest {
protected:
    CNumView *ShowTable()
    {
        system->ShowAppView(0, nullptr);
        system->ShowAppView(2, nullptr);
        return NumericView();
    }
    void LeaveTable() { system->ShowAppView(0, nullptr); }
};

TEST_F(FunctionNumVarsTest, ValuesAssignedWhileTheTableIsShownSurviveLeavingIt)
{
    struct TCase {
        const char16_t *line;
        std::uint32_t offset;
        double value;   // a real at offset, or the word when word is set
        bool word;
    };
    // NumType last: it turns the table to the list mode.
    const TCase cases[] = {
        {u"NumStart:=5", OffsetNumStart, 5, false},
        {u"NumStep:=0.5", OffsetNumStep, 0.5, false},
        {u"NumZoom:=2", OffsetNumZoom, 2, false},
        {u"NumType:=1", OffsetNumType, 1, true},
    };
    for (const TCase &c : cases) {
        ASSERT_NE(ShowTable(), nullptr);
        ASSERT_EQ(ErrorOf(c.line), 0) << app_test::Narrow(c.line);
        LeaveTable();
        const double stored = c.word ? double(Word(c.offset)) : Real(c.offset);
        EXPECT_EQ(stored, c.value) << app_test::Narrow(c.line);
        // Shown again, the table reads the value.
        CNumView *table = ShowTable();
        ASSERT_NE(table, nullptr);
        const TNumRangeSettings settings = table->range->Settings();
        const int index = int(c.offset - OffsetNumStart) / 16;
        const double shown = c.word ? double(settings.words[0]) : RealToDouble(&settings.reals[index]);
        EXPECT_EQ(shown, c.value) << app_test::Narrow(c.line);
    }
}

TEST_F(FunctionNumVarsTest, TheTablesOwnChangesAreKeptBesideAValueSetBehindIt)
{
    CNumView *table = ShowTable();
    ASSERT_NE(table, nullptr);
    // The table steps by 0.25 from 1 of its own; a program moves the start.
    table->SetRange(app_test::Real(1), app_test::Real(0.25));
    ASSERT_EQ(ErrorOf(u"NumStart:=-3"), 0);
    LeaveTable();
    EXPECT_EQ(Real(OffsetNumStart), -3);
    EXPECT_EQ(Real(OffsetNumStep), 0.25);

    // Alone, the table's change is written back as before (the table keeps
    // the first row it shows as its start).
    table = ShowTable();
    ASSERT_NE(table, nullptr);
    table->SetRange(app_test::Real(7), app_test::Real(0.5));
    const double own = RealToDouble(&table->range->start);
    EXPECT_NE(own, -3);
    LeaveTable();
    EXPECT_EQ(Real(OffsetNumStart), own);
    EXPECT_EQ(Real(OffsetNumStep), 0.5);
    EXPECT_EQ(Eval(u"NumStart"), own);
}

} // namespace

} // namespace function_num_vars_test
