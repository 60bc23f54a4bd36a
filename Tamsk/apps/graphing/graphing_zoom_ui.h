// The zoom every app's Plot view on the graphing zoom shares: the Zoom
// command and menu (graphing_zoom.h), the Zoom Factors form and Autoscale
// over the view's curves. The graphing apps' and the statistics apps' Plot
// view bases derive from it.
#pragma once

#include "Tamsk/plot/view/plot_view.h"

namespace graphing {

class CZoomPlotUI : public Grapher {
public:
    const TMenuCommand *GetMenuCommand(int id) const override;
    const TChooseItem *GetZoomMenu() const override;
    const TDialogPage *GetSetupForm(int page) const override;
    // Over the curves' sampled bounds (and the view's data bounds).
    int Autoscale(std::uint32_t mask, TPlotWindow *window) override;
};

} // namespace graphing
