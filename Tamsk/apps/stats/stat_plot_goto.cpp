/*
 * Provides a modal form that moves the plot cursor to typed coordinates, with one numeric field
 * for each axis. The fields start from the cursor's position, and accepting the form sends their
 * values back to the view. The soft key opens the page through the current view, and each hook
 * looks that view up again, doing without it when there is none.
 */
#include "Tamsk/apps/stats/stat_plot_goto.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/plot/plot_tools.h"
#include "Tamsk/plot/plot_view.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/menu.h"

namespace {

const char16_t *PageTitle(Cdialog *, std::uint32_t, char16_t *, int) { return PlotToolString(StringGoTo); }

const char16_t *AxisLabel(const TDialogText *, Cdialog *, int index)
{
    const Grapher *view = GetCurrentGrapher();
    if (!view)
        return index == 0 ? u"X" : u"Y";
    return index == 0 ? view->GetXAxisName() : view->GetYAxisName();
}

// The cursor's x (0) or y (1).
TBcdReal CursorValue(Grapher &view, int index) { return index == 0 ? view.cursorX : view.cursorY; }

int PointEvent(Cdialog *form, int code, void *, int field)
{
    Grapher *view = GetCurrentGrapher();
    if (!form || !view)
        return 0;
    switch (code) {
    case kDialogInit:
    case kDialogReset:
        form->SetFieldValue(0, CursorValue(*view, 0));
        form->SetFieldValue(1, CursorValue(*view, 1));
        return 0;
    case kDialogResetField: {
        // The field number holds the control kind above the low eight bits and the index within
        // them, so the y field is kDialogEdit * 256 + 1. Other controls are left to the dialog by
        // answering 0.
        const int kind = field >> 8, index = field & 0xFF;
        if (kind != kDialogEdit || index > 1)
            return 0;
        form->CommitEdit(CursorValue(*view, index));
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

bool StatGoToPointClosed(Cdialog *form, bool accepted)
{
    Grapher *view = GetCurrentGrapher();
    if (!view)
        return true;
    // Both fields are read before the view is told to forget the form.
    const TPlotPoint point{form->GetFieldReal(0), form->GetFieldReal(1)};
    // Done on cancel as well; only an accepted form moves the cursor.
    view->ForgetForm();
    if (accepted)
        view->SetCursorFromPoint(point);
    if (g_system)
        g_system->menu.keyColour = Grapher::MenuKeyColour;
    return true;
}

namespace {

const TDialogEdit kPointEdits[2] = {
    {100, 40, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {AxisLabel, 0, nullptr}, nullptr},
    {100, 70, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {AxisLabel, 0, nullptr}, nullptr},
};
const TDialogPage kPointPage = {
    dialog_page::kModal,
    0, nullptr, 0, nullptr, 0, nullptr, 2, kPointEdits, kDialogEdit, 0, nullptr, nullptr,
    StatGoToPointClosed, PointEvent, StringGoTo, PageTitle};

// Page 14 of the current view, or the "not allowed" flash when it has none.
void GoToAction(const TMenuKey *, int)
{
    Grapher *view = GetCurrentGrapher();
    if (!view || !view->OpenSetupForm(PlotPageAppGoTo))
        FlashForbidden();
}

} // namespace

TDialogPage StatGoToPointPageClosedBy(TDialogPage::TCloseHook closed)
{
    // Changes a copy, so the shared constant page keeps its own close hook for other callers.
    TDialogPage page = kPointPage;
    page.closeHook = closed;
    return page;
}

const TMenuKey &StatGoToKey()
{
    // Built once, on the first call, from the general Go To key with only the action replaced.
    // Being static, it stays valid behind the returned reference.
    static const TMenuKey key = [] {
        TMenuKey k = GoToSoftKey();
        k.action = GoToAction;
        return k;
    }();
    return key;
}
