// The views of the Statistics 1Var app: the Numeric view (the data editor
// over the columns D1 .. D0) with its Stats view of the results, and the
// view table's hooks.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/core/stat_stats_view.h"

struct TAppViewEntry;

// Puts the app's view hooks on its view table.
void InstallStat1Views(TAppViewEntry *views);

namespace stat1 {

// The results of the checked analyses with data, one column each, twelve
// rows: n, Min, Q1, Med, Q3, Max, ΣX, ΣX², the mean, sX, σX and serrX.
using CStat1VarStatsView = CStatStatsView<TStat1VarAppData>;

// The statistics key of the Numeric view: computes, then shows the Stats
// view, or a message box titled "H<n> - " with the error.
void OpenStatsView();
void CloseStatsView();
CStat1VarStatsView *CurrentStatsView();

} // namespace stat1
