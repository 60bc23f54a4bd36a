#include "Tamsk/home/home_screen_hooks.h"

#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/settings/cas_settings_form.h"
#include "Tamsk/home/settings/home_settings_form.h"
#include "Tamsk/home/settings/theme_accent.h"
#include "Tamsk/home/variables/define_form.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

TSystemKeyHooks g_previousKeys;

// Home and CAS share the Home view entry: when it is already showing, the
// view switch does not enter it again, so the window is replaced here when
// its kind no longer matches the CAS flag or, on Home, the entry mode
// (Entry:=2 typed on Home takes effect at the next Home key).
void ReopenHomeKind()
{
    if (!g_system || !g_system->IsSystemView(SystemViewHome))
        return;
    HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
    const bool cas = dynamic_cast<HomeScreen::CHomeCAS *>(home) != nullptr;
    const bool rpn = dynamic_cast<HomeScreen::CHomeRPN *>(home) != nullptr;
    if (cas != (g_system->settings.casMode != 0) || (!cas && rpn != (g_system->settings.EntryMode() == 2)))
        HomeScreen::OpenHomeView();
}

void GoHomeKey()
{
    if (g_previousKeys.goHome)
        g_previousKeys.goHome();
    ReopenHomeKind();
}

void GoCasKey()
{
    if (g_previousKeys.goCas)
        g_previousKeys.goCas();
    ReopenHomeKind();
}

bool FocusIsHomeHistory()
{
    return g_desktop && dynamic_cast<HomeScreen::CHomeList *>(g_desktop->Focus()) != nullptr;
}

bool AllowsSpecialCharacters()
{
    return FocusIsHomeHistory() ||
           (g_previousKeys.focusAllowsSpecialCharacters && g_previousKeys.focusAllowsSpecialCharacters());
}

void OpenSpecialCharMenu()
{
    if (FocusIsHomeHistory()) {
        OpenDefineForm();
        return;
    }
    if (g_previousKeys.openSpecialCharacters)
        g_previousKeys.openSpecialCharacters();
}

} // namespace

void InstallHomeScreenHooks()
{
    RememberCasContextMaker();
    TSystemStartHooks start = SystemStartHooks();
    start.loadCasSettings = StartCasSettings;
    start.saveCasSettings = SaveCasSettings;
    start.applyAccent = ApplyAccentHook;
    SetSystemStartHooks(start);

    UiServices().casViewShown = [] { return g_system && g_system->casViewShown; };

    InstallSystemView(SystemViewCasSettings, CasSettingsViewEntry());
    InstallSystemView(SystemViewHomeSettings, HomeSettingsViewEntry());

    g_previousKeys = SystemKeyHooks();
    TSystemKeyHooks keys = g_previousKeys;
    keys.goHome = GoHomeKey;
    keys.goCas = GoCasKey;
    keys.focusAllowsSpecialCharacters = AllowsSpecialCharacters;
    keys.openSpecialCharacters = OpenSpecialCharMenu;
    SetSystemKeyHooks(keys);
}
