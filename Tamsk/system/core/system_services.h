// The system's answers to the layers below it: number, language and clock
// settings, theme colours, text size and keyboard state, the home-variable
// slots, the programs and user variables, and the content folder's name, each read from the current system
// (g_system) and falling back to the calculator's defaults without one.
// SelectSystem makes a system current and points the host clock at its
// offsets.
#pragma once

class CSystem;

// Installs every source above; calling it again changes nothing.
void InstallSystemServices();
void SelectSystem(CSystem *system);
// The system whose clock offsets the host reads goes away.
void ForgetSystem(const CSystem *system);
