/*
 * Supplies the event callback and soft key for a form that jumps to a point. The form starts from
 * the current view's cursor, and the callback writes nothing back to the view.
 */
#include "Tamsk/apps/graphing/graphing_point_form.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

// The cursor's x (0) or y (1).
TBcdReal CursorValue(const Grapher &view, int index) { return index == 0 ? view.cursorX : view.cursorY; }

void GoToPointAction(const TMenuKey *, int)
{
    Grapher *view = GetCurrentGrapher();
    if (!view || !view->OpenSetupForm(PlotPageAppGoTo))
        FlashForbidden();
}

} // namespace

// Returns 1 when it has handled a field reset, otherwise 0.
int CursorPointFormEvent(Cdialog *form, int code, void *, int field)
{
    const Grapher *view = GetCurrentGrapher();
    if (!form || !view)
        return 0;
    switch (code) {
    case kDialogInit:
    case kDialogReset:
        form->SetFieldValue(0, CursorValue(*view, 0));
        form->SetFieldValue(1, CursorValue(*view, 1));
        return 0;
    case kDialogResetField: {
        // The field code packs the kind above the low byte: 0x201 is kind 2, index 1.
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

const TMenuKey &GoToPointSoftKey()
{
    // Copies the ordinary Go To key once, replacing its action alone.
    static const TMenuKey key = [] {
        TMenuKey k = GoToSoftKey();
        k.action = GoToPointAction;
        return k;
    }();
    return key;
}
