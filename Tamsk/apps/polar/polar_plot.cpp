/*
 * Fits the shared parameter plot to curves R(θ), with a polar sketch and table and bounds sampled
 * through a polar evaluator.
 */
#include "Tamsk/apps/polar/polar_plot.h"

#include "Tamsk/apps/polar/polar_views.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/sketch/popa_sketch.h"

namespace polarapp {

CPolarPlotUI::CPolarPlotUI() : CParameterPlotUI(PolarViews()) {}

Grapher::CSketch *CPolarPlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t flags)
{
    return new CPolarSketch(geometry, this, flags);
}

Grapher::CTable *CPolarPlotUI::CreateTable(const TGeometry &geometry) { return new CPolarTable(geometry, this); }

void CPolarPlotUI::AddCurveToBounds(int index, void *scaler)
{
    // A curve is one slot, so unlike an X and Y pair the last loaded index is valid.
    if (index >= 0 && index < curves.loaded)
        graphing::SampleCurveBounds(scaler, MakePolarEvaluator(curves, index).get());
}

TBcdReal CPolarPlotUI::GetCursorY()
{
    // The radius lives in the sketch, so without a polar sketch in place the answer is undefined,
    // not zero.
    if (auto *sketch = dynamic_cast<CPolarSketch *>(primarySketch))
        return sketch->Radius();
    return RealUndefined;
}

CPolarPlotUI *OpenPolarPlot(int plotMode) { return graphing::OpenParameterPlot<CPolarPlotUI>(plotMode); }

CPolarPlotUI *CurrentPolarPlot() { return dynamic_cast<CPolarPlotUI *>(GetCurrentGrapher()); }

} // namespace polarapp
