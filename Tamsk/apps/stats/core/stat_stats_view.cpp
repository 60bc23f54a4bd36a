/*
 * Serves the parts of the Stats view that do not depend on the app's data type: place, menu, focus
 * and error box. PushStatStatsMenu has to run before ShowStatStatsView sets the new menu, so that
 * the pop in StatStatsViewClosed brings back the earlier one.
 */
#include "Tamsk/apps/stats/core/stat_stats_view.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/ui/popups/message_box.h"

#include <string>

void StatCopyLabel(const char16_t *text, char16_t *buffer, int room)
{
    if (room <= 0)
        return;
    // Room 4 keeps at most three characters and the ending zero.
    const int n = std::min<int>(static_cast<int>(std::char_traits<char16_t>::length(text)), room - 1);
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
}

TLayout StatStatsLayout()
{
    // Static because the layout is given the pointer's address, which must outlive this call; the
    // desktop is read afresh each time.
    static Cbitmap *parent = nullptr;
    parent = g_desktop;
    return TLayout{&parent, 0, 0, 320, 219};
}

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

void ShowStatAnalysisError(char16_t letter, TErrorCode code, int failing)
{
    const char16_t *text = UiString(static_cast<std::uint32_t>(ErrorMessageId(code)));
    if (failing >= 0 && failing < StatAnalysisCount) {
        const char16_t title[6] = {letter, static_cast<char16_t>(u'1' + failing), u' ', u'-', u' ', 0};
        CMessageBoxNew2(title, text, nullptr, nullptr, false);
    } else {
        CMessageBoxNew(text, nullptr, nullptr, false);
    }
}
