/*
 * Describes the first page of the plot setup form as static tables and opens the form on it. Each
 * edit field is paired by position with a binding that names an offset in the app's state, and
 * FirstPageEvent passes the page's events with those bindings to the shared handler. The page
 * links on to the shared second page.
 */
#include "Tamsk/apps/stats/one_var/stat1_setup.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/ui/forms/input_form.h"

namespace stat1 {

namespace {

constexpr std::uint32_t kStringPlotSetupTitle = 1352;
constexpr std::uint32_t kPlotSetupHelp = 241;
constexpr std::uint32_t kStringWidthPositive = 1682;
constexpr int kFieldCount = 9;

int FirstPageEvent(Cdialog *form, int code, void *value, int field)
{
    // Entry i serves edit i of PlotSetupFirstPage, so both tables must change together.
    // Neighbouring reals lie 16 bytes apart, and the entries with a 1 also carry a message id.
    static const TSetupBinding bindings[kFieldCount] = {
        {OffsetHwidth, 1, kStringWidthPositive},
        {OffsetHmin, 0, 0},
        {OffsetHmax, 0, 0},
        {0, 0, 0},
        {16, 0, 0},
        {32, 0, 0},
        {48, 0, 0},
        {96, 1, StringXTickPositive},
        {112, 1, StringYTickPositive},
    };
    return BoundPageEvent(form, code, value, field, bindings, kFieldCount);
}

TDialogEdit Edit(int x, int y, int width, std::uint32_t labelId, std::uint32_t promptId)
{
    return SetupEdit(x, y, width, {nullptr, labelId, nullptr}, promptId);
}

} // namespace

const TDialogPage &PlotSetupFirstPage()
{
    static const TDialogEdit edits[kFieldCount] = {
        Edit(62, 24, 250, 893, 894), Edit(62, 50, 125, 1137, 1138), Edit(194, 50, 119, 0, 1139),
        Edit(62, 76, 125, 287, 619), Edit(194, 76, 119, 0, 620),    Edit(62, 102, 125, 288, 621),
        Edit(194, 102, 119, 0, 622), Edit(62, 128, 250, 289, 624),  Edit(62, 154, 250, 291, 625),
    };
    static const TDialogPage page =
        SetupPage(dialog_page::kStatusRoom, kDialogEdit, FirstPageEvent, kStringPlotSetupTitle)
            .Edits(edits)
            .Next(&PlotSetupSecondPage(false))
            .Help(kPlotSetupHelp);
    return page;
}

Cdialog *OpenPlotSetupView() { return OpenPlotSetup(PlotSetupFirstPage()); }

} // namespace stat1
