// The sine explorer as the system sees it: its class block (start in the
// Plot view, the 52-byte state, the Plot and Symbolic Setup views and the
// Modes variables).
#pragma once

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallTrigExpApp();
