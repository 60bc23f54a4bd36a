/*
 * Puts a Stats view and its menu on screen and takes them down again. The calls must come in the
 * order push, show, closed, since the final pop undoes the first push.
 */
#include "Tamsk/apps/stats/stat_stats_view.h"

#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

void PushStatStatsMenu()
{
    if (Cmenu *menu = SystemMenu())
        menu->PushMenu();
}

void ShowStatStatsView(Cwindow *view, const TMenuDef &menu)
{
    g_desktop->MoveChild(view, 0);
    g_desktop->SetFocus(view);
    SetSystemMenu(&menu);
}

void StatStatsViewClosed(Cwindow *editor)
{
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    if (editor && g_desktop) {
        g_desktop->SetFocus(editor);
        editor->flags |= kFlagNeedsRepaint;
    }
}
