// The Solve app as the system sees it: its class block (eleven views, the
// Symbolic, Plot and Modes variables, the function group, the state chunks)
// and its default state block.
#pragma once

// Installs the app's class, its CHECK descriptor, its Zoom presets and the
// Solve variable as the system's independent variable of the app. Called
// once by InstallFirmwareHooks; calling it again does no harm.
void InstallSolveApp();
