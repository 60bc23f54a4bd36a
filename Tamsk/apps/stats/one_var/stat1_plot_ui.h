// The Plot view of Statistics 1Var on the plotting framework: one plot UI
// per plot type (histogram, box-and-whisker, normal probability, line, bar,
// Pareto), made for the plot type of the lowest checked analysis. Each
// computes its data into the shared TStat1PlotModel, which the app's sketch
// draws as the type's picture and the app's caption describes. When the data
// cannot be plotted, the start curtain, titled "H<n> - " when the failing
// analysis is known, tells why.
#pragma once

#include "Tamsk/apps/stats/one_var/stat1_plot_model.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/core/stat_plot_ui.h"
#include "Tamsk/toolboxes/error_codes.h"

class CDesktop;
struct TCurveSetOps;

namespace stat1 {

class CStat1VarPlotUI : public CStatPlotUI {
public:
    CStat1VarPlotUI(int plotType, int plotMode);

    const char16_t *GetIndependentVarName() const override { return u"X"; }
    // The analysis of the trace word.
    int GetCurrentCurve() const override;
    // Computes the data: on success the five analyses are loaded as curves
    // and the trace starts on the first item of the first analysis of the
    // type; else the error menu and the start curtain.
    void CheckHaveCurves(std::uint32_t flags) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    bool DefersSetupCheck() const override { return false; }
    // The autoscale box of the plot's data, with its margins.
    void AddDataToBounds(void *scaler) override;
    int GetPlotHelpId() const override { return 240; }
    const TDialogPage *GetSetupForm(int page) const override;
    // The app's sketch draws the picture of the plot type; the app's
    // caption describes the trace.
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t sketchFlags) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;

    // Checks and computes the data of the plot type (the histogram's bins
    // from the data while a curve choice is pending); *failing is the
    // analysis at fault or -1. Trace is on after a success, off after a
    // failure.
    TErrorCode ComputePlotData(int *failing);

    // The app's data (null when Statistics 1Var is not current).
    TStat1VarAppData *Data() const;
    int PlotType() const { return m_plotType; }
    // The desktop the view was opened on.
    CDesktop *Desktop() const { return m_desktop; }

    TStat1PlotModel model;

private:
    int m_plotType;
    CDesktop *m_desktop;
};

// The curves of the plot: "H1" ... "H5", empty, in the analyses' colours.
const TCurveSetOps &Stat1CurveOps();

// The plot UI of a plot type in plot mode 0 (full) or 1 (split screen).
CStat1VarPlotUI *MakePlotUI(int plotType, int plotMode);

} // namespace stat1
