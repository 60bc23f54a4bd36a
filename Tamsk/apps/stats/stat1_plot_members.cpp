/*
 * Builds the plot UI for a plot type through a table of maker functions, and adds the histogram's
 * own test of its bin range.
 */
#include "Tamsk/apps/stats/stat1_plot_members.h"

#include "Tamsk/numbers/real_value_ops.h"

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

} // namespace

// Equal bounds are refused as well, such as 10 and 10. Without data, or while the curve choice is
// pending, the test is skipped and the base class decides.
int CStat1VarHistPlotUI::CheckPlotSetup(std::uint32_t flags)
{
    const TStat1VarAppData *data = Data();
    if (data && !PlotState().CurveChoicePending() &&
        !realv::Less(data->Real(WordHmin), data->Real(WordHmax)))
        return kStringRangeOrder;
    return CStat1VarPlotUI::CheckPlotSetup(flags);
}

CStat1VarPlotUI *MakePlotUI(int plotType, int plotMode)
{
    // A type outside the table falls back to the histogram. The order of kMakers must follow the
    // plot type numbers.
    return kMakers[plotType >= 0 && plotType < PlotTypeCount ? plotType : PlotHistogram](plotMode);
}

} // namespace stat1
