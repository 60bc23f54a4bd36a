// The Plot Setup form of Statistics 1Var: the histogram's bin width and
// range, the window and the ticks on its first page, and the plot apps'
// shared second page.
#pragma once

struct TDialogPage;
class Cdialog;

namespace stat1 {

const TDialogPage &PlotSetupFirstPage();
Cdialog *OpenPlotSetupView();

} // namespace stat1
