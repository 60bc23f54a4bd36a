#include "Tamsk/apps/parametric/parametric_views.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/parametric/parametric_plot.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/system/app_table.h"

namespace parametricapp {

namespace {

constexpr int kHomeT = 19;

void EnterPlotFull(const TAppViewEntry *) { OpenParametricPlot(GraphingPlotFull); }
void EnterPlotDetail(const TAppViewEntry *) { OpenParametricPlot(GraphingPlotDetail); }
void EnterPlotTable(const TAppViewEntry *) { OpenParametricPlot(GraphingPlotTable); }

} // namespace

const graphing::TParameterViews &ParametricViews()
{
    static const graphing::TParameterViews views = {
        .layout = &Layout,
        .ops = &graphing::CurveOpsOf<AppParametric, Layout.slotsPerCurve>(),
        .rowLabels = {u"X\u25C7(T)=", u"Y\u25C7(T)="},
        .rangeLabel = u"T Rng",
        .stepLabel = u"T Step",
        .promptIds = {911, 912, 913},
        .stepMessage = 910,
        .rangeMessage = 1154,
        .independentTextId = 1122,
        .symbolicHelp = 464,
        .plotHelp = 465,
        .numericHelp = 467,
        .plotSetupHelp = 466,
        .numSetupHelp = 468,
        .homeVariable = kHomeT,
    };
    return views;
}

void InstallViews(TAppViewEntry *views)
{
    graphing::InstallParameterViews(views, {EnterPlotFull, EnterPlotDetail, EnterPlotTable}, 4);
}

} // namespace parametricapp
