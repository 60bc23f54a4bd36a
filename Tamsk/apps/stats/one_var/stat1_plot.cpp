/*
 * Opens, finds and closes the Plot view of the calculator screen. OpenPlotView replaces whatever
 * grapher is current, and OpenAutoscaleView prepares the stored plot state before calling it.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot.h"

#include "Tamsk/apps/stats/one_var/stat1_plot_model.h"
#include "Tamsk/plot/view/plot_state.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace stat1 {

namespace {

CApp *CurrentStat1App()
{
    return CurrentAppNumbered(AppStatistics1Var);
}

} // namespace

CStat1VarPlotUI *OpenPlotView(int plotMode)
{
    const TStat1VarAppData *data = DataOf(CurrentStat1App());
    if (!data || !g_desktop)
        return nullptr;
    // The old grapher is deleted before the new view is made, so a pointer to it that a caller
    // still holds is dead from here.
    delete GetCurrentGrapher();
    const int mode = std::clamp(plotMode, 0, 1);
    CStat1VarPlotUI *view = MakePlotUI(PlotTypeToShow(*data), mode);
    view->InstallMenu();
    view->StartPlot(mode == 0 ? PlotLayoutFull : PlotLayoutPlotPlot);
    if (!view->curtain && g_system && !view->Mode())
        g_system->menu.SetMenu(view->appMenu, false);
    return view;
}

CStat1VarPlotUI *OpenAutoscaleView()
{
    if (!CurrentStat1App())
        return nullptr;
    TPlotState state = LoadPlotState();
    if (state.app != AppStatistics1Var)
        state.Reset(AppStatistics1Var);
    // The mark has to be stored before the view opens. It also lets the histogram's setup check
    // pass while Hmin is not yet below Hmax.
    state.SetCurveChoicePending(true);
    StorePlotState(state);
    return OpenPlotView(0);
}

void ClosePlotView()
{
    CStat1VarPlotUI *view = CurrentPlotView();
    if (!view)
        return;
    // The cursor goes into the plot state first, so that the commit includes it.
    view->SaveCursorToPlotState();
    view->CommitPlotState();
    delete view;
}

CStat1VarPlotUI *CurrentPlotView()
{
    auto *view = dynamic_cast<CStat1VarPlotUI *>(GetCurrentGrapher());
    return view && g_desktop && view->Desktop() == g_desktop ? view : nullptr;
}

} // namespace stat1
