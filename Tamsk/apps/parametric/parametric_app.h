// The Parametric app as the system sees it: its class block (twelve views;
// the Symbolic, Plot, Numeric and Modes variables; CHECK, UNCHECK and
// ISCHECK; the state chunks), its default state block, and the Zoom
// presets of its Plot view.
#pragma once

// Installs the app's class, its CHECK descriptor and its Zoom presets.
// Calling it again does no harm.
void InstallParametricApp();
