/*
 * Builds the app's view table from the shared graphing templates and this app's own hooks.
 * InstallViews hands kViews to the shared installer for the symbolic, plot, numeric, setup and
 * preset views, then sets the gallery's hooks itself. The Symbolic list draws its labels, texts,
 * storing, toggling and colours from kSymbolicRows.
 */
#include "Tamsk/apps/implicit/implicit_views.h"

#include "Tamsk/apps/graphing/graphing_app_views.h"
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
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

namespace implicitapp {

namespace {

constexpr std::uint32_t kStringEnterSentence = 1734;
constexpr std::uint32_t kStringRowLabel = 1733;
constexpr std::uint32_t kSymbolicHelp = 82;
constexpr std::uint32_t kPlotSetupHelp = 87;

// ---- the Symbolic view -----------------------------------------------------

const char16_t *RowLabel(int, int)
{
    // The literal stands in when the string table answers null, so the list never receives a null
    // label.
    const char16_t *text = GetStringById(kStringRowLabel);
    return text ? text : u"V\u25C7:";
}

// Reads the checked rows afresh on each call; the setter and the definition test go along as
// functions for ToggleChecked to use.
void ToggleRow(int row) { graphing::ToggleChecked(row, CheckedRows(), SetRowChecked, RowHasDefinition); }

// Has to stay a constant with static storage, because TSymbolicList takes it as a template
// argument.
constexpr graphing::TSymbolicRows kSymbolicRows = {
    .app = ImplicitApp,
    .helpTopic = kSymbolicHelp,
    .rows = RelationCount,
    .textId = kStringEnterSentence,
    .label = RowLabel,
    .checkedRows = CheckedRows,
    .text = DefinitionText,
    .store = StoreDefinition,
    .toggle = ToggleRow,
    .colour = RowColour,
    .colourCell = nullptr,
};

// ---- the setup forms -------------------------------------------------------

void EnterNumSetup(const TAppViewEntry *) { OpenImplicitNumSetup(); }

// The view table.
constexpr graphing::TGraphingViews kViews = {
    .viewCount = ViewCount,
    .enterSymbolic = graphing::TSymbolicList<kSymbolicRows>::Enter,
    .leaveSymbolic = LeaveViewWindow,
    .plots = graphing::PlotHooksOf<OpenImplicitPlot>(false),
    .leavePlot = LeavePlotView,
    .enterNumeric = EnterNumView,
    .leaveNumeric = LeaveNumView,
    .enterPlotSetup = graphing::EnterWindowSetup<194, 119, false, kPlotSetupHelp>,
    .enterNumSetup = EnterNumSetup,
    .presetView = 7,
    .presets = {EnterDecimalPreset, EnterIntegerPreset, EnterTrigPreset},
};

} // namespace

void InstallViews(TAppViewEntry *views)
{
    // The gallery's hooks follow the shared call, so they stand whatever that call leaves in entry
    // 10. That is the last of the ViewCount entries, so the table needs room for all eleven.
    graphing::InstallGraphingViews(views, kViews);
    views[10].enter = EnterGallery;
    views[10].leave = LeaveGallery;
    views[10].getState = GetGalleryState;
    views[10].setState = SetGalleryState;
}

} // namespace implicitapp
