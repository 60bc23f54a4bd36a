#include "Tamsk/apps/function/function_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/plot/drawing/colour_choice.h"
#include "Tamsk/plot/curves/num_columns.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

namespace functionapp {

namespace {

constexpr std::uint32_t kStringIndependentX = 315;
constexpr std::uint32_t kNumHelp = 65;
constexpr std::uint32_t kSymbolicHelp = 62;
constexpr std::uint32_t kPlotSetupHelp = 64;
constexpr std::uint32_t kNumSetupHelp = 66;

// ---- the Symbolic view -----------------------------------------------------------------

const char16_t *RowLabel(int, int) { return u"F\u25C7(X)="; }

const TEQListCell kColourCell = TCurveColourCell<RowColour, SetRowColour>::Make(3, 12, false);

constexpr graphing::TSymbolicRows kSymbolicRows = {
    .app = FunctionApp,
    .helpTopic = kSymbolicHelp,
    .rows = CurveCount,
    .textId = graphing::StringEnterExpression,
    .label = RowLabel,
    .checkedRows = CheckedRows,
    .text = DefinitionText,
    .store = StoreDefinition,
    .toggle = ToggleRowCheck,
    .colour = RowColour,
    .colourCell = &kColourCell,
};
using TSymbolic = graphing::TSymbolicList<kSymbolicRows>;

// ---- the Numeric view ------------------------------------------------------------------

void LeaveNumeric(const TAppViewEntry *next)
{
    if (std::uint8_t *state = graphing::NumericStateToKeep(FunctionApp()))
        StoreRange(state);
    LeaveNumericWindow(next);
}

void EnterNumeric(const TAppViewEntry *)
{
    const std::uint8_t *state = graphing::BeginNumericView(FunctionApp());
    if (!state)
        return;
    auto *view = new CNumView(graphing::NumericViewLayout(), &LoadRange(state), u"X", kStringIndependentX,
                              graphing::CurveNumViewFlags);
    graphing::ShowNumericView(view, &FunctionCurveOps(), CheckedRows(), kNumHelp);
}

// ---- the setup forms ---------------------------------------------------------------------


// "Plot→": the table starts at Xmin in steps of one plot pixel.
bool PlotRange(TBcdReal &start, TBcdReal &step)
{
    const TPlotAppHead head = ReadPlotAppHead();
    start = head.window.xMin;
    step = GetXPixelWidth({head.window.xMin, head.window.xMax});
    return true;
}

void EnterNumSetup(const TAppViewEntry *)
{
    OpenNumSetup({OffsetNumStart, OffsetNumStep, OffsetNumZoom, OffsetNumType}, kNumSetupHelp, PlotRange);
}

// The view table.
constexpr graphing::TGraphingViews kViews = {
    .viewCount = ViewCount,
    .enterSymbolic = TSymbolic::Enter,
    .leaveSymbolic = LeaveViewWindow,
    .plots = graphing::PlotHooksOf<OpenFunctionPlot>(),
    .leavePlot = LeavePlotView,
    .enterNumeric = EnterNumeric,
    .leaveNumeric = LeaveNumeric,
    .enterPlotSetup = graphing::EnterWindowSetup<194, 119, true, kPlotSetupHelp>,
    .enterNumSetup = EnterNumSetup,
    .presetView = 8,
    .presets = {EnterAutoscalePreset, EnterDecimalPreset, EnterIntegerPreset, EnterTrigPreset},
};

} // namespace

void ToggleRowCheck(int row)
{
    if (row >= 0 && row < CurveCount)
        graphing::ToggleChecked(row, CheckedRows(), SetRowChecked, RowHasDefinition);
}

bool StoreRow(int row, TVexaObj *object) { return StoreDefinition(row, object); }

CEQList *SymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }
CNumView *NumericView() { return dynamic_cast<CNumView *>(CurrentNumericWindow()); }

void InstallViews(TAppViewEntry *views)
{
    graphing::InstallGraphingViews(views, kViews);
}

} // namespace functionapp
