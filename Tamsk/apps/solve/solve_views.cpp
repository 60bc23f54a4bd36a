#include "Tamsk/apps/solve/solve_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/solve/solve_curves.h"
#include "Tamsk/apps/solve/solve_form.h"
#include "Tamsk/apps/solve/solve_plot.h"
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

namespace solveapp {

namespace {

constexpr std::uint32_t kStringEnterFunction = 446;
constexpr std::uint32_t kStringRowLabel = 1690;
constexpr std::uint32_t kSymbolicHelp = 393;
constexpr std::uint32_t kPlotSetupHelp = 395;
constexpr std::uint32_t kStringSymbolicTitle = 1348;

// ---- the Symbolic view -----------------------------------------------------------------

const char16_t *RowLabel(int, int) { return UiString(kStringRowLabel); }
bool RowChecked(int row, int) { return (CheckedRows() >> row) & 1; }
const char16_t *RowText(int row, int, int) { return DefinitionText(row); }
bool RowStore(int row, int, TVexaObj *object) { return StoreRow(row, object); }
void RowClear(int row, int) { DeleteRow(row); }
void RowToggle(int row, int) { ToggleRowCheck(row); }
std::uint16_t RowPixel(int row, int) { return functionapp::ColourPixel(RowColour(row)); }

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = RowChecked};
const TEQListCell kLabelCell{.kind = kCellLabel, .order = 1, .text = RowLabel, .rowColour = RowPixel};
const TEQListCell kExpressionCell{.kind = kCellExpression,
                                  .selectable = 1,
                                  .widthShare = 100,
                                  .order = 2,
                                  .textId = kStringEnterFunction,
                                  .getText = RowText,
                                  .setObject = RowStore,
                                  .clear = RowClear,
                                  .rowColour = RowPixel};
const TEQListCell *const kCells[3] = {&kCheckCell, &kLabelCell, &kExpressionCell};

const TEQListDesc &SymbolicDescription()
{
    static const TEQListDesc description = [] {
        TEQListDesc d;
        d.title = kStringSymbolicTitle;
        d.titleFn = SymbolicListTitle;
        d.helpTopic = kSymbolicHelp;
        d.rows = EquationCount;
        d.cellsPerLine = 3;
        d.linesPerRow = 1;
        d.toggleCheck = RowToggle;
        d.cells = kCells;
        return d;
    }();
    return description;
}

void EnterSymbolic(const TAppViewEntry *)
{
    if (!g_desktop || !SolveApp())
        return;
    OpenSymbolicList(SymbolicDescription());
}

// ---- the Plot views and setup ------------------------------------------------------------

void EnterPlotFull(const TAppViewEntry *) { OpenSolvePlot(GraphingPlotFull); }
void EnterPlotDetail(const TAppViewEntry *) { OpenSolvePlot(GraphingPlotDetail); }

const TDialogPage &PlotSetupFirstPage()
{
    static const graphing::TWindowEdits edits = graphing::WindowSetupEdits(188, 125);
    static const TDialogPage page = graphing::WindowSetupPage(edits, true, kPlotSetupHelp);
    return page;
}

void EnterPlotSetup(const TAppViewEntry *) { OpenPlotSetup(PlotSetupFirstPage()); }

} // namespace

CEQList *SymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }

void InstallViews(TAppViewEntry *views)
{
    views[0].enter = EnterSymbolic;
    views[0].leave = LeaveViewWindow;
    views[0].getState = ListViewGetState;
    views[0].setState = ListViewSetState;
    views[1].enter = EnterPlotFull;
    views[6].enter = EnterPlotDetail;
    views[1].leave = views[6].leave = LeavePlotView;
    views[2].enter = EnterNumeric;
    views[2].leave = LeaveNumeric;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = EnterPlotSetup;
    views[4].leave = LeaveFormView;
    views[5].enter = nullptr;
    views[5].leave = nullptr;
    views[7].enter = EnterAutoscalePreset;
    views[8].enter = EnterDecimalPreset;
    views[9].enter = EnterIntegerPreset;
    views[10].enter = EnterTrigPreset;
    UseDefaultStateGetters(views, ViewCount);
}

} // namespace solveapp
