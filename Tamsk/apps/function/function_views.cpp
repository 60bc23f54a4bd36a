#include "Tamsk/apps/function/function_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/plot/colour_choice.h"
#include "Tamsk/plot/num_columns.h"
#include "Tamsk/plot/plot_axis.h"
#include "Tamsk/plot/plot_view_data.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

namespace functionapp {

namespace {

constexpr std::uint32_t kStringEnterFunction = 446;
constexpr std::uint32_t kStringIndependentX = 315;
constexpr std::uint32_t kNumViewFlags = 0x404000;
constexpr std::uint32_t kNumHelp = 65;
constexpr std::uint32_t kSymbolicHelp = 62;
constexpr std::uint32_t kPlotSetupHelp = 64;
constexpr std::uint32_t kNumSetupHelp = 66;
constexpr std::uint32_t kStringSymbolicTitle = 1348;

// ---- the Symbolic view -----------------------------------------------------------------

const char16_t *RowLabel(int, int) { return u"F\u25C7(X)="; }
bool RowChecked(int row, int) { return (CheckedRows() >> row) & 1; }
const char16_t *RowText(int row, int, int) { return DefinitionText(row); }
bool RowStore(int row, int, TVexaObj *object) { return StoreRow(row, object); }
void RowClear(int row, int) { DeleteRow(row); }
void RowToggle(int row, int) { ToggleRowCheck(row); }
std::uint16_t RowPixel(int row, int) { return ColourPixel(RowColour(row)); }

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
const TEQListCell kColourCell = TCurveColourCell<RowColour, SetRowColour>::Make(3, 12, false);
const TEQListCell *const kCells[4] = {&kCheckCell, &kLabelCell, &kExpressionCell, &kColourCell};

const TEQListDesc &SymbolicDescription()
{
    static const TEQListDesc description = [] {
        TEQListDesc d;
        d.title = kStringSymbolicTitle;
        d.titleFn = SymbolicListTitle;
        d.helpTopic = kSymbolicHelp;
        d.rows = CurveCount;
        d.cellsPerLine = 4;
        d.linesPerRow = 1;
        d.toggleCheck = RowToggle;
        d.cells = kCells;
        return d;
    }();
    return description;
}

void EnterSymbolic(const TAppViewEntry *)
{
    if (!g_desktop || !FunctionApp())
        return;
    OpenSymbolicList(SymbolicDescription());
}

// ---- the Plot views ---------------------------------------------------------------------

void EnterPlotFull(const TAppViewEntry *) { OpenFunctionPlot(GraphingPlotFull); }
void EnterPlotDetail(const TAppViewEntry *) { OpenFunctionPlot(GraphingPlotDetail); }
void EnterPlotTable(const TAppViewEntry *) { OpenFunctionPlot(GraphingPlotTable); }

// ---- the Numeric view ------------------------------------------------------------------

Cbitmap *g_numParent = nullptr;

void LeaveNumeric(const TAppViewEntry *next)
{
    CApp *app = FunctionApp();
    if (app && CurrentNumericWindow())
        StoreRange(static_cast<std::uint8_t *>(app->GetDataForWrite()));
    LeaveNumericWindow(next);
}

void EnterNumeric(const TAppViewEntry *)
{
    CApp *app = FunctionApp();
    if (!g_desktop || !app)
        return;
    LeaveNumericWindow(nullptr);
    app->flags |= AppFlagStateChanged;
    TNumViewRange &range = LoadRange(static_cast<const std::uint8_t *>(app->GetData()));
    g_numParent = g_desktop;
    auto *view = new CNumView(TLayout{&g_numParent, 0, 0, 320, 219}, &range, u"X", kStringIndependentX, kNumViewFlags);
    view->LoadColumnMask(&FunctionCurveOps(), CheckedRows());
    ShowNumericWindow(view, kNumHelp);
}

// ---- the setup forms ---------------------------------------------------------------------

const TDialogPage &PlotSetupFirstPage()
{
    static const graphing::TWindowEdits edits = graphing::WindowSetupEdits(194, 119);
    static const TDialogPage page = graphing::WindowSetupPage(edits, true, kPlotSetupHelp);
    return page;
}

void EnterPlotSetup(const TAppViewEntry *) { OpenPlotSetup(PlotSetupFirstPage()); }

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

} // namespace

void ToggleRowCheck(int row)
{
    if (row < 0 || row >= CurveCount)
        return;
    const bool checked = (CheckedRows() >> row) & 1;
    if (checked)
        SetRowChecked(row, false);
    else if (RowHasDefinition(row))
        SetRowChecked(row, true);
}

bool StoreRow(int row, TVexaObj *object) { return StoreDefinition(row, object); }

void DeleteRow(int row) { ClearDefinition(row); }

CEQList *SymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }
CNumView *NumericView() { return dynamic_cast<CNumView *>(CurrentNumericWindow()); }

void InstallViews(TAppViewEntry *views)
{
    views[0].enter = EnterSymbolic;
    views[0].leave = LeaveViewWindow;
    views[0].getState = ListViewGetState;
    views[0].setState = ListViewSetState;
    for (int v : {1, 6, 7})
        views[v].leave = LeavePlotView;
    views[1].enter = EnterPlotFull;
    views[6].enter = EnterPlotDetail;
    views[7].enter = EnterPlotTable;
    views[2].enter = EnterNumeric;
    views[2].leave = LeaveNumeric;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = EnterPlotSetup;
    views[5].enter = EnterNumSetup;
    views[4].leave = views[5].leave = LeaveFormView;
    views[8].enter = EnterAutoscalePreset;
    views[9].enter = EnterDecimalPreset;
    views[10].enter = EnterIntegerPreset;
    views[11].enter = EnterTrigPreset;
    UseDefaultStateGetters(views, ViewCount);
}

} // namespace functionapp
