/*
 * Connects the app's views to the view table and configures the shared Stats view. Each hook is a
 * captureless lambda that opens or closes a view, while the Stats view gets its rows, menu and
 * Compute function through kViewTable. Compute evaluates the expressions before it works out the
 * statistics, so the results rest on fresh data.
 */
#include "Tamsk/apps/stats/one_var/stat1_views.h"

#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/one_var/stat1_setup.h"
#include "Tamsk/apps/stats/one_var/stat1_symbolic.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/apps/app_table.h"

namespace stat1 {

namespace {

// Must match the list below. A row's first number is a selector whose result lies in slot selector
// + 1: 11 leads to slot 12, the item count.
constexpr int kRowCount = 12;

// The selector, short label and description of each row.
constexpr TStatRowLabel kRows[kRowCount] = {
    {11, 793, 794}, {6, 807, 808}, {7, 809, 810}, {8, 811, 812}, {9, 813, 814}, {10, 815, 816},
    {4, 773, 774},  {5, 775, 776}, {0, 771, 772}, {1, 795, 796}, {2, 799, 800}, {3, 803, 804},
};

const TMenuDef kStatsMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                           &StatStatsOkKey<TStat1VarAppData>},
                          0,
                          nullptr};

TErrorCode Compute(TStat1VarAppData &data, int *failing)
{
    const TErrorCode code = EvaluateAll(data, failing);
    // An inexact evaluation is good enough to go on with; any other code returns at once, with
    // *failing as EvaluateAll left it.
    return code == ErrNone || code == ErrInexact ? ComputeAll(data, true, failing) : code;
}

// The Stats view's table passes key 60 on to the table view.
const TStatViewTable<TStat1VarAppData> kViewTable = {
    AppStatistics1Var, u'H', 1, 242, kRowCount, 1, kRows, nullptr, 60, &kStatsMenu, Compute};

} // namespace

void OpenStatsView() { OpenStatStatsView(kViewTable); }

void CloseStatsView() { CloseStatStatsView<TStat1VarAppData>(); }

CStat1VarStatsView *CurrentStatsView() { return CurrentStatStatsView<TStat1VarAppData>(); }

} // namespace stat1

void InstallStat1Views(TAppViewEntry *views)
{
    views[0].enter = [](const TAppViewEntry *) { stat1::OpenSymbolicView(); };
    views[0].leave = [](const TAppViewEntry *) { stat1::CloseSymbolicView(); };
    views[1].enter = [](const TAppViewEntry *) { stat1::OpenPlotView(0); };
    views[6].enter = [](const TAppViewEntry *) { stat1::OpenPlotView(1); };
    views[7].enter = [](const TAppViewEntry *) { stat1::OpenAutoscaleView(); };
    // Views 1, 6 and 7 all show the plot, so one leave hook serves them.
    for (int v : {1, 6, 7})
        views[v].leave = [](const TAppViewEntry *) { stat1::ClosePlotView(); };
    views[4].enter = [](const TAppViewEntry *) { stat1::OpenPlotSetupView(); };
    views[4].leave = LeaveFormView;
    views[2].enter = [](const TAppViewEntry *) { EnterStatNumericView(stat1::kViewTable, stat1::OpenStatsView); };
    views[2].leave = [](const TAppViewEntry *) { LeaveStatNumericView<stat1::TStat1VarAppData>(); };
}
