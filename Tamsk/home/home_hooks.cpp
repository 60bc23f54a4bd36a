/*
 * Hooks the home screens into the system: the Home view goes into the view table, the RPN
 * evaluator into the UI services, and each screen group then installs its own hooks.
 */
#include "Tamsk/home/home_hooks.h"

#include "Tamsk/home/app_library_screen.h"
#include "Tamsk/home/chat_window.h"
#include "Tamsk/home/help_viewer.h"
#include "Tamsk/home/home_screen_hooks.h"
#include "Tamsk/home/home_views.h"
#include "Tamsk/home/list_catalog.h"
#include "Tamsk/home/poll_screens.h"
#include "Tamsk/home/program_catalog.h"
#include "Tamsk/home/rpn_stack.h"
#include "Tamsk/home/setup_wizard.h"
#include "Tamsk/home/toolbox.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/ui_services.h"

void InstallHomeHooks()
{
    InstallSystemView(SystemViewHome, HomeScreen::HomeViewEntry());
    UiServices().parseRpnEntry = EvaluateRPNEntryText;
    // Must run only once: it saves the key hooks in force and chains to them, so a second call
    // would save its own wrappers and make them call themselves.
    InstallHomeScreenHooks();
    listview::InstallListMatrixScreens();
    InstallChatHooks();
    PollView::Install();
    help::InstallHelpHooks();
    applib::InstallAppLibrary();
    SetupWizard::InstallSetupWizard();
    toolbox::InstallToolboxMenus();
    programs::InstallNoteAndProgramScreens();
}
