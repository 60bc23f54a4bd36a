// The Function app as the system sees it: its class block (twelve views,
// the Results, Symbolic, Plot, Numeric and Modes variables, the function
// group, the state chunks) and its default state block.
#pragma once

// Installs the app's class, its CHECK descriptor and its Zoom presets.
// Called once by InstallFirmwareHooks; calling it again does no harm.
void InstallFunctionApp();
