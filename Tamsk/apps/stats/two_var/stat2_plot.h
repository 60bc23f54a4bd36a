// The Plot view of Statistics 2Var on the plotting framework: the fits of
// the checked analyses (while fits are shown) drawn as functions of X, then
// the data points of every analysis with data in their marks, joined in
// data order when "Connect" is set. The trace walks either the points of an
// analysis or its fit (the up and down keys alternate between the two and
// go from analysis to analysis); the caption shows the traced definition or
// the traced values. When the data cannot be plotted, the start curtain,
// titled "S<n> - " when the failing analysis is known, tells why.
#pragma once

#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/core/stat_plot_ui.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"

namespace stat2 {

class CStatisticsSketch : public Grapher::CXSketch {
public:
    using CXSketch::CXSketch;

    // Keeps the trace when it still fits the data, else starts it on the
    // points of the lowest checked analysis.
    void ClampTraceState() override;
    // Within the bitmap.
    TPoint ClampCursor(TPoint point) override;
    void UpdateTrace() override;
    // Tracing points: the point nearest to where the user tapped.
    void SetCursorFrom(int target) override;
    bool MoveCursor(int step) override;
    // Alternates between points and fit, moving to the next analysis with
    // data; arriving at points picks the one nearest to the cursor's x.
    bool StepCurve(int step) override;
    bool JumpToRangeStart() override;
    bool JumpToRangeEnd() override;
    void PlotAllCurves(CPlotter &plotter) override;
    // Tracing points: the point of the traced analysis nearest to the target.
    void TracePointNearest(const TPlotPoint &target);

private:
    bool JumpToPoint(bool last);
};

// The caption: the traced definition ("S1: C1,C2" or "S1: <fit>") or the
// traced values ("S1:3 X:" and "Y:", or "X: " and "PREDY: ").
class CStatisticsCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    void RenderCurveLabel(TTextBuilder *text) override;
    void RenderTraceInfo(TTextBuilder *text) override;
};

class CStat2PlotUI : public CStatPlotUI {
public:
    explicit CStat2PlotUI(int plotMode) : CStatPlotUI(plotMode) {}

    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t sketchFlags) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;
    // The analysis of the trace word.
    int GetCurrentCurve() const override;
    // Computes the data: on success the five analyses' fits are loaded and
    // the normal menu shown; else the error menu and the start curtain.
    void CheckHaveCurves(std::uint32_t flags) override;
    TRealRange GetXRange() const override;
    TBcdReal GetXPixelWidth() const override;
    bool DefersSetupCheck() const override { return false; }
    // The fit of analysis i (an index of the five) at x.
    TBcdReal EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy) override;
    // Every point of the analyses with data, with the margins.
    void AddDataToBounds(void *scaler) override;
    void SaveCursorToPlotState() override { PlotState().cursorX = cursorX; }
    int GetPlotHelpId() const override { return 272; }
    const TDialogPage *GetSetupForm(int page) const override;

    // The app's data (null when Statistics 2Var is not current).
    TStat2VarAppData *Data() const;

protected:
    // "Fit".
    const TMenuKey *AppKey() const override;
};

// The curves of the plot: "S1" ... "S5", each the fit of its analysis (the
// real zero while it has none), in the analysis's colour.
const TCurveSetOps &Stat2CurveOps();

// Opens the Plot view in plot mode 0 (full) or 1 (split screen).
CStat2PlotUI *OpenPlotView(int plotMode = 0);
void ClosePlotView();
// The Plot view of the current calculator, or null.
CStat2PlotUI *CurrentPlotView();
// The "Fit" key: shows or hides the fits.
void ToggleFits();

} // namespace stat2
