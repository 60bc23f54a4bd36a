/*
 * Builds the two-field point form of a Plot view and handles its closing. A view takes a copy of
 * the constant page with its own close hook, and that hook ends in the shared close step, which
 * moves the cursor if the form was confirmed.
 */
#include "Tamsk/apps/stats/core/stat_plot_goto.h"

#include "Tamsk/apps/graphing/graphing_point_form.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

const char16_t *PageTitle(Cdialog *, std::uint32_t, char16_t *, int) { return PlotToolString(StringGoTo); }

const char16_t *AxisLabel(const TDialogText *, Cdialog *, int index)
{
    const Grapher *view = GetCurrentGrapher();
    // With no current view there are no axis names to ask for, so plain X and Y stand in.
    if (!view)
        return index == 0 ? u"X" : u"Y";
    return index == 0 ? view->GetXAxisName() : view->GetYAxisName();
}

} // namespace

bool StatGoToPointClosed(Cdialog *form, bool accepted)
{
    Grapher *view = GetCurrentGrapher();
    if (!view)
        return true;
    // The fields are read before ForgetForm, while the view still has its form.
    const TPlotPoint point{form->GetFieldReal(0), form->GetFieldReal(1)};
    view->ForgetForm();
    if (accepted)
        view->SetCursorFromPoint(point);
    // Runs on cancel as well as on OK, so the menu key colour is set after either.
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
    StatGoToPointClosed, CursorPointFormEvent, StringGoTo, PageTitle};

} // namespace

TDialogPage StatGoToPointPageClosedBy(TDialogPage::TCloseHook closed)
{
    // The hook goes into a copy, so the constant page keeps StatGoToPointClosed for other callers.
    TDialogPage page = kPointPage;
    page.closeHook = closed;
    return page;
}
