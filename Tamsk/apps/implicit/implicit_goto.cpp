#include "Tamsk/apps/implicit/implicit_goto.h"

#include "Tamsk/apps/graphing/graphing_point_form.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/home/menus/get_from_menu.h"
#include "Tamsk/plot/tools/defn_popup.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <vector>

namespace implicitapp {

namespace {

constexpr TPlotOwnText kGotoOwnTexts[] = {
    {StringGoToTitle, u"Go To"},
    {StringGoToX, u"X"},
    {StringGoToY, u"Y"},
};

const char16_t *GotoText(std::uint32_t id) { return PlotStringOr(id, kGotoOwnTexts); }

const char16_t *PageTitle(Cdialog *, std::uint32_t, char16_t *, int) { return GotoText(StringGoToTitle); }

const char16_t *GotoFieldLabel(const TDialogText *, Cdialog *, int index)
{
    return GotoText(index == 0 ? StringGoToX : StringGoToY);
}

bool PointClosed(Cdialog *form, bool accepted)
{
    CImplicitPlotUI *view = CurrentImplicitPlot();
    if (!view)
        return true;
    const TBcdReal x = form->GetFieldReal(0), y = form->GetFieldReal(1);
    view->ForgetForm();
    if (g_system)
        g_system->menu.keyColour = Grapher::MenuKeyColour;
    // The pictures come back where the form was.
    for (Grapher::CSketch *sketch : {view->primarySketch, view->secondarySketch})
        if (sketch)
            sketch->flags |= SketchRepaintPending;
    if (!accepted || x.kind == KindUndefined || y.kind == KindUndefined)
        return true;
    auto *sketch = dynamic_cast<CImplicitSketch *>(view->primarySketch);
    if (!view->Trace() || !sketch || view->curves.loaded == 0) {
        view->SetCursorFromPoint({x, y});
    } else {
        // The cursor goes to the point first (the view follows it when it
        // lies outside), then snaps to the traced relation in the window.
        view->SetCursor(x, y, nullptr, true);
        view->Snap(view->CursorXValue(), view->CursorYValue(), sketch->WindowBox(), SnapByCode);
    }
    // As after the framework's Go To, the caption tells where the cursor is.
    if (view->caption)
        view->ShowCaption();
    return true;
}

// "Defn" of this app: the traced relation in the definition popup, where it
// can be edited, rather than on the caption line.
constexpr std::uint32_t kGotoStringDefn = 250;

void DefinitionPopupAction(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        OpenDefinitionPopup(view);
}

const TMenuKey kDefinitionPopupKey = {nullptr, kGotoStringDefn, {}, DefinitionPopupAction, nullptr};

const TDialogEdit kPointEdits[2] = {
    {100, 40, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {GotoFieldLabel, 0, nullptr},
     u"Enter the X value to which to jump"},
    {100, 70, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {GotoFieldLabel, 0, nullptr},
     u"Enter the Y value to which to jump"},
};

} // namespace

const TDialogPage &GoToPointPage()
{
    static const TDialogPage page = DialogPage(dialog_page::kModal, kDialogEdit)
                                        .Edits(kPointEdits)
                                        .Closes(PointClosed)
                                        .Event(CursorPointFormEvent)
                                        .Title(PageTitle, StringGoToTitle);
    return page;
}

TMenuDef ImplicitPlotMenu(int plotMode, bool withRelations)
{
    TMenuDef menu = PlotSoftMenu(plotMode, withRelations, nullptr);
    if (plotMode == GraphingPlotFull)
        menu.keys[2] = &GoToPointSoftKey();
    if (withRelations)
        menu.keys[4] = &kDefinitionPopupKey;
    return menu;
}

// ---- the view's page 14 and the Menu key -------------------------------------------------

const TDialogPage *CImplicitPlotUI::GetSetupForm(int page) const
{
    if (page == PlotPageAppGoTo)
        return &GoToPointPage();
    return Grapher::GetSetupForm(page);
}

bool CImplicitSketch::PollChooser()
{
    CChoose2 *box = getFrom::OpenGetFromMenu();
    if (!box)
        return false;
    // Entries the focused window adds come after the fixed ones: the last
    // of them is offered first.
    const std::vector<int> rows = getFrom::GetFromRows();
    if (!rows.empty() && rows.back() == getFrom::kRowWindow)
        box->SetSelection(int(rows.size()) - 1);
    return true;
}

} // namespace implicitapp
