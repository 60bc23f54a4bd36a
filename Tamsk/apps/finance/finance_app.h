// The Finance app as the system sees it: its class block (start in the TVM
// form, the state chunks, six views, the Numeric and Modes variables, the
// function group) and its default state block.
#pragma once

class CApp;
struct TAppViewEntry;

// The class's start and exit hooks.
bool FinanceAppStart(CApp *app);
void FinanceAppExit(CApp *app);

// Installs the app's class. Called once by InstallFirmwareHooks; calling it
// again does no harm.
void InstallFinanceApp();
