#include "Tamsk/apps/parametric/parametric_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/parametric/parametric_plot.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/home/form_view.h"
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
    views[10].enter = EnterIntegerPreset;
    views[11].enter = EnterTrigPreset;
}

} // namespace parametricapp
