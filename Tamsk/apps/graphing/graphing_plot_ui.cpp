#include "Tamsk/apps/graphing/graphing_plot_ui.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/core/system_object.h"

#include <algorithm>

namespace graphing {

void CGraphingPlotUI::InstallMenu(int plotMode, const TMenuKey *appKey)
{
    menu = PlotSoftMenu(plotMode, curves.loaded > 0, appKey);
    appMenu = &menu;
}

void CGraphingPlotUI::StartInMode(int plotMode)
{
    static constexpr std::uint32_t kLayouts[3] = {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable};
    StartPlot(kLayouts[std::clamp(plotMode, 0, 2)]);
    // The menu's keys are drawn where the caption would be: the caption
    // goes, else it would hide the keys that still act.
    if (!curtain && !Mode())
        ShowAppMenu();
}

void SampleCurveBounds(void *scaler, ABCEvaluator *evaluator)
{
    if (evaluator)
        static_cast<Grapher::CAutoscaler *>(scaler)->SampleCurve(*evaluator);
}

} // namespace graphing
