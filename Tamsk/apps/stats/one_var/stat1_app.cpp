/*
 * Registers the Statistics 1Var app by passing InstallStatApp one table with its number, numeric
 * id blocks, view installer and function group filler.
 */
#include "Tamsk/apps/stats/one_var/stat1_app.h"

#include "Tamsk/apps/stats/one_var/stat1_functions.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/apps/stats/one_var/stat1_views.h"
#include "Tamsk/apps/stats/core/stat_app_class.h"

void InstallStatistics1VarApp()
{
    // Static, so the table outlives this call.
    static const TStatAppTable kTable = {
        AppStatistics1Var, {1348, 1349, 1350, 1351, 1352, 0, 726, 744}, {239, 240, 242, 18, 241, 0, 0, 0},
        InstallStat1Views, stat1::FillGroups};
    InstallStatApp<stat1::TStat1VarAppData>(kTable);
}
