// The base of the graphing apps' Plot views: the shared Zoom command and
// menu, the Zoom Factors form, the soft menu of a plot mode (the app's own
// key in position 3 when curves are loaded), and the start in the layout of
// plot mode 0 (full), 1 (detail) or 2 (table) with that menu shown; and
// the sampling of a curve for Autoscale.
#pragma once

#include "Tamsk/plot/plot_view.h"
#include "Tamsk/ui/popups/menu.h"

class ABCEvaluator;

namespace graphing {

class CGraphingPlotUI : public Grapher {
public:
    const TMenuCommand *GetMenuCommand(int id) const override;
    const TChooseItem *GetZoomMenu() const override;
    const TDialogPage *GetSetupForm(int page) const override;
    // Over the curves' sampled bounds.
    int Autoscale(std::uint32_t mask, TPlotWindow *window) override;

    // The view's soft menu for a plot mode (appKey: null for none).
    void InstallMenu(int plotMode, const TMenuKey *appKey = nullptr);
    // Starts the plot in the layout of a plot mode and shows the soft menu.
    void StartInMode(int plotMode);

    TMenuDef menu = {};
};

// Samples a curve's evaluator (none: nothing) into the bounds an Autoscale
// gathers in scaler.
void SampleCurveBounds(void *scaler, ABCEvaluator *evaluator);

} // namespace graphing
