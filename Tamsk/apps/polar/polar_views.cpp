#include "Tamsk/apps/polar/polar_views.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/polar/polar_plot.h"
#include "Tamsk/apps/polar/polar_state.h"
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
    graphing::InstallParameterViews(views, {EnterPlotFull, EnterPlotDetail, EnterPlotTable}, 2);
}

} // namespace polarapp
