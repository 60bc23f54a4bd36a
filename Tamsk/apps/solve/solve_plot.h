// The Solve app's Plot view: the Function app's plot over one checked
// equation, in the Solve variable as x. An equation L = R is drawn as its
// two sides (curves "LHS" and "RHS" in the equation's colour), any other
// expression as itself; with no or several checked equations nothing is
// drawn. Leaving the view stores the cursor's x into the Solve variable.
#pragma once

#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/plot/view/captions.h"

#include <string>

namespace solveapp {

// The caption: its definition line is "E", the digit of the lowest checked
// equation (0 for none) and ": ", then that equation's text; the free
// cursor's x is named by the Solve variable.
class CSolveCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    void RenderCursorValues(TTextBuilder *text) override;
    void RenderTraceInfo(TTextBuilder *text) override;
};

class CSolvePlotUI : public functionapp::CFunctionPlotUI {
public:
    const char16_t *GetIndependentVarName() const override;
    const char16_t *GetXAxisName() const override { return GetIndependentVarName(); }
    const char16_t *GetYAxisName() const override;
    bool LabelsShowVariable() const override { return false; }
    bool LoadCurves(const TCurveSetOps *ops, std::uint32_t mask) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;
    void SaveCursorToPlotState() override;
    int GetPlotHelpId() const override { return 394; }
    void CurveLabel(int k, TTextBuilder &out) const override;

    // Whether the two sides of one equation are loaded, and its row.
    bool SidesLoaded() const { return m_sides; }
    int Row() const { return m_row; }

private:
    mutable std::u16string m_variable;
    mutable std::u16string m_yName;
    bool m_sides = false;
    int m_row = -1;
};

// Opens the Plot view in plot mode 0 (full) or 1 (detail).
CSolvePlotUI *OpenSolvePlot(int plotMode);
CSolvePlotUI *CurrentSolvePlot();

} // namespace solveapp
