/*
 * Installs the sine explorer by passing its class, app number, help id and Modes option to the
 * installer for explorer apps.
 */
#include "Tamsk/apps/trigex/trigex_app.h"

#include "Tamsk/apps/explorer_app.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/system/apps/app_table.h"

using namespace trigexapp;

void InstallTrigExpApp()
{
    appframe::InstallExplorerApp<CTrigExp>({.app = AppTrigExplorer,
                                            .plotHelp = 414,
                                            .modesGroup = true});
}
