// The six plot UIs of Statistics 1Var, one per plot type; the family's
// sketch draws each type's picture. The histogram also refuses a bin range
// whose minimum is not below its maximum before anything is computed.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_plot_ui.h"

namespace stat1 {

class CStat1VarHistPlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarHistPlotUI(int plotMode) : CStat1VarPlotUI(PlotHistogram, plotMode) {}
    // 1155 "H rng minimum must be less than H rng maximum" when Hmin is not
    // below Hmax (unless the bins are about to be made from the data),
    // else the window's checks.
    int CheckPlotSetup(std::uint32_t flags) override;
    // Go To: the X and Y form, the trace being on the bins or off.
    const TDialogPage *GetSetupForm(int page) const override;
};

class CStat1VarBoxWhiskPlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarBoxWhiskPlotUI(int plotMode) : CStat1VarPlotUI(PlotBoxWhisker, plotMode) {}
};

class CStat1VarNPPPlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarNPPPlotUI(int plotMode) : CStat1VarPlotUI(PlotNormalProbability, plotMode) {}
};

class CStat1VarLinePlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarLinePlotUI(int plotMode) : CStat1VarPlotUI(PlotLine, plotMode) {}
};

class CStat1VarBarPlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarBarPlotUI(int plotMode) : CStat1VarPlotUI(PlotBar, plotMode) {}
};

class CStat1VarParetoPlotUI final : public CStat1VarPlotUI {
public:
    explicit CStat1VarParetoPlotUI(int plotMode) : CStat1VarPlotUI(PlotPareto, plotMode) {}
};

} // namespace stat1
