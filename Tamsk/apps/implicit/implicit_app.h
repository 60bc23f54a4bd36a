// The Vezuzuza Varuzede app as the system sees it: its class block (eleven
// views, the Symbolic, Plot, Numeric and Modes variables, CHECK, UNCHECK
// and ISCHECK, the state chunks, the reset) and its default state block.
#pragma once

// Installs the app's class and its CHECK descriptor. Called once by
// InstallFirmwareHooks; calling it again does no harm.
void InstallVezuzuzaVaruzedeApp();
