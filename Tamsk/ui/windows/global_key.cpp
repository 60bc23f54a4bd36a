#include "Tamsk/ui/windows/global_key.h"

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

bool HandleGlobalKey(TEvent *event)
{
    int code = event ? event->KeyCode() : 0;
    if (code != kKeyOn && code != kKeyEsc)
        return false;
    // On or Esc closes a temporary menu, and ends the entry line's selection with it.
    Cmenu *menu = SystemMenu();
    if (!menu || !(menu->current.mask & menu_mask::kTemporary))
        return false;
    if (UiServices().resetEntrySelection)
        UiServices().resetEntrySelection();
    menu->PopMenu(true);
    return true;
}
