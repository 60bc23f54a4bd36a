// The Plot view of Statistics 1Var: opening and closing it (full screen,
// split screen, autoscaled) and the view of the current calculator screen.
// Nothing here waits for a key.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_plot_ui.h"

namespace stat1 {

// Opens the Plot view in plot mode 0 (full) or 1 (split screen) for the
// plot type of the lowest checked analysis (a histogram when none is).
CStat1VarPlotUI *OpenPlotView(int plotMode = 0);
// The Autoscale view: the histogram's bins made from the data, then the
// plot's window made to show all of its data.
CStat1VarPlotUI *OpenAutoscaleView();
// Closes the view of the current calculator screen, keeping its trace.
void ClosePlotView();
// The Plot view of the current calculator screen, or null.
CStat1VarPlotUI *CurrentPlotView();

} // namespace stat1
