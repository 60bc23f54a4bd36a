/*
 * Binds the Solve app to the shared graphing views by filling two constant tables and handing one
 * to the common installer. The first table describes the Symbolic list's rows and the functions
 * that read, store, check and colour them; it is a template argument of the list's enter hook. The
 * second gathers the enter and leave hooks for the Symbolic, Plot, Numeric and setup views and the
 * zoom presets.
 */
#include "Tamsk/apps/solve/solve_views.h"

#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_form.h"
#include "Tamsk/apps/solve/solve_plot.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

namespace solveapp {

namespace {

// One label serves all rows, because RowLabel ignores both of its arguments.
constexpr std::uint32_t kStringRowLabel = 1690;
constexpr std::uint32_t kSymbolicHelp = 393;
constexpr std::uint32_t kPlotSetupHelp = 395;

// ---- the Symbolic view -----------------------------------------------------------------

const char16_t *RowLabel(int, int) { return UiString(kStringRowLabel); }

// Must stay a constexpr object, since TSymbolicList takes it as a template argument. The row count
// comes from EquationCount, which also sizes the colours in the state block.
constexpr graphing::TSymbolicRows kSymbolicRows = {
    .app = SolveApp,
    .helpTopic = kSymbolicHelp,
    .rows = EquationCount,
    .textId = graphing::StringEnterExpression,
    .label = RowLabel,
    .checkedRows = CheckedRows,
    .text = DefinitionText,
    .store = StoreRow,
    .toggle = ToggleRowCheck,
    .colour = RowColour,
    .colourCell = nullptr,
};

// The view table.
constexpr graphing::TGraphingViews kViews = {
    .viewCount = ViewCount,
    .enterSymbolic = graphing::TSymbolicList<kSymbolicRows>::Enter,
    .leaveSymbolic = LeaveViewWindow,
    .plots = graphing::PlotHooksOf<OpenSolvePlot>(false),
    .leavePlot = LeavePlotView,
    .enterNumeric = EnterNumeric,
    .leaveNumeric = LeaveNumeric,
    .enterPlotSetup = graphing::EnterWindowSetup<188, 125, true, kPlotSetupHelp>,
    .enterNumSetup = nullptr,
    .presetView = 7,
    .presets = {EnterAutoscalePreset, EnterDecimalPreset, EnterIntegerPreset, EnterTrigPreset},
};

} // namespace

// The cast also gives null when another kind of window is open, so callers must test the result
// before using it.
CEQList *SymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }

// kViews lives for the whole program, so its hooks stay valid after this returns. Its Numeric
// setup hook is null.
void InstallViews(TAppViewEntry *views)
{
    graphing::InstallGraphingViews(views, kViews);
}

} // namespace solveapp
