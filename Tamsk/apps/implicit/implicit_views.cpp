#include "Tamsk/apps/implicit/implicit_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_window_page.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_gallery.h"
#include "Tamsk/apps/implicit/implicit_num_setup.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/ui_string_table.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

namespace implicitapp {

namespace {

constexpr std::uint32_t kStringEnterSentence = 1734;
constexpr std::uint32_t kStringRowLabel = 1733;
constexpr std::uint32_t kStringSymbolicTitle = 1348;
constexpr std::uint32_t kSymbolicHelp = 82;
constexpr std::uint32_t kPlotSetupHelp = 87;

// ---- the Symbolic view -----------------------------------------------------

const char16_t *RowLabel(int, int)
{
    const char16_t *text = GetStringById(kStringRowLabel);
    return text ? text : u"V\u25C7:";
}
bool RowChecked(int row, int) { return (CheckedRows() >> row) & 1; }
const char16_t *RowText(int row, int, int) { return DefinitionText(row); }
bool RowStore(int row, int, TVexaObj *object) { return StoreDefinition(row, object); }
void RowClear(int row, int) { StoreDefinition(row, nullptr); }
void RowToggle(int row, int)
{
    if ((CheckedRows() >> row) & 1)
        SetRowChecked(row, false);
    else if (RowHasDefinition(row))
        SetRowChecked(row, true);
}
std::uint16_t RowPixel(int row, int)
{
    const std::uint32_t c = RowColour(row);
    return static_cast<std::uint16_t>((((c & 0xFF) >> 3) << 10) | (((c >> 8) & 0xFF) >> 3) << 5 | ((c >> 16) & 0xFF) >> 3);
}

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = RowChecked};
const TEQListCell kLabelCell{.kind = kCellLabel, .order = 1, .text = RowLabel, .rowColour = RowPixel};
const TEQListCell kExpressionCell{.kind = kCellExpression,
                                  .selectable = 1,
                                  .widthShare = 100,
                                  .order = 2,
                                  .textId = kStringEnterSentence,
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
        d.rows = RelationCount;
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
    if (!g_desktop || !ImplicitApp())
        return;
    OpenSymbolicList(SymbolicDescription());
}

// ---- the Plot views --------------------------------------------------------

void EnterPlotFull(const TAppViewEntry *) { OpenImplicitPlot(GraphingPlotFull); }
void EnterPlotDetail(const TAppViewEntry *) { OpenImplicitPlot(GraphingPlotDetail); }

// ---- the setup forms -------------------------------------------------------

const TDialogPage &PlotSetupFirstPage()
{
    static const graphing::TWindowEdits edits = graphing::WindowSetupEdits(194, 119);
    static const TDialogPage page = graphing::WindowSetupPage(edits, false, kPlotSetupHelp);
    return page;
}

void EnterPlotSetup(const TAppViewEntry *) { OpenPlotSetup(PlotSetupFirstPage()); }

void EnterNumSetup(const TAppViewEntry *) { OpenImplicitNumSetup(); }

} // namespace

void InstallViews(TAppViewEntry *views)
{
    views[0].enter = EnterSymbolic;
    views[0].leave = LeaveViewWindow;
    views[0].getState = ListViewGetState;
    views[0].setState = ListViewSetState;
    views[1].enter = EnterPlotFull;
    views[6].enter = EnterPlotDetail;
    views[1].leave = views[6].leave = LeavePlotView;
    views[2].enter = EnterNumView;
    views[2].leave = LeaveNumView;
    views[10].enter = EnterGallery;
    views[10].leave = LeaveGallery;
    views[10].getState = GetGalleryState;
    views[10].setState = SetGalleryState;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = EnterPlotSetup;
    views[5].enter = EnterNumSetup;
    views[4].leave = views[5].leave = LeaveFormView;
    views[7].enter = EnterDecimalPreset;
    views[8].enter = EnterIntegerPreset;
    views[9].enter = EnterTrigPreset;
    UseDefaultStateGetters(views, ViewCount);
}

} // namespace implicitapp
