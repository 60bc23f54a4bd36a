/*
 * Fits the shared parameter plot to curves made of an X slot and a Y slot. The create methods
 * supply the parametric sketch, table and caption, each tied to this view, while bounds and single
 * values come from the loaded curves.
 */
#include "Tamsk/apps/parametric/parametric_plot.h"

#include "Tamsk/apps/parametric/parametric_views.h"
#include "Tamsk/plot/curves/curve_evaluators.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/tools/plot_tool_captions.h"
#include "Tamsk/plot/sketch/popa_sketch.h"

namespace parametricapp {

CParametricPlotUI::CParametricPlotUI() : CParameterPlotUI(ParametricViews()) {}

Grapher::CSketch *CParametricPlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t flags)
{
    return new CParametricSketch(geometry, this, flags);
}

Grapher::CTable *CParametricPlotUI::CreateTable(const TGeometry &geometry)
{
    return new CParametricTable(geometry, this);
}

Grapher::CCaption *CParametricPlotUI::CreateCaption(const TGeometry &geometry)
{
    return new CParametricCaption(geometry, this);
}

void CParametricPlotUI::AddCurveToBounds(int index, void *scaler)
{
    // Both slots of the pair must be loaded: with 4 loaded, index 2 passes but 3 does not.
    if (index >= 0 && index + 1 < curves.loaded)
        graphing::SampleCurveBounds(scaler, MakeParametricEvaluator(curves, index).get());
}

TBcdReal CParametricPlotUI::EvaluateCurve(int i, const TBcdReal &t, TLazyEvalContext &lazy)
{
    if (i < 0 || i >= curves.loaded)
        return RealZero;
    // T has to be set before the slot is evaluated, since its definition depends on it.
    curves.SetFirstValue(t);
    return EvalToReal(curves.Slot(i), lazy);
}

CParametricPlotUI *OpenParametricPlot(int plotMode)
{
    return graphing::OpenParameterPlot<CParametricPlotUI>(plotMode);
}

// Null when there is no current grapher or it belongs to another app.
CParametricPlotUI *CurrentParametricPlot() { return dynamic_cast<CParametricPlotUI *>(GetCurrentGrapher()); }

} // namespace parametricapp
