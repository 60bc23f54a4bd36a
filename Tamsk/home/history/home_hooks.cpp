/*
 * Connects the Home screens to the hooks through which the rest of the system reaches them. It
 * installs the Home view entry and the RPN entry reader, then lets each screen group install its
 * own hooks, and finally extends the view hooks.
 */
#include "Tamsk/home/history/home_hooks.h"

#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/home/home_screen_hooks.h"
#include "Tamsk/home/lists_matrices/list_catalog.h"
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/messages/chat_window.h"
#include "Tamsk/home/messages/poll_screens.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/home/settings/setup_wizard.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/ui_services.h"

void InstallHomeHooks()
{
    InstallSystemView(SystemViewHome, HomeScreen::HomeViewEntry());
    UiServices().parseRpnEntry = EvaluateRPNEntryText;
    InstallHomeScreenHooks();
    listview::InstallListMatrixScreens();
    InstallChatHooks();
    PollView::Install();
    help::InstallHelpHooks();
    applib::InstallAppLibrary();
    SetupWizard::InstallSetupWizard();
    toolbox::InstallToolboxMenus();
    programs::InstallNoteAndProgramScreens();
    // A Home history with an entry selected is still being worked in: Escape
    // leaves that first.
    TViewHooks views = ViewHooks();
    // Looks the window up at each call, as the Home view comes and goes; a selection of -1 means
    // none.
    views.homeListEditing = [] {
        const HomeScreen::CHomeList *home = HomeScreen::CurrentHomeList();
        return home && home->Selection() >= 0;
    };
    // The whole set is copied, changed in one field and stored, so hooks set earlier survive.
    SetViewHooks(views);
}
