/*
 * Hands the shared statistics installer one constant table that holds the app's number, two lists
 * of numbers, its view installer and its variable group filler.
 */
#include "Tamsk/apps/stats/two_var/stat2_app.h"

#include "Tamsk/apps/stats/two_var/stat2_functions.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/two_var/stat2_views.h"
#include "Tamsk/apps/stats/core/stat_app_class.h"

void InstallStatistics2VarApp()
{
    static const TStatAppTable kTable = {
        AppStatistics2Var, {1348, 1349, 1350, 1351, 1352, 1353, 726, 744}, {271, 272, 274, 18, 273, 0, 0, 0},
        InstallStat2Views, stat2::FillGroups};
    InstallStatApp<stat2::TStat2VarAppData>(kTable);
}
