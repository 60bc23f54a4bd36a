#include "Tamsk/apps/polar/polar_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/polar/polar_plot.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/home/form_view.h"
#include "Tamsk/system/app_table.h"

namespace polarapp {

namespace {

constexpr int kHomeTheta = 26;

void EnterPlotFull(const TAppViewEntry *) { OpenPolarPlot(GraphingPlotFull); }
void EnterPlotDetail(const TAppViewEntry *) { OpenPolarPlot(GraphingPlotDetail); }
void EnterPlotTable(const TAppViewEntry *) { OpenPolarPlot(GraphingPlotTable); }

} // namespace

const graphing::TParameterViews &PolarViews()
{
    static const graphing::TParameterViews views = {
        .layout = &Layout,
        .ops = &graphing::CurveOpsOf<AppPolar, Layout.slotsPerCurve>(),
        .rowLabels = {u"R\u25C7(\u03B8)=", u""},
        .rangeLabel = u"\u03B8 Rng",
        .stepLabel = u"\u03B8 Step",
        .promptIds = {905, 906, 907},
        .stepMessage = 904,
        .rangeMessage = 1153,
        .independentTextId = 1123,
        .symbolicHelp = 478,
        .plotHelp = 479,
        .numericHelp = 481,
        .plotSetupHelp = 480,
        .numSetupHelp = 482,
        .homeVariable = kHomeTheta,
    };
    return views;
}

void InstallViews(TAppViewEntry *views)
{
    views[0].enter = graphing::EnterParameterSymbolic;
    views[0].leave = LeaveViewWindow;
    views[1].enter = EnterPlotFull;
    views[6].enter = EnterPlotDetail;
    views[7].enter = EnterPlotTable;
    for (int v : {1, 6, 7})
        views[v].leave = graphing::LeaveParameterPlot;
    views[2].enter = graphing::EnterParameterNumeric;
    views[2].leave = graphing::LeaveParameterNumeric;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = graphing::EnterParameterPlotSetup;
    views[5].enter = graphing::EnterParameterNumSetup;
    views[4].leave = views[5].leave = LeaveFormView;
    views[8].enter = EnterAutoscalePreset;
    views[9].enter = EnterDecimalPreset;
}

} // namespace polarapp
