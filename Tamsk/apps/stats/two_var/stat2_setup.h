// The Plot Setup form of Statistics 2Var: the scatter mark of each
// analysis, the window and the ticks on its first page; the decorations,
// "Connect", the cursor kind and the plotting method on the second.
#pragma once

struct TDialogPage;
struct TChooseItem;
class Cdialog;

namespace stat2 {

const TDialogPage &PlotSetupFirstPage();
const TDialogPage &PlotSetupSecondPage();
// The grid of the seven marks, each drawn four times its size.
const TChooseItem &MarkChoices();
Cdialog *OpenPlotSetupView();

} // namespace stat2
