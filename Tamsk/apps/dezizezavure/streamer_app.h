// The DeziZezavure app as the system sees it: its class block (start in the
// Plot view, the exit that pauses and ends the capture engine, the file's
// two records, seven views, the Modes variables) and its initial state.
#pragma once

class CApp;

bool StreamerAppStart(CApp *app);
void StreamerAppExit(CApp *app);

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallDeziZezavureApp();
