// The Parametric app's Plot view: curves (X(T), Y(T)) drawn over the T range
// with the T step, traced along T, tabulated two columns a curve.
#pragma once

#include "Tamsk/apps/graphing/graphing_parameter_views.h"

namespace parametricapp {

class CParametricPlotUI : public graphing::CParameterPlotUI {
public:
    CParametricPlotUI();

    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override;
    CTable *CreateTable(const TGeometry &geometry) override;
    CCaption *CreateCaption(const TGeometry &geometry) override;
    TCurveLayout GetCurveLayout() const override { return {2, 10, 2}; }
    // Entry index is the X slot of a pair.
    void AddCurveToBounds(int index, void *scaler) override;
    // Entry i (X of pair i / 2 when even, its Y when odd) at the parameter.
    TBcdReal EvaluateCurve(int i, const TBcdReal &t, TLazyEvalContext &lazy) override;
    // The point's y as the trace left it.
    TBcdReal GetCursorY() override { return cursorY; }
};

// Opens the Plot view in plot mode 0 (full), 1 (detail) or 2 (table).
CParametricPlotUI *OpenParametricPlot(int plotMode);
CParametricPlotUI *CurrentParametricPlot();

} // namespace parametricapp
