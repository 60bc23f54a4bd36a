#include "Tamsk/home/home_hooks.h"

#include "Tamsk/home/home_screen_hooks.h"
#include "Tamsk/home/home_views.h"
#include "Tamsk/home/list_catalog.h"
#include "Tamsk/home/rpn_stack.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/ui_services.h"

void InstallHomeHooks()
{
    InstallSystemView(SystemViewHome, HomeScreen::HomeViewEntry());
    UiServices().parseRpnEntry = EvaluateRPNEntryText;
    InstallHomeScreenHooks();
    listview::InstallListMatrixScreens();
}
