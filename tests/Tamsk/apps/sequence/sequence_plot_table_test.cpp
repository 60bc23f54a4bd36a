// The Sequence app's plot/table split screen reached by keys: its rows are
// N from the cursor's N in steps of 1 with the checked sequences' terms,
// never below N = 1, and the cursor follows the rows the arrows move to.
#include "Tamsk/apps/sequence/sequence_plot.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

using app_journey::Formatted;

class SequencePlotTableJourney : public AppJourney {
protected:
    SequencePlotTableJourney() : AppJourney("sequence_plot") {}

    // The Views menu's "Split Screen: Plot Table" (the second of its rows).
    sequenceapp::CSequencePlotUI *OpenPlotTable()
    {
        Press(app_journey::KeyView);
        EXPECT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
        Press(kKeyDown);
        Press(kKeyEnter);
        return sequenceapp::CurrentSequencePlot();
    }
    // N and the term of each visible row, as shown.
    void ExpectRows(sequenceapp::CSequencePlotUI *view, double firstN)
    {
        auto *table = dynamic_cast<sequenceapp::CSequenceTable *>(view->table);
        ASSERT_NE(table, nullptr);
        Paint();
        CPlotTableView *rows = table->View();
        ASSERT_EQ(rows->GetFunctionColumnCount(), 1);
        const int shown = rows->Layout().rowsPerPage;
        ASSERT_GT(shown, 4);
        for (int r = 0; r < shown; ++r) {
            const TBcdReal n = rows->RowValue(rows->firstRow + r);
            EXPECT_DOUBLE_EQ(RealToDouble(&n), firstN + r) << r;
            TNumEvalContext context;
            const TBcdReal u = rows->GetFunctionCellValue(0, n, context);
            EXPECT_DOUBLE_EQ(RealToDouble(&u), (firstN + r) * (firstN + r)) << r;
        }
    }
};

TEST_F(SequencePlotTableJourney, RowsStartAtTheCursorsNInStepsOfOneAndNeverBelowOne)
{
    OpenSymbolic(AppSequence);
    OnHome(u"U1(N):=\"N^2\"");
    OnHome(u"Nmin:=3");
    sequenceapp::CSequencePlotUI *view = OpenPlotTable();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->table, nullptr);
    // The trace starts at Nmin, and so do the rows.
    EXPECT_EQ(Formatted(view->PlotState().cursorX), u"3");
    ExpectRows(view, 3);
    Save("plot_table.png");

    const struct {
        int key;
        int presses;
        const char16_t *cursor;
    } moves[] = {
        {kKeyRight, 4, u"7"},
        {kKeyLeft, 3, u"4"},
        // Left of N = 1 the table refuses and the cursor stays.
        {kKeyLeft, 6, u"1"},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(app_journey::Narrow(m.cursor));
        for (int i = 0; i < m.presses; ++i)
            Press(m.key);
        EXPECT_EQ(Formatted(view->PlotState().cursorX), m.cursor);
        auto *table = dynamic_cast<sequenceapp::CSequenceTable *>(view->table);
        ASSERT_NE(table, nullptr);
        CPlotTableView *rows = table->View();
        EXPECT_EQ(Formatted(rows->RowValue(rows->firstRow + rows->selectedRow)), m.cursor);
        for (int r = 0; r < rows->Layout().rowsPerPage; ++r) {
            const TBcdReal n = rows->RowValue(rows->firstRow + r);
            EXPECT_GE(RealToDouble(&n), 1) << r;
        }
    }
    Save("plot_table_at_one.png");
    // Re-centred on the cursor, the rows start at its N.
    view->table->RefreshRows();
    ExpectRows(view, 1);
}
