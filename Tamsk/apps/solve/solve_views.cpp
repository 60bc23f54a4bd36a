#include "Tamsk/apps/solve/solve_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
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
constexpr std::uint32_t kStringPlotSetupTitle = 1352;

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

int PlotSetupFirstEvent(Cdialog *form, int code, void *value, int field)
{
    static const TSetupBinding bindings[6] = {
        {0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {48, 0, 0}, {96, 1, StringXTickPositive}, {112, 1, StringYTickPositive},
    };
    return BoundPageEvent(form, code, value, field, bindings, 6);
}

const TDialogPage &PlotSetupFirstPage()
{
    static const TDialogEdit edits[6] = {
        SetupNumberEdit(62, 76, 125, u"X Rng", 619), SetupNumberEdit(188, 76, 125, nullptr, 620),
        SetupNumberEdit(62, 102, 125, u"Y Rng", 621), SetupNumberEdit(188, 102, 125, nullptr, 622),
        SetupNumberEdit(62, 128, 250, u"X Tick", 624), SetupNumberEdit(62, 154, 250, u"Y Tick", 625),
    };
    static const TDialogPage page = [] {
        TDialogPage p;
        p.flags = dialog_page::kStatusRoom;
        p.editCount = 6;
        p.edits = edits;
        p.initialKind = kDialogEdit;
        p.next = &PlotSetupSecondPage(true);
        p.event = PlotSetupFirstEvent;
        p.userData = kStringPlotSetupTitle;
        p.title = SetupPageTitle;
        p.helpTopic = kPlotSetupHelp;
        return p;
    }();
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
