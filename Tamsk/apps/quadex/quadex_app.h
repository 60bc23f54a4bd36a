// The parabola explorer as the system sees it: its class block (start in
// the Plot view, the 40-byte state, the Plot and Symbolic Setup views, the
// Modes variables and its two functions).
#pragma once

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallQuadExpApp();
