// The base of the graphing apps' Plot views: the shared zoom
// (graphing_zoom_ui.h), the soft menu of a plot mode (the app's own
// key in position 3 when curves are loaded), and the start in the layout of
// plot mode 0 (full), 1 (detail) or 2 (table) with that menu shown; and
// the sampling of a curve for Autoscale.
#pragma once

#include "Tamsk/apps/graphing/graphing_zoom_ui.h"
#include "Tamsk/ui/popups/menu.h"

class ABCEvaluator;

namespace graphing {

class CGraphingPlotUI : public CZoomPlotUI {
public:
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
