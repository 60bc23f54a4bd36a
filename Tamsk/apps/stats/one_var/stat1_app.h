// The Statistics 1Var app as the system sees it: its class block (start in
// the Numeric view, the file's 21 records, eight views, the Results,
// Symbolic, Plot, Numeric and Modes variables, the function group) and its
// default state block.
#pragma once

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallStatistics1VarApp();
