// The Triangle Solver as the system sees it: its class block (start in the
// form, the 104-byte state, the Numeric and Symbolic Setup views, the
// Numeric and Modes variables and its six functions).
#pragma once

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallTriSolveApp();
