/*
 * Builds the first Plot Setup page by pairing six number edits with byte offsets in the app's
 * state, and leaves event handling to the shared bound-page handler.
 */
#include "Tamsk/apps/graphing/graphing_window_page.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"

namespace graphing {

namespace {

constexpr std::uint32_t kStringPlotSetupTitle = 1352;

int WindowSetupEvent(Cdialog *form, int code, void *value, int field)
{
    // Rows run in the same order as the edits from WindowSetupEdits: the X range at 0 and 16, the
    // Y range at 32 and 48, the ticks at 96 and 112. Reordering one list means reordering the
    // other.
    static const TSetupBinding bindings[WindowEditCount] = {
        {0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {48, 0, 0}, {96, 1, StringXTickPositive}, {112, 1, StringYTickPositive},
    };
    return BoundPageEvent(form, code, value, field, bindings, WindowEditCount);
}

} // namespace

TWindowEdits WindowSetupEdits(int secondX, int secondWidth)
{
    return {
        SetupNumberEdit(62, 76, 125, u"X Rng", 619),  SetupNumberEdit(secondX, 76, secondWidth, nullptr, 620),
        SetupNumberEdit(62, 102, 125, u"Y Rng", 621), SetupNumberEdit(secondX, 102, secondWidth, nullptr, 622),
        SetupNumberEdit(62, 128, 250, u"X Tick", 624), SetupNumberEdit(62, 154, 250, u"Y Tick", 625),
    };
}

TDialogPage WindowSetupPage(const TWindowEdits &edits, bool withMethod, std::uint32_t helpTopic)
{
    return SetupPage(dialog_page::kStatusRoom, kDialogEdit, WindowSetupEvent, kStringPlotSetupTitle)
        .Edits(edits.data(), WindowEditCount)
        .Next(&PlotSetupSecondPage(withMethod))
        .Help(helpTopic);
}

} // namespace graphing
