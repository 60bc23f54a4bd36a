// The views of the Statistics 2Var app: the Numeric view (the data editor
// over the ten columns) with its Stats view of the results, and the data's
// share of the Plot view (points, marks and the autoscale box).
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/core/stat_plot_marks.h"
#include "Tamsk/apps/stats/core/stat_stats_view.h"

struct TAppViewEntry;

// Puts the app's view hooks on its view table.
void InstallStat2Views(TAppViewEntry *views);

namespace stat2 {

// The results of the checked analyses with data, one column each, in three
// modes of six rows: the pair (n, r, R², sCov, σCov, ΣXY), X and Y.
using CStat2VarStatsView = CStatStatsView<TStat2VarAppData>;

// The statistics key of the Numeric view: computes, then shows the Stats
// view, or a message box titled "S<n> - " with the error.
void OpenStatsView();
void CloseStatsView();
CStat2VarStatsView *CurrentStatsView();

// Every point of the analyses with data, last analysis first.
void AddDataToBounds(const TStat2VarAppData &data, TBoundingBox &box);

} // namespace stat2
