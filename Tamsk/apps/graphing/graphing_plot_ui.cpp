#include "Tamsk/apps/graphing/graphing_plot_ui.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/plot/autoscaler.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/system/system_object.h"

#include <algorithm>

namespace graphing {

const Grapher::TMenuCommand *CGraphingPlotUI::GetMenuCommand(int id) const
{
    if (id == PlotCommandZoom)
        return &GraphingZoomCommand();
    return Grapher::GetMenuCommand(id);
}

const TChooseItem *CGraphingPlotUI::GetZoomMenu() const
{
    return GraphingZoomCommand().items(const_cast<CGraphingPlotUI *>(this));
}

const TDialogPage *CGraphingPlotUI::GetSetupForm(int page) const
{
    if (page == PlotPageZoomFactors)
        return &ZoomFactorsPage();
    return Grapher::GetSetupForm(page);
}

int CGraphingPlotUI::Autoscale(std::uint32_t mask, TPlotWindow *window)
{
    return AutoscaleCurves(this, mask, window);
}

void CGraphingPlotUI::InstallMenu(int plotMode, const TMenuKey *appKey)
{
    menu = PlotSoftMenu(plotMode, curves.loaded > 0, appKey);
    appMenu = &menu;
}

void CGraphingPlotUI::StartInMode(int plotMode)
{
    static constexpr std::uint32_t kLayouts[3] = {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable};
    StartPlot(kLayouts[std::clamp(plotMode, 0, 2)]);
    if (!curtain && g_system && !Mode())
        g_system->menu.SetMenu(appMenu, false);
}

void SampleCurveBounds(void *scaler, ABCEvaluator *evaluator)
{
    if (evaluator)
        static_cast<Grapher::CAutoscaler *>(scaler)->SampleCurve(*evaluator);
}

} // namespace graphing
