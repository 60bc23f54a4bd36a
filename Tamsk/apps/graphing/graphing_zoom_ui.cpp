/*
 * Adds what the graphing zoom brings to a plot view, by overriding the lookups of Grapher. An id
 * or page it does not recognise goes on to Grapher, so the rest of the view's commands and forms
 * stay as they are.
 */
#include "Tamsk/apps/graphing/graphing_zoom_ui.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/view/plot_menus.h"

namespace graphing {

const Grapher::TMenuCommand *CZoomPlotUI::GetMenuCommand(int id) const
{
    if (id == PlotCommandZoom)
        return &GraphingZoomCommand();
    return Grapher::GetMenuCommand(id);
}

const TChooseItem *CZoomPlotUI::GetZoomMenu() const
{
    // items takes a non-const view while this lookup is const, hence the cast.
    return GraphingZoomCommand().items(const_cast<CZoomPlotUI *>(this));
}

const TDialogPage *CZoomPlotUI::GetSetupForm(int page) const
{
    if (page == PlotPageZoomFactors)
        return &ZoomFactorsPage();
    return Grapher::GetSetupForm(page);
}

int CZoomPlotUI::Autoscale(std::uint32_t mask, TPlotWindow *window)
{
    return AutoscaleCurves(this, mask, window);
}

} // namespace graphing
