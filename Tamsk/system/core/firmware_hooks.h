#pragma once

// The lower layers reach the system and the built-ins through hooks; this
// installs every one of them. The system's start calls it first, and so does
// every program or test that runs firmware code without a started system.
// It is defined in the top layer (Tamsk/apps/), which may reach every other.
void InstallFirmwareHooks();

// Every app's class in the app table, in the order of the Application
// Library. InstallFirmwareHooks calls it; a program that emptied the table
// (ResetAppTable) may call it again.
void InstallFirmwareApps();
