/*
 * Gives each plot type its UI object and adds the histogram's own setup check and Go To handling.
 * MakePlotUI picks a maker from a table indexed by plot type, so the table has to stay in the
 * order of the type numbers.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot_members.h"

#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_sketches.h"
#include "Tamsk/apps/stats/core/stat_plot_goto.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/plot_menus.h"

namespace stat1 {

namespace {

constexpr int kStringRangeOrder = 1155;

CStat1VarPlotUI *MakeHistogram(int plotMode) { return new CStat1VarHistPlotUI(plotMode); }
CStat1VarPlotUI *MakeBoxWhisker(int plotMode) { return new CStat1VarBoxWhiskPlotUI(plotMode); }
CStat1VarPlotUI *MakeNormalProbability(int plotMode) { return new CStat1VarNPPPlotUI(plotMode); }
CStat1VarPlotUI *MakeLine(int plotMode) { return new CStat1VarLinePlotUI(plotMode); }
CStat1VarPlotUI *MakeBar(int plotMode) { return new CStat1VarBarPlotUI(plotMode); }
CStat1VarPlotUI *MakePareto(int plotMode) { return new CStat1VarParetoPlotUI(plotMode); }

// By plot type.
CStat1VarPlotUI *(*const kMakers[PlotTypeCount])(int) = {
    MakeHistogram, MakeBoxWhisker, MakeNormalProbability, MakeLine, MakeBar, MakePareto,
};

// Go To a point while the bins are traced: the bin of its X (as a tap
// there picks); else as the framework does.
bool GoToPointClosed(Cdialog *form, bool accepted)
{
    CStat1VarPlotUI *view = CurrentPlotView();
    auto *sketch = view && view->Trace() ? dynamic_cast<CStat1VarSketch *>(view->primarySketch) : nullptr;
    // Fields 0 and 1 of the form are X and Y. Both have to be defined, though the bin is chosen
    // mainly by X; otherwise the framework handles the closing.
    const TPlotPoint target{form->GetFieldReal(0), form->GetFieldReal(1)};
    if (!accepted || !sketch || !realv::IsDefined(target.x) || !realv::IsDefined(target.y))
        return StatGoToPointClosed(form, accepted);
    sketch->TraceNearest(target);
    // The trace has already moved, so the form is passed on as not accepted and the framework does
    // not act on the point a second time.
    return StatGoToPointClosed(form, false);
}

} // namespace

int CStat1VarHistPlotUI::CheckPlotSetup(std::uint32_t flags)
{
    const TStat1VarAppData *data = Data();
    // While the choice of bins is pending, the stored Hmin and Hmax are about to be replaced, so
    // their order does not matter yet. Equal bounds are refused too.
    if (data && !PlotState().CurveChoicePending() &&
        !realv::Less(data->Real(WordHmin), data->Real(WordHmax)))
        return kStringRangeOrder;
    return CStat1VarPlotUI::CheckPlotSetup(flags);
}

const TDialogPage *CStat1VarHistPlotUI::GetSetupForm(int page) const
{
    static const TDialogPage pointPage = StatGoToPointPageClosedBy(GoToPointClosed);
    if (page == PlotPageAppGoTo)
        return &pointPage;
    return CStat1VarPlotUI::GetSetupForm(page);
}

CStat1VarPlotUI *MakePlotUI(int plotType, int plotMode)
{
    // A type outside the table gives the histogram instead of reading past its end.
    return kMakers[plotType >= 0 && plotType < PlotTypeCount ? plotType : PlotHistogram](plotMode);
}

} // namespace stat1
