/*
 * Handles the viewer's closing keys and refuses view switches with a flash; other keys go to the
 * base equation writer.
 */
#include "Tamsk/apps/app_eqw_viewer.h"

#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

CEqwViewer::CEqwViewer(int y, int height, const char16_t *text, const TEqwViewerHooks &hooks)
    : CEqw5(g_desktop, 0, y, g_desktop ? g_desktop->width : 320, height, true, text), hooks(hooks)
{
}

bool CEqwViewer::OnKey(TEvent *event)
{
    const int code = event ? event->KeyCode() : -1;
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    if (code == kKeyEsc || code == kKeyEnter || code == kKeyOn) {
        // The hooks are copied to the stack because delete this destroys the member, and returned
        // is still to be called.
        const TEqwViewerHooks closing = hooks;
        if (closing.forget)
            closing.forget();
        delete this;
        if (closing.returned)
            closing.returned();
        return true;
    }
    return CEqw5::OnKey(event);
}
