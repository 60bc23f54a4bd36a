// The six plot UIs of Statistics 1Var, one per plot type, each with its
// sketch and its caption. The histogram also refuses a bin range whose
// minimum is not below its maximum before anything is computed.
#pragma once

#include "Tamsk/apps/stats/stat1_plot_captions.h"
#include "Tamsk/apps/stats/stat1_plot_sketches.h"
#include "Tamsk/apps/stats/stat1_plot_ui.h"

namespace stat1 {

class CStat1VarHistPlotUI final : public CStat1VarTypedPlotUI<CStat1VarHistSketch, CStat1VarHistCaption> {
public:
    explicit CStat1VarHistPlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotHistogram, plotMode) {}
    // 1155 "H rng minimum must be less than H rng maximum" when Hmin is not
    // below Hmax (unless the bins are about to be made from the data),
    // else the window's checks.
    int CheckPlotSetup(std::uint32_t flags) override;
    // Go To: the X and Y form, the trace being on the bins or off.
    const TDialogPage *GetSetupForm(int page) const override;
};

class CStat1VarBoxWhiskPlotUI final : public CStat1VarTypedPlotUI<CStat1VarBoxWhiskSketch, CStat1VarBoxWhiskCaption> {
public:
    explicit CStat1VarBoxWhiskPlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotBoxWhisker, plotMode) {}
};

class CStat1VarNPPPlotUI final : public CStat1VarTypedPlotUI<CStat1VarNPPSketch, CStat1VarNPPCaption> {
public:
    explicit CStat1VarNPPPlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotNormalProbability, plotMode) {}
};

class CStat1VarLinePlotUI final : public CStat1VarTypedPlotUI<CStat1VarLineSketch, CStat1VarLineCaption> {
public:
    explicit CStat1VarLinePlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotLine, plotMode) {}
};

class CStat1VarBarPlotUI final : public CStat1VarTypedPlotUI<CStat1VarBarSketch, CStat1VarBarCaption> {
public:
    explicit CStat1VarBarPlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotBar, plotMode) {}
};

class CStat1VarParetoPlotUI final : public CStat1VarTypedPlotUI<CStat1VarParetoSketch, CStat1VarParetoCaption> {
public:
    explicit CStat1VarParetoPlotUI(int plotMode) : CStat1VarTypedPlotUI(PlotPareto, plotMode) {}
};

} // namespace stat1
