/*
 * Sets up a graphing app in three steps, with table.app tying the CHECK descriptor and Zoom
 * presets to the installed class.
 */
#include "Tamsk/apps/graphing/graphing_app_class.h"

namespace graphing {

void InstallGraphingClass(const appframe::TAppClassTable &table, const void *defaultState,
                          const TCheckDescriptor *check, const TZoomExtras &zoom)
{
    appframe::InstallClassTable(table, defaultState);
    SetCheckDescriptor(table.app, check);
    SetZoomExtras(table.app, zoom);
}

} // namespace graphing
